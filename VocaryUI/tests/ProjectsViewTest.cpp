// ProjectsView on a shown form over a project database: the tree it builds and keeps in step with the
// projects and the folder tree, and the user's clicks, keys, label edits and drags with real mouse and key
// events.
#include "ControlTestSupport.h"

#include "VocarySrv/SetItem.h"
#include "VocarySrv/tests/ProjectFixture.h"
#include "VocaryUI/ProjectsView.h"

#include <QLineEdit>

namespace uitest {
namespace {

using projtest::makePackage;
using projtest::makeProject;
using projtest::makeVolume;
using VocarySrv::Project;
using VocarySrv::SetFolder;
using VocarySrv::SetItem;
using VocarySrv::Volume;
using VocaryUI::ProjectsView;
using VocaryUI::TreeNode;

// Forms is shared by Alpha and Beta, Menus belongs only to Alpha, and Alpha also has the Web
// package. root is the system projects folder that the view is bound to.
class ProjectsViewTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        locale::setSystemDefaultLangID(0x0409);
        forms = makeVolume(u"Forms", {kEnglish, kGerman});
        menus = makeVolume(u"Menus", {kEnglish, kGerman});
        alpha = makeProject(u"Alpha", {forms, menus});
        beta = makeProject(u"Beta", {forms});
        makePackage(alpha, u"Web", u"/tmp/Web[LangID].txt", {kEnglish});
        root = com::make<VocarySrv::VocarySrvHelper>()->get_SystemProjectsFolder();
    }

    // The view is bound to root and loaded before the late-event sink is connected, so building
    // the tree never reaches log.
    void make()
    {
        view = place<ProjectsView>(400, 400);
        view->putref_ProjectsFolder(root);
        view->Load();
        logged = logLateEvents(*view, log);
    }
    // A sub-folder of the root, announced to the tree.
    com::Ref<SetFolder> addFolder(const std::u16string& name, const com::Ref<SetFolder>& parent)
    {
        auto folder = com::make<SetFolder>();
        folder->put_Name(name);
        // Add must report success, or the folder never reaches the tree.
        EXPECT_TRUE(parent->Add(folder));
        return folder;
    }
    // The project's entry in the folder tree, found from root by the project's GUID.
    com::Ref<SetItem> itemOf(const com::Ref<Project>& prj) const
    {
        return com::cast<SetItem>(root->find(prj->get_GUID()));
    }

    // Keys in this tree are the GUID for projects and packages, the UniqueID for folders, and
    // volumeKey for volumes.
    TreeNode* node(const std::u16string& key) const { return view->Tree->Find(key); }
    static TreeNode* childOf(const TreeNode* parent, int i) { return static_cast<TreeNode*>(parent->child(i)); }
    // The key of the picture a node shows.
    std::u16string imageOf(const TreeNode* n) const
    {
        // The node's icon is compared by cache key with each Img16 picture. An empty result means
        // no known picture matched.
        for (const char16_t* key : {u"Folder", u"Volume", u"Project", u"Publisher"})
            if (n->icon(0).cacheKey() == view->Img16.Icon(key).cacheKey())
                return key;
        return {};
    }
    TreeNode* projectNode(const com::Ref<Project>& prj) const { return node(prj->get_GUID()); }
    // Project GUID, "_", then volume GUID, so one volume under two projects gets two distinct
    // keys.
    std::u16string volumeKey(const com::Ref<Project>& prj, const com::Ref<Volume>& vol) const
    {
        return prj->get_GUID() + u"_" + vol->get_GUID();
    }
    // The keys of a node's children in order.
    static std::vector<std::u16string> childKeys(const TreeNode* parent)
    {
        std::vector<std::u16string> keys;
        for (int i = 0; i < parent->childCount(); ++i)
            keys.push_back(childOf(parent, i)->Key());
        return keys;
    }
    QWidget* viewport() const { return view->Tree->viewport(); }
    QPoint at(TreeNode* n) const
    {
        // Scrolling first keeps the node's rectangle inside the viewport before its centre is used
        // as a click point.
        view->Tree->scrollToItem(n);
        return view->Tree->visualItemRect(n).center();
    }
    // The tests rely on this point of the 400×400 view lying below every row.
    QPoint emptySpace() const { return {200, 380}; }
    // A real press, move and release on the viewport, so the tree's own drag handling runs.
    void drag(TreeNode* from, TreeNode* to)
    {
        QTest::mousePress(viewport(), Qt::LeftButton, {}, at(from));
        QTest::mouseMove(viewport(), at(to));
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at(to));
    }
    // The open label editor (closed ones linger until the event loop deletes them).
    QLineEdit* openEditor() const
    {
        for (QLineEdit* editor : viewport()->findChildren<QLineEdit*>())
            if (editor->isVisible())
                return editor;
        return nullptr;
    }
    // Select-all makes the typed text replace the label, and Return commits the edit.
    void editLabel(const QString& typed)
    {
        view->StartLabelEdit();
        QLineEdit* editor = openEditor();
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();  // the editor hands its text over from the event loop
    }

    ProjectDatabase database;
    com::Ref<Volume> forms, menus;
    com::Ref<Project> alpha, beta;
    com::Ref<SetFolder> root;
    ProjectsView* view = nullptr;
    EventLog log;
    com::ScopedConnection logged;
};

// The single top node carries the translated caption and root's UniqueID and starts expanded. A
// project reads "Name:GUID", carries its SetItem as tag, and lists its volumes in order, then its
// packages.
TEST_F(ProjectsViewTest, LoadShowsEveryProjectWithItsVolumesThenPackagesAndOneVolumeUnderTwoKeys)
{
    studioText("Projects", "Alle Projekte");
    make();
    auto* top = static_cast<TreeNode*>(view->Tree->topLevelItem(0));
    ASSERT_TRUE(top);
    EXPECT_EQ(view->Tree->topLevelItemCount(), 1);
    EXPECT_EQ(top->Text(), u"Alle Projekte");
    EXPECT_EQ(top->Key(), root->get_UniqueID());
    EXPECT_TRUE(top->isExpanded());
    EXPECT_EQ(childKeys(top), (std::vector<std::u16string>{alpha->get_GUID(), beta->get_GUID()}));

    TreeNode* a = projectNode(alpha);
    EXPECT_EQ(a->Text(), u"Alpha:" + alpha->get_GUID());
    EXPECT_EQ(imageOf(a), u"Project");
    EXPECT_EQ(a->Tag.obj(), com::Ref<com::Object>(itemOf(alpha)));
    // The project's packages are indexed from 1, so Item 1 is Web.
    const std::u16string web = alpha->get_Packages()->get_Item(com::Variant(int32_t(1)))->get_GUID();
    EXPECT_EQ(childKeys(a), (std::vector<std::u16string>{volumeKey(alpha, forms), volumeKey(alpha, menus), web}));
    EXPECT_EQ(node(web)->Text(), u"Web");
    EXPECT_EQ(imageOf(node(web)), u"Publisher");

    // The same volume under both projects, one node each.
    TreeNode* underAlpha = node(volumeKey(alpha, forms));
    TreeNode* underBeta = node(volumeKey(beta, forms));
    ASSERT_TRUE(underAlpha && underBeta);
    EXPECT_NE(underAlpha, underBeta);
    EXPECT_EQ(underBeta->ParentNode(), projectNode(beta));
    EXPECT_EQ(underBeta->Text(), u"Forms:" + forms->get_GUID());
    EXPECT_EQ(imageOf(underBeta), u"Volume");
    EXPECT_EQ(underBeta->Tag.obj(), com::Ref<com::Object>(forms));

    // A second Load finds the root's key taken.
    try {
        view->Load();
        ADD_FAILURE() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), 35602);
    }
}

// No package, volume, project or folder change raises a late event.
TEST_F(ProjectsViewTest, TheTreeFollowsProjectsVolumesPackagesAndFolders)
{
    make();
    // A new package comes last under its project, with its picture.
    auto pak = makePackage(beta, u"Desktop", u"/tmp/D[LangID].txt", {kGerman});
    TreeNode* b = projectNode(beta);
    // Forms plus the new package make two children.
    ASSERT_EQ(b->childCount(), 2);
    EXPECT_EQ(childOf(b, 1)->Key(), pak->get_GUID());
    EXPECT_EQ(imageOf(childOf(b, 1)), u"Publisher");
    EXPECT_EQ(childOf(b, 1)->Text(), u"Desktop");
    pak->put_Name(u"Desktop 2");
    EXPECT_EQ(node(pak->get_GUID())->Text(), u"Desktop 2");
    ASSERT_TRUE(pak->Delete());
    EXPECT_FALSE(node(pak->get_GUID()));

    // Volumes added to and taken from a project; a renamed volume shows its name under both projects.
    beta->get_Volumes()->Insert(menus);
    // After the package is deleted only Forms remains, so the inserted Menus lands at index 1.
    EXPECT_EQ(childOf(b, 1)->Key(), volumeKey(beta, menus));
    beta->get_Volumes()->Delete(forms);
    EXPECT_FALSE(node(volumeKey(beta, forms)));
    forms->put_Name(u"Dialogs");
    EXPECT_EQ(node(volumeKey(alpha, forms))->Text(), u"Dialogs:" + forms->get_GUID());

    // A renamed project, a new project (at the root), a renamed folder.
    alpha->put_Name(u"Alpha 2");
    EXPECT_EQ(projectNode(alpha)->Text(), u"Alpha 2:" + alpha->get_GUID());
    auto gamma = makeProject(u"Gamma");
    EXPECT_EQ(projectNode(gamma)->ParentNode(), view->Tree->topLevelItem(0));
    auto sub = addFolder(u"Sub", root);
    sub->put_Name(u"Renamed");
    EXPECT_EQ(node(sub->get_UniqueID())->Text(), u"Renamed");
    EXPECT_TRUE(log.lines.empty());
}

// On a project node the Click handler receives the SetItem tag, yet get_SelectedItem reports the
// project. A right click both selects and reports. A double click on the package yields no entry,
// and a right click on empty space clears the selection. The late counts match: two clicks, two
// double clicks, and one right click each on an object and on nothing.
TEST_F(ProjectsViewTest, ClicksAndRightClicksReportTheirObjects)
{
    make();
    EventLog objects;
    auto clicks = view->Click.connect([&](com::Ref<com::Object> o) {
        objects.add(com::cast<SetItem>(o) ? "Click item" : com::cast<Volume>(o) ? "Click volume" : "Click other");
    });
    auto rights = view->RMouse.connect([&](com::Ref<com::Object> o) {
        objects.add(!o ? "RMouse nothing" : com::cast<Project>(o) ? "RMouse project" : "RMouse other");
    });
    auto doubles = view->DblClick.connect([&](com::Ref<com::Object> o) {
        objects.add(com::cast<Project>(o) ? "DblClick project" : com::cast<Volume>(o) ? "DblClick volume" : "?");
    });
    const std::u16string web = alpha->get_Packages()->get_Item(com::Variant(int32_t(1)))->get_GUID();

    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(projectNode(alpha)));
    EXPECT_EQ(view->get_SelectedItem(), com::Ref<com::Object>(alpha));
    QTest::mouseClick(viewport(), Qt::RightButton, {}, at(projectNode(beta)));
    EXPECT_EQ(view->get_SelectedItem(), com::Ref<com::Object>(beta));
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(node(volumeKey(beta, forms))));
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at(node(volumeKey(beta, forms))));
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at(projectNode(beta)));
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at(node(web)));
    QTest::mouseClick(viewport(), Qt::RightButton, {}, emptySpace());
    EXPECT_FALSE(view->Tree->SelectedNode());
    EXPECT_FALSE(view->get_SelectedItem());

    EXPECT_EQ(objects.lines, (std::vector<std::string>{"Click item", "RMouse project", "Click volume",
                                                         "DblClick volume", "DblClick project", "RMouse nothing"}));
    // Late subscribers hear the same events under their dispatch ids; LMouse (3) is never raised.
    EXPECT_EQ(log.count("event 2 object"), 2u);
    EXPECT_EQ(log.count("event 4 object"), 1u);
    EXPECT_EQ(log.count("event 4 nothing"), 1u);
    EXPECT_EQ(log.count("event 1 object"), 2u);
}

// Delete on the root node removes nothing, so the tree keeps its 9 nodes: root, Sub, Inner, Alpha
// with Forms, Menus and Web, and Beta with Forms. Delete on Sub purges Sub and Inner, and Alpha
// returns to the top with its children rebuilt.
TEST_F(ProjectsViewTest, DeleteKeyPurgesASubFolderAndLeavesTheRoot)
{
    make();
    auto sub = addFolder(u"Sub", root);
    auto inner = addFolder(u"Inner", sub);
    ASSERT_TRUE(itemOf(alpha)->MoveTo(inner));
    EXPECT_EQ(projectNode(alpha)->ParentNode(), node(inner->get_UniqueID()));
    EXPECT_EQ(projectNode(alpha)->childCount(), 3);

    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(node(root->get_UniqueID())));
    QTest::keyClick(view->Tree, Qt::Key_Delete);
    EXPECT_TRUE(node(sub->get_UniqueID()));
    EXPECT_EQ(view->Tree->Count(), 9);

    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(node(sub->get_UniqueID())));
    QTest::keyClick(view->Tree, Qt::Key_Delete);
    EXPECT_FALSE(node(sub->get_UniqueID()));
    EXPECT_FALSE(node(inner->get_UniqueID()));
    EXPECT_EQ(projectNode(alpha)->ParentNode(), view->Tree->topLevelItem(0));
    EXPECT_EQ(projectNode(alpha)->childCount(), 3);  // volumes and package come back with it

    // Delete on a project node does nothing.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(projectNode(beta)));
    QTest::keyClick(view->Tree, Qt::Key_Delete);
    EXPECT_TRUE(projectNode(beta));
}

// Dropping a project on a volume, package or project node moves nothing, and each drag leaves the
// tree neither dragging nor highlighting. Only a folder target moves the item, and the node keeps
// its children.
TEST_F(ProjectsViewTest, DropsMoveOnlyOntoFolders)
{
    make();
    auto sub = addFolder(u"Sub", root);
    com::Ref<SetItem> alphaItem = itemOf(alpha);
    const std::u16string web = alpha->get_Packages()->get_Item(com::Variant(int32_t(1)))->get_GUID();
    for (const std::u16string& target : {volumeKey(beta, forms), web, beta->get_GUID()}) {
        drag(projectNode(alpha), node(target));
        EXPECT_EQ(alphaItem->get_Parent(), root) << com::toUtf8(target);
        EXPECT_EQ(projectNode(alpha)->ParentNode(), view->Tree->topLevelItem(0));
        EXPECT_FALSE(view->Tree->Dragging());
        EXPECT_FALSE(view->Tree->DropHighlight());
    }

    drag(projectNode(alpha), node(sub->get_UniqueID()));
    EXPECT_EQ(alphaItem->get_Parent(), sub);
    TreeNode* moved = projectNode(alpha);
    EXPECT_EQ(moved->ParentNode(), node(sub->get_UniqueID()));
    EXPECT_EQ(childKeys(moved), (std::vector<std::u16string>{volumeKey(alpha, forms), volumeKey(alpha, menus), web}));

    // A folder dragged into another folder takes its branch along; into itself it stays.
    auto other = addFolder(u"Other", root);
    // Dropping a folder on itself leaves it under root. Dropped on another folder, it moves and
    // takes its projects along.
    drag(node(sub->get_UniqueID()), node(sub->get_UniqueID()));
    EXPECT_EQ(sub->get_Parent(), root);
    drag(node(sub->get_UniqueID()), node(other->get_UniqueID()));
    EXPECT_EQ(sub->get_Parent(), other);
    EXPECT_EQ(node(sub->get_UniqueID())->ParentNode(), node(other->get_UniqueID()));
    EXPECT_EQ(projectNode(alpha)->ParentNode(), node(sub->get_UniqueID()));
    EXPECT_EQ(projectNode(alpha)->childCount(), 3);
}

// A folder's label is renamed to the typed text. A project's editor opens on the bare name
// "Alpha", not the shown "Alpha:GUID". Escape keeps the name, and Return renames the project while
// it stays valid.
TEST_F(ProjectsViewTest, LabelEditsRenameFoldersAndProjectsFromTheirBareNames)
{
    make();
    auto sub = addFolder(u"Sub", root);
    view->putref_SelectedItem(sub);
    editLabel(QStringLiteral("Clients"));
    EXPECT_EQ(sub->get_Name(), u"Clients");
    EXPECT_EQ(node(sub->get_UniqueID())->Text(), u"Clients");

    view->putref_SelectedItem(alpha);
    view->StartLabelEdit();
    QLineEdit* editor = openEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), QStringLiteral("Alpha"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(alpha->get_Name(), u"Alpha");
    editLabel(QStringLiteral("Omega"));
    EXPECT_EQ(alpha->get_Name(), u"Omega");
    EXPECT_TRUE(alpha->get_Valid());
}

// For the root node, neither StartLabelEdit nor F2 nor a second click opens an editor. The stored
// name stays as it was and the label keeps the translated text.
TEST_F(ProjectsViewTest, TheRootsLabelIsTheTranslatedTextAndCannotBeEdited)
{
    studioText("Projects", "Alle Projekte");
    make();
    const std::u16string stored = root->get_Name();
    view->putref_SelectedItem(root);
    view->StartLabelEdit();
    EXPECT_FALSE(openEditor());
    // Neither the edit key nor a slow second click opens it.
    TreeNode* top = node(root->get_UniqueID());
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(top));
    QTest::keyClick(view->Tree, Qt::Key_F2);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(top));
    QCoreApplication::processEvents();
    EXPECT_FALSE(openEditor());
    EXPECT_EQ(root->get_Name(), stored);
    EXPECT_EQ(top->Text(), u"Alle Projekte");
}

// The id 0x68030002 selects Beta and reads it back, while a volume put there is ignored. A folder
// that has no node throws 35601. The collection under 0x68030003 counts the same nodes as the
// tree, and looking it up by Beta's GUID gives the node whose Tag is Beta's SetItem.
TEST_F(ProjectsViewTest, SelectedItemSelectsFoldersAndProjectsAndRefusesObjectsWithoutNode)
{
    make();
    // By dispatch id, as the studio calls it.
    latePutRef(*view, 0x68030002, com::Variant(com::Ref<com::Object>(beta)));
    EXPECT_EQ(lateGet(*view, 0x68030002).obj(), com::Ref<com::Object>(beta));
    latePutRef(*view, 0x68030002, com::Variant(com::Ref<com::Object>(forms)));  // ignored
    EXPECT_EQ(view->get_SelectedItem(), com::Ref<com::Object>(beta));
    auto loose = com::make<SetFolder>();
    try {
        view->putref_SelectedItem(loose);
        ADD_FAILURE() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), 35601);
    }
    // The node collection, late: a project's node by its key carries the project's item.
    com::Ref<com::Object> nodes = lateGet(*view, 0x68030003).obj();
    ASSERT_TRUE(nodes);
    EXPECT_EQ(com::getProperty(*nodes, u"Count").toI4(), view->Tree->Count());
    com::Ref<com::Object> b = com::getProperty(*nodes, u"Item", {com::Variant(beta->get_GUID())}).obj();
    EXPECT_EQ(com::getProperty(*b, u"Tag").obj(), com::Ref<com::Object>(itemOf(beta)));
}

// Deleting a moved project removes both its node and its entry in Sub. A later purge of Sub
// therefore cannot return it to root, and no prompt is shown.
TEST_F(ProjectsViewTest, ADeletedProjectLeavesTheFolderTreeSoAPurgeDoesNotBringItBack)
{
    make();
    auto sub = addFolder(u"Sub", root);
    ASSERT_TRUE(itemOf(alpha)->MoveTo(sub));
    ASSERT_TRUE(alpha->Delete());
    EXPECT_FALSE(projectNode(alpha));
    EXPECT_FALSE(sub->find(alpha->get_GUID()));
    sub->Purge();
    EXPECT_FALSE(projectNode(alpha));
    EXPECT_FALSE(root->find(alpha->get_GUID()));
    EXPECT_TRUE(prompts.records.empty());
}

} // namespace
} // namespace uitest
