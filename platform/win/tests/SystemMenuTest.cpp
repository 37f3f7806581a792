/*
 * Tests a window's system menu and what happens when the user picks a menu item. A system menu is
 * made the first time it is asked for, with seven standard items, is kept per window, and is
 * thrown away on revert. Picking an item sends WM_SYSCOMMAND for the system menu and any menu
 * under it, and WM_COMMAND for the menu bar and its popups, to the window that owns the menu.
 * Separators, submenu openers, grayed or disabled items and menus with no window send nothing.
 */
#include "WinTestSupport.h"

#include <string>

namespace {

using namespace win;
using wintest::Message;
using wintest::WinTest;

TEST_F(WinTest, SystemMenuIsMadeOnFirstUseWithTheStandardItems)
{
    HWND form = ws.createWindow(0, "Form1");
    // Making a window makes no menu. The system menu comes only from the call below.
    EXPECT_EQ(ws.menuCount(), 0u) << "nothing before the first use";
    HMENU sys = GetSystemMenu(form, false);
    ASSERT_TRUE(IsMenu(sys));
    // A second call returns the same menu, not a new one.
    EXPECT_EQ(GetSystemMenu(form, false), sys);

    struct Expected {
        const char* text;
        UINT id;
        UINT state;
    };
    // Restore is the only grayed item. The separator has no text and identifier 0.
    const Expected expected[] = {
        {"Restore", SC_RESTORE, MF_GRAYED}, {"Move", SC_MOVE, 0},         {"Size", SC_SIZE, 0},
        {"Minimize", SC_MINIMIZE, 0},       {"Maximize", SC_MAXIMIZE, 0}, {"", 0, MF_SEPARATOR},
        {"Close", SC_CLOSE, 0},
    };
    ASSERT_EQ(GetMenuItemCount(sys), int(std::size(expected)));
    for (int pos = 0; pos < GetMenuItemCount(sys); ++pos) {
        SCOPED_TRACE(pos);
        EXPECT_EQ(GetMenuString(sys, UINT(pos), MF_BYPOSITION), expected[pos].text);
        EXPECT_EQ(GetMenuItemID(sys, pos), expected[pos].id);
        EXPECT_EQ(GetMenuState(sys, UINT(pos), MF_BYPOSITION), expected[pos].state);
    }
    // These numbers are pinned, because these message and command values are what a window
    // procedure is sent.
    EXPECT_EQ(SC_CLOSE, 0xF060u);
    EXPECT_EQ(WM_SYSCOMMAND, 0x0112u);
    EXPECT_EQ(WM_COMMAND, 0x0111u);
    EXPECT_EQ(WM_NCDESTROY, 0x0082u);
}

TEST_F(WinTest, EachWindowHasItsOwnSystemMenuAndRevertBringsTheStandardOneBack)
{
    HWND a = ws.createWindow();
    HWND b = ws.createWindow();
    HMENU sysA = GetSystemMenu(a, false);
    HMENU popup = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(sysA, MF_SEPARATOR, 0));
    ASSERT_TRUE(AppendMenu(sysA, MF_POPUP, popup, "Languages"));
    // b's system menu still holds the seven standard items, while a's holds nine after the
    // separator and popup were added.
    EXPECT_EQ(GetMenuItemCount(GetSystemMenu(b, false)), 7);
    EXPECT_EQ(GetMenuItemCount(sysA), 9);

    // Revert returns 0 and destroys the changed menu together with the popup it held.
    EXPECT_EQ(GetSystemMenu(a, true), 0u);
    EXPECT_FALSE(IsMenu(sysA));
    EXPECT_FALSE(IsMenu(popup));
    // The next request makes a new menu with a new handle and the standard seven items.
    HMENU fresh = GetSystemMenu(a, false);
    EXPECT_NE(fresh, sysA);
    EXPECT_EQ(GetMenuItemCount(fresh), 7);
}

// ---- the user choosing items ----

enum class Where { SystemMenu, SystemPopup, MenuBar, BarPopup, Loose };

struct PickCase {
    const char* name;
    Where where;
    UINT flags;      // the chosen item's kind and state
    UINT id;
    // When false, pickMenuItem must return false and no window may receive a message.
    bool sent;       // whether the window hears anything
    UINT msg;
    // The expected message and wParam when sent is true.
    WPARAM wParam;
};

void PrintTo(const PickCase& c, std::ostream* os)
{
    *os << c.name;
}

class Pick : public WinTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(Pick, ReachesTheOwnerAsACommand)
{
    const PickCase& c = GetParam();
    std::vector<Message> log;
    // Both windows record into one log and both get system menus, so a message sent to the wrong
    // window would show up in the log.
    HWND form = ws.createWindow(0, "Form1", "", wintest::recorder(log));
    HWND other = ws.createWindow(0, "Form2", "", wintest::recorder(log));
    HMENU bar = ws.createMenu();
    HMENU barPopup = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(bar, MF_POPUP, barPopup, "File"));
    ASSERT_TRUE(ws.setMenu(form, bar));
    HMENU sys = GetSystemMenu(form, false);
    HMENU sysPopup = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(sys, MF_POPUP, sysPopup, "Languages"));
    GetSystemMenu(other, false);
    HMENU loose = CreatePopupMenu();

    // Picks the menu the new item goes into; loose belongs to no window.
    HMENU target = c.where == Where::SystemMenu  ? sys
                   : c.where == Where::SystemPopup ? sysPopup
                   : c.where == Where::MenuBar   ? bar
                   : c.where == Where::BarPopup  ? barPopup
                                                 : loose;
    HMENU sub = CreatePopupMenu();
    // A submenu opener is given a fresh empty menu in place of an identifier.
    ASSERT_TRUE(AppendMenu(target, c.flags, (c.flags & MF_POPUP) ? sub : c.id, "Item"));
    // The item just appended is the last one.
    UINT pos = UINT(GetMenuItemCount(target) - 1);

    // pickMenuItem returns whether a message was sent, and the log must hold exactly that one
    // message to form.
    EXPECT_EQ(ws.pickMenuItem(target, pos), c.sent);
    if (c.sent)
        EXPECT_EQ(log, (std::vector<Message>{{form, c.msg, c.wParam, 0}}));
    else
        EXPECT_TRUE(log.empty());
}

// Under the system menu the whole identifier is sent: 0x12345 stays 0x12345. Under the menu bar
// only the low word is sent: 0x18002 arrives as 0x8002. Identifier 0 still sends a command, and a
// checked item is still picked.
INSTANTIATE_TEST_SUITE_P(
    Cases, Pick,
    ::testing::Values(
        PickCase{"SystemItem", Where::SystemMenu, MF_STRING, 300, true, WM_SYSCOMMAND, 300},
        PickCase{"SystemPopupItemWholeId", Where::SystemPopup, MF_STRING, 0x12345, true, WM_SYSCOMMAND, 0x12345},
        PickCase{"SystemPopupFirstOfBaseZero", Where::SystemPopup, MF_STRING, 0, true, WM_SYSCOMMAND, 0},
        PickCase{"BarItem", Where::MenuBar, MF_STRING, 5, true, WM_COMMAND, 5},
        PickCase{"BarPopupItemLowWord", Where::BarPopup, MF_STRING, 0x18002, true, WM_COMMAND, 0x8002},
        PickCase{"CheckedIsChosen", Where::BarPopup, MF_STRING | MF_CHECKED, 7, true, WM_COMMAND, 7},
        PickCase{"Separator", Where::BarPopup, MF_SEPARATOR, 0, false, 0, 0},
        PickCase{"OpensSubmenu", Where::SystemPopup, MF_POPUP, 0, false, 0, 0},
        PickCase{"Grayed", Where::SystemMenu, MF_STRING | MF_GRAYED, 9, false, 0, 0},
        PickCase{"Disabled", Where::BarPopup, MF_STRING | MF_DISABLED, 9, false, 0, 0},
        PickCase{"MenuOfNoWindow", Where::Loose, MF_STRING, 9, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WinTest, PickingAStandardSystemItemSendsItsSystemCommand)
{
    std::vector<Message> log;
    HWND form = ws.createWindow(0, "", "", wintest::recorder(log));
    HMENU sys = GetSystemMenu(form, false);
    // Position 6 is Close, so this sends SC_CLOSE.
    EXPECT_TRUE(ws.pickMenuItem(sys, 6));
    EXPECT_FALSE(ws.pickMenuItem(sys, 0)) << "Restore is grayed";
    // The standard system menu has seven items, so position 7 does not exist.
    EXPECT_FALSE(ws.pickMenuItem(sys, 7)) << "no such position";
    EXPECT_EQ(log, (std::vector<Message>{{form, WM_SYSCOMMAND, SC_CLOSE, 0}}));
}

TEST_F(WinTest, PickRunsTheCurrentProcedureWhichMayDestroyTheWindow)
{
    HWND form = ws.createWindow(0, "Form1");
    HMENU sys = GetSystemMenu(form, false);
    std::vector<UINT> heard;
    // previous is read only when a message arrives, and by then SetWindowProc has returned and
    // filled it in.
    WndProc previous = SetWindowProc(form, WndProc([&](HWND h, UINT m, WPARAM w, LPARAM l) {
        heard.push_back(m);
        if (m == WM_SYSCOMMAND && w == SC_CLOSE)
            DestroyWindow(h);
        return CallWindowProc(previous, h, m, w, l);
    }));
    EXPECT_TRUE(ws.pickMenuItem(sys, 6));
    // WM_NCDESTROY reaches the same procedure, inside its own SC_CLOSE call, before that call
    // forwards.
    EXPECT_EQ(heard, (std::vector<UINT>{WM_SYSCOMMAND, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(form));
    // The system menu is destroyed along with its window.
    EXPECT_FALSE(IsMenu(sys));
}

} // namespace
