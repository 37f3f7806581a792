/*
 * Tests Bar against a real QMainWindow with one layout that holds each kind of band: a menu bar
 * whose File title opens the File pop-up, and a pop-up and a toolbar that share the Save and Pane
 * tool names. It also holds a docking band with a form tool and a tabbed band with one visible and
 * one hidden child. The tests cover lookups by name and position, how states spread, band events,
 * tabs and the hosting of forms.
 */
#include "VocaryStd/Bar.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

using VocaryStd::Band;
using VocaryStd::BandDef;
using VocaryStd::BandKind;
using VocaryStd::Bar;
using VocaryStd::Tool;
using VocaryStd::ToolDef;
using VocaryStd::ToolKind;

std::vector<BandDef> layout()
{
    const auto form = [](const char* name) { return ToolDef{QString::fromLatin1(name), {}, ToolKind::Form}; };
    return {
        {"MainMenu", "Menu", BandKind::MenuBar, {{"File", "&File", ToolKind::Button, false, "File"}}},
        {"File", "File", BandKind::Popup,
         {{"Save", "&Save"}, VocaryStd::separator(), {"Pane", "Pane", ToolKind::Button, true}}},
        {"Tools", "Tools", BandKind::Toolbar, {{"Save", "Save"}, {"Pane", "Pane", ToolKind::Button, true}}},
        {"Pane", "Pane", BandKind::Docking, {form("PaneFrm")}},
        {"Tabs", "Tabs", BandKind::TabbedDocking, {},
         {{"One", "One", BandKind::Docking, {form("OneFrm")}, {}, true},
          {"Two", "Two", BandKind::Docking, {form("TwoFrm")}, {}, false}}},
    };
}

class BarTest : public ::testing::Test {
protected:
    QMainWindow window;
    // window is declared first, so it already exists when bar is built on it.
    Bar* bar = new Bar(&window, layout());
};

TEST_F(BarTest, MenuTitlesOpenTheirPopUpBandsAndToolsAreFoundByNameAndPosition)
{
    QList<QAction*> titles = window.menuBar()->actions();
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles[0]->text(), QStringLiteral("&File"));
    // The fifth field of the menu-bar title names the pop-up band it opens.
    EXPECT_EQ(titles[0]->menu(), bar->band("File")->menu());
    EXPECT_EQ(bar->band("File")->menu()->actions().size(), 3);
    EXPECT_EQ(bar->band("File")->tool(2)->name(), QStringLiteral("Pane"));
    EXPECT_EQ(bar->band("File")->tool("Pane"), bar->band("File")->tool(2));
    // A separator takes a place of its own among the band's tools, so Pane sits at index 2.
    EXPECT_EQ(bar->band("File")->tool(1)->kind(), ToolKind::Separator);
    EXPECT_EQ(bar->band("Missing"), nullptr);
    EXPECT_EQ(bar->band("File")->tool("Missing"), nullptr);
    EXPECT_EQ(bar->band("Pane")->tool(0)->kind(), ToolKind::Form);
}

TEST_F(BarTest, StatesPutThroughTheBarShowWhereverTheToolIsAndClicksKeepTheCheckState)
{
    // Enabling through the bar reaches each band that has a tool of that name.
    bar->setToolEnabled("Save", false);
    EXPECT_FALSE(bar->band("File")->tool("Save")->action()->isEnabled());
    EXPECT_FALSE(bar->band("Tools")->tool("Save")->action()->isEnabled());

    // A band's own tool changes only there.
    bar->band("File")->tool("Pane")->setChecked(true);
    EXPECT_TRUE(bar->band("File")->tool("Pane")->action()->isChecked());
    EXPECT_FALSE(bar->band("Tools")->tool("Pane")->checked());

    QSignalSpy clicks(bar, &Bar::ToolClick);
    bool checkedWhenClicked = false;
    QObject::connect(bar, &Bar::ToolClick, [&](Tool* tool) { checkedWhenClicked = tool->checked(); });
    // Triggering the checked tool raises ToolClick once, with that tool, and the check state is
    // the same during the click and after it.
    bar->band("File")->tool("Pane")->action()->trigger();
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks[0][0].value<Tool*>(), bar->band("File")->tool("Pane"));
    EXPECT_TRUE(checkedWhenClicked);
    EXPECT_TRUE(bar->band("File")->tool("Pane")->action()->isChecked()) << "the click left the state to the handler";
}

TEST_F(BarTest, ShowingAndHidingABandRaiseItsEventsOnceAndTheCloseButtonHidesThroughTheBand)
{
    // The window is shown first, so that the dock's isVisible follows the band.
    window.show();
    QSignalSpy opened(bar, &Bar::BandOpen);
    QSignalSpy closed(bar, &Bar::BandClose);
    Band* pane = bar->band("Pane");
    pane->setVisible(false);
    // Hiding a band that is already hidden raises no second BandClose.
    pane->setVisible(false);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(pane->dock()->isVisible());
    pane->setVisible(true);
    EXPECT_EQ(opened.count(), 1);
    EXPECT_TRUE(pane->dock()->isVisible());

    pane->dock()->close();  // the user's close button
    // The dock's own close counts as the band closing: a second BandClose, carrying the band.
    EXPECT_EQ(closed.count(), 2);
    EXPECT_FALSE(pane->isVisible());
    EXPECT_EQ(closed[1][0].value<Band*>(), pane);
}

TEST_F(BarTest, ATabbedBandShowsItsVisibleChildBandsAsTabs)
{
    Band* tabs = bar->band("Tabs");
    QTabWidget* widget = tabs->tabs();
    ASSERT_NE(widget, nullptr);
    ASSERT_EQ(widget->count(), 2);
    EXPECT_TRUE(widget->isTabVisible(0));
    // Child Two was defined hidden, so its tab exists but stays invisible until the band is shown.
    EXPECT_FALSE(widget->isTabVisible(1));
    tabs->childBand("Two")->setVisible(true);
    tabs->setCurrentChild(tabs->childBand("Two"));
    EXPECT_TRUE(widget->isTabVisible(1));
    EXPECT_EQ(tabs->currentChild(), tabs->childBand("Two"));
    tabs->childBand("Two")->setCaption("Second");
    EXPECT_EQ(widget->tabText(1), QStringLiteral("Second"));
}

TEST_F(BarTest, AFormToolHostsAFormAndReleasesItWithoutDestroyingIt)
{
    // The QPointer turns null if the form is destroyed, which shows whether setForm deleted it.
    QPointer<QWidget> form = new QWidget;
    Tool* tool = bar->band("Tabs")->childBand("One")->tool(0);
    tool->setForm(form);
    EXPECT_EQ(tool->form(), form);
    EXPECT_EQ(form->parentWidget(), tool->page());
    tool->setForm(nullptr);
    ASSERT_FALSE(form.isNull());
    EXPECT_EQ(tool->form(), nullptr);
    // Once released, the form is hidden but still alive, and another tool's page can host it.
    EXPECT_FALSE(form->isVisible());
    bar->band("Pane")->tool(0)->setForm(form);
    EXPECT_EQ(form->parentWidget(), bar->band("Pane")->tool(0)->page());
}

} // namespace
