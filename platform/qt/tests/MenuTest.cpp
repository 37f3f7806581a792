// Menus as the window services see them: items by position, command identifiers, text changes that keep
// the state, popups put into menus, and picks reaching the owner's window procedure.
#include "QtTestSupport.h"

#include "platform/qt/MenuAction.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QVBoxLayout>

namespace {

using namespace win;
using qttest::Message;
using qttest::QtTest;
using qttest::Recorder;

// A form with the menus of a small host program:
//   &File: &Open (101), separator, E&xit (no identifier of its own)
//   &View: &Languages > (an empty popup), &Status bar (103, ticked), &Print (104, disabled)
class MenuTest : public QtTest {
protected:
    // Builds the menus in the order drawn above, because every position the tests read follows
    // this order of insertion. Exit is left without setCommandId so that it exercises the
    // automatic identifiers. The handle and its menu are fetched last, once form.menuBar() has
    // made the bar; a QMainWindow with no bar reports no menu, as the last test shows.
    MenuTest()
    {
        file = form.menuBar()->addMenu("&File");
        open = file->addAction("&Open");
        // The identifier is kept on the action itself: qtp::commandId reads it back, and
        // GetMenuItemID reports it for the item.
        qtp::setCommandId(open, 101);
        file->addSeparator();
        exit = file->addAction("E&xit");
        view = form.menuBar()->addMenu("&View");
        languages = view->addMenu("&Languages");
        status = view->addAction("&Status bar");
        qtp::setCommandId(status, 103);
        // Checkable comes first, since Qt's setChecked has no effect on an action that is not
        // checkable.
        status->setCheckable(true);
        status->setChecked(true);
        print = view->addAction("&Print");
        qtp::setCommandId(print, 104);
        // Disabled, so its state reads MF_GRAYED and, in the pick test, triggering it posts no
        // WM_COMMAND.
        print->setEnabled(false);
        hForm = ws.handleOf(&form);
        bar = GetMenu(hForm);
    }

    // The form is a member of the derived fixture, so it is destroyed before the base's ws and
    // current, while the window system it is registered with still exists.
    QMainWindow form;
    // Raw pointers into menus that the form owns; they stay valid while the form lives, except
    // file, which one test deletes.
    QMenu* file;
    QMenu* view;
    QMenu* languages;
    QAction* open;
    QAction* exit;
    QAction* status;
    QAction* print;
    HWND hForm;
    // The HMENU of the form's menu bar, whose two items open File and View.
    HMENU bar;
};

TEST_F(MenuTest, ItemsByPositionWithTheirIdentifiersTextsAndStates)
{
    ASSERT_TRUE(IsMenu(bar));
    EXPECT_EQ(ws.menuWidget(bar), form.menuBar());
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    HMENU hFile = GetSubMenu(bar, 0);
    HMENU hView = GetSubMenu(bar, 1);
    EXPECT_EQ(ws.menuWidget(hFile), file);
    EXPECT_EQ(GetMenuString(bar, 1, MF_BYPOSITION), "&View");
    // An item that opens a submenu has no command identifier of its own, just like Languages at
    // View position 0.
    EXPECT_EQ(GetMenuItemID(bar, 0), kNoMenuItem) << "an item that opens a submenu";

    struct Expected {
        HMENU menu;
        int pos;
        const char* text;
        UINT id;
        UINT state;
    };
    // Read rather than written out, because Exit's identifier is chosen automatically; the next
    // test checks its range.
    const UINT exitId = GetMenuItemID(hFile, 2);
    // The separator takes a position of its own, so Exit sits at 2, not 1, and the View rows count
    // from 0 again in their own menu.
    const Expected expected[] = {
        {hFile, 0, "&Open", 101, 0},
        {hFile, 1, "", 0, MF_SEPARATOR},
        {hFile, 2, "E&xit", exitId, 0},
        {hView, 0, "&Languages", kNoMenuItem, MF_POPUP},
        {hView, 1, "&Status bar", 103, MF_CHECKED},
        {hView, 2, "&Print", 104, MF_GRAYED},
    };
    // Counts are asserted first, so that every position in the table is known to exist before the
    // loop reads it.
    ASSERT_EQ(GetMenuItemCount(hFile), 3);
    ASSERT_EQ(GetMenuItemCount(hView), 3);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.text);
        EXPECT_EQ(GetMenuString(e.menu, UINT(e.pos), MF_BYPOSITION), e.text);
        EXPECT_EQ(GetMenuItemID(e.menu, e.pos), e.id);
        EXPECT_EQ(GetMenuState(e.menu, UINT(e.pos), MF_BYPOSITION), e.state);
    }
    // 104 is not an item of the bar itself; a lookup by command finds it inside the View submenu.
    EXPECT_EQ(GetMenuString(bar, 104, MF_BYCOMMAND), "&Print") << "found through the submenus";
    EXPECT_EQ(GetMenuItemCount(hForm), -1) << "a window is not a menu";
    // Only a negative result is required for a null handle, not -1 exactly.
    EXPECT_FALSE(GetMenuItemCount(0) >= 0);
}

TEST_F(MenuTest, AnActionWithoutAnIdentifierGetsALastingOneOfItsOwn)
{
    HMENU hFile = GetSubMenu(bar, 0);
    UINT exitId = GetMenuItemID(hFile, 2);
    // The range runs from kFirstAutomaticCommandId up to just below SC_SIZE, where the
    // system-command values begin, so an automatic identifier cannot be taken for a system
    // command.
    EXPECT_GE(exitId, qtp::QtWindowSystem::kFirstAutomaticCommandId);
    EXPECT_LT(exitId, SC_SIZE);
    // Asking again returns the same number, so the identifier is handed out once and then kept.
    EXPECT_EQ(GetMenuItemID(hFile, 2), exitId) << "asked again";
    EXPECT_EQ(qtp::commandId(exit), exitId) << "kept on the action";

    QAction* another = file->addAction("&Save");
    UINT anotherId = GetMenuItemID(hFile, 3);
    // A second action added without an identifier gets a different number from Exit.
    EXPECT_NE(anotherId, exitId);
    EXPECT_EQ(qtp::commandId(another), anotherId);
}

TEST_F(MenuTest, ATextChangeKeepsIdentifierStateAndSubmenu)
{
    HMENU hView = GetSubMenu(bar, 1);
    HMENU hLanguages = GetSubMenu(hView, 0);
    struct Case {
        int pos;
        const char* text;
    };
    // The three cases cover the three kinds of item in View: one that opens a popup, a checked
    // one, and a disabled one.
    for (const Case& c : {Case{0, "&Sprachen"}, Case{1, "&Statusleiste"}, Case{2, "&Drucken"}}) {
        SCOPED_TRACE(c.text);
        // State, identifier, submenu and action are all taken before the change, so that each can
        // be compared after it.
        UINT stateBefore = GetMenuState(hView, UINT(c.pos), MF_BYPOSITION);
        UINT idBefore = GetMenuItemID(hView, c.pos);
        HMENU subBefore = GetSubMenu(hView, c.pos);
        QAction* actionBefore = view->actions()[c.pos];

        ASSERT_TRUE(SetMenuItemText(hView, UINT(c.pos), MF_BYPOSITION, c.text));

        EXPECT_EQ(GetMenuString(hView, UINT(c.pos), MF_BYPOSITION), c.text);
        EXPECT_EQ(GetMenuState(hView, UINT(c.pos), MF_BYPOSITION), stateBefore);
        EXPECT_EQ(GetMenuItemID(hView, c.pos), idBefore);
        EXPECT_EQ(GetSubMenu(hView, c.pos), subBefore);
        // The action pointer is unchanged, so the text is set on the existing action rather than
        // by removing the item and inserting a new one.
        EXPECT_EQ(view->actions()[c.pos], actionBefore) << "the same action, changed in place";
    }
    EXPECT_TRUE(status->isChecked());
    EXPECT_FALSE(print->isEnabled());
    // Renaming the item that opens Languages renames the QMenu itself, because such an item shows
    // its menu's title.
    EXPECT_EQ(languages->title(), "&Sprachen");
    EXPECT_EQ(GetSubMenu(hView, 0), hLanguages);
    EXPECT_TRUE(DrawMenuBar(hForm));

    HMENU hFile = GetSubMenu(bar, 0);
    // File position 1 is the separator, which takes no text; position 9 lies past the three items.
    EXPECT_FALSE(SetMenuItemText(hFile, 1, MF_BYPOSITION, "x")) << "a separator has no text";
    EXPECT_FALSE(SetMenuItemText(hFile, 9, MF_BYPOSITION, "x"));
}

TEST_F(MenuTest, CheckAndEnableChangeTheActions)
{
    HMENU hView = GetSubMenu(bar, 1);
    // CheckMenuItem and EnableMenuItem return the state the item had before: MF_CHECKED for Status
    // bar and MF_GRAYED for Print.
    EXPECT_EQ(CheckMenuItem(hView, 103, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    EXPECT_FALSE(status->isChecked());
    EXPECT_EQ(EnableMenuItem(hView, 2, MF_BYPOSITION | MF_ENABLED), MF_GRAYED);
    EXPECT_TRUE(print->isEnabled());
    // Print was never made checkable and reports 0 before, yet the test expects it to be checked
    // afterwards.
    EXPECT_EQ(CheckMenuItem(hView, 104, MF_BYCOMMAND | MF_CHECKED), 0u);
    EXPECT_TRUE(print->isChecked());
}

TEST_F(MenuTest, APopupGoesIntoTheMenuBarAndIntoAHostMenu)
{
    HMENU hFile = GetSubMenu(bar, 0);
    // A free-standing menu that belongs to no window until it is appended somewhere.
    HMENU popup = CreatePopupMenu();
    ASSERT_TRUE(IsMenu(popup));
    ASSERT_TRUE(AppendMenu(popup, MF_STRING, 32768, "Default"));
    ASSERT_TRUE(AppendMenu(popup, MF_STRING | MF_CHECKED, 32769, "German"));
    ASSERT_TRUE(AppendMenu(hFile, MF_SEPARATOR, 0));
    // With MF_POPUP, the item's identifier argument carries the popup's handle.
    ASSERT_TRUE(AppendMenu(hFile, MF_POPUP, popup, "Languages"));

    // File had 3 items; the separator lands at 3 and Languages at 4.
    ASSERT_EQ(GetMenuItemCount(hFile), 5);
    EXPECT_EQ(GetMenuState(hFile, 3, MF_BYPOSITION), MF_SEPARATOR);
    EXPECT_EQ(GetSubMenu(hFile, 4), popup);
    EXPECT_EQ(GetMenuString(hFile, 4, MF_BYPOSITION), "Languages");
    // A QPointer turns null when the widget is deleted, which lets the end of the test observe the
    // popup going away.
    QPointer<QWidget> popupWidget = ws.menuWidget(popup);
    ASSERT_TRUE(popupWidget);
    EXPECT_EQ(file->actions()[4]->menu(), popupWidget.data()) << "Qt sees the popup as the item's menu";
    EXPECT_EQ(GetMenuState(popup, 1, MF_BYPOSITION), MF_CHECKED);
    EXPECT_EQ(GetMenuItemID(popup, 1), 32769u);

    HMENU second = CreatePopupMenu();
    // Inserting at position 0 moves File and View to positions 1 and 2, so the bar now counts 3.
    ASSERT_TRUE(InsertMenu(bar, 0, MF_BYPOSITION | MF_POPUP, second, "&Tools"));
    ASSERT_EQ(GetMenuItemCount(bar), 3);
    EXPECT_EQ(GetSubMenu(bar, 0), second);
    EXPECT_EQ(form.menuBar()->actions()[0]->text(), "&Tools");

    // The host menu takes the popup with it.
    delete file;
    // Deleting the File menu deleted the popup appended to it, and its handle no longer names a
    // menu.
    EXPECT_TRUE(popupWidget.isNull());
    EXPECT_FALSE(IsMenu(popup));
}

TEST_F(MenuTest, APopupCannotOpenItself)
{
    HMENU outer = CreatePopupMenu();
    HMENU inner = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(outer, MF_POPUP, inner, "Inner"));
    // Inner already sits inside outer, so adding outer to inner would make a loop; it is refused.
    EXPECT_FALSE(AppendMenu(inner, MF_POPUP, outer, "Outer"));
    EXPECT_FALSE(AppendMenu(outer, MF_POPUP, outer, "Self"));
    EXPECT_FALSE(AppendMenu(outer, MF_POPUP, bar, "Bar")) << "a menu bar is no popup";
    // The refused appends added nothing to inner.
    EXPECT_EQ(GetMenuItemCount(inner), 0);
    EXPECT_TRUE(DestroyMenu(outer));
    // Destroying outer also destroyed inner, the popup it held.
    EXPECT_FALSE(IsMenu(inner)) << "a menu takes the menus it opens";
}

TEST_F(MenuTest, DeleteDestroysTheSubmenuAndRemoveKeepsIt)
{
    HMENU hView = GetSubMenu(bar, 1);
    HMENU hLanguages = GetSubMenu(hView, 0);
    // RemoveMenu detaches the item but leaves the Languages menu alive, so it can be appended
    // again.
    ASSERT_TRUE(RemoveMenu(hView, 0, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(hLanguages));
    EXPECT_EQ(GetMenuItemCount(hView), 2);
    // Appended at the end, after Status bar and Print, so it is now at position 2.
    ASSERT_TRUE(AppendMenu(hView, MF_POPUP, hLanguages, "&Languages"));
    // DeleteMenu, unlike RemoveMenu, destroys the submenu as well.
    ASSERT_TRUE(DeleteMenu(hView, 2, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(hLanguages));

    // Command 103 is Status bar; once it is gone, Print moves to position 0.
    ASSERT_TRUE(DeleteMenu(hView, 103, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemCount(hView), 1);
    EXPECT_EQ(GetMenuItemID(hView, 0), 104u);
    // Position 5 is past the single item left, so the call fails.
    EXPECT_FALSE(DeleteMenu(hView, 5, MF_BYPOSITION));
}

TEST_F(MenuTest, APickArrivesAsWmCommandWithTheItemsIdentifier)
{
    HMENU hFile = GetSubMenu(bar, 0);
    HMENU popup = CreatePopupMenu();
    // 0x18001 does not fit in 16 bits; only its low word reaches the window.
    ASSERT_TRUE(AppendMenu(popup, MF_STRING, 0x18001, "Deutsch"));
    ASSERT_TRUE(AppendMenu(hFile, MF_POPUP, popup, "Languages"));
    Recorder recorder(hForm);

    open->trigger();
    // Nothing arrives until posted events are delivered, so the pick is never handled inside
    // trigger().
    EXPECT_TRUE(recorder.messages().empty()) << "posted, like a menu command";
    deliverPosted();
    // The message goes to the window that owns the menu bar, with the item's identifier 101 as
    // wParam.
    EXPECT_EQ(recorder.messages(), (std::vector<Message>{{hForm, WM_COMMAND, 101}}));

    // An item two levels down, put there through the window services; the low word is the command.
    qobject_cast<QMenu*>(ws.menuWidget(popup))->actions()[0]->trigger();
    deliverPosted();
    ASSERT_EQ(recorder.messages().size(), 2u);
    // 0x18001 & 0xFFFF = 0x8001, so the high bit of the identifier is dropped.
    EXPECT_EQ(recorder.messages()[1], (Message{hForm, WM_COMMAND, 0x8001}));

    // Actions added later by the host report too; a disabled one cannot be picked.
    QAction* later = view->addAction("&Later");
    // The identifier is given after the action was added, and the pick still reports it.
    qtp::setCommandId(later, 300);
    later->trigger();
    print->trigger();
    deliverPosted();
    // Only three messages arrive: the trigger on the disabled Print posted none.
    ASSERT_EQ(recorder.messages().size(), 3u);
    EXPECT_EQ(recorder.messages()[2], (Message{hForm, WM_COMMAND, 300}));
}

// A popup attached to no window has no procedure to report to, so the form hears nothing.
TEST_F(MenuTest, APickInAMenuOfNoWindowGoesNowhere)
{
    HMENU popup = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(popup, MF_STRING, 5, "Loose"));
    Recorder recorder(hForm);
    qobject_cast<QMenu*>(ws.menuWidget(popup))->actions()[0]->trigger();
    deliverPosted();
    EXPECT_TRUE(recorder.messages().empty());
}

TEST_F(MenuTest, APlainWidgetHasTheMenuBarItHolds)
{
    QWidget plain;
    // A plain widget holds no menu bar, so it has no menu.
    EXPECT_EQ(GetMenu(ws.handleOf(&plain)), 0u);
    auto* layout = new QVBoxLayout(&plain);
    auto* menuBar = new QMenuBar(&plain);
    // The bar is held by the layout rather than by a QMainWindow, and GetMenu still finds it.
    layout->setMenuBar(menuBar);
    QMenu* hello = menuBar->addMenu("mnuHello");
    QAction* thanks = hello->addAction("mnuThanks");
    qtp::setCommandId(thanks, 7);
    // One widget has one handle, so this is the same handle as the one asked for before the bar
    // existed.
    HWND hPlain = ws.handleOf(&plain);
    HMENU hBar = GetMenu(hPlain);
    ASSERT_EQ(ws.menuWidget(hBar), menuBar);

    Recorder recorder(hPlain);
    thanks->trigger();
    deliverPosted();
    EXPECT_EQ(recorder.messages(), (std::vector<Message>{{hPlain, WM_COMMAND, 7}}));

    QMainWindow bare;
    // QMainWindow::menuBar() would create a bar; GetMenu must report 0 without doing that, which
    // menuWidget() confirms.
    EXPECT_EQ(GetMenu(ws.handleOf(&bare)), 0u);
    EXPECT_EQ(bare.menuWidget(), nullptr) << "asking made no menu bar";
}

} // namespace
