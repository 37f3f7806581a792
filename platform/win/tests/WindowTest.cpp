/*
 * Tests window text, creation, descendants and destruction on a fresh in-memory window system. The
 * Descendants fixture builds a nine-window form from kForm, in kForm's order, and records each
 * handle by name. Its walk helper collects the texts that EnumChildWindows meets. The tests check
 * depth-first order, what happens to windows destroyed or made during a walk, and the
 * WindowTextWalk iterator with its own list or with a list kept between walks. They also check
 * that each child hears WM_NCDESTROY before its parent, that menus go with their window, and that
 * ScopedWindowSystem scopes nest.
 */
#include "WinTestSupport.h"

#include "platform/win/WindowTextWalk.h"

#include <map>
#include <string>

namespace {

using namespace win;
using wintest::Message;
using wintest::WinTest;

// ---- texts ----

struct TextCase {
    const char* name;
    // Bytes, which may hold an embedded NUL.
    std::string set;       // what the caller hands in
    std::string expected;  // what the window then holds
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowText : public WinTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(WindowText, LengthAndTextFollowSet)
{
    const TextCase& c = GetParam();
    HWND h = ws.createWindow(0, "before");
    // Setting the text must succeed for every case, the empty one included.
    ASSERT_TRUE(SetWindowText(h, c.set));
    EXPECT_EQ(GetWindowTextLength(h), int(c.expected.size()));
    EXPECT_EQ(GetWindowText(h), c.expected);
}

// Lengths count bytes: the UTF-8 "Öffnen" is 7 bytes, and the single-byte form is 6 bytes, stored
// as given. In EndsAtNul the 5-byte input is cut at its NUL, which leaves "ab" with length 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowText,
    ::testing::Values(TextCase{"Empty", "", ""}, TextCase{"Ascii", "&Open", "&Open"},
                      // Lengths are bytes of the ANSI text, here UTF-8: "Öffnen" is 7 bytes.
                      TextCase{"Utf8", "\xC3\x96" "ffnen", "\xC3\x96" "ffnen"},
                      TextCase{"Cp1252", "\xD6" "ffnen", "\xD6" "ffnen"},
                      TextCase{"Long", std::string(1000, 'x'), std::string(1000, 'x')},
                      TextCase{"EndsAtNul", std::string("ab\0cd", 5), "ab"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WinTest, CreatedWindowKeepsTextClassAndParent)
{
    HWND top = ws.createWindow(0, "Form1", "ThunderFormDC");
    HWND button = ws.createWindow(top, "Command1", "ThunderCommandButton");
    EXPECT_EQ(GetWindowText(top), "Form1");
    EXPECT_EQ(ws.className(button), "ThunderCommandButton");
    EXPECT_EQ(ws.parent(button), top);
    // A window made with parent 0 is top-level and reports parent 0.
    EXPECT_EQ(ws.parent(top), 0u);
}

TEST_F(WinTest, CallsOnHandlesThatAreNotWindowsFailQuietly)
{
    HWND h = ws.createWindow(0, "x");
    HMENU m = CreatePopupMenu();
    const HWND live = ws.createWindow(0, "live");
    // A destroyed window's handle must fail, like a handle never made.
    DestroyWindow(h);
    // A handle that shares the low word of a live window but not the rest is not that window.
    for (HWND bad : {HWND(0), h, HWND(m), HWND(0x7FFF0001), HWND(live ^ 0x10000)}) {
        EXPECT_FALSE(IsWindow(bad));
        EXPECT_EQ(GetWindowTextLength(bad), 0);
        EXPECT_EQ(GetWindowText(bad), "");
        EXPECT_FALSE(SetWindowText(bad, "y"));
        EXPECT_FALSE(EnumChildWindows(bad, [](HWND) { return true; }));
        EXPECT_FALSE(DestroyWindow(bad));
        EXPECT_FALSE(DrawMenuBar(bad));
        EXPECT_EQ(GetMenu(bad), 0u);
        EXPECT_EQ(GetSystemMenu(bad, false), 0u);
        // Zero is skipped here, because createWindow with parent 0 makes a top-level window.
        if (bad != 0) {
            EXPECT_EQ(ws.createWindow(bad), 0u) << "a parent that is not a window";
        }
    }
}

// ---- descendants ----

// A form as a host builds it: name and parent name, in the order the windows are made.
const std::vector<std::pair<std::string, std::string>> kForm = {
    {"Form1", ""},        {"Frame1", "Form1"},  {"Option1", "Frame1"}, {"Command1", "Form1"},
    {"Option2", "Frame1"}, {"Picture1", "Form1"}, {"Inner", "Picture1"}, {"Deep", "Inner"},
    {"Label1", "Form1"},
};

class Descendants : public WinTest {
protected:
    // Each parent comes before its children in kForm, so byName[parent] already holds the parent's
    // handle. An empty parent name gives a top-level window.
    void SetUp() override
    {
        for (const auto& [name, parent] : kForm) {
            HWND h = ws.createWindow(parent.empty() ? 0 : byName[parent], name);
            ASSERT_NE(h, 0u);
            byName[name] = h;
        }
    }
    // Returning false from also stops the walk. With no also, every descendant is visited.
    std::vector<std::string> walk(HWND root, const std::function<bool(HWND)>& also = {})
    {
        std::vector<std::string> names;
        EnumChildWindows(root, [&](HWND h) {
            names.push_back(GetWindowText(h));
            // The name is recorded before also runs, so the window at which the walk stops is
            // still in the list.
            return also ? also(h) : true;
        });
        return names;
    }
    std::map<std::string, HWND> byName;
};

TEST_F(Descendants, AllLevelsDepthFirstInCreationOrder)
{
    // The walk is depth-first. Frame1's children Option1 and Option2 come before Command1,
    // although Option2 was made after Command1.
    EXPECT_EQ(walk(byName["Form1"]), (std::vector<std::string>{"Frame1", "Option1", "Option2", "Command1",
                                                              "Picture1", "Inner", "Deep", "Label1"}));
    EXPECT_EQ(walk(byName["Picture1"]), (std::vector<std::string>{"Inner", "Deep"}));
    EXPECT_EQ(walk(byName["Deep"]), std::vector<std::string>{});
}

TEST_F(Descendants, VisitorStopsTheWalk)
{
    // The visitor returns false at Option2, so Command1 and later windows are never met.
    auto names = walk(byName["Form1"], [&](HWND h) { return h != byName["Option2"]; });
    EXPECT_EQ(names, (std::vector<std::string>{"Frame1", "Option1", "Option2"}));
}

TEST_F(Descendants, WindowsDestroyedDuringTheWalkAreSkippedAndNewOnesNotVisited)
{
    auto names = walk(byName["Form1"], [&](HWND h) {
        if (h == byName["Frame1"]) {
            // Picture1 goes with Inner and Deep, so none of the three is met. Late is made after
            // the walk began and is not met either.
            DestroyWindow(byName["Picture1"]);
            ws.createWindow(byName["Form1"], "Late");
        }
        return true;
    });
    EXPECT_EQ(names, (std::vector<std::string>{"Frame1", "Option1", "Option2", "Command1", "Label1"}));
}

// A walk that reads the texts as it goes meets the root first, then what EnumChildWindows meets, under the
// same rules for windows destroyed or made on the way.
// Each walk takes the descendants afresh, or into one list kept from walk to walk, as a translation does:
// the kept list must follow every change made between the walks.
class TextWalk : public Descendants, public ::testing::WithParamInterface<bool> {};

TEST_P(TextWalk, MeetsTheRootThenTheDescendantsWithTheirTexts)
{
    const bool kept = GetParam();
    WindowList list;
    const auto textWalk = [&](HWND root, const std::function<void(HWND)>& also = {}) {
        std::vector<std::string> seen;
        WindowList own;
        // The walk fills either the one list shared across walks or a fresh list for each walk,
        // according to the parameter.
        WindowTextWalk walk(root, kept ? list : own);
        std::string buffer;
        std::string_view text;
        HWND h = 0;
        while (walk.next(h, buffer, text)) {
            // The text the walk gives must match what GetWindowText reads for the same window.
            EXPECT_EQ(text, GetWindowText(h));
            seen.emplace_back(text);
            if (also)
                also(h);
        }
        return seen;
    };
    {
        // Another window system, its windows made as often and given the same handles, in another tree:
        // a walk there meets that tree.
        MemoryWindowSystem other;
        // In this system every window is made directly under the root, so the tree is flat, yet
        // the handles come out the same as in ws.
        const HWND otherRoot = other.createWindow(0, "Form1");
        for (size_t i = 1; i < kForm.size(); ++i)
            other.createWindow(otherRoot, kForm[i].first);
        // Equal handles in both systems mean only the current system decides which tree a walk
        // meets.
        ASSERT_EQ(otherRoot, byName["Form1"]);
        // ws is still current, so the walk meets ws's nested tree.
        EXPECT_EQ(textWalk(byName["Form1"]), (std::vector<std::string>{"Form1", "Frame1", "Option1", "Option2",
                                                                       "Command1", "Picture1", "Inner", "Deep",
                                                                       "Label1"}));
        ScopedWindowSystem useOther(other);
        // Inside the scope the calls go to other. There the flat tree gives creation order, so
        // Command1 comes before Option2.
        EXPECT_EQ(textWalk(otherRoot), (std::vector<std::string>{"Form1", "Frame1", "Option1", "Command1", "Option2",
                                                                 "Picture1", "Inner", "Deep", "Label1"}));
    }
    EXPECT_EQ(textWalk(byName["Picture1"]), (std::vector<std::string>{"Picture1", "Inner", "Deep"}));
    EXPECT_EQ(textWalk(byName["Deep"]), std::vector<std::string>{"Deep"});
    // A handle that is not a window yields nothing, not even itself as the root.
    EXPECT_EQ(textWalk(0x7FFF1234), std::vector<std::string>{}) << "not a window";

    // What the root's turn does to the tree counts; later changes skip the destroyed and not the new.
    EXPECT_EQ(textWalk(byName["Form1"],
                       [&](HWND h) {
                           // Early is made during the root's turn, before the descendants are
                           // taken, so it is met, last by creation order.
                           if (h == byName["Form1"])
                               ws.createWindow(h, "Early");
                           // Changes made on Frame1's turn skip the destroyed Picture1 subtree,
                           // and Late, made after the root's turn, is not met.
                           if (h == byName["Frame1"]) {
                               DestroyWindow(byName["Picture1"]);
                               ws.createWindow(byName["Form1"], "Late");
                           }
                       }),
              (std::vector<std::string>{"Form1", "Frame1", "Option1", "Option2", "Command1", "Label1", "Early"}));
    // A fresh walk meets both Early and Late. A kept list must have taken in both.
    EXPECT_EQ(textWalk(byName["Form1"]), (std::vector<std::string>{"Form1", "Frame1", "Option1", "Option2",
                                                                   "Command1", "Label1", "Early", "Late"}));
    EXPECT_EQ(textWalk(byName["Frame1"]), (std::vector<std::string>{"Frame1", "Option1", "Option2"}));
    // After Option1 is destroyed, a kept list must drop it.
    DestroyWindow(byName["Option1"]);
    EXPECT_EQ(textWalk(byName["Frame1"]), (std::vector<std::string>{"Frame1", "Option2"}));
    // A window made where a destroyed one was, with its handle's low word: not the one destroyed.
    ws.createWindow(byName["Frame1"], "Option3");
    // Option3 can reuse Option1's low word under a new handle. The walk must show it and must not
    // bring Option1 back.
    EXPECT_EQ(textWalk(byName["Frame1"]), (std::vector<std::string>{"Frame1", "Option2", "Option3"}));
}

// Runs every walk once with the kept list and once with its own list, named after the choice.
INSTANTIATE_TEST_SUITE_P(Descendants, TextWalk, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "KeptList" : "OwnList"; });

// ---- destruction ----

TEST_F(Descendants, DestroyingSendsNcDestroyToChildrenBeforeTheirParentWhileTheyAreWindows)
{
    // Every window's procedure is replaced with one that records its name on WM_NCDESTROY, the
    // only message expected during destruction.
    std::vector<std::string> order;
    for (const auto& [name, h] : byName) {
        std::string n = name;
        ws.setWindowProc(h, WndProc([&order, n](HWND hWnd, UINT msg, WPARAM, LPARAM) -> LRESULT {
            EXPECT_EQ(msg, WM_NCDESTROY);
            EXPECT_TRUE(IsWindow(hWnd)) << "still a window while it hears WM_NCDESTROY";
            order.push_back(n);
            return 0;
        }));
    }
    ASSERT_TRUE(DestroyWindow(byName["Frame1"]));
    // Children hear it first, in creation order, and their parent hears it last.
    EXPECT_EQ(order, (std::vector<std::string>{"Option1", "Option2", "Frame1"}));
    EXPECT_EQ(walk(byName["Form1"]),
              (std::vector<std::string>{"Command1", "Picture1", "Inner", "Deep", "Label1"}));

    order.clear();
    ASSERT_TRUE(DestroyWindow(byName["Form1"]));
    // Post-order: Picture1's subtree gives Deep, Inner, Picture1. Label1 comes next, and Form1
    // comes last.
    EXPECT_EQ(order, (std::vector<std::string>{"Command1", "Deep", "Inner", "Picture1", "Label1", "Form1"}));
    for (const auto& [name, h] : byName)
        EXPECT_FALSE(IsWindow(h)) << name;
    EXPECT_EQ(ws.windowCount(), 0u);
}

TEST_F(Descendants, HandlersThatDestroyOrMakeWindowsDuringDestructionAreSafe)
{
    HWND form = byName["Form1"];
    HWND other = ws.createWindow(0, "Form2");
    HWND child = ws.createWindow(other, "Child");
    // Starts nonzero, so reading 0 afterwards shows that createWindow refused the late window.
    HWND madeLate = 1;
    // Starts true, so reading false shows that the nested DestroyWindow of the root failed.
    bool secondDestroy = true;
    ws.setWindowProc(byName["Option1"], WndProc([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
        // Runs while Option1 hears WM_NCDESTROY, in the middle of Form1's destruction.
        secondDestroy = DestroyWindow(form);        // the root is on its way out already
        DestroyWindow(byName["Label1"]);            // a later sibling of an ancestor
        DestroyWindow(other);                       // a window elsewhere
        madeLate = ws.createWindow(form, "Late");   // under a window being destroyed
        return 0;
    }));
    ASSERT_TRUE(DestroyWindow(form));
    EXPECT_FALSE(secondDestroy);
    EXPECT_EQ(madeLate, 0u);
    // child went with other, which the handler destroyed.
    EXPECT_FALSE(IsWindow(child));
    // Nothing is left over from the nested destruction or from the refused creation.
    EXPECT_EQ(ws.windowCount(), 0u);
}

TEST_F(WinTest, DestroyingAWindowDestroysItsMenus)
{
    HWND form = ws.createWindow(0, "Form1");
    HMENU bar = ws.createMenu();
    HMENU file = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(bar, MF_POPUP, file, "File"));
    ASSERT_TRUE(ws.setMenu(form, bar));
    HMENU sys = GetSystemMenu(form, false);
    HMENU languages = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(sys, MF_POPUP, languages, "Languages"));
    HMENU loose = CreatePopupMenu();

    DestroyWindow(form);
    // The menu bar, its popup, the system menu and the popup attached to it all go with the
    // window.
    for (HMENU m : {bar, file, sys, languages})
        EXPECT_FALSE(IsMenu(m));
    // A menu never attached to the window survives, and it is the one menu left.
    EXPECT_TRUE(IsMenu(loose));
    EXPECT_EQ(ws.menuCount(), 1u);
}

TEST_F(WinTest, DrawMenuBarIsCountedPerWindow)
{
    HWND a = ws.createWindow();
    HWND b = ws.createWindow();
    EXPECT_TRUE(DrawMenuBar(a));
    EXPECT_TRUE(DrawMenuBar(a));
    // Redraws are counted for each window: a has two and b has none.
    EXPECT_EQ(ws.menuBarRedraws(a), 2);
    EXPECT_EQ(ws.menuBarRedraws(b), 0);
}

TEST_F(WinTest, MenuBarIsReportedOnlyWhileItIsAMenu)
{
    HWND form = ws.createWindow();
    HMENU bar = ws.createMenu();
    EXPECT_EQ(GetMenu(form), 0u);
    ASSERT_TRUE(ws.setMenu(form, bar));
    EXPECT_EQ(GetMenu(form), bar);
    // A handle that is not a menu cannot be set as the menu bar.
    EXPECT_FALSE(ws.setMenu(form, 0x12345));
    DestroyMenu(bar);
    // Once the bar is destroyed, GetMenu gives 0, although the window was never given another
    // menu.
    EXPECT_EQ(GetMenu(form), 0u);
}

} // namespace

namespace {

TEST(CurrentSystem, ScopeMakesASystemCurrentAndPutsTheEarlierOneBack)
{
    // The system that is current before any scope, taken so it can be checked again after both
    // scopes end.
    win::WindowSystem& builtIn = win::system();
    win::MemoryWindowSystem a, b;
    {
        win::ScopedWindowSystem useA(a);
        win::HWND inA = a.createWindow(0, "in a");
        EXPECT_EQ(&win::system(), &a);
        {
            win::ScopedWindowSystem useB(b);
            EXPECT_EQ(&win::system(), &b);
            // inA exists only in a, and the calls now reach b.
            EXPECT_FALSE(win::IsWindow(inA)) << "the calls go to the current system only";
        }
        EXPECT_EQ(&win::system(), &a);
        EXPECT_EQ(win::GetWindowText(inA), "in a");
    }
    EXPECT_EQ(&win::system(), &builtIn);
    // setSystem hands back the system set before it. Null here shows that only the built-in system
    // was current once both scopes had ended.
    EXPECT_EQ(win::setSystem(nullptr), nullptr) << "the built-in system was current";
}

} // namespace
