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
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>

#include <sqlite3.h>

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
        main = openStudio();
        ASSERT_TRUE(main);
    }
    void TearDown() override
    {
        main.reset();
        StudioTest::TearDown();
    }

    VocaryStd::Band* band(const char* name) const { return main->bar().band(QString::fromLatin1(name)); }
    VocaryStd::Band* tab(const char* name) const { return band("WorkSpace")->childBand(QString::fromLatin1(name)); }
    bool viewChecked(const char* name) const { return band("View")->tool(QString::fromLatin1(name))->checked(); }
    void click(const char* bandName, const char* tool) const
    {
        band(bandName)->tool(QString::fromLatin1(tool))->click();
    }

    com::Ref<VocarySrv::Volume> insertVolume(const std::u16string& name) const
    {
        auto volume = com::make<VocarySrv::Volume>();
        volume->put_Name(name);
        EXPECT_TRUE(volume->Insert());
        return volume;
    }

    // Gives the volume a string that is not saved yet.
    static void changeStrings(const com::Ref<VocarySrv::Volume>& volume)
    {
        auto string = com::make<VocarySrv::TranslateString>();
        string->put_NativeString(u"Unsaved");
        ASSERT_TRUE(volume->get_TranslationTable()->Add(string));
        ASSERT_TRUE(volume->get_DataChanged());
    }

    std::unique_ptr<MainFrm> main;
};

TEST_F(MainFrmTest, FourPanesStartAsTabsOfTheWorkSpaceAndThreeInTheirOwnBands)
{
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
    EXPECT_TRUE(main->Attachable(main->volumesFrm()));
    EXPECT_FALSE(main->Attachable(main->propertyFrm()));
    EXPECT_FALSE(main->IsSoloBand(QStringLiteral("NoSuchBand")));
    // The tip dialog was offered at load.
    EXPECT_EQ(studiotest::modals(script), std::vector<std::u16string>{u"TipFrm"});
}

TEST_F(MainFrmTest, HidingTheLastTabHidesTheWorkSpaceAndShowingATabBringsItBackInFront)
{
    for (const char* pane : {"Projects", "Volumes", "Spy", "Tools"})
        click("View", pane);
    EXPECT_FALSE(band("WorkSpace")->isVisible());
    EXPECT_FALSE(viewChecked("Volumes"));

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

    band("Message")->dock()->close();
    EXPECT_FALSE(viewChecked("Message"));
    EXPECT_FALSE(band("Message")->isVisible());

    // Closing the work space hides its tabs one by one.
    band("WorkSpace")->dock()->close();
    for (const char* pane : {"Projects", "Volumes", "Spy", "Tools"})
        EXPECT_FALSE(viewChecked(pane)) << pane;
    // The toolbar's tools are not kept in step: they keep their stored state.
    EXPECT_TRUE(band("ViewTool")->tool(QStringLiteral("Projects"))->checked());
}

TEST_F(MainFrmTest, AttachMovesAPaneToItsOwnBandAndBack)
{
    main->Attach(main->volumesFrm());
    EXPECT_TRUE(main->IsSoloBand(QStringLiteral("Volumes")));
    EXPECT_FALSE(tab("Volumes")->isVisible());
    EXPECT_EQ(band("Volumes")->tool(0)->form(), main->volumesFrm());
    EXPECT_FALSE(main->Attachable(main->volumesFrm()));

    main->Attach(main->volumesFrm());
    EXPECT_FALSE(main->IsSoloBand(QStringLiteral("Volumes")));
    EXPECT_EQ(tab("Volumes")->tool(0)->form(), main->volumesFrm());
    EXPECT_EQ(band("WorkSpace")->currentChild(), tab("Volumes"));
    EXPECT_TRUE(main->Attachable(main->volumesFrm()));

    // A form that is no pane is ignored.
    QWidget stranger;
    stranger.setObjectName(QStringLiteral("VolumesFrm"));
    main->Attach(&stranger);
    EXPECT_FALSE(main->IsSoloBand(QStringLiteral("Volumes")));

    // The pane's own "Hide" and "Attachable" tools reach the main window.
    main->volumesFrm()->bar().band(QStringLiteral("Blank"))->tool(QStringLiteral("Hide"))->click();
    EXPECT_FALSE(tab("Volumes")->isVisible());
}

TEST_F(MainFrmTest, SelectionDrivesCopyID)
{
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
    main->RunTool(QStringLiteral("CopyID"));
    EXPECT_EQ(script.clipboard, u"");
    EXPECT_EQ(studiotest::modals(script),
              (std::vector<std::u16string>{u"TipFrm", u"CopyIDFrm", u"CopyIDFrm", u"CopyIDFrm"}));
}

TEST_F(MainFrmTest, NewGUIDPutsAFreshGUIDOnTheClipboardAndShowsIt)
{
    script.modalHandlers.push_back([](QDialog&) {});  // the tip dialog was already shown at load
    main->RunTool(QStringLiteral("NewGUID"));
    ASSERT_EQ(script.clipboard.size(), 38u);
    EXPECT_EQ(script.clipboard.front(), u'{');
    EXPECT_EQ(studiotest::modals(script).back(), u"CopyIDFrm");
}

TEST_F(MainFrmTest, SaveWritesChangedVolumesAndBothProfiles)
{
    ASSERT_FALSE(std::filesystem::exists(file("/Volumes.cfg")));
    main->RunTool(QStringLiteral("Save"));
    EXPECT_TRUE(std::filesystem::exists(file("/Volumes.cfg")));
    EXPECT_TRUE(std::filesystem::exists(file("/Projects.cfg")));
    EXPECT_TRUE(studiotest::messages(script).empty());
}

TEST_F(MainFrmTest, ASaveThatFailsNamesTheVolumeAndStopsThere)
{
    auto lost = insertVolume(u"Lost volume");
    changeStrings(lost);
    // The volume's row goes behind the studio's back: its save cannot find it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file("/Data/VocaryDat.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DELETE FROM Volume", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    main->RunTool(QStringLiteral("Save"));
    const auto shown = studiotest::messages(script);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(u"Lost volume"), std::u16string::npos);
    EXPECT_FALSE(std::filesystem::exists(file("/Volumes.cfg")));
    EXPECT_TRUE(main->isVisible());
}

TEST_F(MainFrmTest, ASecondShowStringFrmBringsBackTheOpenWindow)
{
    auto volume = insertVolume(u"Forms");
    VocaryStd::VolumeStringFrm* first = main->ShowStringFrm(volume);
    VocaryStd::VolumeStringFrm* second = main->ShowStringFrm(volume);
    EXPECT_EQ(first, second);
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    main->ShowStringFrm(insertVolume(u"Menus"));
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 2);
}

TEST_F(MainFrmTest, ExitClosesWithoutAQuestionAndUnloadsThePanes)
{
    auto volume = insertVolume(u"Forms");
    changeStrings(volume);
    main->ShowStringFrm(volume);
    main->RunTool(QStringLiteral("Exit"));
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(studiotest::messages(script).empty());
    EXPECT_EQ(main->volumesFrm(), nullptr);
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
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
    for (bool viewer : {true, false}) {
        for (const auto& ask : asks) {
            SCOPED_TRACE(viewer ? "with a viewer" : "without a viewer");
            script.records.clear();
            script.helpViewer = viewer;
            ask();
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
