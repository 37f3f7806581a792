#include "WinTestSupport.h"

#include <map>
#include <memory>
#include <string>

namespace {

using namespace win;
using wintest::Message;
using wintest::WinTest;

TEST(WndProcIdentity, CopiesCompareEqualSeparateProceduresNever)
{
    auto fn = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 1; };
    WndProc a(fn);
    WndProc b(fn);
    WndProc copy = a;
    EXPECT_EQ(a, copy);
    EXPECT_NE(a, b) << "same callable, made twice: two procedures";
    EXPECT_EQ(WndProc(), WndProc());
    EXPECT_FALSE(WndProc());
    EXPECT_FALSE(WndProc(WndProc::Function()));
    EXPECT_EQ(WndProc()(1, 2, 3, 4), 0) << "calling no procedure gives 0";
}

TEST_F(WinTest, NewWindowRunsTheDefaultProcedureUnlessGivenOne)
{
    std::vector<Message> log;
    HWND plain = ws.createWindow();
    HWND own = ws.createWindow(0, "", "", wintest::recorder(log, 42));
    EXPECT_EQ(GetWindowProc(plain), ws.defaultWindowProc());
    EXPECT_EQ(SendMessage(plain, WM_COMMAND, 5, 0), 0);
    EXPECT_EQ(SendMessage(own, WM_COMMAND, 5, 6), 42);
    EXPECT_EQ(log, (std::vector<Message>{{own, WM_COMMAND, 5, 6}}));
    EXPECT_EQ(SendMessage(0x7FFF0001, WM_COMMAND, 5, 6), 0) << "no window, no procedure";
}

// A subclassing procedure as the run-time code writes one: it remembers the procedure it replaced,
// handles what it wants and forwards everything to the old one.
struct Subclass {
    HWND hWnd = 0;
    WndProc previous;
    WndProc mine;
    std::vector<UINT> heard;

    void install(HWND h)
    {
        hWnd = h;
        mine = WndProc([this](HWND w, UINT m, WPARAM wp, LPARAM lp) {
            heard.push_back(m);
            return CallWindowProc(previous, w, m, wp, lp) + 1;
        });
        previous = SetWindowProc(h, mine);
    }
    // Gives the old procedure back only while ours is the installed one: a procedure installed after ours
    // keeps forwarding to ours, and pulling ours from under it would cut its chain.
    bool restore()
    {
        if (GetWindowProc(hWnd) != mine)
            return false;
        SetWindowProc(hWnd, previous);
        return true;
    }
};

TEST_F(WinTest, SubclassingChainsForwardsAndRestores)
{
    std::vector<Message> log;
    WndProc host = wintest::recorder(log, 100);
    HWND h = ws.createWindow(0, "", "", host);

    Subclass first, second;
    first.install(h);
    second.install(h);
    EXPECT_EQ(first.previous, host);
    EXPECT_EQ(second.previous, first.mine);

    EXPECT_EQ(SendMessage(h, WM_SYSCOMMAND, 7, 8), 102) << "each layer adds one to the host's answer";
    EXPECT_EQ(log, (std::vector<Message>{{h, WM_SYSCOMMAND, 7, 8}}));
    EXPECT_EQ(first.heard, std::vector<UINT>{WM_SYSCOMMAND});
    EXPECT_EQ(second.heard, std::vector<UINT>{WM_SYSCOMMAND});

    EXPECT_FALSE(first.restore()) << "another procedure sits on top of ours";
    EXPECT_EQ(GetWindowProc(h), second.mine);
    EXPECT_TRUE(second.restore());
    EXPECT_TRUE(first.restore());
    EXPECT_EQ(GetWindowProc(h), host);
    EXPECT_EQ(SendMessage(h, WM_COMMAND, 1, 0), 100);
}

TEST_F(WinTest, SetWindowProcRefusesNoProcedureAndNoWindow)
{
    HWND h = ws.createWindow();
    WndProc before = GetWindowProc(h);
    EXPECT_FALSE(SetWindowProc(h, WndProc()));
    EXPECT_EQ(GetWindowProc(h), before);
    WndProc p([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    EXPECT_FALSE(SetWindowProc(0x7FFF0001, p));
    EXPECT_FALSE(GetWindowProc(0x7FFF0001));
}

// A table of subclass records, dropped when its window hears WM_NCDESTROY. Once the window runs the
// subclass, the record holds the only copy of the host's procedure: that procedure, reached through the
// record, drops the record while it runs and must still have its own state afterwards.
TEST_F(WinTest, ProcedureSurvivesDroppingItsRecordWhileItRuns)
{
    struct Record {
        WndProc previous;
        WndProc mine;
    };
    std::map<HWND, std::unique_ptr<Record>> table;
    std::vector<std::string> trail;

    auto hostState = std::make_shared<std::string>("host");
    HWND h = ws.createWindow(0, "", "", WndProc([hostState, &trail, &table](HWND w, UINT m, WPARAM, LPARAM) {
        if (m == WM_NCDESTROY)
            table.erase(w);  // the host's procedure, reached through the record, drops the record
        trail.push_back(*hostState);  // reads its own captured state after that
        return LRESULT(0);
    }));
    hostState.reset();

    auto record = std::make_unique<Record>();
    record->mine = WndProc([&table, &trail](HWND w, UINT m, WPARAM wp, LPARAM lp) {
        Record& r = *table.at(w);
        trail.push_back("mine");
        return CallWindowProc(r.previous, w, m, wp, lp);
    });
    record->previous = SetWindowProc(h, record->mine);
    table[h] = std::move(record);

    ASSERT_TRUE(DestroyWindow(h));
    EXPECT_EQ(trail, (std::vector<std::string>{"mine", "host"}));
    EXPECT_TRUE(table.empty());
}

} // namespace
