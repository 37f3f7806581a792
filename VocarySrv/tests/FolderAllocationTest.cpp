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

// An item added holds one reference more exactly when Add answers true, wherever the allocations fail, and the
// tree and the caller end every item once. The last item repeats the first one's id, which the folder refuses.
TEST(FolderAllocation, AnAddAnswersWhetherTheFolderHoldsTheItemWhateverFails)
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
                std::vector<char> added(items.size());
                {
                    FailingAllocationScope scope(succeeding);
                    for (size_t i = 0; i < items.size(); ++i)
                        added[i] = root->Add(items[i]);
                    failed = FailingAllocation::failed();
                }
                for (size_t i = 0; i < items.size(); ++i) {
                    SCOPED_TRACE("failing after " + std::to_string(succeeding) + ", item " + std::to_string(i));
                    EXPECT_EQ(items[i]->refCount(), added[i] ? 2 : 1);
                    EXPECT_EQ(items[i]->get_Parent() == root, added[i] != 0);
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

} // namespace
