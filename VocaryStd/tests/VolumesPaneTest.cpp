// The volumes pane inside the studio: its pop-up menus, its commands on folders and volumes, Ctrl+C, the
// selection it hands on, and a round trip through the studio and a second studio started on the same folder.
#include "StudioTestSupport.h"
#include "VocaryUI/tests/TreeTestSupport.h"

#include "VocaryStd/MainFrm.h"
#include "VocaryStd/NewVolFrm.h"
#include "VocaryStd/Studio.h"
#include "VocaryStd/VolumesFrm.h"
#include "VocaryStd/VolumeStringFrm.h"
#include "VocarySrv/SetItem.h"
#include "VocarySrv/VocarySrvHelper.h"
#include "VocaryUI/VolumeEdit.h"
#include "VocaryUI/VolumesView.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <fstream>

namespace {

using com::Ref;
using VocarySrv::SetFolder;
using VocarySrv::SetItem;
using VocarySrv::Volume;
using VocaryUI::TreeNode;

class VolumesPaneTest : public studiotest::StudioTest {
protected:
    void SetUp() override
    {
        StudioTest::SetUp();
        // The configuration is written in SetUp, so it exists before any open() starts the studio;
        // it sets ShowTipFrm to FALSE.
        writeFile("/VocaryStd.cfg", "<Configure><Startup><ShowTipFrm>FALSE</ShowTipFrm></Startup></Configure>");
    }
    void TearDown() override
    {
        // The studio is destroyed before the base TearDown runs its own cleanup.
        main.reset();
        StudioTest::TearDown();
    }

    // Opens the studio with the volumes pane as the front tab.
    void open()
    {
        main = openStudio();
        ASSERT_TRUE(main);
        VocaryStd::Band* workSpace = main->bar().band(QStringLiteral("WorkSpace"));
        // The Volumes child band is made the WorkSpace band's current child. settle lets the event
        // loop turn before the tree's visibility is checked.
        workSpace->setCurrentChild(workSpace->childBand(QStringLiteral("Volumes")));
        settle();
        ASSERT_TRUE(tree()->isVisible());
    }

    VocaryStd::VolumesFrm& pane() const { return *main->volumesFrm(); }
    VocaryUI::TreeView* tree() const { return pane().View->Tree; }
    QWidget* viewport() const { return tree()->viewport(); }
    QLineEdit* labelEditor() const { return treetest::labelEditor(tree()); }
    // Ends an edit with Return; the tree takes the committed text once the event loop turns.
    static void commitEdit(QLineEdit* editor)
    {
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
    }
    Ref<SetFolder> root() const { return com::make<VocarySrv::VocarySrvHelper>()->get_SystemVolumesFolder(); }
    // Volumes are keyed by their GUID and folders by their UniqueID, as every lookup below uses
    // them.
    TreeNode* node(const std::u16string& key) const { return tree()->Item(key); }
    QPoint at(TreeNode* n) const
    {
        // Scrolling first keeps the rectangle's centre inside the viewport, so clicks at that
        // point reach the node.
        tree()->scrollToItem(n);
        return tree()->visualItemRect(n).center();
    }
    // The point is 100 pixels in and 4 above the viewport's bottom, below the few rows these tests
    // create. The tests treat it as empty space.
    QPoint emptySpace() const { return {100, viewport()->height() - 4}; }
    QMenu* menuOf(const char* band) const { return pane().bar().band(QString::fromLatin1(band))->menu(); }
    VocaryStd::Tool* toolOf(const char* band, const char* tool) const
    {
        return pane().bar().band(QString::fromLatin1(band))->tool(QString::fromLatin1(tool));
    }
    void leftClick(TreeNode* n) { QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(n)); }
    void rightClick(QPoint p) { studiotest::rightClick(viewport(), p); }

    static Ref<Volume> storedVolume(const std::u16string& name)
    {
        auto vol = com::make<Volume>();
        vol->put_Name(name);
        EXPECT_TRUE(vol->Insert());
        return vol;
    }
    Ref<SetFolder> folder(const std::u16string& name, const Ref<SetFolder>& into)
    {
        auto f = com::make<SetFolder>();
        f->put_Name(name);
        EXPECT_TRUE(into->Add(f));
        return f;
    }
    Ref<Volume> selectedVolume() const { return com::cast<Volume>(pane().View->get_SelectedItem()); }
    Ref<SetItem> itemOf(const Ref<Volume>& vol) const
    {
        // The node's Tag carries the SetItem that places the volume in the folder tree.
        return node(vol->get_GUID())->Tag.toObjectOf<SetItem>();
    }

    std::unique_ptr<VocaryStd::MainFrm> main;
};

using treetest::shape;

TEST_F(VolumesPaneTest, RightClicksOfferTheMenuOfWhatIsUnderTheMouse)
{
    open();
    Ref<Volume> a = storedVolume(u"A");
    Ref<SetFolder> f = folder(u"F", root());
    // shape writes a node's text followed by its children in brackets: "Volumes(A F)" is the root
    // holding A and F.
    ASSERT_EQ(shape(tree()->FirstNode()), "Volumes(A F)");

    struct Case {
        const char* what;
        std::function<QPoint()> where;
        const char* band;
        bool renameEnabled;
    };
    // renameEnabled is read only when the case's band is "Folder". The root offers Rename and
    // Delete disabled, and any other folder enabled.
    const Case cases[] = {
        {"the root", [&] { return at(tree()->FirstNode()); }, "Folder", false},
        {"a folder", [&] { return at(node(f->get_UniqueID())); }, "Folder", true},
        {"a volume", [&] { return at(node(a->get_GUID())); }, "Volume", true},
        {"empty space", [&] { return emptySpace(); }, "Blank", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rightClick(c.where());
        // Exactly one of the three menus may be visible, the one for what lies under the mouse.
        for (const char* band : {"Folder", "Volume", "Blank"})
            EXPECT_EQ(menuOf(band)->isVisible(), std::string(band) == c.band) << band;
        if (std::string(c.band) == "Folder") {
            EXPECT_EQ(toolOf("Folder", "Rename")->enabled(), c.renameEnabled);
            EXPECT_EQ(toolOf("Folder", "Delete")->enabled(), c.renameEnabled);
        }
        EXPECT_TRUE(toolOf(c.band, "Attachable")->checked());  // the pane sits in the work space
        // The menu is hidden before the next right-click, so each case starts with none open.
        menuOf(c.band)->hide();
    }
    // A right-click on empty space clears the tree's selection.
    EXPECT_FALSE(tree()->SelectedNode());  // the last click hit empty space
}

TEST_F(VolumesPaneTest, NewFolderOpensItsLabelAndDeletingAFolderNeverAsks)
{
    open();
    Ref<Volume> a = storedVolume(u"A");
    Ref<SetFolder> f = folder(u"F", root());
    // A is moved into F so that deleting F later shows where its volume goes.
    ASSERT_TRUE(itemOf(a)->MoveTo(f));

    leftClick(node(f->get_UniqueID()));
    // NewFolder creates the folder under the selected F, selects it and opens its label for
    // editing.
    toolOf("Folder", "NewFolder")->click();
    TreeNode* made = tree()->SelectedNode();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->ParentNode(), node(f->get_UniqueID()));
    EXPECT_EQ(made->Text(), u"New Folder");
    QLineEdit* editor = labelEditor();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible());
    QTest::keyClicks(editor, "Drafts");
    commitEdit(editor);
    // The typed text replaced "New Folder", and the new folder sorts after A inside F.
    EXPECT_EQ(shape(tree()->FirstNode()), "Volumes(F(A Drafts))");

    leftClick(node(f->get_UniqueID()));
    toolOf("Folder", "Delete")->click();
    // Deleting F removes it and its "Drafts" folder, while A comes back to the root. The next line
    // shows no question was asked.
    EXPECT_EQ(shape(tree()->FirstNode()), "Volumes(A)");
    EXPECT_TRUE(script.records.empty());
}

TEST_F(VolumesPaneTest, DeletingAVolumeAsksAndNoKeepsIt)
{
    open();
    Ref<Volume> a = storedVolume(u"A");
    // Each Delete consumes one queued answer: No first, which keeps the volume, then Yes, which
    // deletes it.
    for (int answer : {qtp::mb::No, qtp::mb::Yes}) {
        script.msgBoxAnswers.push_back(answer);
        leftClick(node(a->get_GUID()));
        toolOf("Volume", "Delete")->click();
    }
    ASSERT_EQ(studiotest::messages(script), (std::vector<std::u16string>{u"Confirm delete?", u"Confirm delete?"}));
    EXPECT_EQ(script.records[0].title, u"Question");
    // The question offers Yes and No with the second button, No, as the default.
    EXPECT_EQ(script.records[0].buttons, qtp::mb::YesNo | qtp::mb::Question | qtp::mb::DefaultButton2);
    EXPECT_FALSE(a->get_Valid());
    EXPECT_EQ(shape(tree()->FirstNode()), "Volumes");
}

TEST_F(VolumesPaneTest, NewVolumeFromAFolderCancelledAddsNothingAndAppliedLandsThereSelected)
{
    open();
    Ref<SetFolder> f = folder(u"F", root());
    for (bool apply : {false, true}) {
        // The handler runs when the modal NewVolFrm opens. In the apply pass, Apply stores the
        // volume before Cancel closes the dialog, and the volume stays.
        script.modalHandlers.push_back([apply](QDialog& dialog) {
            auto& newVolume = dynamic_cast<VocaryStd::NewVolFrm&>(dialog);
            newVolume.show();
            QTest::keyClicks(newVolume.Info->txtName, "Made here");
            if (apply)
                QTest::mouseClick(newVolume.btnApply, Qt::LeftButton);
            QTest::mouseClick(newVolume.btnCancel, Qt::LeftButton);
        });
        rightClick(at(node(f->get_UniqueID())));
        // The right-click makes F the folder the command works on. The menu is hidden before the
        // tool is clicked directly.
        menuOf("Folder")->hide();
        toolOf("Folder", "NewVolume")->click();
        EXPECT_EQ(shape(tree()->FirstNode()), apply ? "Volumes(F(Made here))" : "Volumes(F)");
    }
    EXPECT_EQ(studiotest::modals(script), (std::vector<std::u16string>{u"NewVolFrm", u"NewVolFrm"}));
    auto selected = selectedVolume();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->get_Name(), u"Made here");
    EXPECT_TRUE(selected->get_Valid());
}

TEST_F(VolumesPaneTest, CtrlCCopiesTheSelectedVolumesGuidAndDoesNothingForAFolder)
{
    open();
    Ref<Volume> a = storedVolume(u"A");
    script.clipboard = u"before";
    // The first pass selects the root folder; the second right-clicks empty space. Neither Ctrl+C
    // nor CopyID changes the clipboard or opens a window.
    for (TreeNode* n : {tree()->FirstNode(), static_cast<TreeNode*>(nullptr)}) {
        if (n)
            leftClick(n);
        else
            rightClick(emptySpace());
        QTest::keyClick(tree(), Qt::Key_C, Qt::ControlModifier);
        toolOf("Volume", "CopyID")->click();
    }
    EXPECT_EQ(script.clipboard, u"before");
    EXPECT_TRUE(studiotest::modals(script).empty());

    leftClick(node(a->get_GUID()));
    QTest::keyClick(tree(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(script.clipboard, a->get_GUID());
    // Copying a volume's GUID also opens the CopyIDFrm window.
    EXPECT_EQ(studiotest::modals(script), std::vector<std::u16string>{u"CopyIDFrm"});
}

TEST_F(VolumesPaneTest, ClicksSelectOpenStringsAndShowProperties)
{
    open();
    Ref<Volume> a = storedVolume(u"A");
    Ref<SetFolder> f = folder(u"F", root());
    leftClick(node(a->get_GUID()));
    EXPECT_EQ(main->selection(), Ref<com::Object>(a));
    // Clicking a folder leaves the studio's selection on the last volume.
    leftClick(node(f->get_UniqueID()));  // a folder leaves the selection
    EXPECT_EQ(main->selection(), Ref<com::Object>(a));

    const QPoint p = at(node(a->get_GUID()));
    QCursor::setPos(viewport()->mapToGlobal(p));
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, p);
    // The double-click opens one strings window for A. Edit on the same volume afterwards does not
    // open a second.
    ASSERT_EQ(main->mdiArea()->subWindowList().size(), 1);
    auto* strings = qobject_cast<VocaryStd::VolumeStringFrm*>(main->mdiArea()->subWindowList()[0]->widget());
    ASSERT_TRUE(strings);
    EXPECT_EQ(strings->get_Volume(), a);
    toolOf("Volume", "Edit")->click();
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);

    toolOf("Volume", "Property")->click();
    // Property opens the volume dialog as a modal window.
    EXPECT_EQ(studiotest::modals(script), std::vector<std::u16string>{u"VolumeFrm"});
}

// A whole round trip: a new volume from a folder's menu, renamed in place, dragged into another folder,
// saved; a second studio started on the same folder shows the same tree.
TEST_F(VolumesPaneTest, RoundTripThroughASecondStudio)
{
    open();
    // A new studio shows the volumes left at the root before the profile's folders: so does this one.
    Ref<Volume> kept = storedVolume(u"Kept");
    Ref<SetFolder> source = folder(u"Source", root());
    Ref<SetFolder> target = folder(u"Target", root());

    // The handler types "Draft" and presses OK, so the new volume is stored and selected in
    // Source.
    script.modalHandlers.push_back([](QDialog& dialog) {
        auto& newVolume = dynamic_cast<VocaryStd::NewVolFrm&>(dialog);
        QTest::keyClicks(newVolume.Info->txtName, "Draft");
        QTest::mouseClick(newVolume.btnOK, Qt::LeftButton);
    });
    rightClick(at(node(source->get_UniqueID())));
    menuOf("Folder")->hide();
    toolOf("Folder", "NewVolume")->click();
    Ref<Volume> made = selectedVolume();
    ASSERT_TRUE(made);
    ASSERT_EQ(shape(tree()->FirstNode()), "Volumes(Kept Source(Draft) Target)");

    QTest::keyClick(tree(), Qt::Key_F2);  // the tree's own gesture: the volume menu has no Rename
    QLineEdit* editor = labelEditor();
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "Final");
    // Committing renames the tree label and the volume's name in memory; the row is written only
    // by the Update that follows.
    commitEdit(editor);
    ASSERT_TRUE(made->Update());  // a name reaches the database through the volume's Update

    const QPoint start = at(node(made->get_GUID()));
    // The press and a first short move start the drag on the volume. Releasing over Target drops
    // it into that folder.
    QTest::mousePress(viewport(), Qt::LeftButton, {}, start);
    QTest::mouseMove(viewport(), start + QPoint(4, 4));
    QTest::mouseMove(viewport(), at(node(target->get_UniqueID())));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at(node(target->get_UniqueID())));
    const std::string expected = "Volumes(Kept Source Target(Final))";
    ASSERT_EQ(shape(tree()->FirstNode()), expected);

    // After the tree is saved, the studio is destroyed and the instance lock released, so the
    // second process can start a studio on the same folder.
    main->RunTool(QStringLiteral("Save"));
    main.reset();
    VocaryStd::releaseInstanceLock();

    const std::string out = file("/tree.txt");
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The two variables give the child process the studio folder and the file to write its tree
    // into.
    env.insert(QStringLiteral("VOCARY_REOPEN_FOLDER"), QString::fromStdString(StudioTest::folder()));
    env.insert(QStringLiteral("VOCARY_REOPEN_TREE"), QString::fromStdString(out));
    second.setProcessEnvironment(env);
    // The same test binary is run again, filtered to the second-studio test alone.
    second.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=VolumesPaneTest.SecondStudioOfARoundTrip")});
    ASSERT_TRUE(second.waitForFinished(100000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardOutput().toStdString();
    std::ifstream reread(out);
    std::string tree;
    // Only the first line is read, the one shape line the second studio writes.
    std::getline(reread, tree);
    EXPECT_EQ(tree, expected);
}

// The second studio of the round trip: run by it alone, on its folder; otherwise it has nothing to do.
TEST_F(VolumesPaneTest, SecondStudioOfARoundTrip)
{
    const char* reopen = std::getenv("VOCARY_REOPEN_FOLDER");
    const char* out = std::getenv("VOCARY_REOPEN_TREE");
    // Without both variables the test is skipped, so a normal run of the suite does nothing here.
    if (!reopen || !out)
        GTEST_SKIP() << "runs inside the round trip";
    // The studio is pointed at the first studio's folder before open() starts it.
    VocaryStd::setStudioFolder(com::fromUtf8(reopen));
    open();
    // The reopened tree's shape is written as one line for the first process to compare.
    std::ofstream(out) << shape(tree()->FirstNode()) << "\n";
}

} // namespace
