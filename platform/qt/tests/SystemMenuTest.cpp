// The system-menu stand-in: its standard items, popups put into it, its picks, and the two ways a user
// opens it.
#include "QtTestSupport.h"

#include "platform/qt/SystemMenu.h"

#include <QAction>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QToolButton>

namespace {

using namespace win;
using qttest::Message;
using qttest::QtTest;
using qttest::Recorder;

// Returns null when the handle is not a menu or its widget is not a QMenu.
QMenu* popupOf(const qtp::QtWindowSystem& ws, HMENU hMenu)
{
    return qobject_cast<QMenu*>(ws.menuWidget(hMenu));
}

TEST_F(QtTest, TheSystemMenuIsMadeOnFirstUseWithTheStandardItems)
{
    QWidget form;
    HWND hWnd = ws.handleOf(&form);
    // The system menu object does not exist until GetSystemMenu first asks for it.
    EXPECT_EQ(qtp::SystemMenu::of(&form), nullptr) << "nothing before the first use";
    HMENU sys = GetSystemMenu(hWnd, false);
    ASSERT_TRUE(IsMenu(sys));
    // A second request returns the same menu, not a new one.
    EXPECT_EQ(GetSystemMenu(hWnd, false), sys);

    struct Expected {
        const char* text;
        UINT id;
        UINT state;
    };
    // Seven items, with the separator at 5 and Close at 6; only Restore starts grayed.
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
    // A null window has no system menu.
    EXPECT_EQ(GetSystemMenu(0, false), 0u);
}

TEST_F(QtTest, APickInTheSystemMenuArrivesAsWmSysCommand)
{
    QWidget form;
    // The form is shown so that its closing can be seen as it turning invisible.
    form.show();
    HWND hWnd = ws.handleOf(&form);
    HMENU sys = GetSystemMenu(hWnd, false);
    HMENU languages = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(languages, MF_STRING, 255, "Default"));
    ASSERT_TRUE(AppendMenu(languages, MF_STRING, 256, "German"));
    ASSERT_TRUE(AppendMenu(sys, MF_SEPARATOR, 0));
    ASSERT_TRUE(AppendMenu(sys, MF_POPUP, languages, "Languages"));
    // Seven standard items, plus a separator and the popup, make 9, with the popup at position 8.
    EXPECT_EQ(GetMenuItemCount(sys), 9);
    EXPECT_EQ(GetSubMenu(sys, 8), languages);

    Recorder recorder(hWnd);
    popupOf(ws, languages)->actions()[1]->trigger();
    deliverPosted();
    // A pick anywhere under the system menu, even one level down, arrives as WM_SYSCOMMAND
    // carrying the item's identifier, not as WM_COMMAND.
    EXPECT_EQ(recorder.messages(), (std::vector<Message>{{hWnd, WM_SYSCOMMAND, 256}}));
    EXPECT_TRUE(form.isVisible()) << "not a system command of the default procedure";

    // Close goes on to the default procedure, which closes the window.
    popupOf(ws, sys)->actions()[6]->trigger();
    // Position 6 is Close, after the separator at 5.
    deliverPosted();
    ASSERT_EQ(recorder.messages().size(), 2u);
    EXPECT_EQ(recorder.messages()[1], (Message{hWnd, WM_SYSCOMMAND, SC_CLOSE}));
    EXPECT_FALSE(form.isVisible());
}

TEST_F(QtTest, RevertPutsTheStandardSystemMenuBack)
{
    QWidget form;
    HWND hWnd = ws.handleOf(&form);
    HMENU sys = GetSystemMenu(hWnd, false);
    HMENU popup = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(sys, MF_POPUP, popup, "Languages"));

    // Reverting returns 0, destroys the changed menu and everything put into it.
    EXPECT_EQ(GetSystemMenu(hWnd, true), 0u);
    EXPECT_FALSE(IsMenu(sys));
    EXPECT_FALSE(IsMenu(popup)) << "the popup went with the menu that held it";
    HMENU fresh = GetSystemMenu(hWnd, false);
    ASSERT_TRUE(IsMenu(fresh));
    // The next request makes a fresh menu with only the 7 standard items.
    EXPECT_EQ(GetMenuItemCount(fresh), 7);

    // A menu made afresh reports its picks like the first one.
    form.show();
    Recorder recorder(hWnd);
    // Position 3 of the standard menu is Minimize.
    popupOf(ws, fresh)->actions()[3]->trigger();
    deliverPosted();
    EXPECT_EQ(recorder.messages(), (std::vector<Message>{{hWnd, WM_SYSCOMMAND, SC_MINIMIZE}}));
}

TEST_F(QtTest, EachWindowHasItsOwnSystemMenuAndItGoesWithTheWindow)
{
    auto* a = new QWidget;
    QWidget b;
    HWND hA = ws.handleOf(a);
    HMENU sysA = GetSystemMenu(hA, false);
    HMENU sysB = GetSystemMenu(ws.handleOf(&b), false);
    EXPECT_NE(sysA, sysB);
    ASSERT_TRUE(AppendMenu(sysA, MF_SEPARATOR, 0));
    // Appending to A's menu leaves B's with its 7 items.
    EXPECT_EQ(GetMenuItemCount(sysB), 7);
    delete a;
    // Deleting the widget destroyed its system menu; B's is untouched.
    EXPECT_FALSE(IsMenu(sysA));
    EXPECT_TRUE(IsMenu(sysB));
}

TEST_F(QtTest, TheCornerButtonOfTheMenuBarOpensTheSystemMenu)
{
    QMainWindow form;
    form.menuBar()->addMenu("&File");
    form.show();
    HWND hWnd = ws.handleOf(&form);
    QMenu* sys = popupOf(ws, GetSystemMenu(hWnd, false));
    ASSERT_NE(sys, nullptr);
    // The system menu puts a tool button in the top-left corner of the form's menu bar.
    auto* button = qobject_cast<QToolButton*>(form.menuBar()->cornerWidget(Qt::TopLeftCorner));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(qtp::SystemMenu::of(&form)->cornerButton(), button);

    EXPECT_FALSE(sys->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(sys->isVisible());
    // Hidden again so that the open popup does not outlast the test.
    sys->hide();
}

TEST_F(QtTest, AMenuBarMadeLaterGetsTheButtonWhenTheWindowsMenuIsAskedFor)
{
    QMainWindow form;
    HWND hWnd = ws.handleOf(&form);
    // The system menu is made before the form has any menu bar.
    GetSystemMenu(hWnd, false);
    form.menuBar()->addMenu("&File");
    // Asking for the window's menu after the bar exists is what gives the bar its corner button.
    EXPECT_NE(GetMenu(hWnd), 0u);
    EXPECT_NE(form.menuBar()->cornerWidget(Qt::TopLeftCorner), nullptr);
}

TEST_F(QtTest, AltSpaceOpensTheSystemMenu)
{
    QWidget form;
    form.show();
    QApplication::setActiveWindow(&form);
    // Key clicks reach only an active window, so the test waits for activation first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QMenu* sys = popupOf(ws, GetSystemMenu(ws.handleOf(&form), false));
    ASSERT_NE(sys, nullptr);
    QTest::keyClick(&form, Qt::Key_Space, Qt::AltModifier);
    EXPECT_TRUE(sys->isVisible());
    sys->hide();
}

TEST_F(QtTest, AnMdiChildTakesAltMinusAndLeavesAltSpaceToItsFrameWindow)
{
    QMainWindow frameWindow;
    auto* area = new QMdiArea;
    frameWindow.setCentralWidget(area);
    auto* form = new QWidget;
    auto* command = new QPushButton("Command1", form);
    area->addSubWindow(form);
    frameWindow.show();
    QApplication::setActiveWindow(&frameWindow);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frameWindow));
    // Focus sits on a button inside the MDI child, so both key clicks start from there.
    command->setFocus();

    QMenu* outer = popupOf(ws, GetSystemMenu(ws.handleOf(&frameWindow), false));
    QMenu* inner = popupOf(ws, GetSystemMenu(ws.handleOf(form), false));
    ASSERT_NE(outer, inner);
    // Alt+Minus opens the child's own system menu and leaves the frame window's closed.
    QTest::keyClick(command, Qt::Key_Minus, Qt::AltModifier);
    EXPECT_TRUE(inner->isVisible());
    EXPECT_FALSE(outer->isVisible());
    inner->hide();
    // Focus is set again after the popup is hidden, so that the second key click also starts
    // inside the child.
    command->setFocus();
    // From the same place, Alt+Space goes to the top-level frame window's menu instead.
    QTest::keyClick(command, Qt::Key_Space, Qt::AltModifier);
    EXPECT_TRUE(outer->isVisible());
    EXPECT_FALSE(inner->isVisible());
    outer->hide();
}

} // namespace
