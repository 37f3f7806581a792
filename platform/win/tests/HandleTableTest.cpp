#include "platform/win/HandleTable.h"
#include "WinTestSupport.h"

#include <random>
#include <set>

namespace {

using win::HandleTable;
using wintest::WinTest;

uint16_t low(uint32_t h)
{
    return uint16_t(h & 0xFFFF);
}

TEST(HandleTable, RoundTurnSkipsReservedAndLiveLowWords)
{
    HandleTable table(0xFFFC);
    uint32_t a = table.allocate();  // 0xFFFC
    uint32_t b = table.allocate();  // 0xFFFD
    uint32_t c = table.allocate();  // 0xFFFE, the last low word of the round
    table.release(b);
    uint32_t d = table.allocate();  // the round turns: low 1, never 0 or 0xFFFF
    EXPECT_EQ(low(a), 0xFFFC);
    EXPECT_EQ(low(c), 0xFFFE);
    EXPECT_EQ(low(d), 1);
    EXPECT_NE(d >> 16, c >> 16) << "a new round carries a new high word";

    // Run through a whole round: the live low words 0xFFFC and 0xFFFE are passed over, the freed 0xFFFD
    // comes back under a new handle.
    uint32_t last = 0;
    for (int i = 0; i < 0xFFFE - 3; ++i)
        last = table.allocate();
    EXPECT_EQ(low(last), 0xFFFD);
    EXPECT_NE(last, b);
    EXPECT_FALSE(table.contains(b));
    EXPECT_TRUE(table.contains(a));
    EXPECT_TRUE(table.contains(last));
}

TEST(HandleTable, FullTableRefusesThenReusesAFreedLowWordUnderANewHandle)
{
    HandleTable table;
    std::vector<uint32_t> all;
    for (uint32_t h; (h = table.allocate()) != 0;)
        all.push_back(h);
    ASSERT_EQ(all.size(), size_t(0xFFFE));
    EXPECT_EQ(table.allocate(), 0u);

    uint32_t freed = all[1234];
    table.release(freed);
    uint32_t again = table.allocate();
    EXPECT_EQ(low(again), low(freed));
    EXPECT_NE(again, freed);
    EXPECT_FALSE(table.contains(freed));
}

TEST(HandleTable, HandlesArePositiveNonZeroAndUnknownOnesAreIgnored)
{
    HandleTable table;
    uint32_t h = table.allocate();
    EXPECT_NE(h, 0u);
    EXPECT_NE(h >> 16, 0u) << "a high word of 0 would hide code that drops it";
    EXPECT_LT(h, 0x80000000u);
    EXPECT_FALSE(table.contains(0));
    EXPECT_FALSE(table.contains(h ^ 0x10000));
    table.release(h ^ 0x10000);  // same low word, other handle: not ours
    EXPECT_TRUE(table.contains(h));
    EXPECT_EQ(table.size(), 1u);
}

// Windows and menus draw from one pool: after any mix of making and destroying, the live handles have
// distinct low words, and every handle that went away fails its test.
TEST_F(WinTest, LiveWindowsAndMenusHaveDistinctLowWords)
{
    std::mt19937 random(7);
    std::vector<win::HWND> windows;
    std::vector<win::HMENU> menus;
    std::vector<uint32_t> gone;
    for (int step = 0; step < 150000; ++step) {
        switch (random() % 4) {
        case 0: {
            win::HWND parent = windows.empty() || random() % 2 ? 0 : windows[random() % windows.size()];
            if (win::HWND h = ws.createWindow(parent))
                windows.push_back(h);
            break;
        }
        case 1:
            if (win::HMENU m = win::CreatePopupMenu())
                menus.push_back(m);
            break;
        case 2:
            if (!windows.empty()) {
                win::HWND h = windows[random() % windows.size()];
                win::DestroyWindow(h);  // takes its descendants too
                gone.push_back(h);
                std::erase_if(windows, [](win::HWND w) { return !win::IsWindow(w); });
            }
            break;
        case 3:
            if (!menus.empty()) {
                size_t i = random() % menus.size();
                win::DestroyMenu(menus[i]);
                gone.push_back(menus[i]);
                menus.erase(menus.begin() + i);
            }
            break;
        }
    }
    std::set<uint16_t> lows;
    for (win::HWND h : windows)
        EXPECT_TRUE(lows.insert(low(h)).second) << std::hex << h;
    for (win::HMENU m : menus)
        EXPECT_TRUE(lows.insert(low(m)).second) << std::hex << m;
    EXPECT_EQ(ws.windowCount(), windows.size());
    EXPECT_EQ(ws.menuCount(), menus.size());
    for (uint32_t h : gone) {
        EXPECT_FALSE(win::IsWindow(h));
        EXPECT_FALSE(win::IsMenu(h));
    }
}

} // namespace
