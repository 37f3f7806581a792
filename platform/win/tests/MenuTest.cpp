/*
 * Tests the menu calls against a fresh in-memory window system made current for each test. Menus
 * are built with the append, insert, delete and remove calls, by position or by command, and then
 * read back. The itemsOf helper turns a menu into short strings, so one comparison checks every
 * item's kind, text and identifier. The tests cover edits that succeed, edits that fail and must
 * leave the menu as it was, what each kind of item reports, and which submenus go with a deleted
 * item or a destroyed menu.
 */
#include "WinTestSupport.h"

#include <functional>
#include <string>

namespace {

using namespace win;
using wintest::WinTest;

// The items of a menu as "text#id", a separator as "-", an item that opens a submenu as "text>".
std::vector<std::string> itemsOf(HMENU m)
{
    // The count is read again on each pass, and the separator test comes before the submenu test,
    // so a separator is shown as "-" whatever text it was given.
    std::vector<std::string> out;
    for (int pos = 0; pos < GetMenuItemCount(m); ++pos) {
        UINT state = GetMenuState(m, UINT(pos), MF_BYPOSITION);
        std::string text = GetMenuString(m, UINT(pos), MF_BYPOSITION);
        if (state & MF_SEPARATOR)
            out.push_back("-");
        else if (GetSubMenu(m, pos) != 0)
            out.push_back(text + ">");
        else
            out.push_back(text + "#" + std::to_string(GetMenuItemID(m, pos)));
    }
    return out;
}

// ---- building menus by position and by command ----

struct EditCase {
    const char* name;
    // Returns whether the call under test succeeded, so a failing edit fails the test even when
    // the items happen to match.
    std::function<bool(HMENU menu, HMENU sub)> edit;  // on a menu of Open#1, Save#2, Exit#3
    std::vector<std::string> expected;
};

// Lets gtest print the case's name instead of its bytes when an assertion fails.
void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.name;
}

class MenuEdit : public WinTest, public ::testing::WithParamInterface<EditCase> {};

// The menu starts as Open#1, Save#2, Exit#3. The submenu already has an item, so the popup cases
// attach a real, non-empty menu.
TEST_P(MenuEdit, ItemsAfterTheEdit)
{
    HMENU menu = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(sub, MF_STRING, 10, "Inner"));
    ASSERT_TRUE(AppendMenu(menu, MF_STRING, 1, "Open"));
    ASSERT_TRUE(AppendMenu(menu, MF_STRING, 2, "Save"));
    ASSERT_TRUE(AppendMenu(menu, MF_STRING, 3, "Exit"));
    EXPECT_TRUE(GetParam().edit(menu, sub));
    EXPECT_EQ(itemsOf(menu), GetParam().expected);
}

// By command, the target is the item that carries that command. For example, InsertBeforeCommand
// targets command 3, which is Exit#3 at position 2, so New#9 lands before it and not at position
// 3. Positions at or past the end append: kAppendPosition and 17 both put the item last. The last
// lambda turns each case's name into its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuEdit,
    ::testing::Values(
        EditCase{"AppendString", [](HMENU m, HMENU) { return AppendMenu(m, MF_STRING, 4, "Close"); },
                 {"Open#1", "Save#2", "Exit#3", "Close#4"}},
        EditCase{"AppendSeparator", [](HMENU m, HMENU) { return AppendMenu(m, MF_SEPARATOR, 0); },
                 {"Open#1", "Save#2", "Exit#3", "-"}},
        EditCase{"AppendPopup",
                 [](HMENU m, HMENU s) { return AppendMenu(m, MF_POPUP | MF_STRING, s, "Languages"); },
                 {"Open#1", "Save#2", "Exit#3", "Languages>"}},
        EditCase{"InsertFirst",
                 [](HMENU m, HMENU) { return InsertMenu(m, 0, MF_BYPOSITION | MF_STRING, 9, "New"); },
                 {"New#9", "Open#1", "Save#2", "Exit#3"}},
        EditCase{"InsertMiddle",
                 [](HMENU m, HMENU) { return InsertMenu(m, 2, MF_BYPOSITION | MF_SEPARATOR, 0); },
                 {"Open#1", "Save#2", "-", "Exit#3"}},
        EditCase{"InsertAtEndMarker",
                 [](HMENU m, HMENU s) {
                     // kAppendPosition as a position appends the item. Here the item opens the
                     // submenu, so it reads back as "Languages>".
                     return InsertMenu(m, kAppendPosition, MF_BYPOSITION | MF_POPUP, s, "Languages");
                 },
                 {"Open#1", "Save#2", "Exit#3", "Languages>"}},
        EditCase{"InsertPastEnd",
                 [](HMENU m, HMENU) { return InsertMenu(m, 17, MF_BYPOSITION | MF_STRING, 9, "New"); },
                 {"Open#1", "Save#2", "Exit#3", "New#9"}},
        EditCase{"InsertBeforeCommand",
                 [](HMENU m, HMENU) { return InsertMenu(m, 3, MF_BYCOMMAND | MF_STRING, 9, "New"); },
                 {"Open#1", "Save#2", "New#9", "Exit#3"}},
        EditCase{"DeleteByPosition", [](HMENU m, HMENU) { return DeleteMenu(m, 1, MF_BYPOSITION); },
                 {"Open#1", "Exit#3"}},
        EditCase{"DeleteByCommand", [](HMENU m, HMENU) { return DeleteMenu(m, 3, MF_BYCOMMAND); },
                 {"Open#1", "Save#2"}},
        EditCase{"DeleteAllLastFirst",
                 [](HMENU m, HMENU) {
                     // Deletes from the last position down, so every position still names an item
                     // when it is used. Going upward from 0 would skip items as later ones shift
                     // down: after deleting position 0, Exit sits at 1 and the next pass would
                     // find position 2 empty.
                     for (int pos = GetMenuItemCount(m) - 1; pos >= 0; --pos)
                         if (!DeleteMenu(m, UINT(pos), MF_BYPOSITION))
                             return false;
                     // Gives true only after all three deletions succeeded, which leaves the empty
                     // list that the case expects.
                     return true;
                 },
                 {}},
        EditCase{"TextByCommand", [](HMENU m, HMENU) { return SetMenuItemText(m, 2, MF_BYCOMMAND, "Speichern"); },
                 {"Open#1", "Speichern#2", "Exit#3"}},
        EditCase{"TextEndsAtNul",
                 [](HMENU m, HMENU) { return SetMenuItemText(m, 0, MF_BYPOSITION, std::string("Op\0en", 5)); },
                 {"Op#1", "Save#2", "Exit#3"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each refused edit must return false and leave the menu exactly as it was. The check against
// before covers all of the refusals together.
TEST_F(WinTest, EditsThatCannotBeMadeChangeNothing)
{
    HMENU menu = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    HMENU subsub = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(menu, MF_STRING, 1, "Open"));
    ASSERT_TRUE(AppendMenu(menu, MF_SEPARATOR, 0));
    ASSERT_TRUE(AppendMenu(menu, MF_POPUP, sub, "Sub"));
    ASSERT_TRUE(AppendMenu(sub, MF_POPUP, subsub, "SubSub"));
    // The snapshot is taken once the nested structure is in place, so a refused edit that still
    // changed something would show up as a difference.
    const auto before = itemsOf(menu);

    EXPECT_FALSE(AppendMenu(menu, MF_POPUP, menu, "Self")) << "a menu opening itself";
    // subsub is under sub, which is under menu. Making menu a submenu of subsub would close the
    // loop menu, sub, subsub, menu.
    EXPECT_FALSE(AppendMenu(subsub, MF_POPUP, menu, "Loop")) << "a menu opening its own ancestor";
    EXPECT_FALSE(AppendMenu(menu, MF_POPUP, 0x7FFF0001, "Nothing")) << "a submenu that is not a menu";
    // By command, 99 names no item, so there is nothing to insert before.
    EXPECT_FALSE(InsertMenu(menu, 99, MF_BYCOMMAND | MF_STRING, 5, "New")) << "no item with that command";
    // The menu holds Open, a separator and Sub, so position 3 is one past the last item.
    EXPECT_FALSE(DeleteMenu(menu, 3, MF_BYPOSITION));
    EXPECT_FALSE(RemoveMenu(menu, 42, MF_BYCOMMAND));
    // Position 1 is the separator added above.
    EXPECT_FALSE(SetMenuItemText(menu, 1, MF_BYPOSITION, "x")) << "a separator has no text";
    EXPECT_FALSE(SetMenuItemText(menu, 3, MF_BYPOSITION, "x"));
    EXPECT_EQ(itemsOf(menu), before);

    // A zero handle and a handle no menu has both get each query's failure value: -1 for the
    // count, kNoMenuItem for the identifier and the state, 0 for the submenu, and an empty string
    // for the text.
    for (HMENU bad : {HMENU(0), HMENU(0x7FFF0001)}) {
        EXPECT_FALSE(IsMenu(bad));
        EXPECT_EQ(GetMenuItemCount(bad), -1);
        EXPECT_EQ(GetMenuItemID(bad, 0), kNoMenuItem);
        EXPECT_EQ(GetSubMenu(bad, 0), 0u);
        EXPECT_EQ(GetMenuString(bad, 0, MF_BYPOSITION), "");
        EXPECT_EQ(GetMenuState(bad, 0, MF_BYPOSITION), kNoMenuItem);
        EXPECT_FALSE(AppendMenu(bad, MF_STRING, 1, "x"));
        EXPECT_FALSE(DestroyMenu(bad));
    }
    // Positions -1 and 3 are outside the three items, so both give kNoMenuItem and not the
    // identifier of a neighbouring item.
    EXPECT_EQ(GetMenuItemID(menu, -1), kNoMenuItem);
    EXPECT_EQ(GetMenuItemID(menu, 3), kNoMenuItem);
}

// ---- what an item reports ----

TEST_F(WinTest, SubmenuItemsSeparatorsAndCommandsReportAsWindowsDoes)
{
    HMENU menu = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(sub, MF_STRING, 10, "Inner"));
    ASSERT_TRUE(AppendMenu(sub, MF_STRING, 11, "Inner2"));
    // 0x18001 does not fit in 16 bits, and it is still read back whole below.
    ASSERT_TRUE(AppendMenu(menu, MF_STRING | MF_CHECKED, 0x18001, "Big id"));
    // The text given with a separator is dropped: the separator reads back as an empty string with
    // identifier 0.
    ASSERT_TRUE(AppendMenu(menu, MF_SEPARATOR, 0, "ignored"));
    ASSERT_TRUE(AppendMenu(menu, MF_POPUP, sub, "&View"));

    EXPECT_EQ(GetMenuItemID(menu, 0), 0x18001u) << "the whole identifier";
    EXPECT_EQ(GetMenuState(menu, 0, MF_BYPOSITION), MF_CHECKED);

    EXPECT_EQ(GetMenuItemID(menu, 1), 0u);
    EXPECT_EQ(GetMenuString(menu, 1, MF_BYPOSITION), "");
    EXPECT_EQ(GetMenuState(menu, 1, MF_BYPOSITION), MF_SEPARATOR);
    EXPECT_EQ(GetSubMenu(menu, 1), 0u);

    EXPECT_EQ(GetMenuItemID(menu, 2), kNoMenuItem);
    // kNoMenuItem has 0xFFFF as its low word, the same low word that marks a submenu item.
    EXPECT_EQ(GetMenuItemID(menu, 2) & 0xFFFF, 0xFFFFu) << "the low word that keys a submenu item";
    EXPECT_EQ(GetSubMenu(menu, 2), sub);
    EXPECT_EQ(GetMenuString(menu, 2, MF_BYPOSITION), "&View");
    // A submenu item's state carries MF_POPUP plus its submenu's item count from bit 8 up. sub
    // holds two items, so the state is MF_POPUP | (2 << 8).
    EXPECT_EQ(GetMenuState(menu, 2, MF_BYPOSITION), MF_POPUP | (2u << 8));

    // By command, items inside submenus are found too.
    EXPECT_EQ(GetMenuString(menu, 11, MF_BYCOMMAND), "Inner2");
}

// The one call of a walk over a menu reads what the single calls read.
TEST_F(WinTest, ViewMenuItemReadsWhatTheSingleCallsRead)
{
    HMENU menu = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    // gone is attached and then destroyed, so the last item opens a menu that no longer exists.
    HMENU gone = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(sub, MF_STRING, 10, "Inner"));
    ASSERT_TRUE(AppendMenu(menu, MF_STRING | MF_GRAYED, 0x18001, "Big id"));
    ASSERT_TRUE(AppendMenu(menu, MF_SEPARATOR, 0, "ignored"));
    ASSERT_TRUE(AppendMenu(menu, MF_POPUP, sub, "&View"));
    ASSERT_TRUE(AppendMenu(menu, MF_POPUP, gone, "&Gone"));
    ASSERT_TRUE(DestroyMenu(gone));

    // One buffer and one view are reused for every position. This checks that a later read does
    // not keep anything left over from an earlier one.
    std::string buffer;
    MenuItemView view;
    for (int pos = 0; pos < GetMenuItemCount(menu); ++pos) {
        ASSERT_TRUE(ViewMenuItem(menu, pos, buffer, view)) << pos;
        EXPECT_EQ(view.id, GetMenuItemID(menu, pos)) << pos;
        EXPECT_EQ(view.submenu, GetSubMenu(menu, pos)) << pos;
        EXPECT_EQ(view.text, GetMenuString(menu, UINT(pos), MF_BYPOSITION)) << pos;
    }
    // After the loop, view holds position 3, the Gone item.
    EXPECT_EQ(view.id, kNoMenuItem) << "an item whose submenu went still reports as a submenu item";
    // The position one past the end, a negative position and a destroyed menu all fail.
    EXPECT_FALSE(ViewMenuItem(menu, GetMenuItemCount(menu), buffer, view));
    EXPECT_FALSE(ViewMenuItem(menu, -1, buffer, view));
    EXPECT_FALSE(ViewMenuItem(gone, 0, buffer, view));
}

TEST_F(WinTest, LongMenuTextsAreKeptWhole)
{
    HMENU menu = CreatePopupMenu();
    // 300 ASCII bytes followed by a two-byte character, 302 bytes in all, which must come back
    // unchanged.
    std::string text(300, 'm');
    text += "\xC3\xA4";  // a two-byte UTF-8 character past any limit a caller may set
    ASSERT_TRUE(AppendMenu(menu, MF_STRING, 1, text));
    EXPECT_EQ(GetMenuString(menu, 0, MF_BYPOSITION), text);
}

// ---- changing the text keeps everything else ----

struct KeepCase {
    const char* name;
    // These flags are ORed with MF_POPUP or MF_STRING when the item is made.
    UINT flags;     // how the item is made
    UINT id;
    // When true, the item opens sub and id is not used.
    bool withSubmenu;
};

void PrintTo(const KeepCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextChangeKeeps : public WinTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(TextChangeKeeps, IdentifierStateAndSubmenu)
{
    const KeepCase& c = GetParam();
    HMENU menu = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(sub, MF_STRING, 77, "Inner"));
    ASSERT_TRUE(AppendMenu(menu, MF_STRING, 1, "First"));
    // A submenu item is given the submenu handle in place of an identifier. Any other item is
    // given c.id.
    ASSERT_TRUE(AppendMenu(menu, c.flags | (c.withSubmenu ? MF_POPUP : MF_STRING), c.withSubmenu ? sub : c.id,
                           "Before"));
    // The identifier and state are read before the change, so what the item had can be compared
    // with what it has after.
    UINT id = GetMenuItemID(menu, 1);
    UINT state = GetMenuState(menu, 1, MF_BYPOSITION);

    ASSERT_TRUE(SetMenuItemText(menu, 1, MF_BYPOSITION, "Nachher"));

    EXPECT_EQ(GetMenuString(menu, 1, MF_BYPOSITION), "Nachher");
    EXPECT_EQ(GetMenuItemID(menu, 1), id);
    EXPECT_EQ(GetMenuState(menu, 1, MF_BYPOSITION), state);
    EXPECT_EQ(GetSubMenu(menu, 1), c.withSubmenu ? sub : 0u);
    // Changing the text must not destroy or empty the submenu the item opens.
    EXPECT_TRUE(IsMenu(sub));
    EXPECT_EQ(GetMenuString(sub, 0, MF_BYPOSITION), "Inner");
    EXPECT_EQ(GetMenuItemCount(menu), 2);
}

// The cases cover plain, checked, grayed, disabled-and-checked, high-identifier and submenu items.
// Their names become the test names.
INSTANTIATE_TEST_SUITE_P(Cases, TextChangeKeeps,
                         ::testing::Values(KeepCase{"Plain", 0, 5, false},
                                           KeepCase{"Checked", MF_CHECKED, 6, false},
                                           KeepCase{"Grayed", MF_GRAYED, 7, false},
                                           KeepCase{"DisabledChecked", MF_DISABLED | MF_CHECKED, 8, false},
                                           KeepCase{"HighId", 0, 0x12345, false},
                                           KeepCase{"Submenu", 0, 0, true},
                                           KeepCase{"CheckedSubmenu", MF_CHECKED, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WinTest, CheckAndEnableGiveThePreviousStateAndLeaveTheOtherBits)
{
    HMENU menu = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(menu, MF_STRING | MF_GRAYED, 1, "Item"));
    // Each call returns the bit it replaced: the item was unchecked, so MF_UNCHECKED comes back,
    // and MF_GRAYED stays set.
    EXPECT_EQ(CheckMenuItem(menu, 0, MF_BYPOSITION | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(GetMenuState(menu, 0, MF_BYPOSITION), MF_CHECKED | MF_GRAYED);
    // By command 1 is the same item. Enabling it returns the MF_GRAYED it had, and the check mark
    // is kept.
    EXPECT_EQ(EnableMenuItem(menu, 1, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(GetMenuState(menu, 0, MF_BYPOSITION), MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(menu, 1, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(GetMenuState(menu, 0, MF_BYPOSITION), 0u);
    // Position 5 and command 5 name no item, so both calls return kNoMenuItem and change nothing.
    EXPECT_EQ(CheckMenuItem(menu, 5, MF_BYPOSITION | MF_CHECKED), kNoMenuItem);
    EXPECT_EQ(EnableMenuItem(menu, 5, MF_BYCOMMAND | MF_GRAYED), kNoMenuItem);
}

// ---- what goes with an item ----

TEST_F(WinTest, DeleteDestroysTheSubmenuRemoveKeepsIt)
{
    HMENU menu = CreatePopupMenu();
    HMENU kept = CreatePopupMenu();
    HMENU destroyed = CreatePopupMenu();
    HMENU nested = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(destroyed, MF_POPUP, nested, "Nested"));
    ASSERT_TRUE(AppendMenu(menu, MF_POPUP, kept, "Kept"));
    ASSERT_TRUE(AppendMenu(menu, MF_POPUP, destroyed, "Destroyed"));

    // After Kept is removed, Destroyed moves to position 0, which is the item the DeleteMenu below
    // takes.
    ASSERT_TRUE(RemoveMenu(menu, 0, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(kept));
    // DeleteMenu destroys the submenu the item opens, and every menu under it. RemoveMenu above
    // left its submenu alive.
    ASSERT_TRUE(DeleteMenu(menu, 0, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(destroyed));
    EXPECT_FALSE(IsMenu(nested)) << "all levels go";
    EXPECT_EQ(GetMenuItemCount(menu), 0);
}

TEST_F(WinTest, DestroyMenuTakesEveryLevelAndAnItemWhoseSubmenuWentReportsNoSubmenu)
{
    HMENU outer = CreatePopupMenu();
    HMENU middle = CreatePopupMenu();
    HMENU inner = CreatePopupMenu();
    HMENU holder = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(middle, MF_POPUP, inner, "Inner"));
    ASSERT_TRUE(AppendMenu(outer, MF_POPUP, middle, "Middle"));
    // inner is a submenu of both middle and holder, so destroying outer takes inner out from under
    // holder's item.
    ASSERT_TRUE(AppendMenu(holder, MF_POPUP, inner, "Shared"));

    ASSERT_TRUE(DestroyMenu(outer));
    for (HMENU m : {outer, middle, inner})
        EXPECT_FALSE(IsMenu(m));
    // holder's item is still there, but it now reports no submenu.
    EXPECT_EQ(GetSubMenu(holder, 0), 0u);
    // The 0 from GetSubMenu is not a menu, so the count is -1.
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(holder, 0)), -1);
    // Only holder is left, because destroying outer took middle and inner as well.
    EXPECT_EQ(ws.menuCount(), 1u);
}

} // namespace
