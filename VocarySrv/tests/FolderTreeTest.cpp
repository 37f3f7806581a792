// Folder trees: what each operation changes and the exact announcements the roots make, and the profile
// files that keep an arrangement. Every test runs on a fresh thread, so the id counter starts clean.
#include "TestDatabase.h"

#include "VocarySrv/ServiceObject.h"
#include "VocarySrv/SetFolder.h"
#include "VocarySrv/SetItem.h"
#include "VocarySrv/UniqueID.h"
#include "VocarySrv/VocarySrvHelper.h"
#include "platform/com/Dispatch.h"
#include "platform/com/testing/ErrorOf.h"
#include "platform/fs/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace VocarySrv {
namespace {

using com::Ref;
using com::testing::errorOf;
using srvtest::onFreshThread;
using Events = std::vector<std::string>;

std::string narrow(const std::u16string& s)
{
    return com::toUtf8(s);
}

// What a node is called in the records: a folder by its name, an item by its id.
std::string labelOf(const Ref<com::Object>& obj)
{
    if (Ref<SetFolder> folder = com::cast<SetFolder>(obj))
        return narrow(folder->get_Name());
    if (Ref<SetItem> item = com::cast<SetItem>(obj))
        return narrow(item->get_UniqueID());
    return "?";
}

// Records what the folders it listens to announce, as "<listened folder>: <event> <node>". A folder that is
// not a root must never appear.
class Recorder {
public:
    void listen(const Ref<SetFolder>& folder, const std::string& as)
    {
        connections_.emplace_back(folder->Changed.connect([this, as](const Ref<com::Object>& obj, std::u16string m) {
            events.push_back(as + ": " + narrow(m) + " " + labelOf(obj));
        }));
        connections_.emplace_back(folder->Checked.connect(
            [this, as](const Ref<com::Object>& obj) { events.push_back(as + ": Checked " + labelOf(obj)); }));
        connections_.emplace_back(folder->Unchecked.connect(
            [this, as](const Ref<com::Object>& obj) { events.push_back(as + ": Unchecked " + labelOf(obj)); }));
    }

    Events events;

private:
    std::vector<com::ScopedConnection> connections_;
};

Ref<SetFolder> folderNamed(const std::u16string& name)
{
    Ref<SetFolder> folder = com::make<SetFolder>();
    folder->put_Name(name);
    return folder;
}

Ref<SetItem> itemWithId(const std::u16string& id)
{
    Ref<SetItem> item = com::make<SetItem>();
    item->put_UniqueID(id);
    return item;
}

// The arrangement below a folder, as "name[child child ...]" with items by id; an empty folder is its name.
std::string shapeOf(const Ref<SetFolder>& folder)
{
    if (folder->snapshot().empty())
        return narrow(folder->get_Name());
    std::string text = narrow(folder->get_Name()) + "[";
    bool first = true;
    for (const Ref<SetNode>& node : folder->snapshot()) {
        text += first ? "" : " ";
        first = false;
        Ref<SetFolder> sub = com::cast<SetFolder>(node);
        text += sub ? shapeOf(sub) : narrow(node->get_UniqueID());
    }
    return text + "]";
}

// Two trees: R holds the folder F (which holds G) and the items a and b; S holds the item s. Every folder
// has a recorder, so an announcement by a folder that is not a root shows up.
struct Trees {
    Trees()
    {
        EXPECT_TRUE(R->Add(F));
        EXPECT_TRUE(F->Add(G));
        EXPECT_TRUE(R->Add(a));
        EXPECT_TRUE(R->Add(b));
        EXPECT_TRUE(S->Add(s));
        recorder.listen(R, "R");
        recorder.listen(S, "S");
        recorder.listen(F, "F");
        recorder.listen(G, "G");
    }

    Ref<SetFolder> R = folderNamed(u"R");
    Ref<SetFolder> S = folderNamed(u"S");
    Ref<SetFolder> F = folderNamed(u"F");
    Ref<SetFolder> G = folderNamed(u"G");
    Ref<SetItem> a = itemWithId(u"a");
    Ref<SetItem> b = itemWithId(u"b");
    Ref<SetItem> s = itemWithId(u"s");
    Recorder recorder;
};

struct OperationCase {
    const char* name;
    std::function<void(Trees&)> arrange;  // before recording starts to matter
    std::function<bool(Trees&)> act;      // its result, true for operations without one
    bool result;
    Events events;
    const char* shapeOfR;                 // the arrangement of R afterwards
};

const OperationCase kOperations[] = {
    {"ItemIntoFolder", nullptr, [](Trees& t) { return t.a->MoveTo(t.F); }, true,
     {"R: DELETE a", "R: INSERT a"}, "R[F[G a] b]"},
    {"ItemIntoSubFolder", nullptr, [](Trees& t) { return t.a->MoveTo(t.G); }, true,
     {"R: DELETE a", "R: INSERT a"}, "R[F[G[a]] b]"},
    {"ItemToItsOwnFolder", nullptr, [](Trees& t) { return t.a->MoveTo(t.R); }, false, {}, "R[F[G] a b]"},
    {"ItemIntoAnotherTree", nullptr, [](Trees& t) { return t.a->MoveTo(t.S); }, true,
     {"R: DELETE a", "S: INSERT a"}, "R[F[G] b]"},
    {"ItemWhoseIdTheTargetHolds", [](Trees& t) { t.a->MoveTo(t.F); t.R->Add(itemWithId(u"A")); },
     [](Trees& t) { return t.a->MoveTo(t.R); }, false, {}, "R[F[G a] b A]"},
    {"FolderIntoItsOwnSubFolder", nullptr, [](Trees& t) { return t.F->MoveTo(t.G); }, false, {}, "R[F[G] a b]"},
    {"FolderIntoItself", nullptr, [](Trees& t) { return t.F->MoveTo(t.F); }, false, {}, "R[F[G] a b]"},
    {"FolderToItsOwnParent", nullptr, [](Trees& t) { return t.G->MoveTo(t.F); }, false, {}, "R[F[G] a b]"},
    {"RootIntoAFolder", nullptr, [](Trees& t) { return t.R->MoveTo(t.S); }, false, {}, "R[F[G] a b]"},
    {"RootIntoItsOwnFolder", nullptr, [](Trees& t) { return t.R->MoveTo(t.G); }, false, {}, "R[F[G] a b]"},
    {"SubFolderUpToRoot", nullptr, [](Trees& t) { return t.G->MoveTo(t.R); }, true,
     {"R: DELETE G", "R: INSERT G"}, "R[F a b G]"},
    // The sub-folder of a folder moved into another tree announces itself on that tree.
    {"FolderIntoAnotherTreeTakesItsSubtree", nullptr,
     [](Trees& t) {
         bool moved = t.F->MoveTo(t.S);
         t.G->put_Name(u"G2");
         return moved;
     },
     true, {"R: DELETE F", "S: INSERT F", "S: UPDATE G2"}, "R[a b]"},
    // A folder taken out becomes the root of its subtree, and its sub-folder's announcements go to it.
    {"FolderTakenOutRootsItsSubtree", nullptr,
     [](Trees& t) {
         t.R->Remove(t.F->get_UniqueID());
         t.G->put_Name(u"G2");
         t.G->put_Checked(true);
         return t.F->get_IsRoot() && !t.G->get_IsRoot();
     },
     true, {"R: DELETE F", "F: UPDATE G2", "F: Checked G2"}, "R[a b]"},
    {"RemoveIgnoresLetterCase", nullptr, [](Trees& t) { t.R->Remove(u"A"); return t.a->get_Parent() == nullptr; },
     true, {"R: DELETE a"}, "R[F[G] b]"},
    {"RemoveLooksAtDirectChildrenOnly", [](Trees& t) { t.a->MoveTo(t.F); },
     [](Trees& t) { t.R->Remove(u"a"); return true; }, true, {}, "R[F[G a] b]"},
    {"RenameAFolder", nullptr, [](Trees& t) { t.F->put_Name(u"F2"); return true; }, true, {"R: UPDATE F2"},
     "R[F2[G] a b]"},
    {"AddItemToAFolderThatIsNoRoot", nullptr, [](Trees& t) { return t.F->Add(itemWithId(u"c")); }, false, {},
     "R[F[G] a b]"},
    {"AddItemThatIsInATree", nullptr, [](Trees& t) { return t.R->Add(t.s); }, false, {}, "R[F[G] a b]"},
    {"AddFolderThatHasAParent", nullptr, [](Trees& t) { return t.S->Add(t.G); }, false, {}, "R[F[G] a b]"},
    {"AddIdInOtherLetterCase", nullptr, [](Trees& t) { return t.R->Add(itemWithId(u"A")); }, false, {},
     "R[F[G] a b]"},
    {"AddNeitherFolderNorItem", nullptr,
     [](Trees& t) { return t.R->Add(com::make<com::Enumerator>(com::Array{})); }, false, {}, "R[F[G] a b]"},
    {"AddTheRootIntoItsOwnFolder", nullptr, [](Trees& t) { return t.G->Add(t.R); }, false, {}, "R[F[G] a b]"},
    {"AddAFolderToItself", nullptr, [](Trees& t) { return t.S->Add(t.S); }, false, {}, "R[F[G] a b]"},
    {"AddAnItem", nullptr, [](Trees& t) { return t.R->Add(itemWithId(u"c")); }, true, {"R: INSERT c"},
     "R[F[G] a b c]"},
    {"AddAFolderAtAnyDepth", nullptr, [](Trees& t) { return t.G->Add(folderNamed(u"H")); }, true,
     {"R: INSERT H"}, "R[F[G[H]] a b]"},
    // Children announce their marks before the folder does.
    {"CheckCascadesChildrenFirst", [](Trees& t) { t.a->MoveTo(t.F); },
     [](Trees& t) { t.F->put_Checked(true); return t.a->get_Checked() && t.G->get_Checked(); }, true,
     {"R: Checked G", "R: Checked a", "R: Checked F"}, "R[F[G a] b]"},
    {"CheckTwiceAnnouncesOnce", [](Trees& t) { t.F->put_Checked(true); },
     [](Trees& t) { t.F->put_Checked(true); return true; }, true, {}, "R[F[G] a b]"},
    {"UncheckCascades", [](Trees& t) { t.a->MoveTo(t.G); t.F->put_Checked(true); },
     [](Trees& t) { t.F->put_Checked(false); return !t.a->get_Checked(); }, true,
     {"R: Unchecked a", "R: Unchecked G", "R: Unchecked F"}, "R[F[G[a]] b]"},
    {"CheckedItemAlreadyMarkedStaysQuiet", [](Trees& t) { t.a->MoveTo(t.G); t.a->put_Checked(true); },
     [](Trees& t) { t.F->put_Checked(true); return true; }, true, {"R: Checked G", "R: Checked F"},
     "R[F[G[a]] b]"},
    {"CheckObjectFindsItemsInSubFolders", [](Trees& t) { t.a->MoveTo(t.G); },
     [](Trees& t) { t.R->CheckObject(u"a"); return t.a->get_Checked() && !t.G->get_Checked(); }, true,
     {"R: Checked a"}, "R[F[G[a]] b]"},
    {"CheckObjectCountsLetterCase", nullptr, [](Trees& t) { t.R->CheckObject(u"A"); return !t.a->get_Checked(); },
     true, {}, "R[F[G] a b]"},
    // Items are checked by their id as it is now, wherever they moved, in whichever tree they are now.
    {"CheckObjectFindsAnItemByItsNewId", [](Trees& t) { t.a->MoveTo(t.G); t.a->put_UniqueID(u"z"); },
     [](Trees& t) { t.R->CheckObject(u"a"); t.F->CheckObject(u"z"); return t.a->get_Checked(); }, true,
     {"R: Checked z"}, "R[F[G[z]] b]"},
    {"CheckObjectLooksOnlyBelowItsFolder", nullptr,
     [](Trees& t) { t.F->CheckObject(u"a"); t.S->CheckObject(u"a"); return !t.a->get_Checked(); }, true, {},
     "R[F[G] a b]"},
    {"CheckObjectFollowsAFolderIntoAnotherTree", [](Trees& t) { t.a->MoveTo(t.G); t.F->MoveTo(t.S); },
     [](Trees& t) {
         t.R->CheckObject(u"a");
         t.S->CheckObject(u"a");
         return t.a->get_Checked();
     },
     true, {"S: Checked a"}, "R[b]"},
    // Two items of one id in one tree are both checked, in the order of the tree.
    {"CheckObjectMarksEveryItemOfTheIdInTreeOrder",
     [](Trees& t) {
         t.a->MoveTo(t.G);
         t.R->Add(itemWithId(u"a"));
     },
     [](Trees& t) {
         t.R->CheckObject(u"a");
         return t.a->get_Checked();
     },
     true, {"R: Checked a", "R: Checked a"}, "R[F[G[a]] b a]"},
    {"UncheckObjectLeavesFoldersAlone", [](Trees& t) { t.a->MoveTo(t.G); t.F->put_Checked(true); },
     [](Trees& t) { t.F->UncheckObject(u"a"); return t.F->get_Checked() && t.G->get_Checked(); }, true,
     {"R: Unchecked a"}, "R[F[G[a]] b]"},
    {"PurgeMovesItemsToTheRootAndDropsFolders", [](Trees& t) { t.b->MoveTo(t.G); t.a->MoveTo(t.F); },
     [](Trees& t) { t.F->Purge(); return t.F->get_IsRoot() && t.G->get_IsRoot(); }, true,
     {"R: DELETE b", "R: INSERT b", "R: DELETE G", "R: DELETE a", "R: INSERT a", "R: DELETE F"}, "R[b a]"},
    {"PurgeOnARootDoesNothing", nullptr, [](Trees& t) { t.R->Purge(); return true; }, true, {}, "R[F[G] a b]"},
    // An item that cannot join the root keeps its folder, rather than leaving the tree with it.
    {"PurgeKeepsAFolderWhoseItemCannotMove", [](Trees& t) { t.a->MoveTo(t.G); t.R->Add(itemWithId(u"A")); },
     [](Trees& t) { t.F->Purge(); return t.a->get_Parent() == t.G; }, true, {}, "R[F[G[a]] b A]"},
};

class FolderOperation : public ::testing::TestWithParam<OperationCase> {};

TEST_P(FolderOperation, ChangesTheTreeAndTheRootAnnouncesIt)
{
    const OperationCase& c = GetParam();
    onFreshThread([&] {
        Trees t;
        ASSERT_EQ(shapeOf(t.R), "R[F[G] a b]");
        if (c.arrange)
            c.arrange(t);
        t.recorder.events.clear();
        EXPECT_EQ(c.act(t), c.result);
        EXPECT_EQ(t.recorder.events, c.events);
        EXPECT_EQ(shapeOf(t.R), c.shapeOfR);
    });
}

INSTANTIATE_TEST_SUITE_P(Operations, FolderOperation, ::testing::ValuesIn(kOperations),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FolderTree, IdsCountPerThreadAndLookupsGoByPositionOrId)
{
    onFreshThread([] {
        // The thread's own state takes the first ids; each new folder takes the next one.
        Ref<SetFolder> root = com::make<SetFolder>();
        Ref<SetFolder> sub = com::make<SetFolder>();
        std::string first = narrow(root->get_UniqueID());
        ASSERT_EQ(first.rfind("str__", 0), 0u);
        EXPECT_EQ(narrow(sub->get_UniqueID()), "str__" + std::to_string(std::stoi(first.substr(5)) + 1));
        EXPECT_TRUE(root->get_IsRoot());
        EXPECT_FALSE(root->get_Checked());
        EXPECT_EQ(root->get_Name(), u"");

        Ref<SetItem> item = itemWithId(u"{ab}");
        EXPECT_EQ(item->get_UniqueID(), u"{ab}");
        EXPECT_TRUE(item->get_Tag().isEmpty());
        root->Add(item);
        root->Add(sub);
        EXPECT_EQ(root->get_Item(com::Variant(int32_t(1))), Ref<SetNode>(item));
        EXPECT_EQ(root->get_Item(com::Variant(2.0)), Ref<SetNode>(sub));
        EXPECT_EQ(root->get_Item(com::Variant(int32_t(3))), nullptr);
        EXPECT_EQ(root->get_Item(com::Variant(int32_t(0))), nullptr);
        EXPECT_EQ(root->get_Item(com::Variant(u"{AB}")), Ref<SetNode>(item));
        EXPECT_EQ(root->get_Item(com::Variant(u"STR" + sub->get_UniqueID().substr(3))), Ref<SetNode>(sub));
        EXPECT_EQ(root->get_Item(com::Variant(u"nothing")), nullptr);
        EXPECT_EQ(root->get_Item(com::Variant()), nullptr);
        EXPECT_EQ(sub->get_Parent(), root);
        EXPECT_EQ(item->get_Parent(), root);

        // An item keeps the key it came in with when its id changes.
        item->put_UniqueID(u"other");
        EXPECT_EQ(root->get_Item(com::Variant(u"{ab}")), Ref<SetNode>(item));

        Ref<com::Enumerator> e = root->get_NewEnum();
        com::Variant v;
        std::vector<Ref<com::Object>> order;
        while (e->Next(v))
            order.push_back(v.toObject());
        EXPECT_EQ(order, (std::vector<Ref<com::Object>>{item, sub}));
    });
}

// A thread's ids count up one by one through every carry of their digits, for folders and other objects alike,
// and a folder is found under its id in any letter case.
TEST(FolderTree, IdsCountUpThroughEveryCarryOfTheirDigits)
{
    onFreshThread([] {
        for (int n = 1; n <= 1100; ++n)
            ASSERT_EQ(narrow(NewUniqueID()), "str__" + std::to_string(n));
        Ref<SetFolder> root = com::make<SetFolder>();  // the thread's state takes ids first
        const int first = std::stoi(narrow(root->get_UniqueID()).substr(5));
        EXPECT_GT(first, 1100);
        for (int n = first + 1; n <= 10001; ++n) {
            Ref<SetFolder> folder = com::make<SetFolder>();
            ASSERT_EQ(narrow(folder->get_UniqueID()), "str__" + std::to_string(n));
            if (n % 1000 == 0 || n % 1000 == 1) {
                EXPECT_TRUE(root->Add(folder));
                EXPECT_EQ(root->get_Item(com::Variant(u"STR__" + com::fromUtf8(std::to_string(n)))), Ref<SetNode>(folder));
            }
        }
        EXPECT_EQ(NewUniqueID(), u"str__10002");
    });
}

// Add tells items and folders by their type; objects of classes made from them are nodes all the same, and
// an object of another kind is refused.
TEST(FolderTree, AddTakesNodesOfDerivedClassesAndRefusesOtherObjects)
{
    struct NamedItem : SetItem {};
    struct NamedFolder : SetFolder {};
    onFreshThread([] {
        Ref<SetFolder> root = folderNamed(u"R");
        Ref<NamedItem> item = com::make<NamedItem>();
        item->put_UniqueID(u"i");
        Ref<NamedFolder> folder = com::make<NamedFolder>();
        folder->put_Name(u"F");
        EXPECT_TRUE(root->Add(item));
        EXPECT_TRUE(root->Add(folder));
        EXPECT_FALSE(root->Add(item)) << "an item in the tree already";
        EXPECT_FALSE(folder->Add(itemWithId(u"j"))) << "an item enters at the root";
        EXPECT_FALSE(root->Add(com::make<com::Enumerator>(com::Array{})));
        EXPECT_FALSE(root->Add(Ref<com::Object>()));
        EXPECT_EQ(shapeOf(root), "R[i F]");
    });
}

// Items added one by one into a root, whether someone listens or not, and through the growth of the children
// and their index. Each item is held in the order it came, found in any letter case, heard coming in and
// marked by its id; an id held already is refused, and the caller keeps the refused item as it was.
struct RootAddCase {
    const char* name;
    bool heard;
    int count;
};

const RootAddCase kRootAdds[] = {
    {"QuietRoot", false, 100},
    {"HeardRoot", true, 100},
    {"ThousandsThroughEachGrowth", false, 5000},
};

class RootAdd : public ::testing::TestWithParam<RootAddCase> {};

TEST_P(RootAdd, HoldsFindsAndAnnouncesEachItemAndRefusesAnIdHeldAlready)
{
    const RootAddCase& c = GetParam();
    // GUID texts in upper case, as the studio gives them; the lower-case form names the same item.
    auto guid = [](int n) {
        char text[40];
        std::snprintf(text, sizeof(text), "{ABCDEF%02X-0123-4567-89AB-%012X}", n % 256, unsigned(n) * 2654435761u);
        return com::fromUtf8(text);
    };
    auto lower = [](std::u16string id) {
        for (char16_t& ch : id)
            ch = ch >= u'A' && ch <= u'Z' ? char16_t(ch - u'A' + u'a') : ch;
        return id;
    };
    onFreshThread([&] {
        Ref<SetFolder> root = folderNamed(u"R");
        Recorder recorder;
        if (c.heard)
            recorder.listen(root, "R");
        std::vector<SetItem*> given;
        for (int n = 0; n < c.count; ++n) {
            Ref<SetItem> item = itemWithId(guid(n));
            given.push_back(item.get());
            ASSERT_TRUE(root->Add(item)) << n;
            EXPECT_EQ(item->refCount(), 2);
        }
        const std::vector<Ref<SetNode>> children = root->snapshot();
        ASSERT_EQ(children.size(), given.size());
        Events expected;
        for (size_t n = 0; n < given.size(); ++n) {
            EXPECT_EQ(children[n].get(), given[n]) << n;
            EXPECT_EQ(given[n]->get_Parent(), root) << n;
            EXPECT_EQ(root->find(lower(guid(int(n)))).get(), given[n]) << n;
            expected.push_back("R: INSERT " + narrow(guid(int(n))));
        }
        EXPECT_EQ(recorder.events, c.heard ? expected : Events{});
        // The same ids again, as given and in lower case: refused, and left to the caller.
        recorder.events.clear();
        for (size_t n = 0; n < given.size(); n += 3) {
            for (const std::u16string& id : {guid(int(n)), lower(guid(int(n)))}) {
                Ref<SetItem> again = itemWithId(id);
                EXPECT_FALSE(root->Add(again)) << n;
                EXPECT_EQ(again->refCount(), 1);
                EXPECT_EQ(again->get_Parent(), nullptr);
            }
        }
        EXPECT_EQ(recorder.events, Events{});
        EXPECT_EQ(root->snapshot().size(), given.size());
        for (size_t n = 0; n < given.size(); n += 7) {
            root->CheckObject(guid(int(n)));
            EXPECT_TRUE(given[n]->get_Checked()) << n;
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Adds, RootAdd, ::testing::ValuesIn(kRootAdds),
                         [](const auto& info) { return std::string(info.param.name); });

// Moves out of a tree that no one listens to: within it nothing is announced, into a tree that is heard
// the new root announces the node coming in, and once someone listens to the first tree it announces too.
TEST(FolderTree, AMoveOutOfAQuietTreeIsAnnouncedWhereSomeoneListens)
{
    onFreshThread([] {
        Ref<SetFolder> quiet = folderNamed(u"Q");
        Ref<SetFolder> sub = folderNamed(u"D");
        Ref<SetFolder> heard = folderNamed(u"H");
        Ref<SetItem> a = itemWithId(u"a");
        Ref<SetItem> b = itemWithId(u"b");
        ASSERT_TRUE(quiet->Add(sub));
        ASSERT_TRUE(quiet->Add(a));
        ASSERT_TRUE(quiet->Add(b));
        Recorder recorder;
        recorder.listen(heard, "H");
        EXPECT_TRUE(a->MoveTo(sub));
        EXPECT_TRUE(a->MoveTo(heard));
        EXPECT_EQ(recorder.events, Events{"H: INSERT a"});
        recorder.listen(quiet, "Q");
        EXPECT_TRUE(b->MoveTo(sub));
        EXPECT_TRUE(a->MoveTo(sub));
        EXPECT_EQ(recorder.events, (Events{"H: INSERT a", "Q: DELETE b", "Q: INSERT b", "H: DELETE a", "Q: INSERT a"}));
        EXPECT_EQ(shapeOf(quiet), "Q[D[b a]]");
        EXPECT_EQ(shapeOf(heard), "H");
    });
}

TEST(FolderTree, AnItemOutsideATreeCannotBeMarkedOrMoved)
{
    onFreshThread([] {
        Ref<SetFolder> root = com::make<SetFolder>();
        Ref<SetItem> loose = itemWithId(u"x");
        EXPECT_EQ(errorOf([&] { loose->put_Checked(true); }), 91);
        EXPECT_FALSE(loose->get_Checked());
        EXPECT_EQ(errorOf([&] { loose->MoveTo(root); }), 91);
        EXPECT_EQ(loose->get_Parent(), nullptr);
        // Setting the mark it has already is no change and no error.
        EXPECT_EQ(errorOf([&] { loose->put_Checked(false); }), 0);
    });
}

TEST(FolderTree, AFolderLeftByItsRootChecksItsOwnItems)
{
    onFreshThread([] {
        Ref<SetFolder> root = folderNamed(u"R");
        Ref<SetFolder> kept = folderNamed(u"F");
        ASSERT_TRUE(root->Add(kept));
        Ref<SetItem> item = itemWithId(u"x");
        ASSERT_TRUE(root->Add(item));
        ASSERT_TRUE(item->MoveTo(kept));
        root.reset();
        ASSERT_TRUE(kept->get_IsRoot());
        kept->CheckObject(u"x");
        EXPECT_TRUE(item->get_Checked());
    });
}

// Many children coming and going: ids in upper case, in lower case and beyond ASCII are found in any letter
// case while they are held, and not once they left. Also in folders of thousands.
TEST(FolderTree, ManyChildrenComeAndGoUnderTheirIdsInAnyLetterCase)
{
    for (const int count : {400, 12000}) {
        onFreshThread([count] {
            SCOPED_TRACE(count);
            Ref<SetFolder> root = folderNamed(u"R");
            Ref<SetFolder> folder = folderNamed(u"F");
            ASSERT_TRUE(root->Add(folder));
            const std::u16string stems[] = {u"{ABC-", u"{abc-", u"stra\u00DFe-", u"\u00C9t\u00E9-"};
            std::vector<Ref<SetItem>> items;
            for (int i = 0; i < count; ++i) {
                items.push_back(itemWithId(stems[i % 4] + com::fromUtf8(std::to_string(i))));
                ASSERT_TRUE(root->Add(items.back()));
            }
            auto otherCase = [](std::u16string id) {
                for (char16_t& c : id) {
                    if (c >= u'a' && c <= u'z')
                        c = char16_t(c - u'a' + u'A');
                    else if (c >= u'A' && c <= u'Z')
                        c = char16_t(c - u'A' + u'a');
                    else if (c == u'\u00E9')
                        c = u'\u00C9';
                }
                return id;
            };
            // Every third item goes to the folder, every fifth leaves the tree, every seventh comes back.
            for (size_t i = 0; i < items.size(); i += 3) {
                ASSERT_TRUE(items[i]->MoveTo(folder));
            }
            for (size_t i = 0; i < items.size(); i += 5)
                items[i]->get_Parent()->Remove(items[i]->get_UniqueID());
            for (size_t i = 0; i < items.size(); i += 7) {
                if (items[i]->get_Parent() == folder) {
                    ASSERT_TRUE(items[i]->MoveTo(root));
                }
            }
            EXPECT_FALSE(root->Add(itemWithId(otherCase(items[1]->get_UniqueID())))) << "an id held in other case";
            for (size_t i = 0; i < items.size(); ++i) {
                SCOPED_TRACE(narrow(items[i]->get_UniqueID()));
                const Ref<SetFolder> holder = items[i]->get_Parent();
                if (i % 5 == 0) {
                    EXPECT_EQ(holder, nullptr);
                    EXPECT_EQ(root->get_Item(com::Variant(items[i]->get_UniqueID())), nullptr);
                    continue;
                }
                const Ref<SetFolder> expected = (i % 3 == 0 && i % 7 != 0) ? folder : root;
                EXPECT_EQ(holder, expected);
                const Ref<SetFolder> other = expected == root ? folder : root;
                EXPECT_EQ(expected->get_Item(com::Variant(otherCase(items[i]->get_UniqueID()))), Ref<SetNode>(items[i]));
                EXPECT_EQ(other->get_Item(com::Variant(items[i]->get_UniqueID())), nullptr);
            }
        });
    }
}

// An id is kept as given whatever its length and wherever a character that folds or differs lies, and a folder
// finds it under its folded form and tells it from an id that differs in that character.
TEST(FolderTree, AnIdIsKeptAndToldApartWhereverItsCharactersLie)
{
    onFreshThread([] {
        const char16_t probes[] = {u'a', u'z', u'`', u'B', u'{', 0x7F, 0x80, 0xE9, 0xFF, 0x100, 0x3B1, 0x7FFF, 0x8000, 0xFF41};
        for (size_t length : {1, 7, 8, 9, 17, 37, 38, 39, 41}) {
            std::u16string base;
            for (size_t i = 0; i < length; ++i)
                base += char16_t(u'A' + i % 26);
            for (size_t at = 0; at < length; ++at) {
                for (char16_t probe : probes) {
                    std::u16string id = base;
                    id[at] = probe;
                    SCOPED_TRACE("length " + std::to_string(length) + ", character " + std::to_string(int(probe)) +
                                 " at " + std::to_string(at));
                    Ref<SetFolder> root = com::make<SetFolder>();
                    Ref<SetItem> item = itemWithId(id);
                    ASSERT_TRUE(root->Add(item));
                    EXPECT_EQ(item->get_UniqueID(), id);
                    const std::u16string folded = SetNode::fold(id);
                    EXPECT_EQ(root->find(folded), Ref<SetNode>(item));
                    EXPECT_EQ(root->find(base) == Ref<SetNode>(item), folded == base);
                }
            }
        }
    });
}

// Ids compare by their upper case, one code point to one: letters in other case match, a letter whose
// upper case is longer ("ß") does not match its long form.
TEST(FolderTree, IdsMatchByTheirUpperCaseLetterForLetter)
{
    struct Case {
        const char16_t* held;
        const char16_t* asked;
        bool same;
    };
    const Case cases[] = {
        {u"{ab-7}", u"{AB-7}", true},
        {u"stra\u00DFe", u"STRA\u00DFE", true},
        {u"stra\u00DFe", u"STRASSE", false},
        {u"\u00E9t\u00E9", u"\u00C9T\u00C9", true},
        {u"\u0434\u043E\u043C", u"\u0414\u041E\u041C", true},
        {u"{AB-7}", u"{AB-8}", false},
        // A small letter anywhere in an id of any length, also one longer than a GUID text.
        {u"a", u"A", true},
        {u"{0123456789ABCDEF-0123-4567-89AB-CDEFx}", u"{0123456789ABCDEF-0123-4567-89AB-CDEFX}", true},
        {u"{x123456789ABCDEF-0123-4567-89AB-CDEF0}", u"{X123456789ABCDEF-0123-4567-89AB-CDEF0}", true},
        {u"{0123456789ABCDEF-0123-4567-89AB-CDEF0}z", u"{0123456789ABCDEF-0123-4567-89AB-CDEF0}Z", true},
        {u"{0123456789ABCDEF-0123-4567-89AB-CDEF0}z", u"{0123456789ABCDEF-0123-4567-89AB-CDEF0}Y", false},
        {u"{0123456789ABCDEF-0123-4567-89AB-CDEF1}", u"{0123456789ABCDEF-0123-4567-89AB-CDEF2}", false},
    };
    onFreshThread([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(narrow(c.held) + " / " + narrow(c.asked));
            Ref<SetFolder> root = folderNamed(u"R");
            Ref<SetItem> held = itemWithId(c.held);
            ASSERT_TRUE(root->Add(held));
            EXPECT_EQ(root->get_Item(com::Variant(c.asked)) == Ref<SetNode>(held), c.same);
            EXPECT_EQ(root->Add(itemWithId(c.asked)), !c.same);
            root->Remove(c.asked);
            EXPECT_EQ(held->get_Parent() == nullptr, c.same);
        }
    });
}

// Remove goes by the id a child has now, also after the child took another id in its folder.
TEST(FolderTree, RemoveFindsAChildByTheIdItHasNow)
{
    onFreshThread([] {
        Ref<SetFolder> root = folderNamed(u"R");
        Ref<SetItem> renamed = itemWithId(u"old");
        Ref<SetItem> kept = itemWithId(u"other");
        ASSERT_TRUE(root->Add(renamed));
        ASSERT_TRUE(root->Add(kept));
        renamed->put_UniqueID(u"new");
        root->Remove(u"OLD");
        EXPECT_EQ(renamed->get_Parent(), root) << "no child is called old any more";
        root->Remove(u"New");
        EXPECT_EQ(renamed->get_Parent(), nullptr);
        root->Remove(u"OTHER");
        EXPECT_EQ(kept->get_Parent(), nullptr);

        // An item renamed outside a tree comes in under its new id.
        renamed->put_UniqueID(u"newer");
        ASSERT_TRUE(root->Add(renamed));
        EXPECT_EQ(root->get_Item(com::Variant(u"NEWER")), Ref<SetNode>(renamed));
        EXPECT_EQ(root->get_Item(com::Variant(u"new")), nullptr);
    });
}

// A listener told that an item leaves its folder cannot move that item elsewhere meanwhile: the move under
// way ends as it began.
TEST(FolderTree, AnItemLeavingItsFolderCannotBeMovedByAListener)
{
    onFreshThread([] {
        Ref<SetFolder> root = folderNamed(u"R");
        Ref<SetFolder> first = folderNamed(u"F");
        Ref<SetFolder> second = folderNamed(u"G");
        ASSERT_TRUE(root->Add(first));
        ASSERT_TRUE(root->Add(second));
        Ref<SetItem> item = itemWithId(u"x");
        ASSERT_TRUE(root->Add(item));
        bool movedAgain = true;
        com::ScopedConnection c = root->Changed.connect([&](const Ref<com::Object>& obj, std::u16string method) {
            if (obj == Ref<com::Object>(item) && method == u"DELETE")
                movedAgain = item->MoveTo(second);
        });
        ASSERT_TRUE(item->MoveTo(first));
        EXPECT_FALSE(movedAgain);
        EXPECT_EQ(shapeOf(root), "R[F[x] G]");
    });
}

// A folder keeps a child under the id it came in with, whatever the child is called since: also an id kept
// as it stands, and also an id changed while the child moves.
TEST(FolderTree, AChildStaysUnderTheIdItCameInWith)
{
    onFreshThread([] {
        Ref<SetFolder> root = folderNamed(u"R");
        Ref<SetFolder> folder = folderNamed(u"F");
        ASSERT_TRUE(root->Add(folder));
        Ref<SetItem> upper = itemWithId(u"{AB}");
        ASSERT_TRUE(root->Add(upper));
        upper->put_UniqueID(u"{CD}");
        EXPECT_EQ(root->get_Item(com::Variant(u"{ab}")), Ref<SetNode>(upper));
        EXPECT_EQ(root->get_Item(com::Variant(u"{CD}")), nullptr);
        EXPECT_TRUE(root->Add(itemWithId(u"{CD}"))) << "the new id is free in the folder";
        EXPECT_FALSE(root->Add(itemWithId(u"{AB}")));

        // Renamed by a listener while its folder announces it leaving: it comes in under the id it had.
        Ref<SetItem> moving = itemWithId(u"{EF}");
        ASSERT_TRUE(root->Add(moving));
        com::ScopedConnection rename = root->Changed.connect([&](const Ref<com::Object>& obj, std::u16string method) {
            if (obj == Ref<com::Object>(moving) && method == u"DELETE")
                moving->put_UniqueID(u"{GH}");
        });
        ASSERT_TRUE(moving->MoveTo(folder));
        EXPECT_EQ(moving->get_UniqueID(), u"{GH}");
        EXPECT_EQ(folder->get_Item(com::Variant(u"{ef}")), Ref<SetNode>(moving));
        EXPECT_EQ(folder->get_Item(com::Variant(u"{GH}")), nullptr);
        EXPECT_EQ(root->get_Item(com::Variant(u"{EF}")), nullptr);
    });
}

// Marking by id follows every change of the tree: items moved, renamed and taken out, and folders that come
// from or go to another tree.
TEST(FolderTree, CheckObjectFollowsTheTreeThroughItsChanges)
{
    onFreshThread([] {
        Ref<SetFolder> root = folderNamed(u"R");
        Ref<SetFolder> other = folderNamed(u"S");
        Ref<SetFolder> folder = folderNamed(u"F");
        ASSERT_TRUE(root->Add(folder));
        Ref<SetItem> a = itemWithId(u"a");
        Ref<SetItem> b = itemWithId(u"b");
        Ref<SetItem> c = itemWithId(u"c");
        for (const Ref<SetItem>& item : {a, b, c})
            ASSERT_TRUE(root->Add(item));
        root->CheckObject(u"nothing");

        ASSERT_TRUE(a->MoveTo(folder));
        b->put_UniqueID(u"b2");
        root->Remove(u"c");
        Ref<SetFolder> incoming = folderNamed(u"G");
        ASSERT_TRUE(other->Add(incoming));
        Ref<SetItem> d = itemWithId(u"d");
        ASSERT_TRUE(other->Add(d));
        ASSERT_TRUE(d->MoveTo(incoming));
        ASSERT_TRUE(incoming->MoveTo(root));

        for (const char16_t* id : {u"a", u"b", u"b2", u"c", u"d"})
            root->CheckObject(id);
        EXPECT_TRUE(a->get_Checked());
        EXPECT_TRUE(b->get_Checked());
        EXPECT_FALSE(c->get_Checked()) << "taken out of the tree";
        EXPECT_TRUE(d->get_Checked()) << "came in with its folder";

        // A folder that leaves takes its items along: its old tree no longer finds them.
        ASSERT_TRUE(folder->MoveTo(other));
        root->UncheckObject(u"a");
        EXPECT_TRUE(a->get_Checked());
        other->UncheckObject(u"a");
        EXPECT_FALSE(a->get_Checked());
    });
}

TEST(FolderTree, ATreeLivesAsLongAsItsRoot)
{
    onFreshThread([] {
        Ref<SetFolder> sub = folderNamed(u"sub");
        Ref<SetItem> item = itemWithId(u"i");
        {
            Ref<SetFolder> root = com::make<SetFolder>();
            root->Add(sub);
            root->Add(item);
            EXPECT_FALSE(sub->get_IsRoot());
        }
        EXPECT_TRUE(sub->get_IsRoot());
        EXPECT_EQ(item->get_Parent(), nullptr);
        EXPECT_EQ(errorOf([&] { item->put_Checked(true); }), 91);
    });
}

// A folder that ends lets its children go in order: each item that only the folder holds ends at its turn,
// whole, and is counted out at once; an item held elsewhere, or named by a weak reference, outlives it or ends
// as references say, outside any tree. Tags note the live count as their item ends.
TEST(FolderTree, AFolderEndsTheItemsOnlyItHoldsInTurnAndLetsTheOthersGo)
{
    struct EndNote : com::Object {
        EndNote(std::string label, std::vector<std::string>& log, long& base) : label(std::move(label)), log(log), base(base)
        {
        }
        ~EndNote() override { log.push_back(label + " " + std::to_string(base - ServiceObject::liveCount())); }
        std::string label;
        std::vector<std::string>& log;
        long& base;
    };
    struct TaggedItem : SetItem {
        ~TaggedItem() override { note->push_back("own end"); }
        std::vector<std::string>* note = nullptr;
    };
    onFreshThread([] {
        std::vector<std::string> log;
        long base = 0;
        auto tagged = [&](const Ref<SetItem>& item, const std::string& label) {
            item->putref_Tag(com::make<EndNote>(label, log, base));
            return item;
        };
        Ref<SetFolder> root = folderNamed(u"R");
        Ref<SetFolder> sub = folderNamed(u"F");
        Ref<SetItem> heldElsewhere = tagged(itemWithId(u"b"), "b");
        com::WeakRef<SetItem> named;
        Ref<TaggedItem> derived = com::make<TaggedItem>();
        derived->note = &log;
        derived->put_UniqueID(u"d");
        tagged(derived, "d");
        EXPECT_TRUE(sub->Add(tagged(itemWithId(u"f"), "f")));
        {
            Ref<SetItem> weaklyNamed = tagged(itemWithId(u"c"), "c");
            named = weaklyNamed;
            std::vector<Ref<SetNode>> children{
                tagged(itemWithId(u"a"), "a"),
                heldElsewhere,
                weaklyNamed,
                derived,
                tagged(itemWithId(std::u16string(60, u'e')), "e"),  // an id longer than a GUID text
                sub,
                tagged(itemWithId(u"g"), "g"),
            };
            for (const Ref<SetNode>& child : children)
                EXPECT_TRUE(root->Add(child));
        }
        derived.reset();
        sub.reset();
        base = ServiceObject::liveCount();
        root.reset();
        // Each tag ends with its item, before the item is counted out; the folder F after its item f, the root
        // last of all.
        EXPECT_EQ(log, (std::vector<std::string>{"a 0", "c 1", "own end", "d 2", "e 3", "f 4", "g 6"}));
        EXPECT_EQ(ServiceObject::liveCount(), base - 8);
        EXPECT_TRUE(named.expired());
        EXPECT_EQ(heldElsewhere->get_Parent(), nullptr);
        EXPECT_EQ(errorOf([&] { heldElsewhere->put_Checked(true); }), 91);
        Ref<SetFolder> next = folderNamed(u"N");
        EXPECT_TRUE(next->Add(heldElsewhere));
        EXPECT_EQ(shapeOf(next), "N[b]");
    });
}

// A large tree ends whole, also one that ends after its thread's state has ended.
TEST(FolderTree, ATreeEndsWholeWhileItsThreadRunsAndAfterItsStateEnded)
{
    auto fill = [](const Ref<SetFolder>& root, int items) {
        Ref<SetFolder> sub = folderNamed(u"sub");
        root->Add(sub);
        for (int i = 0; i < items; ++i) {
            Ref<SetItem> item = itemWithId(u"i" + com::fromUtf8(std::to_string(i)));
            root->Add(item);
            if (i % 3 == 0)
                item->MoveTo(sub);
        }
    };
    const long before = ServiceObject::liveCount();
    onFreshThread([&] {
        Ref<SetFolder> first = folderNamed(u"first");  // and the thread's state
        const long start = ServiceObject::liveCount();
        Ref<SetFolder> root = folderNamed(u"R");
        fill(root, 40000);
        EXPECT_EQ(ServiceObject::liveCount(), start + 40002);
        root.reset();
        EXPECT_EQ(ServiceObject::liveCount(), start);
        Ref<SetItem> item = com::make<SetItem>();
        EXPECT_EQ(item->get_UniqueID(), u"");
        EXPECT_EQ(item->get_Parent(), nullptr);
    });
    EXPECT_EQ(ServiceObject::liveCount(), before);
    // Made before the thread's first object of the library, so that it ends after the thread's state.
    struct EndsLate {
        Ref<SetFolder> root;
    };
    onFreshThread([&] {
        static thread_local EndsLate endsLate;
        endsLate.root = folderNamed(u"late");
        fill(endsLate.root, 100);
    });
    EXPECT_EQ(ServiceObject::liveCount(), before);
}

// The live count follows objects that end on another thread, after their thread, or while their thread ends.
TEST(FolderTree, TheLiveCountFollowsObjectsAcrossThreadsAndTheirEnds)
{
    // Made on a thread before it makes any object of the library, so that it ends after the thread's state:
    // the objects it holds end, and one is made and ends, in that time.
    struct EndsLate {
        std::vector<Ref<SetNode>> held;
        ~EndsLate()
        {
            held.clear();
            Ref<SetItem> last = itemWithId(u"last");
        }
    };
    const long before = ServiceObject::liveCount();
    std::vector<Ref<SetNode>> handedOver;
    onFreshThread([&] {
        static thread_local EndsLate endsLate;
        Ref<SetFolder> first = folderNamed(u"first");  // and the thread's state
        const long start = ServiceObject::liveCount();
        for (int i = 0; i < 10; ++i)
            endsLate.held.push_back(itemWithId(u"late"));
        for (int i = 0; i < 7; ++i)
            handedOver.push_back(folderNamed(u"over"));
        EXPECT_EQ(ServiceObject::liveCount(), start + 17);
        // Ended on another thread while this one lives.
        std::thread([&] { handedOver.resize(4); }).join();
        EXPECT_EQ(ServiceObject::liveCount(), start + 14);
        first.reset();
        EXPECT_EQ(ServiceObject::liveCount(), start + 13);
    });
    // The thread's state has ended with it; the objects handed over live on.
    EXPECT_EQ(ServiceObject::liveCount(), before + 4);
    handedOver.clear();
    EXPECT_EQ(ServiceObject::liveCount(), before);
}

TEST(FolderTree, CloneCopiesNamesIdsAndTagsButNoMarks)
{
    onFreshThread([] {
        Ref<SetFolder> root = folderNamed(u"Volumes");
        Ref<SetFolder> sub = folderNamed(u"Sub");
        Ref<SetItem> top = itemWithId(u"{TOP}");
        Ref<SetItem> inner = itemWithId(u"{INNER}");
        Ref<SetFolder> tagA = com::make<SetFolder>();  // any object serves as a tag
        Ref<SetFolder> tagB = com::make<SetFolder>();
        top->putref_Tag(tagA);
        inner->putref_Tag(tagB);
        root->Add(sub);
        root->Add(top);
        root->Add(inner);
        inner->MoveTo(sub);
        root->put_Checked(true);

        Ref<SetFolder> copy = root->Clone(root);
        EXPECT_NE(copy, root);
        EXPECT_TRUE(copy->get_IsRoot());
        EXPECT_EQ(shapeOf(copy), "Volumes[Sub[{INNER}] {TOP}]");
        EXPECT_EQ(copy->get_UniqueID(), root->get_UniqueID());
        Ref<SetFolder> subCopy = com::cast<SetFolder>(copy->get_Item(com::Variant(int32_t(1))));
        ASSERT_TRUE(subCopy);
        EXPECT_NE(subCopy, sub);
        EXPECT_EQ(subCopy->get_UniqueID(), sub->get_UniqueID());
        Ref<SetItem> topCopy = com::cast<SetItem>(copy->get_Item(com::Variant(u"{TOP}")));
        ASSERT_TRUE(topCopy);
        EXPECT_NE(topCopy, top);
        EXPECT_EQ(topCopy->get_Tag().obj(), Ref<com::Object>(tagA));
        EXPECT_FALSE(copy->get_Checked());
        EXPECT_FALSE(topCopy->get_Checked());
        // The original is untouched.
        EXPECT_EQ(shapeOf(root), "Volumes[Sub[{INNER}] {TOP}]");
        EXPECT_EQ(top->get_Parent(), root);

        // A tag that holds a plain value cannot be copied as an object.
        top->put_Tag(com::Variant(int32_t(7)));
        EXPECT_EQ(errorOf([&] { root->Clone(root); }), 424);
        EXPECT_EQ(errorOf([&] { root->Clone(nullptr); }), 424);
    });
}

TEST(FolderTree, HandlersMayChangeTheTreeWhileItAnnounces)
{
    onFreshThread([] {
        Ref<SetFolder> root = com::make<SetFolder>();
        Ref<SetFolder> folder = folderNamed(u"F");
        root->Add(folder);
        for (const char16_t* id : {u"a", u"b", u"c"}) {
            Ref<SetItem> item = itemWithId(id);
            root->Add(item);
            item->MoveTo(folder);
        }
        // Each check takes the next item out; the cascade goes on over what it set out with.
        std::vector<std::string> seen;
        com::ScopedConnection c = root->Checked.connect([&](const Ref<com::Object>& obj) {
            seen.push_back(labelOf(obj));
            if (labelOf(obj) == "a")
                folder->Remove(u"b");
        });
        folder->put_Checked(true);
        EXPECT_EQ(seen, (std::vector<std::string>{"a", "c", "F"}));
        EXPECT_EQ(shapeOf(root), "[F[a c]]");
    });
}

// A listener that fails as the root announces an item coming in: the item is in the tree all the same (Add
// answers false for a failure the library knows, and lets any other pass on to the caller).
TEST(FolderTree, AnItemIsInTheTreeWhenAListenerFailsOnItsArrival)
{
    struct Failure {
        const char* name;
        std::function<void()> raise;
        bool passesOn;
    };
    const Failure failures[] = {
        {"error", [] { com::raise(5, u"Invalid procedure call", u"Listener"); }, false},
        {"other", [] { throw 7; }, true},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        onFreshThread([&] {
            Ref<SetFolder> root = folderNamed(u"R");
            com::ScopedConnection c =
                root->Changed.connect([&](const Ref<com::Object>&, const std::u16string&) { f.raise(); });
            Ref<SetItem> item = itemWithId(u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");
            bool passedOn = false;
            try {
                EXPECT_FALSE(root->Add(item));
            } catch (int) {
                passedOn = true;
            }
            EXPECT_EQ(passedOn, f.passesOn);
            EXPECT_EQ(item->refCount(), 2);
            EXPECT_EQ(item->get_Parent(), root);
            EXPECT_EQ(root->find(u"{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}"), Ref<SetNode>(item));
        });
    }
}

// An item's tag gives back what it was last given, of whatever kind, also after holding another kind.
TEST(FolderTree, ATagGivesBackWhatItWasGiven)
{
    onFreshThread([] {
        Ref<SetFolder> object = com::make<SetFolder>();
        const com::Variant values[] = {
            com::Variant(int32_t(7)),  com::Variant(u"text"),           com::Variant(Ref<com::Object>(object)),
            com::Variant(true),        com::Variant(Ref<com::Object>()), com::Variant::null(),
            com::Variant(com::Array{com::Variant(int32_t(1))}),          com::Variant(),
        };
        Ref<SetItem> item = com::make<SetItem>();
        for (const com::Variant& value : values) {
            SCOPED_TRACE(int(value.type()));
            item->put_Tag(value);
            EXPECT_EQ(item->get_Tag().type(), value.type());
            EXPECT_TRUE(item->get_Tag() == value);
        }
        com::Variant byRef = com::Variant(u"behind");
        item->put_Tag(com::Variant::byRef(&byRef));
        EXPECT_EQ(item->get_Tag().type(), com::VarType::String);
        EXPECT_EQ(item->get_Tag().str(), u"behind");
    });
}

TEST(FolderTree, LateBoundCallersReachTheMembersByName)
{
    onFreshThread([] {
        Ref<SetFolder> root = com::make<SetFolder>();
        Ref<SetFolder> folder = com::make<SetFolder>();
        Ref<SetItem> item = com::make<SetItem>();
        com::putProperty(*item, u"UniqueID", com::Variant(u"{V}"));
        com::putRefProperty(*item, u"Tag", com::Variant(Ref<com::Object>(folder)));
        EXPECT_EQ(com::getProperty(*item, u"Tag").obj(), Ref<com::Object>(folder));
        com::putProperty(*item, u"Tag", com::Variant(u"plain"));
        EXPECT_EQ(com::getProperty(*item, u"tag").toString(), u"plain");

        EXPECT_TRUE(com::callMethod(*root, u"Add", {com::Variant(Ref<com::Object>(item))}).toBool());
        EXPECT_TRUE(com::callMethod(*root, u"Add", {com::Variant(Ref<com::Object>(folder))}).toBool());
        EXPECT_FALSE(com::callMethod(*root, u"Add", {com::Variant(u"text")}).toBool());
        EXPECT_TRUE(com::callMethod(*item, u"MoveTo", {com::Variant(Ref<com::Object>(folder))}).toBool());
        EXPECT_FALSE(com::getProperty(*folder, u"IsRoot").toBool());
        EXPECT_EQ(com::getProperty(*item, u"Parent").obj(), Ref<com::Object>(folder));
        com::putProperty(*folder, u"Checked", com::Variant(true));
        EXPECT_TRUE(com::getProperty(*item, u"Checked").toBool());
        com::callMethod(*folder, u"Purge");
        EXPECT_EQ(com::getProperty(*root, u"Item", {com::Variant(u"{v}")}).obj(), Ref<com::Object>(item));
        EXPECT_EQ(com::dispidOf(*item, u"MoveTo"), 0x60030004);
        EXPECT_EQ(com::dispidOf(*root, u"CheckObject"), 0x60030017);
        EXPECT_EQ(com::dispidOf(*root, u"Item"), 0);
    });
}

// ---- profile files ------------------------------------------------------------------------------------

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::u16string wide(const std::string& s)
{
    return com::fromUtf8(s);
}

// A root named "Volumes" that holds the items of the given ids, as the studio fills its trees.
Ref<SetFolder> rootWithItems(std::initializer_list<const char16_t*> ids)
{
    Ref<SetFolder> root = folderNamed(u"");
    for (const char16_t* id : ids)
        root->Add(itemWithId(id));
    return root;
}

TEST(FolderProfile, SaveWritesTheArrangementAndLoadReproducesIt)
{
    onFreshThread([] {
        TempFolder temp;
        Ref<SetFolder> root = rootWithItems({u"{1}", u"{2}", u"{3}", u"{4}"});
        root->put_Name(u"Volumes & more");
        Ref<SetFolder> games = folderNamed(u"Games");
        Ref<SetFolder> old = folderNamed(u"Old");
        root->Add(games);
        root->Add(old);
        old->MoveTo(games);
        com::cast<SetItem>(root->find(u"{2}"))->MoveTo(games);
        com::cast<SetItem>(root->find(u"{3}"))->MoveTo(old);
        root->CheckObject(u"{1}");
        root->Save(wide(temp.file("Volumes.cfg")));

        EXPECT_EQ(readFile(temp.file("Volumes.cfg")),
                  "<SetFolder Name=\"Volumes &amp; more\"><Item Key=\"{1}\"/><Item Key=\"{4}\"/>"
                  "<Folder Name=\"Games\"><Folder Name=\"Old\"><Item Key=\"{3}\"/></Folder>"
                  "<Item Key=\"{2}\"/></Folder></SetFolder>\n");

        Ref<SetFolder> fresh = rootWithItems({u"{1}", u"{2}", u"{3}", u"{4}"});
        Recorder recorder;
        recorder.listen(fresh, "R");
        fresh->Load(wide(temp.file("Volumes.cfg")));
        EXPECT_EQ(shapeOf(fresh), "Volumes & more[{1} {4} Games[Old[{3}] {2}]]");
        EXPECT_EQ(recorder.events, (Events{"R: UPDATE Volumes & more", "R: INSERT ", "R: UPDATE Games",
                                           "R: INSERT ", "R: UPDATE Old", "R: DELETE {3}", "R: INSERT {3}",
                                           "R: DELETE {2}", "R: INSERT {2}"}));
        // Check marks are not kept.
        EXPECT_FALSE(fresh->find(u"{1}")->get_Checked());
    });
}

TEST(FolderProfile, ItemsNamedByNoKeyStayAndLoadingTwiceAddsTheFoldersTwice)
{
    onFreshThread([] {
        TempFolder temp;
        writeFile(temp.file("p.cfg"),
                  "<SetFolder Name=\"P\"><Folder Name=\"A\"><Item Key=\"{none}\"/><Item Key=\"{X}\"/></Folder>"
                  "<Other Name=\"ignored\"><Folder Name=\"never\"/></Other></SetFolder>");
        Ref<SetFolder> root = rootWithItems({u"{x}", u"{y}"});
        root->Load(wide(temp.file("p.cfg")));
        EXPECT_EQ(shapeOf(root), "P[{y} A[{x}]]");
        root->Load(wide(temp.file("p.cfg")));
        EXPECT_EQ(shapeOf(root), "P[{y} A[{x}] A]");
    });
}

// Keys find their items in any letter case, also where they are not plain ASCII, and the items of a long
// run in one folder keep the profile's order.
TEST(FolderProfile, KeysFindTheirItemsInAnyLetterCase)
{
    onFreshThread([] {
        TempFolder temp;
        std::string text = "<SetFolder Name=\"P\"><Folder Name=\"A\"><Item Key=\"\xC3\xA9t\xC3\xA9\"/>";
        std::string expected = "P[{none} A[\xC3\x89T\xC3\x89";
        Ref<SetFolder> root = rootWithItems({u"\u00C9T\u00C9", u"{none}"});
        for (int i = 40; i > 0; --i) {
            const std::string id = "{item-" + std::to_string(i) + "}";
            root->Add(itemWithId(wide(id)));
            std::string key = id;
            key[1] = 'I';
            text += "<Item Key=\"" + key + "\"/>";
            expected += " " + id;
        }
        writeFile(temp.file("p.cfg"), text + "</Folder></SetFolder>");
        root->Load(wide(temp.file("p.cfg")));
        EXPECT_EQ(shapeOf(root), expected + "]]");
    });
}

// Keys of every length up to past two blocks of sixteen bytes fold like ids: letters in either case match,
// the characters beside the letters ("@", "[", "`", "{") stay as they are, and a key beyond ASCII anywhere,
// also in its last bytes, is decoded and folded first.
TEST(FolderProfile, KeysOfAnyLengthFoldAsIdsDo)
{
    onFreshThread([] {
        struct Case {
            std::string id;   // the item's id, UTF-8
            std::string key;  // the profile's key for it
            bool placed;
        };
        std::vector<Case> cases;
        auto letters = [](size_t n, char first) {
            std::string text;
            for (size_t i = 0; i < n; ++i)
                text += char(first + i % 26);
            return text;
        };
        for (size_t n : {1, 2, 8, 15, 16, 17, 31, 32, 33, 37, 38, 39, 40, 47}) {
            cases.push_back({letters(n, 'A'), letters(n, 'a'), true});
            cases.push_back({letters(n, 'a'), letters(n, 'A'), true});
            cases.push_back({std::string(n, 'Z'), std::string(n, 'z'), true});
            cases.push_back({std::string(n, '@'), std::string(n, '`'), false});
            cases.push_back({std::string(n, '['), std::string(n, '{'), false});
            cases.push_back({std::string(n, '{'), std::string(n, '{'), true});
            cases.push_back({letters(n, 'A'), letters(n, 'b'), false});
            if (n < 2)
                continue;
            cases.push_back({std::string(n - 2, 'X') + "\xC3\x89", std::string(n - 2, 'x') + "\xC3\xA9", true});
            cases.push_back({"\xC3\x89" + std::string(n - 2, 'X'), "\xC3\xA9" + std::string(n - 2, 'x'), true});
            cases.push_back({"E" + std::string(n - 2, 'X'), "\xC3\xA9" + std::string(n - 2, 'x'), false});
        }
        TempFolder temp;
        for (const Case& c : cases) {
            Ref<SetFolder> root = rootWithItems({});
            ASSERT_TRUE(root->Add(itemWithId(wide(c.id))));
            writeFile(temp.file("p.cfg"),
                      "<SetFolder Name=\"P\"><Folder Name=\"F\"><Item Key=\"" + c.key + "\"/></Folder></SetFolder>");
            root->Load(wide(temp.file("p.cfg")));
            EXPECT_EQ(shapeOf(root), c.placed ? "P[F[" + c.id + "]]" : "P[" + c.id + " F]")
                << "id " << c.id << ", key " << c.key;
        }
    });
}

TEST(FolderProfile, LoadAndSaveOnAFolderThatIsNoRootDoNothing)
{
    onFreshThread([] {
        TempFolder temp;
        writeFile(temp.file("p.cfg"), "<SetFolder Name=\"P\"><Folder Name=\"A\"/></SetFolder>");
        Ref<SetFolder> root = folderNamed(u"R");
        Ref<SetFolder> sub = folderNamed(u"S");
        root->Add(sub);
        sub->Load(wide(temp.file("p.cfg")));
        EXPECT_EQ(shapeOf(root), "R[S]");
        sub->Save(wide(temp.file("q.cfg")));
        EXPECT_FALSE(std::filesystem::exists(temp.file("q.cfg")));
    });
}

// A profile gives the same tree whether someone listens to the root or not, and the root's look-ups, moves and
// adds work on as before. In the ids, keys and shapes "#n" stands for "STR__" and the number n above the last id taken before the reading, so
// that the folders the reading makes take the ids of items: "#1" is the first new folder's id.
struct ProfileLoadCase {
    const char* name;
    std::vector<std::string> ids;                              // the root's items, in order
    std::vector<std::pair<std::string, std::string>> renames;  // ids the items take after they came in
    std::string profile;                                       // inside <SetFolder Name="R">
    std::string shape;
};

const ProfileLoadCase kProfileLoadCases[] = {
    {"ItemsNamedTwiceStayWhereTheyWentFirst", {"{a}", "{b}", "{c}"}, {},
     "<Folder Name=\"F\"><Item Key=\"{A}\"/><Item Key=\"{b}\"/></Folder>"
     "<Folder Name=\"G\"><Item Key=\"{a}\"/><Item Key=\"{c}\"/><Item Key=\"{b}\"/></Folder>",
     "R[F[{a} {b}] G[{c}]]"},
    {"KeysOfNoItemAndItemsNamedByNoKey", {"{a}", "{b}", "{c}"}, {},
     "<Folder Name=\"F\"><Item Key=\"{none}\"/><Item Key=\"{c}\"/><Item Key=\"{}\"/></Folder>", "R[{a} {b} F[{c}]]"},
    {"FoldersOfOneNameAndItemsOfTheRootElement", {"{a}", "{b}", "{c}"}, {},
     "<Item Key=\"{c}\"/><Folder Name=\"F\"><Item Key=\"{b}\"/></Folder><Folder Name=\"F\"><Folder Name=\"F\">"
     "<Item Key=\"{a}\"/></Folder></Folder><Item Key=\"{b}\"/>",
     "R[{c} F[{b}] F[F[{a}]]]"},
    // b keeps its old id as its key in the root: its key finds it, and a folder that holds an item under its
    // new id refuses it.
    {"AnItemUnderAKeptKeyIsRefusedWhereItsIdIsTaken", {"{a}", "{b}"}, {{"{b}", "{A}"}},
     "<Folder Name=\"F\"><Item Key=\"{a}\"/><Item Key=\"{B}\"/></Folder>", "R[{A} F[{a}]]"},
    {"AnItemUnderAKeptKeyMovesWhereItsIdIsFree", {"{a}", "{b}"}, {{"{b}", "{A}"}},
     "<Folder Name=\"G\"><Item Key=\"{b}\"/></Folder><Folder Name=\"F\"><Item Key=\"{a}\"/></Folder>",
     "R[G[{A}] F[{a}]]"},
    // The second folder takes the id of the item that moved into the first one: the root takes it.
    {"AFolderTakesTheIdOfAnItemThatMovedOut", {"{a}", "#2"}, {},
     "<Folder Name=\"F\"><Item Key=\"#2\"/><Item Key=\"{a}\"/></Folder><Folder Name=\"G\"/>",
     "R[F[#2 {a}] G]"},
    // The second folder takes the id of an item still in the root, which refuses it: the item named in it
    // leaves the tree with it, after others have left the root for the first folder.
    {"AFolderTheRootRefusesTakesItsItemsOutOfTheTree", {"#2", "{a}", "{b}", "{c}"}, {},
     "<Folder Name=\"F\"><Item Key=\"{b}\"/><Item Key=\"{c}\"/></Folder><Folder Name=\"G\"><Item Key=\"{a}\"/>"
     "</Folder><Folder Name=\"H\"><Item Key=\"{a}\"/></Folder>",
     "R[#2 F[{b} {c}] H]"},
    // The same below a folder inside the refused one, and the folder after them is in the tree again.
    {"AFolderInsideOneTheRootRefusesTakesItsItemsOutOfTheTree", {"#2", "{a}", "{b}"}, {},
     "<Folder Name=\"F\"/><Folder Name=\"G\"><Folder Name=\"S\"><Item Key=\"{a}\"/></Folder></Folder>"
     "<Folder Name=\"H\"><Item Key=\"{b}\"/><Item Key=\"{a}\"/></Folder>",
     "R[#2 F H[{b}]]"},
};

class ProfileLoad : public ::testing::TestWithParam<ProfileLoadCase> {};

TEST_P(ProfileLoad, GivesTheSameTreeHeardOrNot)
{
    const ProfileLoadCase& c = GetParam();
    onFreshThread([&] {
        TempFolder temp;
        // What the reading leaves, and how the tree goes on afterwards: each id looked up in the root, every
        // folder of the root purged, and a new item of each id added to the root.
        auto read = [&](bool heard) {
            Ref<SetFolder> root = folderNamed(u"");
            const int last = std::stoi(narrow(com::make<SetFolder>()->get_UniqueID()).substr(5));
            auto expand = [&](std::string text) {
                for (size_t at; (at = text.find('#')) != std::string::npos;)
                    text.replace(at, 2, "STR__" + std::to_string(last + (text[at + 1] - '0')));
                return text;
            };
            for (const std::string& id : c.ids)
                EXPECT_TRUE(root->Add(itemWithId(wide(expand(id)))));
            for (const auto& [from, to] : c.renames)
                com::cast<SetItem>(root->find(wide(from)))->put_UniqueID(wide(to));
            writeFile(temp.file("p.cfg"), "<SetFolder Name=\"R\">" + expand(c.profile) + "</SetFolder>");
            Recorder recorder;
            if (heard)
                recorder.listen(root, "R");
            root->Load(wide(temp.file("p.cfg")));
            EXPECT_EQ(shapeOf(root), expand(c.shape)) << (heard ? "heard" : "unheard");
            std::string after = shapeOf(root) + " in root:";
            for (const std::string& id : c.ids) {
                Ref<SetNode> found = root->find(wide(expand(id)));
                after += " " + (found ? labelOf(found) : "-");
            }
            // Items that left the tree with a folder are gone: checking their ids finds nothing.
            for (const std::string& id : c.ids)
                root->CheckObject(wide(expand(id)));
            after += " checked:";
            std::function<void(const Ref<SetFolder>&)> checked = [&](const Ref<SetFolder>& folder) {
                for (const Ref<SetNode>& node : folder->snapshot()) {
                    if (Ref<SetFolder> sub = com::cast<SetFolder>(node))
                        checked(sub);
                    else if (node->get_Checked())
                        after += " " + labelOf(node);
                }
            };
            checked(root);
            for (const Ref<SetNode>& node : root->snapshot()) {
                if (Ref<SetFolder> folder = com::cast<SetFolder>(node))
                    folder->Purge();
            }
            after += " purged: " + shapeOf(root) + " added:";
            for (const std::string& id : c.ids)
                after += root->Add(itemWithId(wide(expand(id)))) ? " yes" : " no";
            for (int n = 1; n <= 9; ++n) {
                const std::string id = "STR__" + std::to_string(last + n);
                for (size_t at; (at = after.find(id)) != std::string::npos;)
                    after.replace(at, id.size(), "#" + std::to_string(n));
            }
            return after;
        };
        EXPECT_EQ(read(false), read(true));
    });
}

INSTANTIATE_TEST_SUITE_P(Profiles, ProfileLoad, ::testing::ValuesIn(kProfileLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A root of many items, some of which a profile places, closes up the places they left: the items that stay
// keep their order and are found, and the items placed can come back. Also a root of thousands, whose index
// grows faster.
TEST(FolderProfile, ARootLeftByManyItemsKeepsTheRestInOrder)
{
    for (const int count : {500, 7000}) {
        onFreshThread([count] {
            SCOPED_TRACE(count);
            TempFolder temp;
            Ref<SetFolder> root = folderNamed(u"R");
            std::vector<Ref<SetItem>> items;
            for (int i = 0; i < count; ++i) {
                items.push_back(itemWithId(wide("{" + std::to_string(i) + "}")));
                ASSERT_TRUE(root->Add(items.back()));
            }
            // Every third item is placed, in reverse order, over folders of up to 40 items.
            std::string profile = "<SetFolder Name=\"R\"><Folder Name=\"F\">";
            for (int i = (count - 1) / 3 * 3, n = 0; i >= 0; i -= 3, ++n) {
                if (n > 0 && n % 40 == 0)
                    profile += "</Folder><Folder Name=\"F\">";
                profile += "<Item Key=\"{" + std::to_string(i) + "}\"/>";
            }
            writeFile(temp.file("p.cfg"), profile + "</Folder></SetFolder>");
            root->Load(wide(temp.file("p.cfg")));
            std::vector<Ref<SetNode>> children = root->snapshot();
            size_t next = 0;
            for (int i = 0; i < count; ++i) {
                const std::u16string id = wide("{" + std::to_string(i) + "}");
                const bool stays = i % 3 != 0;
                EXPECT_EQ(root->find(id) != nullptr, stays) << i;
                if (!stays) {
                    EXPECT_NE(items[size_t(i)]->get_Parent(), root);
                    continue;
                }
                ASSERT_LT(next, children.size());
                EXPECT_EQ(children[next++], Ref<SetNode>(items[size_t(i)]));
            }
            const size_t folders = (size_t(count + 2) / 3 + 39) / 40;
            EXPECT_EQ(children.size(), next + folders);
            // The placed items come back to the root, each once.
            for (int i = 0; i < count; i += 3)
                EXPECT_TRUE(items[size_t(i)]->MoveTo(root));
            for (int i = 0; i < count; i += 3)
                EXPECT_FALSE(root->Add(itemWithId(wide("{" + std::to_string(i) + "}"))));
            for (int i = 0; i < count; i += 3) {
                root->Remove(wide("{" + std::to_string(i) + "}"));
                EXPECT_EQ(root->find(wide("{" + std::to_string(i) + "}")), nullptr);
            }
            EXPECT_EQ(root->snapshot().size(), next + folders);
        });
    }
}

// Seeds of random runs of adds, removes and moves, over few ids or many.
struct RandomStepsCase {
    const char* name;
    size_t count;
    unsigned seed;
};

const RandomStepsCase kRandomStepsCases[] = {
    {"FewIds", 8, 2},
    {"SomeIds", 40, 1},
    {"ManyIds", 60, 3},
};

std::vector<std::u16string> idsFor(const RandomStepsCase& c)
{
    std::vector<std::u16string> ids;
    for (size_t n = 0; n < c.count; ++n)
        ids.push_back(wide("k" + std::to_string(n)));
    return ids;
}

class RandomSteps : public ::testing::TestWithParam<RandomStepsCase> {};

// Items come, go and move between two folders in a random order that a seed fixes, and after each step each
// folder finds exactly the items it holds, by their ids in either letter case, in the order they came; a
// profile then places some of them, and the items stay found.
TEST_P(RandomSteps, EachChildIsFoundThroughAddsRemovesMovesAndAProfile)
{
    const RandomStepsCase& c = GetParam();
    onFreshThread([&] {
        const std::vector<std::u16string> ids = idsFor(c);
        auto otherCase = [](std::u16string id) {
            for (char16_t& ch : id)
                ch = ch == u'k' ? u'K' : ch == u'K' ? u'k' : ch;
            return id;
        };
        Ref<SetFolder> root = folderNamed(u"R");
        Ref<SetFolder> side = folderNamed(u"S");
        ASSERT_TRUE(root->Add(side));
        std::map<std::u16string, Ref<SetItem>> items;
        std::map<std::u16string, Ref<SetFolder>> holder;
        std::map<const SetFolder*, std::vector<std::string>> order{{root.get(), {"S"}}, {side.get(), {}}};
        std::vector<Ref<SetFolder>> folders{root, side};
        auto drop = [&](const Ref<SetFolder> folder, const std::u16string& id) {
            std::vector<std::string>& o = order[folder.get()];
            o.erase(std::find(o.begin(), o.end(), narrow(id)));
            holder.erase(id);
        };
        auto check = [&](const std::string& when) {
            SCOPED_TRACE(when);
            for (const Ref<SetFolder>& folder : folders) {
                std::vector<std::string> labels;
                for (const Ref<SetNode>& node : folder->snapshot())
                    labels.push_back(labelOf(node));
                EXPECT_EQ(labels, order[folder.get()]) << narrow(folder->get_Name());
                for (const std::u16string& id : ids) {
                    const auto at = holder.find(id);
                    const Ref<SetNode> expected =
                        at != holder.end() && at->second == folder ? Ref<SetNode>(items[id]) : Ref<SetNode>();
                    EXPECT_EQ(folder->find(id), expected) << narrow(id);
                    EXPECT_EQ(folder->find(otherCase(id)), expected) << narrow(id);
                }
            }
        };
        std::mt19937 random(c.seed);
        for (int step = 0; step < 400; ++step) {
            const std::u16string& id = ids[random() % ids.size()];
            const unsigned choice = random() % 3;
            const auto at = holder.find(id);
            if (at == holder.end()) {
                items[id] = itemWithId(id);
                ASSERT_TRUE(root->Add(items[id]));
                holder[id] = root;
                order[root.get()].push_back(narrow(id));
            } else if (choice == 0) {
                const Ref<SetFolder> folder = at->second;
                folder->Remove(otherCase(id));
                drop(folder, id);
            } else if (choice == 1) {
                const Ref<SetFolder> from = at->second;
                const Ref<SetFolder> to = from == root ? side : root;
                drop(from, id);
                ASSERT_TRUE(items[id]->MoveTo(to));
                holder[id] = to;
                order[to.get()].push_back(narrow(id));
            } else if (at->second == root) {
                EXPECT_FALSE(root->Add(itemWithId(otherCase(id))));
            } else {
                // A twin in the root cannot move into the folder that holds the id.
                const Ref<SetItem> twin = itemWithId(otherCase(id));
                ASSERT_TRUE(root->Add(twin));
                EXPECT_FALSE(twin->MoveTo(side));
                root->Remove(id);
                EXPECT_EQ(twin->get_Parent(), nullptr);
            }
            check("step " + std::to_string(step));
            if (HasFailure())
                return;
        }
        // Every other item of the root goes to a new folder P by a profile, keyed in the other letter case.
        TempFolder temp;
        std::string profile = "<SetFolder Name=\"R\"><Folder Name=\"P\">";
        std::vector<std::string> placed;
        bool take = true;
        for (const std::string& label : order[root.get()]) {
            if (label == "S" || !(take = !take))
                continue;
            profile += "<Item Key=\"" + narrow(otherCase(wide(label))) + "\"/>";
            placed.push_back(label);
        }
        writeFile(temp.file("p.cfg"), profile + "</Folder></SetFolder>");
        root->Load(wide(temp.file("p.cfg")));
        const Ref<SetFolder> target = com::cast<SetFolder>(root->snapshot().back());
        ASSERT_NE(target, nullptr);
        order[target.get()] = placed;
        for (const std::string& label : placed) {
            drop(root, wide(label));
            holder[wide(label)] = target;
        }
        order[root.get()].push_back("P");
        folders.push_back(target);
        check("after the profile");
        // The placed items come back, and the root takes each once.
        for (const std::string& label : placed) {
            EXPECT_TRUE(items[wide(label)]->MoveTo(root));
            drop(target, wide(label));
            holder[wide(label)] = root;
            order[root.get()].push_back(label);
            EXPECT_FALSE(root->Add(itemWithId(otherCase(wide(label)))));
        }
        check("after the items came back");
    });
}

INSTANTIATE_TEST_SUITE_P(Index, RandomSteps, ::testing::ValuesIn(kRandomStepsCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadProfile {
    const char* name;
    const char* text;   // nullptr: no file at all
    const char* shape;  // of the root afterwards
};

const BadProfile kBadProfiles[] = {
    {"MissingFile", nullptr, "R[{a}]"},
    {"NotXml", "<SetFolder Name=\"P\"><Folder", "R[{a}]"},
    {"RootWithoutName", "<SetFolder><Folder Name=\"A\"/></SetFolder>", "R[{a}]"},
    // What was read before the faulty element stays.
    {"FolderWithoutName", "<SetFolder Name=\"P\"><Folder Name=\"A\"/><Folder/><Folder Name=\"B\"/></SetFolder>",
     "P[{a} A ]"},
    {"ItemWithoutKey", "<SetFolder Name=\"P\"><Folder Name=\"A\"><Item/></Folder><Folder Name=\"B\"/></SetFolder>",
     "P[{a} A]"},
    {"ItemWithoutKeyAfterItems",
     "<SetFolder Name=\"P\"><Folder Name=\"A\"><Item Key=\"{A}\"/><Item/><Item Key=\"{b}\"/></Folder></SetFolder>",
     "P[A[{a}]]"},
    {"AnotherRootElementName", "<Tree Name=\"P\"><Folder Name=\"A\"><Item Key=\"{A}\"/></Folder></Tree>",
     "P[A[{a}]]"},
};

class FolderProfileFault : public ::testing::TestWithParam<BadProfile> {};

TEST_P(FolderProfileFault, EndsTheReadingSilently)
{
    const BadProfile& c = GetParam();
    onFreshThread([&] {
        TempFolder temp;
        if (c.text)
            writeFile(temp.file("p.cfg"), c.text);
        Ref<SetFolder> root = rootWithItems({u"{a}"});
        root->put_Name(u"R");
        EXPECT_EQ(errorOf([&] { root->Load(wide(temp.file("p.cfg"))); }), 0);
        EXPECT_EQ(shapeOf(root), c.shape);
    });
}

INSTANTIATE_TEST_SUITE_P(Profiles, FolderProfileFault, ::testing::ValuesIn(kBadProfiles),
                         [](const auto& info) { return std::string(info.param.name); });

// Profiles as the XML library reads them, heard or not: the plain forms, the unusual ones and the broken ones. The root holds {a}, {b}, {c}
// and "É" and is named R.
struct ProfileText {
    const char* name;
    std::string text;
    std::string shape;  // of the root afterwards
};

std::vector<ProfileText> profileTexts()
{
    const std::string top = "<SetFolder Name=\"P\">";
    const std::string end = "</SetFolder>";
    std::string deepInOther = top + "<Other>";
    for (int i = 0; i < 70; ++i)
        deepInOther += "<Folder Name=\"f\">";
    for (int i = 0; i < 70; ++i)
        deepInOther += "</Folder>";
    deepInOther += "</Other><Folder Name=\"A\"><Item Key=\"{a}\"/></Folder>" + end;
    std::string tooDeep = top + "<Folder Name=\"A\"><Item Key=\"{a}\"/></Folder>";
    for (int i = 0; i < 65; ++i)
        tooDeep += "<Folder Name=\"f\">";
    for (int i = 0; i < 65; ++i)
        tooDeep += "</Folder>";
    tooDeep += end;
    return {
        {"Plain", top + "<Folder Name=\"A\"><Item Key=\"{a}\"/><Folder Name=\"B\"><Item Key=\"{C}\"/></Folder></Folder>"
                    "<Item Key=\"{b}\"/>" + end,
         "P[{b} \xC3\x89 A[{a} B[{c}]]]"},
        {"BlanksAndOtherQuotes",
         "\n <SetFolder\tName = 'P' >\r\n <Folder  Name=\"A\" ><Item Key='{a}' /><Item Key=\"{b}\"></Item>\n</Folder >"
         "<Folder Name='B'/>\n</SetFolder\n>\n\n",
         "P[{c} \xC3\x89 A[{a} {b}] B]"},
        {"RootClosedAtOnce", "<SetFolder Name=\"P\"/>", "P[{a} {b} {c} \xC3\x89]"},
        {"NamedEntities",
         top + "<Folder Name=\"&amp;&lt;A&gt;&quot;&apos;\"><Item Key=\"{&#97;}\"/><Item Key=\"&#x7B;b}\"/></Folder>" + end,
         "P[{c} \xC3\x89 &<A>\"'[{a} {b}]]"},
        {"NamedEntityInAKey", top + "<Folder Name=\"A\"><Item Key=\"{a}&amp;\"/><Item Key=\"{b}\"/></Folder>" + end,
         "P[{a} {c} \xC3\x89 A[{b}]]"},
        {"NamedEntitiesInFolderNamesAlone",
         top + "<Folder Name=\"&amp;&lt;A&gt;&quot;&apos;\"><Item Key=\"{a}\"/></Folder><Folder Name=\"B&amp;\"/>" + end,
         "P[{b} {c} \xC3\x89 &<A>\"'[{a}] B&]"},
        {"AnAmpersandOfNoEntity", top + "<Folder Name=\"A &amp B &bogus; &\"/>" + end,
         "P[{a} {b} {c} \xC3\x89 A &amp B &bogus; &]"},
        {"TheFirstOfTwoAttributesOfOneName",
         top + "<Folder Tag=\"x\" Name=\"A\" Name=\"B\"><Item Key=\"{a}\" Key=\"{b}\"/><Item Tag=\"{c}\" Key=\"{b}\"/>"
               "</Folder>" + end,
         "P[{c} \xC3\x89 A[{a} {b}]]"},
        {"ValuesBeyondAsciiAndWithLineEnds",
         top + "<Folder Name=\"\xC3\xA9t\xC3\xA9\"><Item Key=\"\xC3\xA9\"/></Folder><Folder Name=\"a\tb\r\nc > d\"/>" + end,
         "P[{a} {b} {c} \xC3\xA9t\xC3\xA9[\xC3\x89] a\tb\r\nc > d]"},
        {"FoldersWithBlanksOrMoreAttributesAfterTheirName",
         top + "<Folder Name=\"A\" ><Item Key=\"{a}\"/></Folder><Folder Name=\"B\" Name=\"C\" Tag=\"x\"/>"
               "<Folder Name=\"D\"\n/><Folder Name=\"\"><Item Key=\"{b}\"/></Folder>" + end,
         "P[{c} \xC3\x89 A[{a}] B D [{b}]]"},
        {"ElementsTheProfileDoesNotKnow",
         top + "<Other Name=\"O\"><Folder Name=\"X\"><Item Key=\"{a}\"/></Folder></Other><x:Folder Name=\"Y\"/>"
               "<Folder.x Name=\"Z\"/><Items Key=\"{b}\"/><Folder Name=\"A\"><Item Key=\"{c}\"><Item Key=\"{a}\"/>"
               "<Folder Name=\"in item\"/></Item></Folder>" + end,
         "P[{a} {b} \xC3\x89 A[{c}]]"},
        {"FoldersTooDeepWhereTheProfileDoesNotLook", deepInOther, "P[{b} {c} \xC3\x89 A[{a}]]"},
        {"AFolderWithoutName", top + "<Folder Name=\"A\"><Item Key=\"{a}\"/></Folder><Folder Tag=\"B\"><Item Key=\"{b}\"/>"
                                     "</Folder>" + end,
         "P[{b} {c} \xC3\x89 A[{a}] ]"},
        {"AnItemWithoutKey", top + "<Folder Name=\"A\"><Item Key=\"{a}\"/><Item Tag=\"{b}\"/><Item Key=\"{c}\"/></Folder>" + end,
         "P[{b} {c} \xC3\x89 A[{a}]]"},
        {"ADeclarationAndAByteOrderMark",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + top + "<Folder Name=\"A\"><Item Key=\"{a}\"/></Folder>" + end,
         "P[{b} {c} \xC3\x89 A[{a}]]"},
        {"ACommentTextAndCdataInside",
         top + "<!-- c --><Folder Name=\"A\">text<Item Key=\"{a}\"/><![CDATA[<Item Key=\"{b}\"/>]]><?pi x?></Folder>" + end,
         "P[{b} {c} \xC3\x89 A[{a}]]"},
        {"ALessThanInAValue", top + "<Folder Name=\"a<b\"><Item Key=\"{a}\"/></Folder>" + end, "P[{b} {c} \xC3\x89 a<b[{a}]]"},
        {"AControlCharacterInAValue", top + "<Folder Name=\"a\x01z\"/>" + end, "P[{a} {b} {c} \xC3\x89 a\x01z]"},
        // Broken, or nested too deep: nothing is read.
        {"FoldersTooDeep", tooDeep, "R[{a} {b} {c} \xC3\x89]"},
        {"ANullInAValue", top + "<Folder Name=\"a" + std::string(1, '\0') + "b\"/>" + end, "R[{a} {b} {c} \xC3\x89]"},
        {"NotClosed", top + "<Folder Name=\"A\"><Item Key=\"{a}\"/></Folder>", "R[{a} {b} {c} \xC3\x89]"},
        {"AnItemNotClosed", top + "<Folder Name=\"A\"><Item Key=\"{a}\"/", "R[{a} {b} {c} \xC3\x89]"},
        {"AValueNotClosed", top + "<Folder Name=\"A><Item Key=\"{a}\"/></Folder>" + end, "R[{a} {b} {c} \xC3\x89]"},
        {"EndTagsThatDoNotMatch", top + "<Folder Name=\"A\"><Item Key=\"{a}\"/></Folders>" + end, "R[{a} {b} {c} \xC3\x89]"},
        {"AnEndTagTooMany", top + "<Folder Name=\"A\"/></Folder>" + end, "R[{a} {b} {c} \xC3\x89]"},
        {"AttributesNotApart", top + "<Folder Name=\"A\"><Item Key=\"{a}\"Tag=\"x\"/></Folder>" + end, "R[{a} {b} {c} \xC3\x89]"},
        {"AFolderSlashApartFromItsBracket", top + "<Folder Name=\"A\"/ >" + end, "R[{a} {b} {c} \xC3\x89]"},
        {"ASlashApartFromItsBracket", top + "<Folder Name=\"A\"><Item Key=\"{a}\"/ ></Folder>" + end, "R[{a} {b} {c} \xC3\x89]"},
        {"AnAttributeWithoutValue", top + "<Folder Name><Item Key=\"{a}\"/></Folder>" + end, "R[{a} {b} {c} \xC3\x89]"},
        {"TextAfterTheRoot", top + "<Folder Name=\"A\"/>" + end + "text", "R[{a} {b} {c} \xC3\x89]"},
        {"ACharacterAfterTheRoot", top + "<Folder Name=\"A\"/>" + end + ".", "R[{a} {b} {c} \xC3\x89]"},
        {"ALineEndAndACharacterAfterTheRoot", top + "<Folder Name=\"A\"/>" + end + "\n.", "R[{a} {b} {c} \xC3\x89]"},
        {"TwoRoots", top + end + top + end, "R[{a} {b} {c} \xC3\x89]"},
        {"Empty", "", "R[{a} {b} {c} \xC3\x89]"},
        {"BlanksAlone", " \n", "R[{a} {b} {c} \xC3\x89]"},
    };
}

class ProfileTexts : public ::testing::TestWithParam<ProfileText> {};

TEST_P(ProfileTexts, ReadAsTheXmlLibraryReadsThem)
{
    const ProfileText& c = GetParam();
    onFreshThread([&] {
        TempFolder temp;
        // The tree afterwards, and the announcements.
        auto read = [&](const std::string& text, bool heard) {
            Ref<SetFolder> root = rootWithItems({u"{a}", u"{b}", u"{c}", u"\u00C9"});
            root->put_Name(u"R");
            writeFile(temp.file("p.cfg"), text);
            Recorder recorder;
            if (heard)
                recorder.listen(root, "R");
            root->Load(wide(temp.file("p.cfg")));
            return std::make_pair(shapeOf(root), recorder.events);
        };
        for (bool heard : {false, true})
            EXPECT_EQ(read(c.text, heard).first, c.shape) << (heard ? "heard" : "unheard");
    });
}

INSTANTIATE_TEST_SUITE_P(Profiles, ProfileTexts, ::testing::ValuesIn(profileTexts()),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys of a GUID text's length and keys like them: each names the item whose folded id it folds to, and
// nothing else.
TEST(FolderProfile, KeysOfAGuidTextsLengthNameTheirItemsOnly)
{
    struct Case {
        const char* name;
        std::u16string id;  // of the item the key names
        std::string item;   // the item's element in the profile
        bool placed = true;  // whether the key names the item
    };
    const std::string guid = "{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}";
    const std::u16string upper = u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}";
    auto with = [](auto text, size_t at, auto c) {
        text[at] = c;
        return text;
    };
    auto element = [](const std::string& key) { return "<Item Key=\"" + key + "\"/>"; };
    const std::vector<Case> cases = {
        {"AGuidText", upper, element(guid)},
        {"AnApostrophe", with(upper, 36, u'\''), element(with(guid, 36, '\''))},
        {"BeyondAscii", upper.substr(0, 35) + u"\u00C9}", element(guid.substr(0, 35) + "\xC3\xA9}")},
        {"AnEntityAtTheStart", u"&" + upper.substr(5), element("&amp;" + guid.substr(5))},
        {"AnEntityAtTheEnd", upper.substr(0, 32) + u"&}", element(guid.substr(0, 32) + "&amp;}")},
        {"ATab", with(upper, 24, u'\t'), element(with(guid, 24, '\t'))},
        {"ALessThan", upper, element(with(guid, 30, '<')) + element(guid)},
        {"AShortKeyWhoseNextValueEndsWhereAGuidWould", u"{0123456}",
         "<Item Key=\"{0123456}\" Tag=\"0123456789012345678901\"/>"},
        {"ABlankBeforeTheEnd", upper, "<Item Key=\"" + guid + "\" />"},
        {"AnEndTag", upper, "<Item Key=\"" + guid + "\"></Item>"},
        {"AnotherAttribute", upper, "<Item Key=\"" + guid + "\" Tag=\"x\"/>"},
        {"OneShorter", upper.substr(1), element(guid.substr(1))},
        {"OneLonger", upper + u"}", element(guid + "}")},
        {"NotClosed", upper, "<Item Key=\"" + guid + "\"/", false},
        {"AnAsciiKeyThatIsNoGuidText", std::u16string(38, u'Q'), element(std::string(19, 'q') + std::string(19, 'Q'))},
        // The id's character shares its low byte with the key's letter in upper case.
        {"ALetterBeyondLatin1", with(upper, 2, u'\u0141'), element(guid), false},
        {"ALetterOfLatin1", with(upper, 2, u'\u00C1'), element(with(guid, 2, 'A')), false},
    };
    onFreshThread([&] {
        TempFolder temp;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            auto read = [&](const std::string& text, bool heard) {
                Ref<SetFolder> root = rootWithItems({u"{a}"});
                Ref<SetItem> item = itemWithId(c.id);
                EXPECT_TRUE(root->Add(item));
                int changes = 0;
                com::ScopedConnection hear;
                if (heard)
                    hear = root->Changed.connect([&](const Ref<com::Object>&, std::u16string) { ++changes; });
                writeFile(temp.file("p.cfg"), text);
                root->Load(wide(temp.file("p.cfg")));
                const Ref<SetFolder> holder = item->get_Parent();
                return std::make_pair(shapeOf(root), holder && holder->get_Name() == u"F");
            };
            const std::string text = "<SetFolder Name=\"P\"><Folder Name=\"F\">" + c.item + "</Folder></SetFolder>";
            const auto unheard = read(text, false);
            EXPECT_EQ(unheard, read(text, true)) << "heard";
            EXPECT_EQ(unheard.second, c.placed) << "placed";
        }
    });
}

// Items with GUID keys one after another, with blanks, other items, elements the profile does not know, folders
// and items without key between them, heard or not. The root holds the items
// g0 to g39, whose ids are GUID texts in capitals; in the profiles and shapes "gN" stands for the N-th one's
// key in small letters (g40 and on name no item) and "GN" for the same in capitals.
TEST(FolderProfile, ItemsWithGuidKeysGoWhereTheirElementsSay)
{
    auto guid = [](int n) {
        char text[40];
        std::snprintf(text, sizeof text, "{%08x-0a0b-4c0d-8e0f-%012x}", 0x9e3779b9u * unsigned(n), unsigned(n));
        return std::string(text);
    };
    auto upper = [](std::string text) {
        for (char& c : text)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        return text;
    };
    // The items from..to - 1 in order, or from - 1 down to to in reverse, as elements or as labels.
    auto items = [](int from, int to) {
        std::string text;
        for (int n = from; n != to; n += from < to ? 1 : -1)
            text += "<Item Key=\"g" + std::to_string(from < to ? n : n - 1) + "\"/>";
        return text;
    };
    auto labels = [](int from, int to) {
        std::string text;
        for (int n = from; n != to; n += from < to ? 1 : -1)
            text += (text.empty() ? "g" : " g") + std::to_string(from < to ? n : n - 1);
        return text;
    };
    struct Case {
        const char* name;
        std::string profile;  // inside <SetFolder Name="P">
        std::string shape;
        bool closed = true;  // ends with </SetFolder>
    };
    const std::vector<Case> cases = {
        {"RunsInFoldersAroundSubFoldersAndOfTheRootElement",
         "<Folder Name=\"F\">" + items(0, 10) + "<Folder Name=\"S\">" + items(20, 10) + "</Folder>" + items(20, 25) +
             "</Folder>" + items(25, 30) + "<Folder Name=\"T\">" + items(30, 40) + "</Folder>",
         "P[" + labels(25, 30) + " F[" + labels(0, 10) + " S[" + labels(20, 10) + "] " + labels(20, 25) + "] T[" +
             labels(30, 40) + "]]"},
        {"BlanksBetweenItemsAndKeysInCapitals",
         "<Folder Name=\"F\">\n  <Item Key=\"g0\"/>\n  <Item Key=\"G1\"/>\t<Item Key=\"g2\"/> <Item Key=\"G3\"/>\r\n</Folder>",
         "P[" + labels(4, 40) + " F[g0 g1 g2 g3]]"},
        {"OtherItemsAndElementsBetweenItems",
         "<Folder Name=\"F\"><Item Key=\"g0\"/><Item Key=\"{a}\"/><Item Key=\"g1\"/><Other Key=\"g2\"/><Item Key=\"g3\"/>"
         "<Item Key='g4'/><Item Key=\"g5\" /><Item Key=\"g6\"></Item><Item Key=\"g7\" Tag=\"x\"/><Item Key=\"g8\"/>"
         "<Other><Item Key=\"g9\"/></Other><Item Key=\"g10\"/><Item Tag=\"g11\" Key=\"g11\"/><Item Key=\"g12\"/></Folder>",
         "P[g2 g9 " + labels(13, 40) + " F[g0 g1 g3 g4 g5 g6 g7 g8 g10 g11 g12]]"},
        {"KeysOfNoItemAndItemsNamedTwice",
         "<Folder Name=\"F\">" + items(0, 3) + "<Item Key=\"g40\"/><Item Key=\"G0\"/><Item Key=\"g3\"/></Folder>"
         "<Folder Name=\"S\"><Item Key=\"g1\"/><Item Key=\"g4\"/><Item Key=\"g41\"/><Item Key=\"g4\"/></Folder>",
         "P[" + labels(5, 40) + " F[g0 g1 g2 g3] S[g4]]"},
        {"AReadingStoppedInARun",
         "<Folder Name=\"F\">" + items(0, 3) + "<Item/>" + items(3, 6) + "</Folder><Folder Name=\"S\">" + items(6, 9) +
             "</Folder>",
         "P[" + labels(3, 40) + " F[g0 g1 g2]]"},
        {"NotClosedAfterARun", "<Folder Name=\"F\">" + items(0, 3), "R[" + labels(0, 40) + "]", false},
    };
    onFreshThread([&] {
        TempFolder temp;
        auto expand = [&](const std::string& text) {
            std::string out;
            for (size_t at = 0; at < text.size();) {
                const char c = text[at];
                if ((c == 'g' || c == 'G') && at + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[at + 1]))) {
                    size_t digits = 0;
                    const int n = std::stoi(text.substr(at + 1), &digits);
                    out += c == 'g' ? guid(n) : upper(guid(n));
                    at += 1 + digits;
                } else {
                    out += c;
                    ++at;
                }
            }
            return out;
        };
        // The shape with each item's id as its label, and the announcements.
        auto read = [&](const std::string& text, bool heard) {
            Ref<SetFolder> root = folderNamed(u"R");
            for (int n = 0; n < 40; ++n)
                EXPECT_TRUE(root->Add(itemWithId(wide(upper(guid(n))))));
            Recorder recorder;
            if (heard)
                recorder.listen(root, "R");
            writeFile(temp.file("p.cfg"), text);
            root->Load(wide(temp.file("p.cfg")));
            std::string shape = shapeOf(root);
            for (int n = 0; n < 40; ++n) {
                const std::string id = upper(guid(n));
                for (size_t at; (at = shape.find(id)) != std::string::npos;)
                    shape.replace(at, id.size(), "g" + std::to_string(n));
            }
            return std::make_pair(shape, recorder.events);
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string text = "<SetFolder Name=\"P\">" + expand(c.profile) + (c.closed ? "</SetFolder>" : "");
            for (bool heard : {false, true})
                EXPECT_EQ(read(text, heard).first, c.shape) << (heard ? "heard" : "unheard");
        }
    });
}

std::string nestedProfile(int depth)
{
    std::string text = "<SetFolder Name=\"P\">";
    for (int i = 0; i < depth; ++i)
        text += "<Folder Name=\"f\">";
    for (int i = 0; i < depth; ++i)
        text += "</Folder>";
    return text + "</SetFolder>";
}

// How many folders lie below folder along the chain of first children.
int depthOf(Ref<SetFolder> folder)
{
    int depth = 0;
    while (!folder->snapshot().empty()) {
        folder = com::cast<SetFolder>(folder->snapshot().front());
        ++depth;
    }
    return depth;
}

TEST(FolderProfile, NestingBeyondTheLimitIsRefusedWhole)
{
    onFreshThread([] {
        TempFolder temp;
        writeFile(temp.file("deep.cfg"), nestedProfile(64));
        writeFile(temp.file("deeper.cfg"), nestedProfile(65));
        writeFile(temp.file("hostile.cfg"), nestedProfile(100000));
        // Also where the reading would have stopped at a fault before the deep folders.
        const size_t top = std::string("<SetFolder Name=\"P\">").size();
        writeFile(temp.file("keyless-then-deeper.cfg"), nestedProfile(65).insert(top, "<Item/>"));
        writeFile(temp.file("nameless-then-deeper.cfg"), nestedProfile(65).insert(top, "<Folder/>"));

        Ref<SetFolder> root = folderNamed(u"R");
        root->Load(wide(temp.file("deep.cfg")));
        EXPECT_EQ(root->get_Name(), u"P");
        EXPECT_EQ(depthOf(root), 64);

        for (const char* file : {"deeper.cfg", "hostile.cfg", "keyless-then-deeper.cfg", "nameless-then-deeper.cfg"}) {
            Ref<SetFolder> refused = folderNamed(u"R");
            refused->Load(wide(temp.file(file)));
            EXPECT_EQ(shapeOf(refused), "R") << file;
        }
    });
}

TEST(FolderProfile, ATreeTooDeepToLoadIsRefusedOnSave)
{
    onFreshThread([] {
        TempFolder temp;
        writeFile(temp.file("deep.cfg"), nestedProfile(64));
        Ref<SetFolder> root = folderNamed(u"R");
        root->Load(wide(temp.file("deep.cfg")));

        // As deep as load reads: saved and read back whole.
        root->Save(wide(temp.file("deep.cfg")));
        const std::string kept = readFile(temp.file("deep.cfg"));
        Ref<SetFolder> reread = folderNamed(u"R");
        reread->Load(wide(temp.file("deep.cfg")));
        EXPECT_EQ(depthOf(reread), 64);

        // One folder deeper: refused with an error, and the profile keeps the last arrangement.
        Ref<SetFolder> deepest = root;
        while (!deepest->snapshot().empty())
            deepest = com::cast<SetFolder>(deepest->snapshot().front());
        ASSERT_TRUE(deepest->Add(folderNamed(u"one too many")));
        EXPECT_EQ(errorOf([&] { root->Save(wide(temp.file("deep.cfg"))); }), com::err::InvalidArgument);
        EXPECT_EQ(readFile(temp.file("deep.cfg")), kept);
    });
}

TEST(FolderProfile, AProfileThatCannotBeWrittenIsReported)
{
    onFreshThread([] {
        TempFolder temp;
        Ref<SetFolder> root = rootWithItems({u"{a}"});
        EXPECT_EQ(errorOf([&] { root->Save(wide(temp.file("no-such-folder/Volumes.cfg"))); }), 75);
        EXPECT_EQ(errorOf([&] { root->Save(wide(temp.path())); }), 75);
        EXPECT_EQ(errorOf([&] { root->Save(wide(temp.file("ok.cfg"))); }), 0);
    });
}

TEST(FolderProfile, TheServiceRootKeepsTheThreadsTwoTreesAndLoadsTheirProfiles)
{
    TempFolder temp;
    writeFile(temp.file("Volumes.cfg"),
              "<SetFolder Name=\"Volumes\"><Folder Name=\"F\"><Item Key=\"{V}\"/></Folder></SetFolder>");
    writeFile(temp.file("Projects.cfg"), "<SetFolder Name=\"Projects\"><Item Key=\"{P}\"/></SetFolder>");
    onFreshThread([&] {
        Ref<VocarySrvHelper> helper = com::make<VocarySrvHelper>();
        Ref<SetFolder> volumes = helper->get_SystemVolumesFolder();
        Ref<SetFolder> projects = helper->get_SystemProjectsFolder();
        ASSERT_TRUE(volumes && projects);
        EXPECT_NE(volumes, projects);
        EXPECT_EQ(com::make<VocarySrvHelper>()->get_SystemVolumesFolder(), volumes);
        EXPECT_EQ(com::getProperty(*helper, u"SystemProjectsFolder").obj(), Ref<com::Object>(projects));
        EXPECT_TRUE(volumes->get_IsRoot());
        // Made with the thread's state, after the system volumes and the system projects.
        EXPECT_EQ(projects->get_UniqueID(), u"str__3");
        EXPECT_EQ(volumes->get_UniqueID(), u"str__4");

        volumes->Add(itemWithId(u"{V}"));
        projects->Add(itemWithId(u"{P}"));
        helper->put_VolumesProfile(wide(temp.file("Volumes.cfg")));
        com::putProperty(*helper, u"ProjectsProfile", com::Variant(wide(temp.file("Projects.cfg"))));
        EXPECT_EQ(shapeOf(volumes), "Volumes[F[{V}]]");
        EXPECT_EQ(shapeOf(projects), "Projects[{P}]");
    });
}

} // namespace
} // namespace VocarySrv
