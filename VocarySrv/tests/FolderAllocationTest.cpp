// What a folder that runs out of memory as it takes a child in leaves behind. The calling thread's
// allocations fail at every point of a run of adds and moves in turn: an add or a move that fails leaves
// the child where it was, so that a folder's children and the folder their links name always agree.
#include "TestDatabase.h"

#include "VocarySrv/SetFolder.h"
#include "VocarySrv/SetItem.h"
#include "VocaryX/tests/FailingAllocation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {

using com::Ref;
using srvtest::onFreshThread;
using VocarySrv::SetFolder;
using VocarySrv::SetItem;
using VocarySrv::SetNode;
using VocaryX::test::FailingAllocation;
using VocaryX::test::FailingAllocationScope;

// Makes attempt(succeeding) for succeeding = 0, 1, 2 and on: each lets that many of the calling thread's
// allocations succeed (FailingAllocationScope) and answers whether one failed. Ends after the first attempt in
// which none failed, or once a check has failed; gives how many attempts met a failure.
template <class Attempt>
size_t failingEachAllocationInTurn(Attempt attempt)
{
    size_t failures = 0;
    for (size_t succeeding = 0;; ++succeeding) {
        if (!attempt(succeeding) || ::testing::Test::HasFailure())
            return failures;
        ++failures;
    }
}

TEST(FolderAllocation, AnAddOrAMoveThatRunsOutOfMemoryLeavesTheChildWhereItWas)
{
    onFreshThread([] {
        const size_t failures = failingEachAllocationInTurn([&](size_t succeeding) {
            Ref<SetFolder> root = com::make<SetFolder>();
            Ref<SetFolder> side = com::make<SetFolder>();
            EXPECT_TRUE(root->Add(side));
            // Enough items for both folders' children and indexes to grow while the allocations may fail.
            std::vector<Ref<SetItem>> items;
            for (int i = 0; i < 40; ++i) {
                items.push_back(com::make<SetItem>());
                items.back()->put_UniqueID(u"ITEM-" + com::fromUtf8(std::to_string(i)));
            }
            std::vector<char> added(items.size());  // sized now: the test itself allocates nothing while armed
            bool failed = false;
            {
                FailingAllocationScope scope(succeeding);
                // Three items of four go on into the other folder, so that the root closes up the places they
                // leave.
                for (size_t i = 0; i < items.size(); ++i) {
                    added[i] = root->Add(items[i]);
                    if (i % 4 != 3 && items[i]->get_Parent() == root) {
                        try {
                            items[i]->MoveTo(side);
                        } catch (const std::bad_alloc&) {
                        }
                    }
                }
                failed = FailingAllocation::failed();
            }
            for (size_t i = 0; i < items.size(); ++i) {
                SCOPED_TRACE("failing after " + std::to_string(succeeding) + ", " + com::toUtf8(items[i]->get_UniqueID()));
                // Add answers whether the item is in the tree now.
                EXPECT_EQ(items[i]->get_Parent() != nullptr, added[i] != 0);
            }
            // Each folder holds exactly the items that name it, once each, and finds them by id.
            for (const Ref<SetFolder>& folder : {root, side}) {
                std::map<const SetNode*, int> held;
                for (const Ref<SetNode>& node : folder->snapshot())
                    ++held[node.get()];
                for (const Ref<SetItem>& item : items) {
                    SCOPED_TRACE("failing after " + std::to_string(succeeding) + ", " + com::toUtf8(item->get_UniqueID()));
                    const bool here = item->get_Parent() == folder;
                    EXPECT_EQ(held[item.get()], here ? 1 : 0);
                    EXPECT_EQ(folder->find(item->get_UniqueID()), here ? Ref<SetNode>(item) : Ref<SetNode>());
                }
            }
            return failed;
        });
        // Allocations fail inside the adds and moves, not only around them.
        EXPECT_GT(failures, 4u);
    });
}

// An item that runs out of memory as it takes another id keeps the one it had, and folders find it under that
// one: ids that fit in the item with a folded form that does not, ids longer than the item holds.
TEST(FolderAllocation, AnItemOutOfMemoryForItsNewIdKeepsItsOldOne)
{
    onFreshThread([] {
        const std::u16string ids[] = {u"an id in small letters, twenty-nine", std::u16string(60, u'q')};
        for (const std::u16string& id : ids) {
            const size_t failures = failingEachAllocationInTurn([&](size_t succeeding) {
                Ref<SetItem> item = com::make<SetItem>();
                item->put_UniqueID(u"OLD");
                bool failed = false;
                {
                    FailingAllocationScope scope(succeeding);
                    try {
                        item->put_UniqueID(id);
                    } catch (const std::bad_alloc&) {
                    }
                    failed = FailingAllocation::failed();
                }
                SCOPED_TRACE("failing after " + std::to_string(succeeding) + ", " + com::toUtf8(id));
                const std::u16string now = failed ? u"OLD" : id;
                EXPECT_EQ(item->get_UniqueID(), now);
                Ref<SetFolder> root = com::make<SetFolder>();
                EXPECT_TRUE(root->Add(item));
                EXPECT_EQ(root->find(SetNode::fold(now)), Ref<SetNode>(item));
                return failed;
            });
            EXPECT_GT(failures, 0u);
        }
    });
}

// An item handed over to Add (Add(std::move(item))) has one holder afterwards, whatever Add answers and
// wherever the allocations fail: the folder, which has taken the caller's reference, or the caller, whose
// reference is left as it was. The last item repeats the first one's id, which the folder refuses.
// Enough items for the folder's index to outgrow the blocks the thread keeps: in a build that keeps them, the
// smaller tables come from the thread's blocks rather than from the heap, and only the larger ones and the
// list of children can fail.
TEST(FolderAllocation, AnItemHandedOverHasOneHolderWhateverTheAddAnswers)
{
    onFreshThread([] {
        constexpr int kItems = 100;
        // The thread's own state is made with its first object, and lives on.
        com::make<SetFolder>();
        const size_t failures = failingEachAllocationInTurn([&](size_t succeeding) {
            const long liveBefore = VocarySrv::ServiceObject::liveCount();
            bool failed = false;
            {
                Ref<SetFolder> root = com::make<SetFolder>();
                std::vector<Ref<SetItem>> items;
                for (int i = 0; i <= kItems; ++i) {
                    items.push_back(com::make<SetItem>());
                    items.back()->put_UniqueID(u"ITEM-" + com::fromUtf8(std::to_string(i % kItems)));
                }
                std::vector<SetItem*> given;
                for (const Ref<SetItem>& item : items)
                    given.push_back(item.get());
                std::vector<char> added(items.size());
                {
                    FailingAllocationScope scope(succeeding);
                    for (size_t i = 0; i < items.size(); ++i)
                        added[i] = root->Add(std::move(items[i]));
                    failed = FailingAllocation::failed();
                }
                for (size_t i = 0; i < items.size(); ++i) {
                    SCOPED_TRACE("failing after " + std::to_string(succeeding) + ", item " + std::to_string(i));
                    EXPECT_EQ(given[i]->refCount(), 1);
                    EXPECT_EQ(items[i] == nullptr, added[i] != 0);
                    EXPECT_EQ(given[i]->get_Parent() == root, added[i] != 0);
                }
                if (added.front()) {
                    EXPECT_FALSE(added.back());
                }
                if (!failed) {
                    EXPECT_EQ(std::count(added.begin(), added.end(), 1), kItems);
                }
            }
            // The tree and the caller's references end every item once.
            EXPECT_EQ(VocarySrv::ServiceObject::liveCount(), liveBefore);
            return failed;
        });
        EXPECT_GT(failures, 4u);
    });
}

// The tree's index of items by id (made as items are first marked by id) names every item of the tree once,
// whatever allocation fails: an add that runs out of memory for the index still answers whether the item is
// in the tree, and the item is marked by its id, as is an item renamed by the id it has afterwards; an index
// that cannot be made whole is not half kept, so that an item that has left the tree and ended is never named
// by it.
TEST(FolderAllocation, TheTreesIndexOfItemsNamesEachItemOnceWhateverAllocationFails)
{
    onFreshThread([] {
        com::make<SetFolder>();
        const size_t failures = failingEachAllocationInTurn([&](size_t succeeding) {
            Ref<SetFolder> root = com::make<SetFolder>();
            std::vector<Ref<SetItem>> items;
            std::vector<std::u16string> ids;
            for (int i = 0; i < 40; ++i) {
                ids.push_back(u"ITEM-" + com::fromUtf8(std::to_string(i)));
                items.push_back(com::make<SetItem>());
                items.back()->put_UniqueID(ids.back());
            }
            // Half the items are in the tree before its index is made, half come after.
            for (size_t i = 0; i < items.size() / 2; ++i)
                EXPECT_TRUE(root->Add(items[i]));
            std::vector<char> added(items.size());
            bool failed = false;
            {
                FailingAllocationScope scope(succeeding);
                try {
                    root->CheckObject(ids.front());
                } catch (const std::bad_alloc&) {
                }
                for (size_t i = items.size() / 2; i < items.size(); ++i)
                    added[i] = root->Add(items[i]);
                // Items renamed in the tree, each under its new id or its old one afterwards.
                for (size_t i = 1; i < 4; ++i) {
                    try {
                        items[i]->put_UniqueID(u"RENAMED-ITEM-" + com::fromUtf8(std::to_string(i)) + u"-" +
                                               std::u16string(40, u'X'));
                    } catch (const std::bad_alloc&) {
                    }
                }
                failed = FailingAllocation::failed();
            }
            SCOPED_TRACE("failing after " + std::to_string(succeeding));
            for (size_t i = items.size() / 2; i < items.size(); ++i)
                EXPECT_EQ(items[i]->get_Parent() != nullptr, added[i] != 0) << com::toUtf8(ids[i]);
            // The first item leaves the tree and ends; marking its id then finds nothing.
            root->CheckObject(ids.front());
            root->Remove(ids.front());
            EXPECT_EQ(items.front()->refCount(), 1);
            items.front() = nullptr;
            root->CheckObject(ids.front());
            for (size_t i = 1; i < items.size(); ++i) {
                if (!items[i]->get_Parent())
                    continue;
                root->CheckObject(items[i]->get_UniqueID());
                EXPECT_TRUE(items[i]->get_Checked()) << com::toUtf8(items[i]->get_UniqueID());
            }
            return failed;
        });
        EXPECT_GT(failures, 4u);
    });
}

// A thread's kept blocks go back to the heap as the thread ends, and the items of a tree that ends after its
// thread has stopped keeping blocks (a tree held by the thread's own storage, made before the thread's first
// object) give theirs straight back: such a thread leaves as many blocks behind as a thread that made one
// folder and nothing else.
TEST(FolderAllocation, AThreadLeavesNoKeptBlocksBehindWhenItsTreesEnd)
{
    auto blocksLeftBy = [](const std::function<void()>& body) {
        const long before = FailingAllocation::liveBlocks();
        onFreshThread(body);
        return FailingAllocation::liveBlocks() - before;
    };
    auto fill = [](const Ref<SetFolder>& root) {
        Ref<SetFolder> sub = com::make<SetFolder>();
        EXPECT_TRUE(root->Add(sub));
        for (int i = 0; i < 2000; ++i) {
            Ref<SetItem> item = com::make<SetItem>();
            item->put_UniqueID(u"ITEM-" + com::fromUtf8(std::to_string(i)));
            EXPECT_TRUE(root->Add(item));
            if (i % 3 == 0) {
                EXPECT_TRUE(item->MoveTo(sub));
            }
        }
    };
    auto aFolderAlone = [] { com::make<SetFolder>(); };
    blocksLeftBy(aFolderAlone);  // what lives on once the first thread has made it
    const long alone = blocksLeftBy(aFolderAlone);
    EXPECT_EQ(blocksLeftBy([&] {
                  Ref<SetFolder> root = com::make<SetFolder>();
                  fill(root);
              }),
              alone);
    struct EndsLate {
        Ref<SetFolder> root;
    };
    EXPECT_EQ(blocksLeftBy([&] {
                  static thread_local EndsLate endsLate;
                  endsLate.root = com::make<SetFolder>();
                  fill(endsLate.root);
              }),
              alone);
}

} // namespace
