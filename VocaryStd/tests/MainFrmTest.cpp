/*
 * Tests the main window's panes, which sit as tabs of the WorkSpace band or in their own bands,
 * and the View menu and ViewTool toolbar that show and hide them. Also covers Qt's dock menu and
 * restored layouts, attaching panes, the CopyID and NewGUID tools, and saving volumes and profiles
 * when a write fails or the user cancels. String windows, the questions asked on closing and help
 * are tested too. The fixture opens the studio in each SetUp and finds bands and tools by name
 * through main->bar(). Database failures are made with SQL through execSql, and the scripted
 * prompt records every dialog.
 */
#include "StudioTestSupport.h"

#include "VocaryStd/MainFrm.h"
#include "VocaryStd/PropertyFrm.h"
#include "VocaryStd/VolumeStringFrm.h"
#include "VocaryStd/VolumesFrm.h"
#include "VocarySrv/TranslateString.h"
#include "VocarySrv/TranslationTable.h"
#include "VocarySrv/VocarySrvHelper.h"
#include "platform/com/Error.h"

#include <QAction>
#include <QDockWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <functional>

namespace {

using studiotest::StudioTest;
using VocaryStd::MainFrm;

class MainFrmTest : public StudioTest {
protected:
    void SetUp() override
    {
        StudioTest::SetUp();
        // Opened with the default configuration, so the tip dialog is offered at load, as the
        // first test checks.
        main = openStudio();
        ASSERT_TRUE(main);
    }
    void TearDown() override
    {
        // The window is destroyed before the base TearDown, while the test environment still
        // exists.
        main.reset();
        StudioTest::TearDown();
    }

    VocaryStd::Band* band(const char* name) const { return main->bar().band(QString::fromLatin1(name)); }
    // A pane that is a tab is reached as a child band of WorkSpace; its own band is found through
    // band().
    VocaryStd::Band* tab(const char* name) const { return band("WorkSpace")->childBand(QString::fromLatin1(name)); }
    bool viewChecked(const char* name) const { return band("View")->tool(QString::fromLatin1(name))->checked(); }
    bool toolbarChecked(const char* name) const
    {
        VocaryStd::Tool* tool = band("ViewTool")->tool(QString::fromLatin1(name));
        // The tool's state and its QAction must agree. A failure here is recorded, but the helper
        // still returns the tool's state.
        EXPECT_EQ(tool->checked(), tool->action()->isChecked()) << name;  // what the button shows
        return tool->checked();
    }
    // Whether the pane shows: in its own band or as a tab of a shown work space.
    bool paneShown(const char* name) const
    {
        // A visible tab inside a hidden work space is not on screen, so both must be visible.
        return band(name)->isVisible() || (tab(name)->isVisible() && band("WorkSpace")->isVisible());
    }
    // The entry of Qt's own context menu of the toolbars and docks that shows or hides a band's dock.
    QAction* qtMenuEntry(const char* bandName) const
    {
        // Each call builds a new menu, so a test that has just toggled a dock must fetch the entry
        // again. The result is null when the menu does not list that dock.
        QMenu* menu = main->createPopupMenu();  // the main window's child
        QAction* entry = band(bandName)->dock()->toggleViewAction();
        return menu->actions().contains(entry) ? entry : nullptr;
    }
    void click(const char* bandName, const char* tool) const
    {
        band(bandName)->tool(QString::fromLatin1(tool))->click();
    }

    com::Ref<VocarySrv::Volume> insertVolume(const std::u16string& name) const
    {
        auto volume = com::make<VocarySrv::Volume>();
        volume->put_Name(name);
        // Insert writes the volume to the database, so the SQL in the save tests can find its row
        // by name.
        EXPECT_TRUE(volume->Insert());
        return volume;
    }

    // Gives the volume a string that is not saved yet.
    static void changeStrings(const com::Ref<VocarySrv::Volume>& volume)
    {
        auto string = com::make<VocarySrv::TranslateString>();
        string->put_NativeString(u"Unsaved");
        // Adding a string marks the volume changed, and the save and close paths act on that flag.
        ASSERT_TRUE(volume->get_TranslationTable()->Add(string));
        ASSERT_TRUE(volume->get_DataChanged());
    }

    std::unique_ptr<MainFrm> main;
};

TEST_F(MainFrmTest, FourPanesStartAsTabsOfTheWorkSpaceAndThreeInTheirOwnBands)
{
    // The default layout: four panes are tabs, can be attached, and their View tools are checked.
    for (const char* pane : {"Projects", "Volumes", "Spy", "Tools"}) {
        SCOPED_TRACE(pane);
        EXPECT_TRUE(tab(pane)->isVisible());
        EXPECT_FALSE(main->IsSoloBand(QString::fromLatin1(pane)));
        EXPECT_TRUE(main->TestAttachable(QString::fromLatin1(pane)));
        EXPECT_TRUE(viewChecked(pane));
    }
    for (const char* pane : {"Property", "Message", "String"}) {
        SCOPED_TRACE(pane);
        EXPECT_TRUE(main->IsSoloBand(QString::fromLatin1(pane)));
        EXPECT_FALSE(main->TestAttachable(QString::fromLatin1(pane)));
    }
    EXPECT_TRUE(band("WorkSpace")->isVisible());
    // Attachable on a form agrees with TestAttachable on the pane's name.
    EXPECT_TRUE(main->Attachable(main->volumesFrm()));
    EXPECT_FALSE(main->Attachable(main->propertyFrm()));
    // An unknown band name gives false rather than a failure.
    EXPECT_FALSE(main->IsSoloBand(QStringLiteral("NoSuchBand")));
    // The tip dialog was offered at load.
    EXPECT_EQ(studiotest::modals(script), std::vector<std::u16string>{u"TipFrm"});
}

TEST_F(MainFrmTest, HidingTheLastTabHidesTheWorkSpaceAndShowingATabBringsItBackInFront)
{
    // Each View click hides one tab; hiding the last one also hides WorkSpace.
    for (const char* pane : {"Projects", "Volumes", "Spy", "Tools"})
        click("View", pane);
    EXPECT_FALSE(band("WorkSpace")->isVisible());
    EXPECT_FALSE(viewChecked("Volumes"));

    // Showing a single tab shows WorkSpace again and makes that tab the current child.
    click("View", "Volumes");
    EXPECT_TRUE(band("WorkSpace")->isVisible());
    EXPECT_TRUE(tab("Volumes")->isVisible());
    EXPECT_EQ(band("WorkSpace")->currentChild(), tab("Volumes"));
    EXPECT_TRUE(viewChecked("Volumes"));
}

TEST_F(MainFrmTest, ViewToolsToggleBandsAndTheCloseButtonUnchecksThem)
{
    click("View", "Property");
    EXPECT_FALSE(band("Property")->isVisible());
    EXPECT_FALSE(viewChecked("Property"));
    click("View", "Property");
    EXPECT_TRUE(band("Property")->isVisible());
    EXPECT_TRUE(viewChecked("Property"));

    // Closing the dock with its own button unchecks the View tool just as a menu click does.
    band("Message")->dock()->close();
    EXPECT_FALSE(viewChecked("Message"));
    EXPECT_FALSE(band("Message")->isVisible());

    // Closing the work space hides its tabs one by one; the toolbar's tools follow as the menu's do.
    band("WorkSpace")->dock()->close();
    for (const char* pane : {"Projects", "Volumes", "Spy", "Tools"}) {
        EXPECT_FALSE(viewChecked(pane)) << pane;
        EXPECT_FALSE(toolbarChecked(pane)) << pane;
    }
    EXPECT_FALSE(toolbarChecked("Message"));
}

TEST_F(MainFrmTest, EachToolbarButtonShowsAHiddenPaneAndHidesAShownOne)
{
    for (const char* pane : {"Projects", "Volumes", "Spy", "Tools", "Property", "Message", "String"}) {
        SCOPED_TRACE(pane);
        ASSERT_TRUE(paneShown(pane));
        EXPECT_TRUE(toolbarChecked(pane));
        // Hide, show, hide, show: after each click the pane, the toolbar tool and the View tool
        // all agree.
        for (bool shown : {false, true, false, true}) {
            click("ViewTool", pane);
            EXPECT_EQ(paneShown(pane), shown);
            EXPECT_EQ(toolbarChecked(pane), shown);
            EXPECT_EQ(viewChecked(pane), shown);
        }
    }
    // The menu and the toolbar work on the same state.
    click("View", "Message");
    EXPECT_FALSE(toolbarChecked("Message"));
    click("ViewTool", "Message");
    EXPECT_TRUE(paneShown("Message"));
    EXPECT_TRUE(viewChecked("Message"));
}

TEST_F(MainFrmTest, ThePaneToolsFollowQtsOwnDockMenuAndARestoredLayout)
{
    // Hidden and shown again from Qt's own context menu of toolbars and docks.
    QAction* message = qtMenuEntry("Message");
    ASSERT_TRUE(message);
    // Triggering Qt's entry hides the dock; settle lets the visibility signals reach the tools.
    message->trigger();
    settle();
    EXPECT_FALSE(band("Message")->isVisible());
    EXPECT_FALSE(viewChecked("Message"));
    EXPECT_FALSE(toolbarChecked("Message"));
    // Fetched again because createPopupMenu built a new menu.
    message = qtMenuEntry("Message");
    message->trigger();
    settle();
    EXPECT_TRUE(band("Message")->isVisible());
    EXPECT_TRUE(viewChecked("Message"));
    EXPECT_TRUE(toolbarChecked("Message"));
    click("ViewTool", "Message");  // the next click hides it
    EXPECT_FALSE(band("Message")->isVisible());

    // A layout saved with the property pane hidden and restored after it was shown again.
    click("View", "Property");
    // The layout is saved with Property hidden, shown again, then restored; the tools must follow
    // the hidden state.
    const QByteArray saved = main->saveState();
    click("View", "Property");
    ASSERT_TRUE(band("Property")->isVisible());
    ASSERT_TRUE(main->restoreState(saved));
    settle();
    EXPECT_FALSE(band("Property")->isVisible());
    EXPECT_FALSE(viewChecked("Property"));
    EXPECT_FALSE(toolbarChecked("Property"));
    click("ViewTool", "Property");
    EXPECT_TRUE(band("Property")->isVisible());
    // The click shows the band's dock as well as the band.
    EXPECT_TRUE(band("Property")->dock()->isVisible());

    // Qt's menu offers a pane's own dock only while the pane is in it, not while it is a tab.
    EXPECT_FALSE(band("Volumes")->dock()->toggleViewAction()->isVisible());
    // Attach toggles: the first call moves Volumes into its own dock, so Qt's entry for it becomes
    // visible; the second call puts it back as a tab.
    main->Attach(main->volumesFrm());
    EXPECT_TRUE(band("Volumes")->dock()->toggleViewAction()->isVisible());
    main->Attach(main->volumesFrm());

    // Floating a band and docking it again changes nothing of the sort.
    band("WorkSpace")->dock()->setFloating(true);
    band("WorkSpace")->dock()->setFloating(false);
    settle();
    // Floating and redocking WorkSpace must leave every tab shown and both tools checked.
    for (const char* pane : {"Projects", "Volumes", "Spy", "Tools"})
        EXPECT_TRUE(paneShown(pane) && viewChecked(pane) && toolbarChecked(pane)) << pane;
}

TEST_F(MainFrmTest, AttachMovesAPaneToItsOwnBandAndBack)
{
    // After Attach the pane's own band holds the form as its first tool, and the pane can no
    // longer be attached.
    main->Attach(main->volumesFrm());
    EXPECT_TRUE(main->IsSoloBand(QStringLiteral("Volumes")));
    EXPECT_FALSE(tab("Volumes")->isVisible());
    EXPECT_EQ(band("Volumes")->tool(0)->form(), main->volumesFrm());
    EXPECT_FALSE(main->Attachable(main->volumesFrm()));

    // The second Attach returns the pane to its tab and makes that tab current.
    main->Attach(main->volumesFrm());
    EXPECT_FALSE(main->IsSoloBand(QStringLiteral("Volumes")));
    EXPECT_EQ(tab("Volumes")->tool(0)->form(), main->volumesFrm());
    EXPECT_EQ(band("WorkSpace")->currentChild(), tab("Volumes"));
    EXPECT_TRUE(main->Attachable(main->volumesFrm()));

    // A form that is no pane is ignored.
    QWidget stranger;
    // A widget with the pane's object name is still not the pane, so Attach does nothing with it.
    stranger.setObjectName(QStringLiteral("VolumesFrm"));
    main->Attach(&stranger);
    EXPECT_FALSE(main->IsSoloBand(QStringLiteral("Volumes")));

    // The pane's own "Hide" and "Attachable" tools reach the main window.
    main->volumesFrm()->bar().band(QStringLiteral("Blank"))->tool(QStringLiteral("Hide"))->click();
    EXPECT_FALSE(tab("Volumes")->isVisible());
}

TEST_F(MainFrmTest, SelectionDrivesCopyID)
{
    // CopyID is enabled only for a selection that has something to copy. A Volume copies its GUID
    // and a TranslateString its native string; null or a VocarySrvHelper disables it.
    VocaryStd::Tool* copyID = band("MainTool")->tool(QStringLiteral("CopyID"));
    auto volume = insertVolume(u"Forms");
    main->SetSelect(volume);
    EXPECT_TRUE(copyID->enabled());
    main->SetSelect(nullptr);
    EXPECT_FALSE(copyID->enabled());

    auto string = com::make<VocarySrv::TranslateString>();
    string->put_NativeString(u"Open file");
    main->SetSelect(string);
    EXPECT_TRUE(copyID->enabled());
    copyID->click();
    EXPECT_EQ(script.clipboard, u"Open file");

    main->SetSelect(volume);
    copyID->click();
    EXPECT_EQ(script.clipboard, volume->get_GUID());

    main->SetSelect(com::make<VocarySrv::VocarySrvHelper>());
    EXPECT_FALSE(copyID->enabled());
    // Run directly, CopyID still opens CopyIDFrm, with an empty clipboard. Counted: TipFrm at
    // load, the two clicks, and this run.
    main->RunTool(QStringLiteral("CopyID"));
    EXPECT_EQ(script.clipboard, u"");
    EXPECT_EQ(studiotest::modals(script),
              (std::vector<std::u16string>{u"TipFrm", u"CopyIDFrm", u"CopyIDFrm", u"CopyIDFrm"}));
}

TEST_F(MainFrmTest, NewGUIDPutsAFreshGUIDOnTheClipboardAndShowsIt)
{
    script.modalHandlers.push_back([](QDialog&) {});  // the tip dialog was already shown at load
    main->RunTool(QStringLiteral("NewGUID"));
    // 38 characters: a braced GUID, checked by its first character.
    ASSERT_EQ(script.clipboard.size(), 38u);
    EXPECT_EQ(script.clipboard.front(), u'{');
    EXPECT_EQ(studiotest::modals(script).back(), u"CopyIDFrm");
}

TEST_F(MainFrmTest, SaveWritesChangedVolumesAndBothProfiles)
{
    // No Volumes.cfg exists before the first save; Save writes both profiles even with no changed
    // volume, and shows no message.
    ASSERT_FALSE(std::filesystem::exists(file("/Volumes.cfg")));
    main->RunTool(QStringLiteral("Save"));
    EXPECT_TRUE(std::filesystem::exists(file("/Volumes.cfg")));
    EXPECT_TRUE(std::filesystem::exists(file("/Projects.cfg")));
    EXPECT_TRUE(studiotest::messages(script).empty());
}

TEST_F(MainFrmTest, ASaveThatFailsIsReportedOnceKeepsItsChangesAndTheRestIsStillSaved)
{
    // The row goes behind the studio's back; the database refuses the write (as when another program holds
    // its write lock or the disk is full).
    const std::pair<const char*, std::string> failures[] = {
        {"row gone", "DELETE FROM Volume WHERE Volume = 'Failing volume'"},
        {"write refused", "CREATE TRIGGER refuse BEFORE UPDATE OF TranslationTable ON Volume "
                          "WHEN OLD.Volume = 'Failing volume' BEGIN SELECT RAISE(ABORT, 'disk is full'); END"},
    };
    // Two failures: the row is deleted under the studio, or a trigger aborts the update with "disk
    // is full".
    for (const auto& [label, sql] : failures) {
        SCOPED_TRACE(label);
        script.records.clear();
        // Volumes.cfg is removed each round to show the profile is still written after the
        // failure.
        std::filesystem::remove(file("/Volumes.cfg"));
        auto failing = insertVolume(u"Failing volume");
        auto saved = insertVolume(u"Saved volume");
        changeStrings(failing);
        changeStrings(saved);
        // The SQL runs after the changes, so the in-memory volume is still marked changed.
        execSql(sql);

        main->RunTool(QStringLiteral("Save"));
        const bool refused = std::string(label) == "write refused";
        // Exactly one message names the failing volume; only the refused write also carries the
        // database error text.
        EXPECT_TRUE(studiotest::oneMessageHolding(script, {u"Failing volume", refused ? u"disk is full" : u""}));
        EXPECT_EQ(studiotest::messages(script)[0].find(u"Saved volume"), std::u16string::npos);
        EXPECT_TRUE(failing->get_DataChanged());
        EXPECT_FALSE(saved->get_DataChanged());
        EXPECT_TRUE(std::filesystem::exists(file("/Volumes.cfg")));
        EXPECT_TRUE(main->isVisible());

        // Cleanup, so the next round can insert volumes with the same names.
        execSql("DROP TRIGGER IF EXISTS refuse");
        failing->Delete();
        saved->Delete();
    }
}

// A save shows each volume it saves and then each profile; cancelled, the volumes before are saved and the
// rest keep their changes pending, and no profile is written.
TEST_F(MainFrmTest, ASaveShowsItsStepsAndStopsWhereTheUserCancels)
{
    std::vector<com::Ref<VocarySrv::Volume>> volumes;
    for (const char16_t* name : {u"Alpha", u"Beta", u"Gamma"}) {
        volumes.push_back(insertVolume(name));
        changeStrings(volumes.back());
    }
    {
        // Per the expected steps, two steps are shown and the second is cancelled. Alpha is saved,
        // Beta and Gamma stay pending, and no profile is written.
        studiotest::ProgressSteps steps(2);
        main->RunTool(QStringLiteral("Save"));
        EXPECT_EQ(steps.shown, (std::vector<std::string>{"Save|Saving: Alpha", "Save|Saving: Beta"}));
    }
    EXPECT_FALSE(volumes[0]->get_DataChanged());
    EXPECT_TRUE(volumes[1]->get_DataChanged());
    EXPECT_TRUE(volumes[2]->get_DataChanged());
    EXPECT_FALSE(std::filesystem::exists(file("/Volumes.cfg")));
    EXPECT_TRUE(studiotest::messages(script).empty());

    // A save that is not cancelled resumes with the pending volumes, then writes both profiles,
    // each named by its full path.
    studiotest::ProgressSteps steps;
    main->RunTool(QStringLiteral("Save"));
    EXPECT_EQ(steps.shown, (std::vector<std::string>{"Save|Saving: Beta", "Save|Saving: Gamma",
                                                     "Save|Saving: " + file("/Volumes.cfg"),
                                                     "Save|Saving: " + file("/Projects.cfg")}));
    for (const auto& volume : volumes)
        EXPECT_FALSE(volume->get_DataChanged());
    EXPECT_TRUE(std::filesystem::exists(file("/Projects.cfg")));
}

TEST_F(MainFrmTest, ASecondShowStringFrmBringsBackTheOpenWindow)
{
    auto volume = insertVolume(u"Forms");
    // The same volume brings back the open window instead of adding a second MDI child.
    VocaryStd::VolumeStringFrm* first = main->ShowStringFrm(volume);
    VocaryStd::VolumeStringFrm* second = main->ShowStringFrm(volume);
    EXPECT_EQ(first, second);
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    main->ShowStringFrm(insertVolume(u"Menus"));
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 2);
}

TEST_F(MainFrmTest, ExitWithNothingUnsavedClosesWithoutAQuestionAndUnloadsThePanes)
{
    auto volume = insertVolume(u"Forms");
    changeStrings(volume);
    // Saved first, so Exit finds nothing unsaved; records are cleared so any question would be
    // counted.
    main->RunTool(QStringLiteral("Save"));
    main->ShowStringFrm(volume);
    script.records.clear();
    main->RunTool(QStringLiteral("Exit"));
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(studiotest::messages(script).empty());
    // Unloading the panes leaves volumesFrm null and closes every MDI child.
    EXPECT_EQ(main->volumesFrm(), nullptr);
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
}

// Closes the window as its close button and the "Exit" tool do, answering the question with answer; the
// message boxes shown meanwhile.
std::vector<std::u16string> closeAnswering(MainFrm& main, qtp::ScriptedPrompt& script, int answer)
{
    // Only messages of this close are returned; the queued answer replies to the unsaved-changes
    // question.
    script.records.clear();
    script.msgBoxAnswers = {answer};
    main.close();
    return studiotest::messages(script);
}

TEST_F(MainFrmTest, ClosingWithUnsavedChangesAsksAndStaysOnCancelOrAFailedSaveAndClosesOnceSaved)
{
    auto volume = insertVolume(u"Typed strings");
    changeStrings(volume);

    // Cancel keeps the window open. The one question names the volume, and masking the buttons
    // with 7 shows a Yes/No/Cancel set.
    auto shown = closeAnswering(*main, script, qtp::mb::Cancel);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(u"not saved"), std::u16string::npos);
    EXPECT_NE(shown[0].find(u"Typed strings"), std::u16string::npos);
    EXPECT_EQ(script.records[0].buttons & 7, qtp::mb::YesNoCancel);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->volumesFrm());
    EXPECT_TRUE(volume->get_DataChanged());

    // Save, but the database refuses: the failure is reported once and the studio stays with its changes.
    execSql("CREATE TRIGGER refuse BEFORE UPDATE OF TranslationTable ON Volume "
            "BEGIN SELECT RAISE(ABORT, 'database is locked'); END");
    // Yes with the trigger in place gives the question plus one error; "<null>" shows the table
    // column was never written.
    shown = closeAnswering(*main, script, qtp::mb::Yes);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[1].find(u"database is locked"), std::u16string::npos);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(volume->get_DataChanged());
    EXPECT_EQ(storedTable(volume->get_GUID()), "<null>");

    execSql("DROP TRIGGER refuse");
    // With the trigger dropped, Yes saves and closes after only the question, and the stored table
    // holds the new string.
    shown = closeAnswering(*main, script, qtp::mb::Yes);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(main->volumesFrm(), nullptr);
    EXPECT_FALSE(volume->get_DataChanged());
    EXPECT_NE(storedTable(volume->get_GUID()).find("Unsaved"), std::string::npos);
}

TEST_F(MainFrmTest, ClosingWithUnsavedChangesAndDiscardingThemClosesWithoutSaving)
{
    auto volume = insertVolume(u"Typed strings");
    changeStrings(volume);
    main->ShowStringFrm(volume);
    // No closes without saving: the panes and string windows unload, and the table column stays
    // unwritten.
    const auto shown = closeAnswering(*main, script, qtp::mb::No);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(main->volumesFrm(), nullptr);
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(storedTable(volume->get_GUID()), "<null>");
}

// F1 and the "Content" tool open the help file; where the desktop has no viewer for it, a message names the
// file instead of nothing happening.
TEST_F(MainFrmTest, HelpOpensTheHelpFileOrNamesItWhenNothingCanShowIt)
{
    const std::u16string help = com::fromUtf8(file("/VocaryStd.html"));
    const std::function<void()> asks[] = {
        [&] { main->RunTool(QStringLiteral("Content")); },
        [&] { QTest::keyClick(main.get(), Qt::Key_F1); },
    };
    // Both the Content tool and F1 are tried, with and without a help viewer.
    for (bool viewer : {true, false}) {
        for (const auto& ask : asks) {
            SCOPED_TRACE(viewer ? "with a viewer" : "without a viewer");
            script.records.clear();
            script.helpViewer = viewer;
            ask();
            // The first record is the help request for the HTML file. Without a viewer, exactly
            // one message follows and contains its path.
            ASSERT_FALSE(script.records.empty());
            EXPECT_EQ(script.records.front().kind, qtp::ScriptedPrompt::Kind::Help);
            EXPECT_EQ(script.records.front().text, help);
            const std::vector<std::u16string> shown = studiotest::messages(script);
            if (viewer) {
                EXPECT_TRUE(shown.empty());
                continue;
            }
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_NE(shown[0].find(help), std::u16string::npos);
        }
    }
}

} // namespace
