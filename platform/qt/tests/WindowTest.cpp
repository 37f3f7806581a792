// Handles, descendants, window procedures and destruction.
#include "QtTestSupport.h"

#include <QDialog>
#include <QGroupBox>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <set>

namespace {

using namespace win;
using qttest::Message;
using qttest::QtTest;
using qttest::Recorder;

TEST_F(QtTest, HandlesHaveUniqueLowWordsAndDieWithTheirWidgets)
{
    QWidget form;
    std::vector<QWidget*> widgets{&form};
    // Twenty buttons plus the form give 21 widgets.
    for (int i = 0; i < 20; ++i)
        widgets.push_back(new QPushButton(&form));
    std::set<uint16_t> lows;
    for (QWidget* w : widgets) {
        HWND hWnd = ws.handleOf(w);
        ASSERT_NE(hWnd, 0u);
        EXPECT_EQ(ws.handleOf(w), hWnd) << "one widget, one handle";
        EXPECT_EQ(ws.widget(hWnd), w);
        // Only the low 16 bits of each handle are kept, so the set's size shows whether those are
        // distinct.
        lows.insert(uint16_t(hWnd & 0xFFFF));
    }
    // 21 distinct low words for 21 widgets.
    EXPECT_EQ(lows.size(), widgets.size());

    HWND gone = ws.handleOf(widgets[5]);
    delete widgets[5];
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_EQ(ws.widget(gone), nullptr);
    auto* next = new QPushButton(&form);
    // The next widget does not get the handle just freed.
    EXPECT_NE(ws.handleOf(next), gone) << "a dead handle does not come back at once";
    // A null widget has the null handle.
    EXPECT_EQ(ws.handleOf(nullptr), 0u);
}

TEST_F(QtTest, DescendantsComeDepthFirstWithoutMenusOrOtherWindows)
{
    QMainWindow form;
    form.menuBar()->addMenu("&File");
    auto* central = new QWidget;
    form.setCentralWidget(central);
    auto* frame = new QGroupBox("Frame1", central);
    auto* option1 = new QRadioButton("Option1", frame);
    auto* option2 = new QRadioButton("Option2", frame);
    auto* command = new QPushButton("Command1", central);
    // Parented to the form but a top-level window of its own, so neither it nor its button counts
    // as a descendant.
    auto* dialog = new QDialog(&form);  // a window of its own, owned by the form
    auto* dialogButton = new QPushButton("OK", dialog);

    // Depth first: the frame, then its two options, before the command that comes after the frame.
    std::vector<HWND> all = ws.descendants(ws.handleOf(central));
    std::vector<HWND> expected{ws.handleOf(frame), ws.handleOf(option1), ws.handleOf(option2),
                               ws.handleOf(command)};
    EXPECT_EQ(all, expected);

    std::vector<HWND> fromForm;
    // Returning true from the callback keeps the enumeration going.
    ASSERT_TRUE(EnumChildWindows(ws.handleOf(&form), [&](HWND h) {
        fromForm.push_back(h);
        return true;
    }));
    for (HWND h : expected)
        EXPECT_NE(std::find(fromForm.begin(), fromForm.end(), h), fromForm.end());
    // Every handle found maps to a widget, and none of them is the menu bar or the dialog.
    for (HWND h : fromForm) {
        QWidget* w = ws.widget(h);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(qobject_cast<QMenuBar*>(w)) << "the menu bar is not a child window";
        EXPECT_NE(w, dialog);
        EXPECT_NE(w, dialogButton);
    }
    EXPECT_TRUE(ws.descendants(0).empty());
}

TEST_F(QtTest, ASubclassForwardsToTheProcedureItReplaced)
{
    QWidget form;
    form.show();
    HWND hWnd = ws.handleOf(&form);
    WndProc original = GetWindowProc(hWnd);
    // Before any subclass, a window runs the system's default procedure.
    EXPECT_EQ(original, ws.defaultWindowProc());

    Recorder recorder(hWnd);
    EXPECT_EQ(recorder.previous(), original);
    EXPECT_EQ(GetWindowProc(hWnd), recorder.proc());
    // Setting an empty procedure returns an empty one and leaves the recorder in place.
    EXPECT_EQ(SetWindowProc(hWnd, WndProc()), WndProc()) << "an empty procedure changes nothing";
    EXPECT_EQ(GetWindowProc(hWnd), recorder.proc());

    // The default procedure acts on the system command the subclass passes on.
    SendMessage(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    // The recorder heard the message once and passed it on, and the default procedure then hid the
    // form.
    EXPECT_EQ(recorder.messages(), (std::vector<Message>{{hWnd, WM_SYSCOMMAND, SC_CLOSE}}));
    EXPECT_FALSE(form.isVisible());

    // Putting the old procedure back ends the subclass.
    EXPECT_EQ(SetWindowProc(hWnd, original), recorder.proc());
    // With the original procedure back, the recorder hears nothing more and its log stays at 1.
    SendMessage(hWnd, WM_COMMAND, 7, 0);
    EXPECT_EQ(recorder.messages().size(), 1u);
}

TEST_F(QtTest, TheDefaultProcedureMinimisesMaximisesAndRestores)
{
    QWidget form;
    form.show();
    HWND hWnd = ws.handleOf(&form);
    SendMessage(hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(form.isMaximized());
    SendMessage(hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(form.isMaximized());
    SendMessage(hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(form.isMinimized());
    SendMessage(hWnd, WM_SYSCOMMAND, 0x1234, 0);  // not a system command: nothing happens
    EXPECT_TRUE(form.isVisible());
}

TEST_F(QtTest, DestroyedWindowsHearNcDestroyChildrenFirst)
{
    // Each pass builds a fresh tree and destroys it one of two ways; both must give the same
    // order.
    for (bool throughTheWindowServices : {true, false}) {
        SCOPED_TRACE(throughTheWindowServices ? "DestroyWindow" : "delete");
        auto* form = new QWidget;
        auto* frame = new QGroupBox("Frame1", form);
        auto* option = new QRadioButton("Option1", frame);
        auto* command = new QPushButton("Command1", form);
        HWND hForm = ws.handleOf(form), hFrame = ws.handleOf(frame), hOption = ws.handleOf(option),
             hCommand = ws.handleOf(command);

        qttest::Log log = qttest::newLog();
        std::vector<std::string> textsWhileGoing;
        // All the recorders append to one shared log, so it holds the order across windows.
        std::vector<Recorder> recorders;
        for (HWND h : {hForm, hFrame, hOption, hCommand})
            recorders.emplace_back(h, log);
        // While it hears the message the window still is one, with its text.
        Recorder reader(hFrame, log);
        // The checker captures the reader's procedure as the one to forward to, so a message to
        // the frame passes the checker, then the reader, then the frame's first recorder, then the
        // default.
        SetWindowProc(hFrame, WndProc([&, previous = reader.proc()](HWND h, UINT msg, WPARAM w, LPARAM l) {
                          if (msg == WM_NCDESTROY) {
                              EXPECT_TRUE(IsWindow(h));
                              textsWhileGoing.push_back(GetWindowText(h));
                              // A window already being destroyed cannot be destroyed a second time
                              // from its own WM_NCDESTROY.
                              EXPECT_FALSE(DestroyWindow(h)) << "no second destruction";
                          }
                          return CallWindowProc(previous, h, msg, w, l);
                      }));

        if (throughTheWindowServices)
            EXPECT_TRUE(DestroyWindow(hForm));
        else
            delete form;

        std::vector<HWND> order;
        for (const Message& m : *log)
            if (m.msg == WM_NCDESTROY)
                order.push_back(m.hWnd);
        // The reader and the frame's first recorder both sit on the frame.
        std::vector<HWND> expected{hOption, hFrame, hFrame, hCommand, hForm};
        // Children go before their parent: the option before the frame, the frame and the command
        // before the form.
        EXPECT_EQ(order, expected);
        EXPECT_EQ(textsWhileGoing, std::vector<std::string>{"Frame1"});
        for (HWND h : {hForm, hFrame, hOption, hCommand})
            EXPECT_FALSE(IsWindow(h));
        // Once the form is gone, destroying it again fails.
        EXPECT_FALSE(DestroyWindow(hForm));
    }
}

TEST_F(QtTest, AWindowDestroyedThroughTheServicesKeepsItsTextWhileItHearsNcDestroy)
{
    QWidget form;
    auto* command = new QPushButton("Command1", &form);
    HWND hCommand = ws.handleOf(command);
    std::string text;
    // The procedure never forwards anything, yet the window is still destroyed and the widget
    // removed.
    SetWindowProc(hCommand, WndProc([&](HWND h, UINT msg, WPARAM, LPARAM) -> LRESULT {
                      if (msg == WM_NCDESTROY)
                          text = GetWindowText(h);
                      return 0;
                  }));
    ASSERT_TRUE(DestroyWindow(hCommand));
    EXPECT_EQ(text, "Command1");
    EXPECT_TRUE(form.findChildren<QPushButton*>().isEmpty());
}

TEST_F(QtTest, AProcedureMayDestroyItsWindowsParentWhileItHearsNcDestroy)
{
    QPointer<QWidget> form = new QWidget;
    auto* command = new QPushButton("Command1", form);
    HWND hForm = ws.handleOf(form), hCommand = ws.handleOf(command);
    // During the child's WM_NCDESTROY, its procedure destroys the parent as well.
    SetWindowProc(hCommand, WndProc([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
                      if (msg == WM_NCDESTROY)
                          DestroyWindow(hForm);
                      return 0;
                  }));
    // Installed after the child's procedure, on the form only.
    Recorder formRecorder(hForm);
    ASSERT_TRUE(DestroyWindow(hCommand));
    EXPECT_TRUE(form.isNull());
    // The nested destruction leaves the form with exactly one WM_NCDESTROY.
    EXPECT_EQ(formRecorder.messages(), (std::vector<Message>{{hForm, WM_NCDESTROY, 0}}));
}

TEST_F(QtTest, DestroyingTheFormOfAnMdiChildTakesItsFrame)
{
    QMdiArea area;
    auto* form = new QWidget;
    // addSubWindow wraps the form in a QMdiSubWindow frame, observed through a QPointer.
    QPointer<QMdiSubWindow> frame = area.addSubWindow(form);
    HWND hForm = ws.handleOf(form);
    Recorder recorder(hForm);
    ASSERT_TRUE(DestroyWindow(hForm));
    // Destroying the form through the window services deleted the frame that held it.
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(recorder.messages(), (std::vector<Message>{{hForm, WM_NCDESTROY, 0}}));
}

} // namespace
