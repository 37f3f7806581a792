// Window texts of each widget kind, and texts that cross the system ANSI code page.
#include "QtTestSupport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

using namespace win;
using qttest::QtTest;

struct Kind {
    const char* name;
    std::function<QWidget*(QWidget* parent)> make;   // a widget showing "Caption" where it can
    std::function<QString(const QWidget*)> shown;   // what the user sees of its text
    bool hasText;
};

const Kind kinds[] = {
    {"top-level window",
     [](QWidget*) {
         auto* w = new QWidget;
         w->setWindowTitle("Caption");
         return w;
     },
     [](const QWidget* w) { return w->windowTitle(); }, true},
    {"push button", [](QWidget* p) { return new QPushButton("Caption", p); },
     [](const QWidget* w) { return static_cast<const QPushButton*>(w)->text(); }, true},
    {"check box", [](QWidget* p) { return new QCheckBox("Caption", p); },
     [](const QWidget* w) { return static_cast<const QCheckBox*>(w)->text(); }, true},
    {"option button", [](QWidget* p) { return new QRadioButton("Caption", p); },
     [](const QWidget* w) { return static_cast<const QRadioButton*>(w)->text(); }, true},
    {"tool button",
     [](QWidget* p) {
         auto* b = new QToolButton(p);
         b->setText("Caption");
         return b;
     },
     [](const QWidget* w) { return static_cast<const QToolButton*>(w)->text(); }, true},
    {"label", [](QWidget* p) { return new QLabel("Caption", p); },
     [](const QWidget* w) { return static_cast<const QLabel*>(w)->text(); }, true},
    {"group box", [](QWidget* p) { return new QGroupBox("Caption", p); },
     [](const QWidget* w) { return static_cast<const QGroupBox*>(w)->title(); }, true},
    {"line edit", [](QWidget* p) { return new QLineEdit("Caption", p); },
     [](const QWidget* w) { return static_cast<const QLineEdit*>(w)->text(); }, true},
    {"plain child widget",
     [](QWidget* p) {
         auto* w = new QWidget(p);
         w->setWindowTitle("Caption");  // a child's title is not shown: no text
         return w;
     },
     [](const QWidget*) { return QString(); }, false},
    {"slider", [](QWidget* p) { return new QSlider(p); }, [](const QWidget*) { return QString(); }, false},
};

TEST_F(QtTest, EachWidgetKindReadsAndWritesItsOwnText)
{
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        QWidget form;
        QWidget* widget = kind.make(&form);
        std::unique_ptr<QWidget> topLevel(widget->parent() ? nullptr : widget);
        HWND hWnd = ws.handleOf(widget);
        ASSERT_TRUE(IsWindow(hWnd));

        EXPECT_EQ(GetWindowText(hWnd), kind.hasText ? "Caption" : "");
        EXPECT_EQ(GetWindowTextLength(hWnd), kind.hasText ? 7 : 0);

        EXPECT_TRUE(SetWindowText(hWnd, "&Neu"));
        EXPECT_EQ(GetWindowText(hWnd), kind.hasText ? "&Neu" : "") << "the & mark stays in the text";
        EXPECT_EQ(kind.shown(widget), kind.hasText ? QString("&Neu") : QString());
    }
}

TEST_F(QtTest, TheFormOfAnMdiChildHasItsFramesTitle)
{
    QMdiArea area;
    auto* form = new QWidget;
    form->setWindowTitle("Form2");
    QMdiSubWindow* frame = area.addSubWindow(form);
    HWND hForm = ws.handleOf(form);
    HWND hFrame = ws.handleOf(frame);

    EXPECT_EQ(GetWindowText(hForm), "Form2");
    EXPECT_EQ(GetWindowText(hFrame), "Form2");
    ASSERT_TRUE(SetWindowText(hForm, "Formular2"));
    EXPECT_EQ(frame->windowTitle(), "Formular2") << "the frame follows its form";
}

TEST_F(QtTest, TextsCrossTheSystemAnsiCodePage)
{
    struct Case {
        uint32_t codePage;
        std::string ansi;   // what the window services hand over
        QString shown;      // what the widget shows
    };
    const Case cases[] = {
        {locale::kUtf8CodePage, "Gr\xC3\xB6\xC3\x9F" "e", QString::fromUtf8("Größe")},
        {locale::kUtf8CodePage, "\xE8\xAF\xAD\xE8\xA8\x80", QString::fromUtf8("语言")},
        {1252, "Gr\xF6\xDF" "e", QString::fromUtf8("Größe")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        ASSERT_TRUE(locale::setSystemAnsiCodePage(c.codePage));
        QWidget form;
        auto* button = new QPushButton(&form);
        HWND hWnd = ws.handleOf(button);
        ASSERT_TRUE(SetWindowText(hWnd, c.ansi));
        EXPECT_EQ(button->text(), c.shown);
        EXPECT_EQ(GetWindowText(hWnd), c.ansi);
    }

    // A character the code page cannot hold reads back as "?".
    ASSERT_TRUE(locale::setSystemAnsiCodePage(1252));
    QWidget form;
    auto* label = new QLabel(QString::fromUtf8("A语B"), &form);
    EXPECT_EQ(GetWindowText(ws.handleOf(label)), "A?B");

    // In UTF-8 too: a byte sequence that is no character, and an unpaired surrogate, become "?".
    ASSERT_TRUE(locale::setSystemAnsiCodePage(locale::kUtf8CodePage));
    ASSERT_TRUE(SetWindowText(ws.handleOf(label), "A\xFF" "B\xC3"));
    EXPECT_EQ(label->text(), QString("A?B?"));
    label->setText(QString("A") + QChar(0xD800) + QString("B"));
    EXPECT_EQ(GetWindowText(ws.handleOf(label)), "A?B");
}

TEST_F(QtTest, TextCallsOnHandlesThatAreNotWindowsFail)
{
    auto* label = new QLabel("gone");
    HWND hWnd = ws.handleOf(label);
    delete label;
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_EQ(GetWindowText(hWnd), "");
    EXPECT_FALSE(SetWindowText(hWnd, "x"));
    EXPECT_FALSE(SetWindowText(0, "x"));

    QMenu menu;
    HMENU hMenu = ws.handleOf(&menu);
    EXPECT_TRUE(IsMenu(hMenu));
    EXPECT_FALSE(IsWindow(hMenu)) << "a menu handle is not a window";
    EXPECT_FALSE(SetWindowText(hMenu, "x"));
}

} // namespace
