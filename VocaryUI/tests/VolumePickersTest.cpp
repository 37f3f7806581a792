// VolumeCombo and VolumeCheckList: entries and rows from their volumes and folder tree, ticks cascading
// through the tree into the selection, double clicks, following changes of stored volumes, and the
// members reached by dispatch id only.
#include "ControlTestSupport.h"

#include "VocarySrv/SetFolder.h"
#include "VocarySrv/SetItem.h"
#include "VocarySrv/Volume.h"
#include "VocarySrv/Volumes.h"
#include "VocaryUI/VolumeCheckList.h"
#include "VocaryUI/VolumeCombo.h"

#include <QHeaderView>

namespace uitest {
namespace {

using VocarySrv::SetFolder;
using VocarySrv::SetItem;
using VocarySrv::Volume;
using VocarySrv::Volumes;
using VocaryUI::ListItem;
using VocaryUI::VolumeCheckList;
using VocaryUI::VolumeCombo;

// Builds a volume with only a name and never stores it, so it raises no database events; tests
// that need those use storedVolume instead.
com::Ref<Volume> volume(const char16_t* name)
{
    auto vol = com::make<Volume>();
    vol->put_Name(name);
    return vol;
}

// Stores the volume at once so that collections following the database see it arrive; needs a
// ProjectDatabase alive in the test, and a failed Insert is reported without stopping the test.
com::Ref<Volume> storedVolume(const char16_t* name)
{
    com::Ref<Volume> vol = volume(name);
    EXPECT_TRUE(vol->Insert());
    return vol;
}

// ---- VolumeCombo ----

class VolumeComboTest : public ControlTest {
protected:
    VolumeCombo* combo = nullptr;
    EventLog log;
    // Holds the SelectVolume connection made in make, so the handler can log for as long as the
    // fixture lives.
    com::ScopedConnection picks;

    void make(const com::Ref<Volumes>& volumes)
    {
        combo = place<VolumeCombo>(250, 80);
        combo->putref_Volumes(volumes);
        // A null volume logs "SelectVolume nothing", so a cleared pick can be told apart from a
        // real one in log.lines.
        picks = combo->SelectVolume.connect([this](com::Ref<Volume> v) {
            log.add(v ? "SelectVolume " + utf8(v->get_Name()) : "SelectVolume nothing");
        });
    }
    // Finds the entry by the volume's UniqueID; a volume that has no entry gives -1, which the
    // delete test relies on.
    int entryOf(const com::Ref<Volume>& vol) { return combo->Combo->Find(vol->get_UniqueID()); }
};

// The entries keep insertion order, so Beta sits at index 1, and nothing is current until a pick.
// Setting a null selection raises no SelectVolume. A volume outside the collection is refused with
// error 35601.
TEST_F(VolumeComboTest, ListsTheCollectionAndReportsPicks)
{
    auto volumes = com::make<Volumes>();
    volumes->Insert(volume(u"Alpha"));
    volumes->Insert(volume(u"Beta"));
    make(volumes);
    ASSERT_EQ(combo->Combo->count(), 2);
    EXPECT_EQ(combo->Combo->itemText(1), "Beta");
    EXPECT_FALSE(combo->Combo->itemIcon(1).isNull());
    EXPECT_EQ(combo->Combo->currentIndex(), -1);

    chooseInPopup(combo->Combo, 1);
    EXPECT_EQ(log.lines, std::vector<std::string>{"SelectVolume Beta"});

    log.clear();
    combo->putref_SelectedVolume(nullptr);
    EXPECT_EQ(combo->get_SelectedVolume(), nullptr);
    EXPECT_TRUE(log.lines.empty());
    try {
        combo->putref_SelectedVolume(volume(u"Elsewhere"));
        ADD_FAILURE() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), 35601);
    }
}

// The system collection is live: a volume stored after make shows up as the last entry, and a
// rename changes that entry's text. Deleting the selected volume removes its entry, clears the
// current index to -1 and reports "SelectVolume nothing" once.
TEST_F(VolumeComboTest, FollowsInsertsUpdatesAndDeletesOfItsCollection)
{
    ProjectDatabase database;
    com::Ref<Volumes> system = com::make<VocarySrv::VocarySrvHelper>()->get_SystemVolumes();
    make(system);
    com::Ref<Volume> vol = storedVolume(u"Fresh");
    ASSERT_GE(entryOf(vol), 0);
    EXPECT_EQ(entryOf(vol), combo->Combo->count() - 1);
    vol->put_Name(u"Renamed");
    EXPECT_EQ(combo->Combo->itemText(entryOf(vol)), "Renamed");

    combo->putref_SelectedVolume(vol);
    log.clear();
    ASSERT_TRUE(vol->Delete());
    EXPECT_EQ(entryOf(vol), -1);
    EXPECT_EQ(combo->Combo->currentIndex(), -1);
    EXPECT_EQ(log.lines, std::vector<std::string>{"SelectVolume nothing"});
}

// make gets an empty collection, so the one holding Only reaches the combo through its dispatch id
// alone.
TEST_F(VolumeComboTest, TheStudioDrivesItByDispatchIdOnly)
{
    auto volumes = com::make<Volumes>();
    com::Ref<Volume> only = volume(u"Only");
    volumes->Insert(only);
    make(com::make<Volumes>());
    EventLog late;
    com::ScopedConnection sink = logLateEvents(*combo, late);
    latePutRef(*combo, 0x68030002, com::Variant(volumes));
    // Each id reads back exactly what was put through it.
    EXPECT_EQ(lateGet(*combo, 0x68030002).obj(), com::Ref<com::Object>(volumes));
    latePut(*combo, 0x68030001, false);
    EXPECT_FALSE(lateGet(*combo, 0x68030001).toBool());
    latePutRef(*combo, 0x68030000, com::Variant(only));
    EXPECT_EQ(lateGet(*combo, 0x68030000).obj(), com::Ref<com::Object>(only));
    // Of the three puts, only the one carrying Only raises a late event, and it is logged once
    // with an object argument.
    EXPECT_EQ(late.lines, std::vector<std::string>{"event 1 object"});
    lateCall(*combo, 0x60030003);
    // After the call at that id, no entry is current.
    EXPECT_EQ(combo->Combo->currentIndex(), -1);
}

// ---- VolumeCheckList ----

// A tree: root holding volume A and folder F, which holds volumes B and C. Each item's id is its volume's
// GUID, as the studio makes them.
struct VolumeTree {
    // Every item is first added to root and only then moved into F, so root holds F ahead of A.
    // That order is why F's rows come before A's.
    VolumeTree()
    {
        root->put_Name(u"Volumes");
        folder->put_Name(u"F");
        root->Add(folder);
        for (const auto& [vol, item] : {std::pair{a, itemA}, std::pair{b, itemB}, std::pair{c, itemC}}) {
            // The item's UniqueID is set to the volume's GUID, which is the key that row() and
            // folder->get_Item look rows and items up by.
            item->put_UniqueID(vol->get_GUID());
            item->putref_Tag(vol);
            root->Add(item);
        }
        itemB->MoveTo(folder);
        itemC->MoveTo(folder);
    }
    com::Ref<SetFolder> root = com::make<SetFolder>();
    com::Ref<SetFolder> folder = com::make<SetFolder>();
    // None of these volumes is stored here; tests that need database events insert them
    // themselves.
    com::Ref<Volume> a = volume(u"A"), b = volume(u"B"), c = volume(u"C");
    com::Ref<SetItem> itemA = com::make<SetItem>(), itemB = com::make<SetItem>(), itemC = com::make<SetItem>();
};

class VolumeCheckListTest : public ControlTest {
protected:
    VolumeCheckList* list = nullptr;
    EventLog log;
    com::ScopedConnection changes, doubles;

    // Change and DblClick are connected before the folder and the selection are set. Any event
    // raised while loading therefore reaches log, which the tests then check is empty.
    void make(const com::Ref<SetFolder>& root, const com::Ref<Volumes>& selection)
    {
        list = place<VolumeCheckList>(300, 300);
        changes = list->Change.connect([this] { log.add("Change"); });
        doubles = list->DblClick.connect([this](com::Ref<Volume> v) { log.add("DblClick " + utf8(v->get_Name())); });
        list->putref_VolumesFolder(root);
        list->putref_Volumes(selection);
    }
    // A volume's row is found by the volume's GUID, and a folder's row by the folder's UniqueID.
    ListItem* row(const com::Ref<Volume>& vol) { return list->List->Find(vol->get_GUID()); }
    ListItem* row(const com::Ref<SetFolder>& f) { return list->List->Find(f->get_UniqueID()); }
    // Names come in the order of the collection's snapshot, which is insertion order in these
    // tests.
    std::vector<std::string> selected(const com::Ref<Volumes>& selection)
    {
        std::vector<std::string> names;
        for (const auto& v : selection->snapshot())
            names.push_back(utf8(v->get_Name()));
        return names;
    }
};

// An empty folder still yields one row, the root. Its label goes through studioText, so "Volumes"
// shows as "Bände".
TEST_F(VolumeCheckListTest, AnEmptyTreeShowsOnlyTheTranslatedRoot)
{
    studioText("Volumes", "Bände");
    make(com::make<SetFolder>(), com::make<Volumes>());
    ASSERT_EQ(list->List->Count(), 1);
    EXPECT_EQ(list->List->Row(1)->Text(), u"Bände");
    EXPECT_TRUE(log.lines.empty());
}

// The rows run depth first: Volumes (indent 0), F (1), B and C (2), then A (1). A volume's row
// reads "name:GUID". A selected volume that has no row stays in the selection untouched, and
// loading raises no Change.
TEST_F(VolumeCheckListTest, RowsFollowTheTreeDepthFirstWithIndentsAndTheSelectionTicked)
{
    VolumeTree tree;
    auto selection = com::make<Volumes>();
    selection->Insert(tree.b);
    selection->Insert(volume(u"Outside"));  // in no row of the tree
    make(tree.root, selection);

    std::vector<std::u16string> texts;
    std::vector<int> indents;
    for (int i = 1; i <= list->List->Count(); ++i) {
        texts.push_back(list->List->Row(i)->Text());
        indents.push_back(KelbListView::ItemIndent(list->List->Row(i)));
    }
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"Volumes", u"F", u"B:" + tree.b->get_GUID(),
                                                  u"C:" + tree.c->get_GUID(), u"A:" + tree.a->get_GUID()}));
    EXPECT_EQ(indents, (std::vector<int>{0, 1, 2, 2, 1}));
    EXPECT_TRUE(row(tree.b)->Checked());
    EXPECT_FALSE(row(tree.c)->Checked());
    EXPECT_EQ(selected(selection), (std::vector<std::string>{"B", "Outside"}));
    EXPECT_TRUE(log.lines.empty());
}

// One click on F ticks B and C and puts both into the selection, yet raises Change only once.
// Unticking F takes both out again. Ticking A also sets itemA's own Checked flag.
TEST_F(VolumeCheckListTest, AFolderTickCascadesIntoRowsAndSelectionAndBack)
{
    VolumeTree tree;
    auto selection = com::make<Volumes>();
    make(tree.root, selection);

    clickCheckBox(list->List, row(tree.folder));
    EXPECT_TRUE(row(tree.folder)->Checked());
    EXPECT_TRUE(row(tree.b)->Checked());
    EXPECT_TRUE(row(tree.c)->Checked());
    EXPECT_FALSE(row(tree.a)->Checked());
    EXPECT_EQ(selected(selection), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(log.count("Change"), 1u);

    clickCheckBox(list->List, row(tree.folder));
    EXPECT_FALSE(row(tree.b)->Checked());
    EXPECT_FALSE(row(tree.c)->Checked());
    EXPECT_TRUE(selected(selection).empty());

    clickCheckBox(list->List, row(tree.a));
    EXPECT_EQ(selected(selection), std::vector<std::string>{"A"});
    EXPECT_TRUE(tree.itemA->get_Checked());
}

// The row starts unticked because the selection is empty, although itemB is already checked.
// Ticking it then adds nothing to the selection and leaves C alone, but Change still fires once.
TEST_F(VolumeCheckListTest, TickingARowWhoseObjectIsCheckedAlreadyChangesNothingElse)
{
    VolumeTree tree;
    tree.itemB->put_Checked(true);
    auto selection = com::make<Volumes>();
    make(tree.root, selection);
    ASSERT_FALSE(row(tree.b)->Checked());

    clickCheckBox(list->List, row(tree.b));
    EXPECT_TRUE(selected(selection).empty());
    EXPECT_FALSE(row(tree.c)->Checked());
    EXPECT_EQ(log.count("Change"), 1u);
}

// A double click on a folder row reports nothing; one on a volume row reports that volume.
TEST_F(VolumeCheckListTest, DoubleClickReportsVolumesOnly)
{
    VolumeTree tree;
    make(tree.root, com::make<Volumes>());
    doubleClickAt(list->List, textOf(list->List, row(tree.folder)));
    EXPECT_TRUE(log.lines.empty());
    doubleClickAt(list->List, textOf(list->List, row(tree.c)));
    EXPECT_EQ(log.lines, std::vector<std::string>{"DblClick C"});
}

// Only B is stored, so only B follows the database. A rename changes its row text, and deleting it
// drops its row: five rows become four.
TEST_F(VolumeCheckListTest, ARenamedOrDeletedStoredVolumeNeverShowsStale)
{
    ProjectDatabase database;
    VolumeTree tree;
    ASSERT_TRUE(tree.b->Insert());
    make(tree.root, com::make<Volumes>());
    tree.b->put_Name(u"Bee");
    EXPECT_EQ(row(tree.b)->Text(), u"Bee:" + tree.b->get_GUID());
    ASSERT_TRUE(tree.b->Delete());
    EXPECT_EQ(row(tree.b), nullptr);
    EXPECT_EQ(list->List->Count(), 4);
}

// A ticked volume that is deleted leaves the caller's selection with its row, and a later tick on its
// folder brings it back into neither.
TEST_F(VolumeCheckListTest, ADeletedVolumeLeavesTheSelectionWithItsRow)
{
    ProjectDatabase database;
    VolumeTree tree;
    for (const auto& vol : {tree.a, tree.b, tree.c})
        ASSERT_TRUE(vol->Insert());
    auto selection = com::make<Volumes>();
    selection->Insert(tree.a);
    selection->Insert(tree.b);
    make(tree.root, selection);
    ASSERT_TRUE(row(tree.b)->Checked());

    // The delete removes B's row, takes B out of the caller's selection and takes B's item out of
    // F.
    ASSERT_TRUE(tree.b->Delete());
    EXPECT_EQ(row(tree.b), nullptr);
    EXPECT_EQ(selected(selection), std::vector<std::string>{"A"});
    EXPECT_EQ(tree.folder->get_Item(com::Variant(tree.b->get_GUID())), nullptr);

    // F now holds only C, so ticking it adds C alone: the selection becomes A, C, with one Change.
    clickCheckBox(list->List, row(tree.folder));
    EXPECT_TRUE(row(tree.c)->Checked());
    EXPECT_EQ(selected(selection), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(log.count("Change"), 1u);

    // Deleting an unticked volume leaves the selection as it is.
    clickCheckBox(list->List, row(tree.folder));
    // C was unticked by the second F click, so deleting it leaves the selection as A. Only root, F
    // and A remain: three rows.
    ASSERT_TRUE(tree.c->Delete());
    EXPECT_EQ(selected(selection), std::vector<std::string>{"A"});
    EXPECT_EQ(list->List->Count(), 3);
}

TEST_F(VolumeCheckListTest, ReadingPropertiesFlattensTheHeader)
{
    make(com::make<SetFolder>(), com::make<Volumes>());
    com::ByteStream saved;
    list->Save(saved);
    // Rewinding lets Load read what Save just wrote.
    saved.rewind();
    // Load is reached through the com::Control reference.
    static_cast<com::Control&>(*list).Load(saved);
    EXPECT_FALSE(list->List->header()->sectionsClickable());
}

TEST_F(VolumeCheckListTest, TheStudioDrivesItByDispatchIdOnly)
{
    VolumeTree tree;
    auto selection = com::make<Volumes>();
    selection->Insert(tree.a);
    list = place<VolumeCheckList>(300, 300);
    EventLog late;
    com::ScopedConnection sink = logLateEvents(*list, late);
    // With only the folder set, no rows exist yet.
    latePutRef(*list, 0x68030001, com::Variant(tree.root));
    EXPECT_EQ(list->List->Count(), 0);  // the folder alone loads nothing
    latePutRef(*list, 0x68030000, com::Variant(selection));
    EXPECT_EQ(lateGet(*list, 0x68030001).obj(), com::Ref<com::Object>(tree.root));
    EXPECT_EQ(lateGet(*list, 0x68030000).obj(), com::Ref<com::Object>(selection));
    // Once the selection arrives through its id, A's row is there and ticked.
    EXPECT_TRUE(row(tree.a)->Checked());
    lateCall(*list, 0x60030002);
    // After the call, all five rows of the tree are present.
    EXPECT_EQ(list->List->Count(), 5);
    clickCheckBox(list->List, row(tree.c));
    doubleClickAt(list->List, textOf(list->List, row(tree.c)));
    // The tick is logged as event 1 with no argument, and the double click as event 2 carrying the
    // volume.
    EXPECT_EQ(late.lines, (std::vector<std::string>{"event 1", "event 2 object"}));
}

} // namespace
} // namespace uitest
