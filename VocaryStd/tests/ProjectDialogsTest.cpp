// The project, new-project, package and publish dialogs over the studio's database: what OK, Apply and
// Cancel write, the locked and refused GUIDs, the package editor made by its ProgID, the copied language set
// and what publishing tells the user.
#include "ProjectsTestSupport.h"

#include "VocaryStd/NewProjFrm.h"
#include "VocaryStd/PackageFrm.h"
#include "VocaryStd/ProjectFrm.h"
#include "VocaryStd/PublishsFrm.h"
#include "VocaryStd/TabPages.h"
#include "VocaryStd/VolumeFrm.h"
#include "VocaryUI/LangCheckList.h"
#include "VocaryUI/ProjectEdit.h"
#include "VocaryUI/PublishList.h"
#include "VocaryUI/VolumeCheckList.h"
#include "VocaryUI/tests/ControlTestSupport.h"

#include <QPushButton>
#include <QTabBar>

#include <filesystem>

namespace projectstest {
namespace {

using projtest::makePackage;
using projtest::makeProject;
using projtest::makeVolume;
using studiotest::messages;
using studiotest::modals;

// Each test starts from an opened studio and the project "Alpha" with volumes "Forms" and "Menus",
// both in English and German.
class ProjectDialogsTest : public ProjectsStudioTest {
protected:
    void SetUp() override
    {
        ProjectsStudioTest::SetUp();
        open();
        forms = makeVolume(u"Forms", {kEnglish, kGerman});
        menus = makeVolume(u"Menus", {kEnglish, kGerman});
        alpha = makeProject(u"Alpha", {forms, menus});
        // The volumes in the studio's volume folder tree, where the volumes pane keeps them.
        Ref<SetFolder> volumesFolder = com::make<VocarySrv::VocarySrvHelper>()->get_SystemVolumesFolder();
        for (const Ref<Volume>& vol : {forms, menus}) {
            if (volumesFolder->find(vol->get_GUID()))
                continue;
            auto item = com::make<VocarySrv::SetItem>();
            item->put_UniqueID(vol->get_GUID());
            item->putref_Tag(vol);
            volumesFolder->Add(item);
        }
    }

    // Shows a dialog through the script, which runs the steps on it while it shows.
    template <class Dialog>
    void showWith(Dialog& dialog, std::function<void(Dialog&)> steps)
    {
        // steps is captured by value because the handler runs later, while showModal is blocking.
        // Every steps closes or hides the dialog so that showModal returns.
        script.modalHandlers.push_back([steps](QDialog& d) { steps(shown<Dialog>(d)); });
        dialog.showModal();
    }
    static void tickLanguage(VocaryStd::PackageFrm& dialog, int32_t langID)
    {
        // The Languages tab is selected first so the list is visible for the click. The click
        // toggles the box, so on a ticked language it unticks it.
        dialog.Tabs->SelectTab(QStringLiteral("Languages"));
        VocaryUI::ListView* list = dialog.LangList->List;
        uitest::clickCheckBox(list, list->Item(KelbVocary::SystemLanguages()->ItemByID(langID)->get_Key()));
    }
    // The editor widget is created at run time, so its boxes are found by object name; the result
    // is null when no box has that name.
    static QLineEdit* editorBox(VocaryStd::PackageFrm& dialog, const char* name)
    {
        return dialog.editorWidget()->findChild<QLineEdit*>(QString::fromLatin1(name));
    }

    Ref<Volume> forms, menus;
    Ref<Project> alpha;
};

TEST_F(ProjectDialogsTest, ProjectDialogLocksTheGUIDAndOkWithoutAnEditStoresNothing)
{
    // Only the object in memory is renamed. The dialog shows this name, but an OK without an edit
    // must leave the database row as "Alpha".
    alpha->put_Name(u"Renamed in memory");
    VocaryStd::ProjectFrm dialog(main.get());
    dialog.putref_Project(alpha);
    showWith<VocaryStd::ProjectFrm>(dialog, [&](VocaryStd::ProjectFrm& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Project"));
        ASSERT_EQ(d.Tabs->TabStrip->count(), 2);
        EXPECT_EQ(d.Tabs->TabStrip->tabText(1), QStringLiteral("Volumes"));
        EXPECT_TRUE(d.Common->isVisible());
        EXPECT_FALSE(d.VolumeList->isVisible());
        EXPECT_TRUE(d.Common->txtGUID->isReadOnly());
        EXPECT_EQ(d.Common->txtName->text(), QStringLiteral("Renamed in memory"));
        EXPECT_FALSE(d.btnApply->isEnabled());
        // The list ticks a copy of the project's volumes in a copy of the studio's folder tree.
        EXPECT_NE(d.VolumeList->get_Volumes(), alpha->get_Volumes());
        EXPECT_NE(d.VolumeList->get_VolumesFolder(),
                  com::make<VocarySrv::VocarySrvHelper>()->get_SystemVolumesFolder());
        EXPECT_TRUE(d.VolumeList->List->Item(forms->get_GUID())->Checked());
        // A double click on a volume opens its volume dialog.
        d.Tabs->SelectTab(QStringLiteral("VolumeList"));
        Ref<Volume> opened;
        // Pushed here so it handles the volume dialog opened from inside this one.
        script.modalHandlers.push_back([&](QDialog& v) { opened = dynamic_cast<VocaryStd::VolumeFrm&>(v).get_Volume(); });
        VocaryUI::ListView* list = d.VolumeList->List;
        uitest::doubleClickAt(list, uitest::textOf(list, list->Item(menus->get_GUID())));
        EXPECT_EQ(opened, menus);
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    // rowOf reads the stored row, which proves nothing was written.
    EXPECT_EQ(rowOf(alpha)->get_Name(), u"Alpha");
}

TEST_F(ProjectDialogsTest, UntickingAVolumeAndApplyUpdatesTheProjectWhileCancelLeavesItAlone)
{
    VocaryStd::ProjectFrm cancelled(main.get());
    cancelled.putref_Project(alpha);
    showWith<VocaryStd::ProjectFrm>(cancelled, [&](VocaryStd::ProjectFrm& d) {
        d.Tabs->SelectTab(QStringLiteral("VolumeList"));
        uitest::clickCheckBox(d.VolumeList->List, d.VolumeList->List->Item(forms->get_GUID()));
        // Unticking and renaming enable Apply; Cancel must then drop both changes.
        typeInto(d.Common->txtName, QStringLiteral("Not kept"));
        EXPECT_TRUE(d.btnApply->isEnabled());
        QTest::mouseClick(d.btnCancel, Qt::LeftButton);
    });
    EXPECT_EQ(alpha->get_Volumes()->get_Count(), 2);
    EXPECT_EQ(alpha->get_Name(), u"Alpha");

    VocaryStd::ProjectFrm dialog(main.get());
    dialog.putref_Project(alpha);
    showWith<VocaryStd::ProjectFrm>(dialog, [&](VocaryStd::ProjectFrm& d) {
        d.Tabs->SelectTab(QStringLiteral("VolumeList"));
        EXPECT_TRUE(d.VolumeList->isVisible());
        EXPECT_FALSE(d.Common->isVisible());
        uitest::clickCheckBox(d.VolumeList->List, d.VolumeList->List->Item(forms->get_GUID()));
        EXPECT_EQ(alpha->get_Volumes()->get_Count(), 2);  // the page works on a copy
        // Apply writes the changes, disables itself and keeps the dialog open. OK afterwards has
        // nothing left to write.
        QTest::mouseClick(d.btnApply, Qt::LeftButton);
        EXPECT_FALSE(d.btnApply->isEnabled());
        EXPECT_TRUE(d.isVisible());
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    ASSERT_EQ(alpha->get_Volumes()->get_Count(), 1);
    // Volumes are indexed from 1, so the one left, "Menus", is item 1.
    EXPECT_EQ(alpha->get_Volumes()->get_Item(com::Variant(int32_t(1))), menus);
    EXPECT_EQ(rowOf(alpha)->get_Volumes()->get_Count(), 1);
    // The tree node for the project–volume pair, named "<project GUID>_<volume GUID>", is removed
    // along with the row.
    EXPECT_FALSE(node(alpha->get_GUID() + u"_" + forms->get_GUID()));
}

TEST_F(ProjectDialogsTest, NewProjectApplyInsertsAndLocksThenUpdatesAndOkWithoutAnEditInsertsNothing)
{
    auto untouched = com::make<Project>();
    VocaryStd::NewProjFrm idle(main.get());
    idle.putref_Project(untouched);
    showWith<VocaryStd::NewProjFrm>(idle, [](VocaryStd::NewProjFrm& d) {
        EXPECT_FALSE(d.btnApply->isEnabled());
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    // OK without an edit inserts nothing, so the new project stays invalid.
    EXPECT_FALSE(untouched->get_Valid());

    auto beta = com::make<Project>();
    const std::u16string guid = u"{0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}";
    VocaryStd::NewProjFrm dialog(main.get());
    dialog.putref_Project(beta);
    showWith<VocaryStd::NewProjFrm>(dialog, [&](VocaryStd::NewProjFrm& d) {
        typeInto(d.Info->txtGUID, QString::fromStdU16String(guid).toLower());
        typeInto(d.Info->txtName, QStringLiteral("Beta"));
        EXPECT_TRUE(d.btnApply->isEnabled());
        QTest::mouseClick(d.btnApply, Qt::LeftButton);
        EXPECT_TRUE(beta->get_Valid());
        EXPECT_FALSE(d.btnApply->isEnabled());
        // Once the first Apply has inserted the project, its GUID box is locked and later Applies
        // update the row instead.
        EXPECT_TRUE(d.Info->txtGUID->isReadOnly());
        typeInto(d.Info->txtName, QStringLiteral("Beta 2"));
        QTest::mouseClick(d.btnApply, Qt::LeftButton);
        EXPECT_FALSE(d.btnApply->isEnabled());
        QTest::mouseClick(d.btnCancel, Qt::LeftButton);
    });
    EXPECT_EQ(beta->get_GUID(), guid);
    EXPECT_EQ(rowOf(beta)->get_Name(), u"Beta 2");
    EXPECT_TRUE(nodeOf(beta));
}

TEST_F(ProjectDialogsTest, NewProjectNamesARefusedGUIDAndKeepsTheDialogOpenWithItsFields)
{
    auto beta = com::make<Project>();
    VocaryStd::NewProjFrm dialog(main.get());
    dialog.putref_Project(beta);
    // The same dialog object is reshown for each button, so its fields are retyped each time.
    for (const char* button : {"btnApply", "btnOK"}) {
        script.records.clear();
        showWith<VocaryStd::NewProjFrm>(dialog, [&](VocaryStd::NewProjFrm& d) {
            typeInto(d.Info->txtGUID, QStringLiteral("{not-a-guid}"));
            typeInto(d.Info->txtName, QStringLiteral("Beta"));
            QTest::mouseClick(d.findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
            EXPECT_TRUE(d.isVisible()) << button;
            EXPECT_EQ(d.Info->txtName->text(), QStringLiteral("Beta"));
            EXPECT_EQ(d.Info->txtGUID->text(), QStringLiteral("{not-a-guid}"));
            EXPECT_TRUE(d.btnApply->isEnabled());
            // The dialog stays open after the refusal, so it is hidden here to let showModal
            // return.
            d.hide();
        });
        ASSERT_EQ(messages(script).size(), 1u) << button;
        // The message must both name the problem and quote the rejected text.
        EXPECT_NE(messages(script)[0].find(u"Not a valid GUID string"), std::u16string::npos);
        EXPECT_NE(messages(script)[0].find(u"{not-a-guid}"), std::u16string::npos);
        EXPECT_FALSE(beta->get_Valid());
    }
}

TEST_F(ProjectDialogsTest, ANewPackageNeedsANameAndIsThenInsertedIntoItsProject)
{
    auto pak = com::make<Package>();
    pak->putref_Packages(alpha->get_Packages());
    VocaryStd::PackageFrm dialog(main.get());
    dialog.putref_Package(pak);
    showWith<VocaryStd::PackageFrm>(dialog, [&](VocaryStd::PackageFrm& d) {
        // The editor is the library's control, made by its ProgID, on top of the page "Common".
        ASSERT_TRUE(d.editorWidget());
        EXPECT_EQ(d.editorWidget()->objectName(), QStringLiteral("Info"));
        EXPECT_EQ(d.editorWidget()->metaObject()->className(), QByteArray("VocaryUI::DictFileEdit"));
        EXPECT_TRUE(d.editorWidget()->isVisible());
        EXPECT_FALSE(d.LangList->isVisible());
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(pak->get_Valid());
        typeInto(editorBox(d, "txtName"), QStringLiteral("Desktop"));
        typeInto(editorBox(d, "txtPath"), QStringLiteral("/tmp/Desktop[LangID].txt"));
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_TRUE(messages(script).empty());
    EXPECT_TRUE(pak->get_Valid());
    // The inserted package is found in its project's packages by its GUID, and its tree node sits
    // under the project's node.
    EXPECT_EQ(alpha->get_Packages()->get_Item(com::Variant(pak->get_GUID())), pak);
    EXPECT_EQ(rowOf(pak)->get_File(), u"/tmp/Desktop[LangID].txt");
    EXPECT_EQ(node(pak->get_GUID())->ParentNode(), nodeOf(alpha));
}

TEST_F(ProjectDialogsTest, PackageLanguagesAreCopiedUntilOkAndOkWithoutAChangeWritesNothing)
{
    auto pak = makePackage(alpha, u"Web", u"/tmp/Web[LangID].txt", {kEnglish, kGerman});

    // Cancel after unticking: the package keeps its languages.
    VocaryStd::PackageFrm cancelled(main.get());
    cancelled.putref_Package(pak);
    showWith<VocaryStd::PackageFrm>(cancelled, [&](VocaryStd::PackageFrm& d) {
        // The language list works on a copy of the project's language set.
        EXPECT_NE(d.LangList->get_Languages(), pak->get_VocaryOwner()->get_Languages());
        // German is already ticked, so this unticks it before Cancel.
        tickLanguage(d, kGerman);
        QTest::mouseClick(d.btnCancel, Qt::LeftButton);
    });
    EXPECT_EQ(languagesOf(pak), (std::vector<int32_t>{kEnglish, kGerman}));

    // OK without a change: the in-memory name is not written.
    pak->put_Name(u"Renamed in memory");
    VocaryStd::PackageFrm idle(main.get());
    idle.putref_Package(pak);
    showWith<VocaryStd::PackageFrm>(idle, [](VocaryStd::PackageFrm& d) { QTest::mouseClick(d.btnOK, Qt::LeftButton); });
    EXPECT_EQ(rowOf(pak)->get_Name(), u"Web");

    // Only the languages changed: the row is updated.
    VocaryStd::PackageFrm dialog(main.get());
    dialog.putref_Package(pak);
    showWith<VocaryStd::PackageFrm>(dialog, [&](VocaryStd::PackageFrm& d) {
        tickLanguage(d, kFrench);
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(languagesOf(rowOf(pak)), (std::vector<int32_t>{kEnglish, kGerman, kFrench}));
    EXPECT_EQ(rowOf(pak)->get_Name(), u"Renamed in memory");
}

TEST_F(ProjectDialogsTest, AFailedProjectUpdateIsReportedAndLeavesTheProjectAsItWas)
{
    // The trigger aborts every UPDATE on the project table with "database is locked". It stays in
    // place for both buttons.
    execSql("CREATE TRIGGER refuse BEFORE UPDATE ON project BEGIN SELECT RAISE(ABORT, 'database is locked'); END");
    for (const char* button : {"btnApply", "btnOK"}) {
        SCOPED_TRACE(button);
        script.records.clear();
        VocaryStd::ProjectFrm dialog(main.get());
        dialog.putref_Project(alpha);
        showWith<VocaryStd::ProjectFrm>(dialog, [&](VocaryStd::ProjectFrm& d) {
            typeInto(d.Common->txtName, QStringLiteral("Renamed"));
            d.Tabs->SelectTab(QStringLiteral("VolumeList"));
            uitest::clickCheckBox(d.VolumeList->List, d.VolumeList->List->Item(forms->get_GUID()));
            QTest::mouseClick(d.findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(d.btnApply->isEnabled());
            EXPECT_EQ(d.Common->txtName->text(), QStringLiteral("Renamed"));
            // A failed store keeps the dialog open, so it is hidden to end showModal.
            d.hide();
        });
        EXPECT_TRUE(studiotest::oneMessageHolding(script, {u"could not be stored", u"database is locked"}));
        // In memory and in the database the project is what it was: its name, both volumes, both rows.
        EXPECT_EQ(alpha->get_Name(), u"Alpha");
        EXPECT_EQ(alpha->get_Volumes()->get_Count(), 2);
        EXPECT_EQ(rowOf(alpha)->get_Name(), u"Alpha");
        EXPECT_EQ(rowOf(alpha)->get_Volumes()->get_Count(), 2);
    }
}

TEST_F(ProjectDialogsTest, ANewProjectWithAGUIDInUseIsReportedAndNothingIsCreated)
{
    const auto system = com::make<VocarySrv::VocarySrvHelper>()->get_SystemProjects();
    for (const char* button : {"btnApply", "btnOK"}) {
        SCOPED_TRACE(button);
        script.records.clear();
        // The system project count is taken before each attempt so it can be compared after the
        // refused insert.
        const int32_t count = system->get_Count();
        auto beta = com::make<Project>();
        VocaryStd::NewProjFrm dialog(main.get());
        dialog.putref_Project(beta);
        std::u16string ownGuid;
        showWith<VocaryStd::NewProjFrm>(dialog, [&](VocaryStd::NewProjFrm& d) {
            ownGuid = beta->get_GUID();
            // Alpha's GUID is already stored, so inserting "Beta" under it must fail.
            typeInto(d.Info->txtGUID, QString::fromStdU16String(alpha->get_GUID()));
            typeInto(d.Info->txtName, QStringLiteral("Beta"));
            QTest::mouseClick(d.findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(d.btnApply->isEnabled());
            EXPECT_FALSE(d.Info->txtGUID->isReadOnly());
            d.hide();
        });
        EXPECT_TRUE(studiotest::oneMessageHolding(script, {u"could not be stored", u"Beta", u"exists already"}));
        EXPECT_FALSE(beta->get_Valid());
        EXPECT_EQ(beta->get_Name(), u"");
        EXPECT_EQ(beta->get_GUID(), ownGuid);
        // No project is added to the system set by the refused insert.
        EXPECT_EQ(system->get_Count(), count);
        EXPECT_EQ(rowOf(alpha)->get_Name(), u"Alpha");
    }
}

TEST_F(ProjectDialogsTest, AFailedPackageUpdateIsReportedAndLeavesThePackageAsItWas)
{
    auto pak = makePackage(alpha, u"Web", u"/tmp/Web[LangID].txt", {kEnglish, kGerman});
    // The trigger aborts any UPDATE on the package table with "disk is full", so OK cannot store
    // the name or the languages.
    execSql("CREATE TRIGGER refuse BEFORE UPDATE ON package BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    VocaryStd::PackageFrm dialog(main.get());
    dialog.putref_Package(pak);
    showWith<VocaryStd::PackageFrm>(dialog, [&](VocaryStd::PackageFrm& d) {
        typeInto(editorBox(d, "txtName"), QStringLiteral("Desktop"));
        tickLanguage(d, kFrench);
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        d.hide();
    });
    EXPECT_TRUE(studiotest::oneMessageHolding(script, {u"could not be stored", u"Desktop"}));
    EXPECT_EQ(pak->get_Name(), u"Web");
    // After the failure both the package in memory and its row keep "Web" and English and German.
    EXPECT_EQ(languagesOf(pak), (std::vector<int32_t>{kEnglish, kGerman}));
    EXPECT_EQ(rowOf(pak)->get_Name(), u"Web");
    EXPECT_EQ(languagesOf(rowOf(pak)), (std::vector<int32_t>{kEnglish, kGerman}));
}

TEST_F(ProjectDialogsTest, PublishingTellsWhatHappened)
{
    const std::filesystem::path out = std::filesystem::path(folder()) / "out";
    std::filesystem::create_directories(out);
    const std::u16string good = com::fromUtf8((out / "Demo[LangID].txt").string());
    const std::u16string missingFolder = com::fromUtf8((out / "none" / "Demo[LangID].txt").string());
    // "Good" has a [LangID] path in an existing folder, "Plain" has no [LangID] in its path, and
    // "Broken" points into a folder that does not exist.
    auto ok = makePackage(alpha, u"Good", good, {kEnglish, kGerman});
    auto plain = makePackage(alpha, u"Plain", com::fromUtf8((out / "Demo.txt").string()), {kEnglish});
    auto broken = makePackage(alpha, u"Broken", missingFolder, {kGerman});

    VocaryStd::PublishsFrm dialog(main.get());
    dialog.putref_Packages(alpha->get_Packages());
    showWith<VocaryStd::PublishsFrm>(dialog, [&](VocaryStd::PublishsFrm& d) {
        ASSERT_EQ(d.List->List->Count(), 3);
        // Publishing with no row selected must show no message at all.
        QTest::mouseClick(d.btnPublish, Qt::LeftButton);  // nothing selected
        EXPECT_TRUE(messages(script).empty());
        // Rows are numbered from 1. Each selected package is published in turn, giving one message
        // each.
        for (int row = 1; row <= 3; ++row) {
            d.List->List->Select(d.List->List->Row(row));
            QTest::mouseClick(d.btnPublish, Qt::LeftButton);
        }
        QTest::mouseClick(d.btnClose, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    const std::vector<std::u16string> said = messages(script);
    ASSERT_EQ(said.size(), 3u);
    EXPECT_EQ(said[0], u"Publish OK!");
    // Only the Good package's expected file is checked here.
    EXPECT_TRUE(std::filesystem::exists(out / "Demo7.txt"));
    EXPECT_NE(said[1].find(u"[LangID]"), std::u16string::npos);
    // The message for Broken names the path it tried under the missing folder, together with the
    // name of its language.
    EXPECT_NE(said[2].find(com::fromUtf8((out / "none" / "Demo7.txt").string())), std::u16string::npos);
    EXPECT_NE(said[2].find(KelbVocary::SystemLanguages()->ItemByID(kGerman)->get_Name()), std::u16string::npos);
    EXPECT_FALSE(std::filesystem::exists(out / "Demo.txt"));
}

// Publishing shows each volume, then each file; cancelled, it writes nothing and says nothing.
TEST_F(ProjectDialogsTest, PublishingShowsItsStepsAndWritesNothingWhenCancelled)
{
    const std::filesystem::path out = std::filesystem::path(folder()) / "out";
    std::filesystem::create_directories(out);
    auto pak = makePackage(alpha, u"Good", com::fromUtf8((out / "Demo[LangID].txt").string()), {kGerman});
    const size_t volumes = size_t(alpha->get_Volumes()->get_Count());
    // Expects one progress step per volume plus one for the file. Each step is recorded as
    // "title|text".
    studiotest::ProgressSteps steps(volumes + 1);
    VocaryStd::PublishsFrm dialog(main.get());
    dialog.putref_Packages(alpha->get_Packages());
    showWith<VocaryStd::PublishsFrm>(dialog, [&](VocaryStd::PublishsFrm& d) {
        d.List->List->Select(d.List->List->Row(1));
        QTest::mouseClick(d.btnPublish, Qt::LeftButton);
    });
    // Steps are shown in volume order, with items indexed from 1, and the file path last.
    ASSERT_EQ(steps.shown.size(), volumes + 1);
    for (size_t i = 0; i < volumes; ++i)
        EXPECT_EQ(steps.shown[i], "Publish|Publishing: " +
                                      com::toUtf8(alpha->get_Volumes()->get_Item(com::Variant(int32_t(i + 1)))->get_Name()));
    EXPECT_EQ(steps.shown.back(), "Publish|Publishing: " + (out / "Demo7.txt").string());
    // No message is shown and the folder stays empty, so the cancelled run wrote no file.
    EXPECT_TRUE(messages(script).empty());
    EXPECT_TRUE(std::filesystem::is_empty(out));
}

} // namespace
} // namespace projectstest
