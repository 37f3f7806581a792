// The projects pane in the running studio: its pop-up bands by the node right-clicked, Ctrl+C, the folder,
// project and package commands with their dialogs and questions, and the clicks it passes on.
#include "ProjectsTestSupport.h"

#include "VocaryStd/NewProjFrm.h"
#include "VocaryStd/PackageFrm.h"
#include "VocaryStd/ProjectFrm.h"
#include "VocaryStd/VolumeFrm.h"
#include "VocaryStd/VolumeStringFrm.h"
#include "VocaryUI/ProjectEdit.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace projectstest {
namespace {

using projtest::makePackage;
using projtest::makeProject;
using projtest::makeVolume;
using studiotest::messages;
using studiotest::modals;

// Each test starts with the studio open, a stored volume "Forms" in English and German, a project
// "Alpha" holding it, a package "Web" of Alpha publishing English only, and an empty sub-folder
// "Clients" under the root. Tests find their nodes through these objects' keys.
class ProjectsPaneTest : public ProjectsStudioTest {
protected:
    void SetUp() override
    {
        ProjectsStudioTest::SetUp();
        // The studio has to be open before the makers below run, because they store into the
        // database it opens.
        open();
        forms = makeVolume(u"Forms", {kEnglish, kGerman});
        alpha = makeProject(u"Alpha", {forms});
        web = makePackage(alpha, u"Web", u"/tmp/Web[LangID].txt", {kEnglish});
        sub = addFolder(u"Clients", rootFolder());
    }
    // A volume's node sits under each project that holds it, keyed "<project GUID>_<volume GUID>".
    // The same volume in two projects therefore has two separate nodes.
    TreeNode* volumeNode() const { return node(alpha->get_GUID() + u"_" + forms->get_GUID()); }

    Ref<Volume> forms;
    Ref<Project> alpha;
    Ref<Package> web;
    Ref<SetFolder> sub;
};

// One menu at a time: the band of the node's kind alone, the pane's own "Blank" only over empty space.
TEST_F(ProjectsPaneTest, ARightClickPopsUpTheBandOfTheNodesKind)
{
    // Each case names what to right-click, the one band whose menu should pop up, and whether the
    // Folder menu's Rename and Delete should be enabled. That last flag is read only for Folder
    // cases.
    struct Case {
        const char* what;
        std::function<TreeNode*()> target;  // null: empty space
        const char* band;
        bool renameEnabled;
    };
    // The root is the only Folder case with Rename and Delete disabled; the sub-folder has both
    // enabled.
    const Case cases[] = {
        {"root", [&] { return rootNode(); }, "Folder", false},
        {"sub-folder", [&] { return node(sub->get_UniqueID()); }, "Folder", true},
        {"project", [&] { return nodeOf(alpha); }, "Project", true},
        {"volume", [&] { return volumeNode(); }, "Volume", true},
        {"package", [&] { return node(web->get_GUID()); }, "Publish", true},
        {"empty space", nullptr, "Blank", true},
    };
    for (const Case& c : cases) {
        // With no target, the right-click lands 30 pixels above the bottom of the viewport at x
        // 100. This relies on the few rows here leaving that spot empty.
        if (c.target)
            click(c.target(), Qt::RightButton);
        else
            studiotest::rightClick(view().Tree->viewport(), QPoint(100, view().Tree->height() - 30));
        // All five menus are checked after every click, so a click that shows a second menu fails
        // as well as one that shows the wrong menu.
        for (const char* band : {"Folder", "Project", "Volume", "Publish", "Blank"})
            EXPECT_EQ(popUp(band)->isVisible(), std::string(band) == c.band) << c.what << " " << band;
        // The pane sits in the work space: "Attachable" is ticked wherever it shows.
        EXPECT_TRUE(pane().bar().band(QString::fromLatin1(c.band))->tool(QStringLiteral("Attachable"))->checked());
        if (std::string(c.band) == "Folder") {
            // Positions 3 and 4 of the Folder menu are taken to be Rename and Delete. They must
            // change if that menu's order changes.
            EXPECT_EQ(popUp("Folder")->actions()[3]->isEnabled(), c.renameEnabled) << c.what;  // Rename
            EXPECT_EQ(popUp("Folder")->actions()[4]->isEnabled(), c.renameEnabled) << c.what;  // Delete
        }
        // The menu is hidden before the next case; otherwise the visibility checks of the next
        // case would still see it.
        popUp(c.band)->hide();
    }
    EXPECT_EQ(popUp("Project")->actions()[0]->text(), QStringLiteral("New Publish..."));
}

TEST_F(ProjectsPaneTest, CtrlCCopiesTheGUIDOfAProjectAndNothingOfAFolderAndShowsTheCopyDialogEachTime)
{
    click(nodeOf(alpha));
    QTest::keyClick(view().Tree, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(script.clipboard, alpha->get_GUID());
    // The clipboard holds 38 characters: 32 hex digits, 4 hyphens and 2 braces.
    EXPECT_EQ(script.clipboard.size(), 38u);
    click(node(sub->get_UniqueID()));
    QTest::keyClick(view().Tree, Qt::Key_C, Qt::ControlModifier);
    // Copying from a folder empties the clipboard rather than leaving the project's GUID in it.
    EXPECT_TRUE(script.clipboard.empty());
    // The copy dialog appears for both presses, even the one that copied nothing.
    EXPECT_EQ(modals(script), (std::vector<std::u16string>{u"CopyIDFrm", u"CopyIDFrm"}));
}

TEST_F(ProjectsPaneTest, ClicksSelectTheProjectAndDoubleClicksOpenTheVolumesStringWindow)
{
    VocaryStd::Tool* copy = main->bar().band(QStringLiteral("MainTool"))->tool(QStringLiteral("CopyID"));
    click(node(sub->get_UniqueID()));
    // With a folder selected, CopyID on the main window's band is disabled; selecting a project
    // enables it.
    EXPECT_FALSE(copy->enabled());
    click(nodeOf(alpha));
    // A plain click passes the project on to the main window as its selection.
    EXPECT_EQ(main->selection(), Ref<com::Object>(alpha));
    EXPECT_TRUE(copy->enabled());

    // A double-click on a volume node opens that volume's string window as the only MDI child.
    QTest::mouseDClick(view().Tree->viewport(), Qt::LeftButton, {}, at(volumeNode()));
    ASSERT_EQ(main->mdiArea()->subWindowList().size(), 1);
    auto* strings = qobject_cast<VocaryStd::VolumeStringFrm*>(main->mdiArea()->subWindowList()[0]->widget());
    ASSERT_TRUE(strings);
    EXPECT_EQ(strings->get_Volume(), forms);
    // "Edit" brings the same window forward.
    click(volumeNode(), Qt::RightButton);
    popUp("Volume")->hide();
    command("Volume", "Edit");
    // "Edit" on the same volume keeps the count at one and opens no second window.
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
}

TEST_F(ProjectsPaneTest, NewFolderAddsAFolderAndOpensItsLabel)
{
    click(node(sub->get_UniqueID()), Qt::RightButton);
    popUp("Folder")->hide();
    // NewFolder adds the folder under the right-clicked folder and opens its label editor with
    // "New Folder" in it.
    command("Folder", "NewFolder");
    QLineEdit* editor = openEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), QStringLiteral("New Folder"));
    // typeInto selects all first, so "Europe" replaces the default text; Return then commits the
    // edit.
    typeInto(editor, QStringLiteral("Europe"));
    QTest::keyClick(editor, Qt::Key_Return);
    // settle lets the event loop finish the edit before the tree and the folder are read.
    settle();
    // Items are counted from 1: the new folder is the first item of "Clients", and it is the
    // pane's selection.
    ASSERT_EQ(sub->get_Item(com::Variant(int32_t(1)))->get_UniqueID(),
              com::cast<SetFolder>(view().get_SelectedItem())->get_UniqueID());
    EXPECT_EQ(com::cast<SetFolder>(view().get_SelectedItem())->get_Name(), u"Europe");
    EXPECT_EQ(view().Tree->SelectedNode()->Text(), u"Europe");
    EXPECT_EQ(view().Tree->SelectedNode()->ParentNode(), node(sub->get_UniqueID()));
}

TEST_F(ProjectsPaneTest, NewProjectLandsInTheChosenFolderSelectedAndACancelMakesNothing)
{
    const int32_t before = com::make<VocarySrv::VocarySrvHelper>()->get_SystemProjects()->get_Count();
    click(node(sub->get_UniqueID()), Qt::RightButton);
    popUp("Folder")->hide();
    // The handler cancels the dialog. The project count and the empty folder below show that
    // nothing was stored.
    script.modalHandlers.push_back([](QDialog& d) { QTest::mouseClick(shown<VocaryStd::NewProjFrm>(d).btnCancel, Qt::LeftButton); });
    command("Folder", "NewProject");
    EXPECT_EQ(com::make<VocarySrv::VocarySrvHelper>()->get_SystemProjects()->get_Count(), before);
    EXPECT_TRUE(sub->snapshot().empty());

    std::u16string guid;
    script.modalHandlers.push_back([&](QDialog& d) {
        auto& dialog = shown<VocaryStd::NewProjFrm>(d);
        typeInto(dialog.Info->txtName, QStringLiteral("Beta"));
        // The GUID is read from the dialog before OK is clicked, because it is the only way to
        // find the new project afterwards.
        guid = dialog.Info->get_GUID();
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    });
    command("Folder", "NewProject");
    auto beta = com::make<VocarySrv::VocarySrvHelper>()->get_SystemProjects()->get_Item(com::Variant(guid));
    ASSERT_TRUE(beta);
    EXPECT_EQ(beta->get_Name(), u"Beta");
    // rowOf queries the database, so this proves the project was stored, not just shown in the
    // tree.
    EXPECT_TRUE(rowOf(beta));
    EXPECT_EQ(nodeOf(beta)->ParentNode(), node(sub->get_UniqueID()));
    EXPECT_EQ(view().get_SelectedItem(), Ref<com::Object>(beta));
}

TEST_F(ProjectsPaneTest, DeleteAsksForProjectsAndPackagesOnlyAndNoKeepsThem)
{
    auto inside = makeProject(u"Inside");
    // "Inside" is moved into "Clients" through the SetItem tagged on its tree item. The folder
    // delete at the end then has a project inside it.
    ASSERT_TRUE(view().Tree->Item(inside->get_GUID())->Tag.toObjectOf<VocarySrv::SetItem>()->MoveTo(sub));

    click(nodeOf(alpha), Qt::RightButton);
    popUp("Project")->hide();
    // The script answers the confirmation box with No, so Alpha must stay in both the database and
    // the tree.
    script.msgBoxAnswers = {qtp::mb::No};
    command("Project", "Delete");
    EXPECT_TRUE(rowOf(alpha));
    EXPECT_TRUE(nodeOf(alpha));
    ASSERT_EQ(script.records.size(), 1u);
    EXPECT_EQ(script.records[0].text, u"Confirm delete?");  // the English text of the key "Comfirm delete?"
    EXPECT_EQ(script.records[0].title, u"Question");
    // DefaultButton2 makes No the default answer of the question.
    EXPECT_EQ(script.records[0].buttons, qtp::mb::YesNo | qtp::mb::Question | qtp::mb::DefaultButton2);

    click(node(web->get_GUID()), Qt::RightButton);
    popUp("Publish")->hide();
    script.msgBoxAnswers = {qtp::mb::Yes};
    command("Publish", "Delete");
    // Deleting a package removes it from the database, the tree and Alpha's collection.
    EXPECT_FALSE(rowOf(web));
    EXPECT_FALSE(node(web->get_GUID()));
    EXPECT_EQ(alpha->get_Packages()->get_Count(), 0);

    click(nodeOf(alpha), Qt::RightButton);
    popUp("Project")->hide();
    script.msgBoxAnswers = {qtp::mb::Yes};
    command("Project", "Delete");
    EXPECT_FALSE(rowOf(alpha));
    EXPECT_FALSE(nodeOf(alpha));

    // A folder goes without a question; its project comes back to the root.
    const size_t asked = messages(script).size();
    click(node(sub->get_UniqueID()), Qt::RightButton);
    popUp("Folder")->hide();
    command("Folder", "Delete");
    // No new message is recorded: a folder is deleted without asking.
    EXPECT_EQ(messages(script).size(), asked);
    EXPECT_FALSE(node(sub->get_UniqueID()));
    // The folder's project is not deleted; it moves up to the root.
    EXPECT_EQ(nodeOf(inside)->ParentNode(), rootNode());
}

TEST_F(ProjectsPaneTest, PropertyAndNewPublishOpenTheirDialogsWithTheSelectedObjects)
{
    click(nodeOf(alpha), Qt::RightButton);
    popUp("Project")->hide();
    Ref<Project> shownProject;
    // Each handler only reads the object its dialog was given and clicks nothing.
    script.modalHandlers.push_back([&](QDialog& d) { shownProject = dynamic_cast<VocaryStd::ProjectFrm&>(d).get_Project(); });
    command("Project", "Property");
    EXPECT_EQ(shownProject, alpha);

    Ref<Package> fresh;
    script.modalHandlers.push_back([&](QDialog& d) { fresh = dynamic_cast<VocaryStd::PackageFrm&>(d).get_Package(); });
    command("Project", "NewPublish");
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, web);
    // The new package already points at Alpha's collection, but the count of 1 below shows that it
    // joined that collection only in name.
    EXPECT_EQ(fresh->get_Packages(), alpha->get_Packages());
    EXPECT_FALSE(fresh->get_Valid());  // cancelled: nothing stored
    EXPECT_EQ(alpha->get_Packages()->get_Count(), 1);

    click(node(web->get_GUID()), Qt::RightButton);
    popUp("Publish")->hide();
    Ref<Package> edited;
    script.modalHandlers.push_back([&](QDialog& d) { edited = dynamic_cast<VocaryStd::PackageFrm&>(d).get_Package(); });
    command("Publish", "Property");
    EXPECT_EQ(edited, web);

    click(volumeNode(), Qt::RightButton);
    popUp("Volume")->hide();
    Ref<Volume> volume;
    script.modalHandlers.push_back([&](QDialog& d) { volume = dynamic_cast<VocaryStd::VolumeFrm&>(d).get_Volume(); });
    command("Volume", "Property");
    EXPECT_EQ(volume, forms);
    // The script records each modal dialog by name, in the order shown.
    EXPECT_EQ(modals(script),
              (std::vector<std::u16string>{u"ProjectFrm", u"PackageFrm", u"PackageFrm", u"VolumeFrm"}));
}

} // namespace
} // namespace projectstest
