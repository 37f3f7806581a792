// VolumesView on a shown form over a database of its own: the tree it builds and keeps in step with the
// folder tree and the volumes, renaming in place, dragging with the mouse, the Delete key, the mouse events
// it reports, SelectedItem and the late-bound node collection.
#include "ControlTestSupport.h"
#include "TreeTestSupport.h"

#include "VocarySrv/SetItem.h"
#include "VocaryUI/VolumesView.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <QLineEdit>

namespace uitest {
namespace {

using com::Ref;
using VocarySrv::SetFolder;
using VocarySrv::SetItem;
using VocarySrv::Volume;
using VocaryUI::TreeNode;
using VocaryUI::VolumesView;

// Dispatch id that the late-bound calls in the last test use to fetch the node collection, which
// is then read through Count and Item.
constexpr int32_t kNodesDispid = 0x68030003;
// Dispatch id for SelectedItem in late-bound reads and writes. A read gives an object variant, and
// a write selects the node that shows the given object.
constexpr int32_t kSelectedItemDispid = 0x68030002;

// Each test stores its volumes, calls make(), and then changes folders and volumes. Volumes stored
// before make() reach the tree through Load, and those stored after it arrive through the view's
// volume events.
class VolumesViewTest : public ControlTest {
protected:
    ProjectDatabase database;
    VolumesView* view = nullptr;
    // A fresh folder for each fixture. The profile test replaces it before every make(), so each
    // pass loads into an empty folder tree.
    Ref<SetFolder> root = com::make<SetFolder>();
    // Collects the late-bound events the view raises, counted by text in the mouse test. The
    // volume test expects it to stay empty.
    EventLog log;
    // Holds the connection from logLateEvents so that events keep reaching the log for as long as
    // the fixture lives.
    com::ScopedConnection events;

    // Uses EXPECT_TRUE, not ASSERT_TRUE, because gtest's fatal assertions can only appear in
    // functions that return void.
    static Ref<Volume> storedVolume(const std::u16string& name)
    {
        auto vol = com::make<Volume>();
        vol->put_Name(name);
        EXPECT_TRUE(vol->Insert());
        return vol;
    }

    // The volumes folder must be set before Load, since Load builds the tree under it. Events are
    // logged only from after Load.
    void make()
    {
        view = place<VolumesView>(300, 320);
        view->putref_VolumesFolder(root);
        view->Load();
        events = logLateEvents(*view, log);
    }

    // MoveTo is tried only when Add returns false, so the expectation fails only when both refuse.
    static Ref<SetFolder> folder(const std::u16string& name, const Ref<SetFolder>& into)
    {
        auto f = com::make<SetFolder>();
        f->put_Name(name);
        EXPECT_TRUE(into->Add(f) || f->MoveTo(into));
        return f;
    }

    // The item of a volume wherever it sits.
    Ref<SetItem> itemOf(const Ref<Volume>& vol) const
    {
        // A volume's node is keyed by its GUID, whereas folders and the root are keyed by their
        // UniqueID. The node's tag holds the SetItem, not the Volume.
        return view->Tree->Item(vol->get_GUID())->Tag.toObjectOf<SetItem>();
    }

    // Gives the whole tree as nested text, for example "Volumes(A F(B))", with children in tree
    // order inside parentheses.
    std::string shape() const { return treetest::shape(view->Tree->FirstNode()); }

    TreeNode* node(const std::u16string& key) const { return view->Tree->Item(key); }
    // Scrolls first so that the node's rect lies inside the viewport and the returned centre can
    // be clicked.
    QPoint at(TreeNode* n) const
    {
        view->Tree->scrollToItem(n);
        return view->Tree->visualItemRect(n).center();
    }
    // A point four pixels above the bottom of the viewport, below the last row while the few nodes
    // of these tests leave room there.
    QPoint emptySpace() const { return {150, view->Tree->viewport()->height() - 4}; }
    QWidget* viewport() const { return view->Tree->viewport(); }
    QLineEdit* labelEditor() const { return treetest::labelEditor(view->Tree); }
    // Ends an edit with a key; the tree takes the committed text once the event loop turns.
    static void finishEdit(QLineEdit* editor, Qt::Key key)
    {
        QTest::keyClick(editor, key);
        QApplication::processEvents();
    }

    // Presses the left button on a node, moves, passes over a point and releases there.
    void drag(TreeNode* from, QPoint to)
    {
        // Moves a little before moving to the target. The drag test shows that Dragging is already
        // true after this first move.
        const QPoint start = at(from);
        QTest::mousePress(viewport(), Qt::LeftButton, {}, start);
        QTest::mouseMove(viewport(), start + QPoint(4, 4));
        QTest::mouseMove(viewport(), to);
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, to);
    }
};

TEST_F(VolumesViewTest, LoadPutsEveryVolumeUnderTheTranslatedRootAndFolderEventsArrangeThem)
{
    // Gives the root label a translation, so the root node shows "Bände" rather than the folder's
    // own name.
    studioText("Volumes", "Bände");
    Ref<Volume> a = storedVolume(u"A"), b = storedVolume(u"B"), c = storedVolume(u"C");
    make();

    TreeNode* top = view->Tree->FirstNode();
    // The root node is keyed by the folder's UniqueID and tagged with the folder itself.
    EXPECT_EQ(top->Key(), root->get_UniqueID());
    EXPECT_EQ(top->Tag.obj(), Ref<com::Object>(root));
    EXPECT_TRUE(top->isExpanded());
    EXPECT_EQ(shape(), "Bände(A B C)");
    TreeNode* first = node(a->get_GUID());
    // A volume's node shows its name and GUID joined by a colon.
    EXPECT_EQ(first->Text(), u"A:" + a->get_GUID());
    auto item = first->Tag.toObjectOf<SetItem>();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->get_UniqueID(), a->get_GUID());
    EXPECT_EQ(item->get_Tag().obj(), Ref<com::Object>(a));
    // The item created for a volume at Load sits directly in the root folder.
    EXPECT_EQ(item->get_Parent(), root);

    // A profile's folders and moves come as folder events; a folder comes with its content.
    Ref<SetFolder> f = folder(u"F", root);
    ASSERT_TRUE(itemOf(b)->MoveTo(f));
    auto g = com::make<SetFolder>();
    g->put_Name(u"G");
    auto h = com::make<SetFolder>();
    h->put_Name(u"H");
    ASSERT_TRUE(g->Add(h));
    ASSERT_TRUE(root->Add(g));
    ASSERT_TRUE(itemOf(c)->MoveTo(h));
    f->put_Name(u"F2");
    root->put_Name(u"Renamed root");  // the root keeps its translated label
    EXPECT_EQ(shape(), "Bände(A F2(B) G(H(C)))");
    // H came inside G when G was added, and the tree nests its node under G's node.
    EXPECT_EQ(node(h->get_UniqueID())->ParentNode(), node(g->get_UniqueID()));

    // A second Load fails at the root's key.
    try {
        view->Load();
        ADD_FAILURE() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), 35602);
    }
}

TEST_F(VolumesViewTest, VolumeEventsAddReformatAndRemoveNodesWhereverTheyAre)
{
    Ref<Volume> a = storedVolume(u"A");
    make();
    Ref<Volume> b = storedVolume(u"B");  // announced by the system volumes
    EXPECT_EQ(shape(), "Volumes(A B)");
    // A volume announced after Load gets its item in the root.
    EXPECT_EQ(itemOf(b)->get_Parent(), root);

    a->put_Name(u"A2");
    // Renaming the volume reformats its node in place.
    EXPECT_EQ(node(a->get_GUID())->Text(), u"A2:" + a->get_GUID());

    Ref<SetFolder> f = folder(u"F", root);
    Ref<SetItem> moved = itemOf(b);
    ASSERT_TRUE(moved->MoveTo(f));
    EXPECT_EQ(shape(), "Volumes(A2 F(B))");
    ASSERT_TRUE(b->Delete());
    EXPECT_EQ(shape(), "Volumes(A2 F)");
    // Find, not Item, is used here to check that the node is gone.
    EXPECT_FALSE(view->Tree->Find(b->get_GUID()));
    EXPECT_FALSE(moved->get_Parent());  // no stale item stays in the folder
    EXPECT_FALSE(f->get_Item(com::Variant(b->get_GUID())));
    // Volume events raise no late-bound event.
    EXPECT_TRUE(log.lines.empty());
}

// A volume's node follows its item through a move: it arrives without the drop highlight it had, and shows
// the volume as it is on arrival, also when the volume was renamed while its item moved.
TEST_F(VolumesViewTest, AMovedVolumeShowsAsItIsAfterTheMove)
{
    Ref<Volume> a = storedVolume(u"A");
    make();
    Ref<SetFolder> f = folder(u"F", root);
    Ref<SetItem> item = itemOf(a);
    view->Tree->SetDropHighlight(node(a->get_GUID()));
    // Renames the volume while the move is under way, when the root announces the item's DELETE.
    // The node must still show the new name after it arrives.
    com::ScopedConnection rename = root->Changed.connect([&](const Ref<com::Object>& obj, std::u16string method) {
        if (obj == Ref<com::Object>(item) && method == u"DELETE")
            a->put_Name(u"A2");
    });

    ASSERT_TRUE(item->MoveTo(f));
    EXPECT_EQ(shape(), "Volumes(F(A2))");
    TreeNode* moved = node(a->get_GUID());
    EXPECT_EQ(moved->ParentNode(), node(f->get_UniqueID()));
    EXPECT_EQ(moved->Text(), u"A2:" + a->get_GUID());
    EXPECT_EQ(moved->Tag.obj(), Ref<com::Object>(item));
    EXPECT_EQ(view->Tree->DropHighlight(), nullptr);
    // The default brush means the drop highlight's background colour was not carried over.
    EXPECT_EQ(moved->background(0), QBrush());
}

// A folder profile moves volume after volume. The tree ends where the folder tree does whatever is selected
// while the profile loads, the selection stays on a node that the tree holds, and the rows on screen follow:
// with every folder open, each node sits below the one before it in the tree's order and is hit at its row.
TEST_F(VolumesViewTest, AProfileLoadLeavesTheTreeAndItsRowsWhereTheFolderTreeIs)
{
    std::map<std::string, Ref<Volume>> volumes;
    for (const char16_t* name : {u"A", u"B", u"C", u"D", u"E"})
        volumes[com::toUtf8(name)] = storedVolume(name);
    const auto key = [&](const char* name) { return com::toUtf8(volumes.at(name)->get_GUID()); };
    QTemporaryDir dir;
    const std::string profile = (std::filesystem::path(dir.path().toStdString()) / "Volumes.cfg").string();
    // Puts B, then folder G holding D, then A into F, and C into H. E is not mentioned, so it
    // stays in the root ahead of the folders.
    std::ofstream(profile) << "<SetFolder Name=\"Volumes\"><Folder Name=\"F\"><Item Key=\"" << key("B")
                           << "\"/><Folder Name=\"G\"><Item Key=\"" << key("D") << "\"/></Folder><Item Key=\""
                           << key("A") << "\"/></Folder><Folder Name=\"H\"><Item Key=\"" << key("C")
                           << "\"/></Folder></SetFolder>";

    // The four passes select nothing, the root, E (which the profile leaves in place), and B
    // (which it moves).
    for (const std::string selected : {"", "Volumes", "E", "B"}) {
        SCOPED_TRACE("selected: " + selected);
        // A fresh root and view for each pass, so every profile load starts from a flat tree of
        // five volumes.
        root = com::make<SetFolder>();
        make();
        TreeNode* chosen = nullptr;
        if (selected == "Volumes")
            chosen = view->Tree->FirstNode();
        else if (!selected.empty())
            chosen = node(volumes.at(selected)->get_GUID());
        view->Tree->Select(chosen);

        root->Load(com::fromUtf8(profile));
        EXPECT_EQ(shape(), "Volumes(E F(B G(D) A) H(C))");
        TreeNode* now = view->Tree->SelectedNode();
        // B's node goes with its move, so the test only requires that the selection is a node the
        // tree still holds under its key.
        if (selected == "B") {
            EXPECT_TRUE(now && view->Tree->Find(now->Key()) == now);
        } else {
            EXPECT_EQ(now, chosen);
        }

        std::vector<TreeNode*> order;
        // NodeAt counts from 1 in tree order and returns null past the end. Expanding each node as
        // it is reached opens every folder before its children are visited.
        for (int i = 1; TreeNode* n = view->Tree->NodeAt(i); ++i) {
            n->setExpanded(true);
            order.push_back(n);
        }
        // 9 is the root, five volumes and three folders, F, G and H.
        ASSERT_EQ(order.size(), 9u);
        for (size_t i = 0; i < order.size(); ++i) {
            if (i > 0) {
                // With every folder open, the visual order must match the tree's order.
                EXPECT_EQ(view->Tree->itemBelow(order[i - 1]), order[i]) << order[i]->text(0).toStdString();
            }
            EXPECT_EQ(view->Tree->HitTest(at(order[i])), order[i]) << order[i]->text(0).toStdString();
        }
    }
}

TEST_F(VolumesViewTest, RenamingAVolumeStartsFromItsNameAndShowsItBareUntilTheNextUpdate)
{
    Ref<Volume> a = storedVolume(u"Alpha");
    make();
    // SelectedItem accepts the volume itself, and the view selects the node that shows it.
    view->putref_SelectedItem(a);
    view->StartLabelEdit();
    QLineEdit* editor = labelEditor();
    ASSERT_TRUE(editor);
    // The editor starts from the bare name, not from "Alpha:" followed by the GUID.
    EXPECT_EQ(editor->text(), QStringLiteral("Alpha"));
    editor->selectAll();
    QTest::keyClicks(editor, "Beta");
    finishEdit(editor, Qt::Key_Return);

    EXPECT_EQ(a->get_Name(), u"Beta");
    // After a commit the node shows the bare name until the volume announces its next change.
    EXPECT_EQ(node(a->get_GUID())->Text(), u"Beta");
    a->put_Description(u"changed");  // the next announced change formats the node again
    EXPECT_EQ(node(a->get_GUID())->Text(), u"Beta:" + a->get_GUID());
}

TEST_F(VolumesViewTest, RenamingAFolderSetsItsNameAndACancelledEditChangesNothing)
{
    make();
    Ref<SetFolder> f = folder(u"Old", root);
    // The Escape pass runs first, so the commit pass also starts from "Old".
    for (bool commit : {false, true}) {
        view->putref_SelectedItem(f);
        view->StartLabelEdit();
        QLineEdit* editor = labelEditor();
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, "New");
        finishEdit(editor, commit ? Qt::Key_Return : Qt::Key_Escape);
        EXPECT_EQ(f->get_Name(), commit ? u"New" : u"Old");
        EXPECT_EQ(node(f->get_UniqueID())->Text(), commit ? u"New" : u"Old");
    }
}

TEST_F(VolumesViewTest, DraggingMovesOnlyWhatTheFolderTreeAccepts)
{
    Ref<Volume> a = storedVolume(u"A"), b = storedVolume(u"B");
    make();
    Ref<SetFolder> f = folder(u"F", root);
    Ref<SetFolder> g = folder(u"G", f);
    ASSERT_TRUE(itemOf(b)->MoveTo(g));
    const std::string before = "Volumes(A F(G(B)))";
    ASSERT_EQ(shape(), before);

    struct Case {
        const char* what;
        std::u16string from;
        // A function because at() scrolls and measures only when it is called, at drag time.
        std::function<QPoint()> to;
    };
    const std::u16string rootKey = root->get_UniqueID(), fKey = f->get_UniqueID(), gKey = g->get_UniqueID();
    // In each case the folder tree refuses the move, so the shape must not change.
    const Case refused[] = {
        {"a folder into its own sub-folder", fKey, [&] { return at(node(gKey)); }},
        {"a volume onto its own folder", b->get_GUID(), [&] { return at(node(gKey)); }},
        {"the root onto a folder", rootKey, [&] { return at(node(fKey)); }},
        {"a volume onto a volume", a->get_GUID(), [&] { return at(node(b->get_GUID())); }},
        {"a volume onto empty space", a->get_GUID(), [&] { return emptySpace(); }},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        drag(node(c.from), c.to());
        EXPECT_EQ(shape(), before);
        EXPECT_FALSE(view->Tree->DropHighlight());
        // A refused drop must still end the drag and clear the highlight.
        EXPECT_FALSE(view->Tree->Dragging());
    }

    // While the drag passes over a node, that node is the drop target.
    const QPoint start = at(node(a->get_GUID()));
    QTest::mousePress(viewport(), Qt::LeftButton, {}, start);
    QTest::mouseMove(viewport(), start + QPoint(4, 4));
    EXPECT_TRUE(view->Tree->Dragging());
    QTest::mouseMove(viewport(), at(node(gKey)));
    EXPECT_EQ(view->Tree->DropHighlight(), node(gKey));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at(node(gKey)));
    // A dropped on G is appended after B.
    EXPECT_EQ(shape(), "Volumes(F(G(B A)))");
    EXPECT_FALSE(view->Tree->DropHighlight());

    // Dropping a folder on the root moves it to the root's end, after F.
    drag(node(gKey), at(node(rootKey)));
    EXPECT_EQ(shape(), "Volumes(F G(B A))");
}

TEST_F(VolumesViewTest, DeleteKeyPurgesAFolderAndLeavesTheRootAndVolumesAlone)
{
    Ref<Volume> a = storedVolume(u"A"), b = storedVolume(u"B");
    make();
    Ref<SetFolder> f = folder(u"F", root);
    Ref<SetFolder> g = folder(u"G", f);
    ASSERT_TRUE(itemOf(a)->MoveTo(f));
    ASSERT_TRUE(itemOf(b)->MoveTo(g));
    const std::string before = "Volumes(F(G(B) A))";
    ASSERT_EQ(shape(), before);

    // Pressing Delete on the root or on a volume leaves the tree as it was.
    for (const std::u16string& key : {root->get_UniqueID(), a->get_GUID()}) {
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(node(key)));
        QTest::keyClick(view->Tree, Qt::Key_Delete);
        EXPECT_EQ(shape(), before);
    }
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(node(f->get_UniqueID())));
    QTest::keyClick(view->Tree, Qt::Key_Delete);
    // Purging F removes F and G. Their volumes go back to the root, B before A.
    EXPECT_EQ(shape(), "Volumes(B A)");
    EXPECT_EQ(itemOf(a)->get_Parent(), root);
    EXPECT_EQ(itemOf(b)->get_Parent(), root);
}

TEST_F(VolumesViewTest, MouseEventsReportTheVolumeTheFolderOrNothing)
{
    Ref<Volume> a = storedVolume(u"A");
    make();
    Ref<SetFolder> f = folder(u"F", root);
    std::vector<Ref<com::Object>> seen;
    // All three signals push into one vector, so seen keeps the order across signals.
    auto clicks = view->Click.connect([&](Ref<com::Object> o) { seen.push_back(o); });
    auto rights = view->RMouse.connect([&](Ref<com::Object> o) { seen.push_back(o); });
    auto doubles = view->DblClick.connect([&](Ref<com::Object> o) { seen.push_back(o); });

    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(node(a->get_GUID())));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], Ref<com::Object>(itemOf(a)));  // Click hands over the node's tag
    // SelectedItem gives the volume, not the item that Click handed over.
    EXPECT_EQ(view->get_SelectedItem(), Ref<com::Object>(a));

    seen.clear();
    QTest::mouseClick(viewport(), Qt::RightButton, {}, at(node(f->get_UniqueID())));
    QTest::mouseClick(viewport(), Qt::RightButton, {}, at(node(a->get_GUID())));
    // A right click on empty space reports null and clears the selection, as the next two checks
    // show.
    QTest::mouseClick(viewport(), Qt::RightButton, {}, emptySpace());
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], Ref<com::Object>(f));
    EXPECT_EQ(seen[1], Ref<com::Object>(a));
    EXPECT_FALSE(seen[2]);
    EXPECT_FALSE(view->get_SelectedItem());
    EXPECT_FALSE(view->Tree->SelectedNode());

    seen.clear();
    log.clear();
    for (const std::u16string& key : {f->get_UniqueID(), a->get_GUID()}) {
        const QPoint p = at(node(key));
        QCursor::setPos(viewport()->mapToGlobal(p));
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(viewport(), Qt::LeftButton, {}, p);
    }
    // The folder raises no DblClick; the volume's node raises one with the volume (Click gives items).
    EXPECT_EQ(std::count(seen.begin(), seen.end(), Ref<com::Object>(a)), 1);
    // The single logged late event counted here comes from the volume's node.
    EXPECT_EQ(log.count("event 1 object"), 1u);
}

TEST_F(VolumesViewTest, SelectedItemAndTheNodeCollectionLate)
{
    Ref<Volume> a = storedVolume(u"A");
    make();
    Ref<SetFolder> f = folder(u"F", root);
    ASSERT_TRUE(itemOf(a)->MoveTo(f));
    EXPECT_TRUE(lateGet(*view, kSelectedItemDispid).isObject());
    // With nothing selected, the read is an object variant holding null.
    EXPECT_FALSE(lateGet(*view, kSelectedItemDispid).obj());

    latePutRef(*view, kSelectedItemDispid, com::Variant(a));
    // The volume's node is found although its item now sits inside F.
    EXPECT_EQ(view->Tree->SelectedNode(), node(a->get_GUID()));
    latePutRef(*view, kSelectedItemDispid, com::Variant(f));
    EXPECT_EQ(lateGet(*view, kSelectedItemDispid).obj(), Ref<com::Object>(f));
    latePutRef(*view, kSelectedItemDispid, com::Variant(languageSet({kGerman})));  // neither: nothing
    EXPECT_EQ(view->Tree->SelectedNode(), node(f->get_UniqueID()));
    auto stranger = com::make<Volume>();
    stranger->put_Name(u"not in the tree");
    // A volume that has no node in the tree raises an error instead of clearing the selection.
    try {
        latePutRef(*view, kSelectedItemDispid, com::Variant(stranger));
        ADD_FAILURE() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), 35601);
    }

    Ref<com::Object> nodes = lateGet(*view, kNodesDispid).toObject();
    ASSERT_TRUE(nodes);
    // 3 is the root, F and A.
    EXPECT_EQ(com::getProperty(*nodes, u"Count").toI4(), 3);
    Ref<com::Object> folderNode = com::getProperty(*nodes, u"Item", {com::Variant(f->get_UniqueID())}).toObject();
    EXPECT_EQ(com::getProperty(*folderNode, u"Tag").obj(), Ref<com::Object>(f));
    EXPECT_EQ(com::getProperty(*folderNode, u"Text").toString(), u"F");
    EXPECT_EQ(com::getProperty(*folderNode, u"Children").toI4(), 1);
    // Item also takes a number, counted from 1 in tree order, so 3 is A under F.
    Ref<com::Object> last = com::getProperty(*nodes, u"Item", {com::Variant(int32_t(3))}).toObject();
    EXPECT_EQ(com::getProperty(*last, u"Key").toString(), a->get_GUID());
    EXPECT_EQ(com::getProperty(*last, u"Tag").obj(), Ref<com::Object>(itemOf(a)));

    // A node object whose node has gone reports it.
    f->Purge();
    try {
        com::getProperty(*folderNode, u"Text");
        ADD_FAILURE() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), 35601);
    }
}

} // namespace
} // namespace uitest
