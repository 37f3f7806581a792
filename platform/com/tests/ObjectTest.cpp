// The start and end of an object's life: make gives the first reference, and the last reference ends the object
// once, on any thread, whether weak references name it or not; the object looks the same while it ends (its
// count reads 0, a weak reference to it no longer locks).
#include "platform/com/Object.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Counts its ends, and what it sees of itself while it ends.
class Probe : public com::Object {
public:
    explicit Probe(std::atomic<int>& ends) : ends_(ends) {}
    ~Probe() override
    {
        countInDestructor = refCount();
        // A weak reference taken while the object ends must not bring it back.
        com::WeakRef<Probe> self(this);
        lockedInDestructor = static_cast<bool>(self.lock());
        alive_ = 0;
        ends_.fetch_add(1);
    }
    bool alive() const { return alive_ == kAlive; }

    static inline long countInDestructor = -1;
    static inline bool lockedInDestructor = true;

private:
    static constexpr int kAlive = 0x5EED;
    std::atomic<int>& ends_;
    volatile int alive_ = kAlive;
};

TEST(ObjectLife, LastReferenceEndsTheObjectOnce)
{
    // With and without a weak reference, and with references dropped in either order.
    struct Case {
        const char* name;
        bool weak;
        bool extraFirst;  // a second strong reference goes first
    };
    const Case cases[] = {
        {"only reference", false, false},
        {"only reference, named weakly", true, false},
        {"second reference goes first", false, true},
        {"second reference goes first, named weakly", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int> ends{0};
        Probe::countInDestructor = -1;
        Probe::lockedInDestructor = true;
        com::Ref<Probe> probe = com::make<Probe>(ends);
        com::WeakRef<Probe> weak;
        if (c.weak)
            weak = com::WeakRef<Probe>(probe);
        if (c.extraFirst) {
            com::Ref<Probe> extra = probe;
            EXPECT_EQ(probe->refCount(), 2);
        }
        EXPECT_EQ(probe->refCount(), 1);
        EXPECT_EQ(ends.load(), 0);
        probe.reset();
        EXPECT_EQ(ends.load(), 1);
        EXPECT_EQ(Probe::countInDestructor, 0);
        EXPECT_FALSE(Probe::lockedInDestructor);
        if (c.weak) {
            EXPECT_TRUE(weak.expired());
            EXPECT_FALSE(weak.lock());
        }
    }
}

// An object that keeps references to itself from its constructor until told to let them go.
class SelfHolder : public com::Object {
public:
    SelfHolder(std::atomic<int>& ends, int kept) : ends_(ends)
    {
        for (int i = 0; i < kept; ++i)
            self_.emplace_back(this);
    }
    ~SelfHolder() override { ends_.fetch_add(1); }
    void letGo() { self_.clear(); }

private:
    std::atomic<int>& ends_;
    std::vector<com::Ref<SelfHolder>> self_;
};

TEST(ObjectLife, MakeGivesOneReferenceMoreThanTheConstructorKept)
{
    for (int kept : {0, 1, 2}) {
        SCOPED_TRACE(kept);
        std::atomic<int> ends{0};
        com::Ref<SelfHolder> made = com::make<SelfHolder>(ends, kept);
        EXPECT_EQ(made->refCount(), kept + 1);
        made->letGo();
        EXPECT_EQ(made->refCount(), 1);
        EXPECT_EQ(ends.load(), 0);
        made.reset();
        EXPECT_EQ(ends.load(), 1);
    }
}

// Two threads drop the last two references at once: one of them ends the object, once.
TEST(ObjectLife, ReferencesDroppedTogetherEndTheObjectOnce)
{
    constexpr int kRounds = 1000;
    std::atomic<int> ends{0};
    for (int round = 0; round < kRounds; ++round) {
        com::Ref<Probe> first = com::make<Probe>(ends);
        com::Ref<Probe> second = first;
        std::atomic<bool> go{false};
        std::thread other([&] {
            while (!go.load()) {
            }
            second.reset();
        });
        go.store(true);
        first.reset();
        other.join();
        ASSERT_EQ(ends.load(), round + 1) << "round " << round;
    }
}

// One thread drops the last strong reference while another locks a weak one again and again: each lock either
// fails or holds a live object, which then ends with the locked reference; always once.
TEST(ObjectLife, WeakLockRacingTheLastReleaseNeverHoldsAnEndedObject)
{
    constexpr int kRounds = 1000;
    std::atomic<int> ends{0};
    for (int round = 0; round < kRounds; ++round) {
        com::Ref<Probe> strong = com::make<Probe>(ends);
        com::WeakRef<Probe> weak(strong);
        std::atomic<bool> started{false};
        bool lockedAlive = true;
        std::thread other([&] {
            started.store(true);
            while (!weak.expired()) {
                if (com::Ref<Probe> held = weak.lock())
                    lockedAlive = lockedAlive && held->alive();
            }
        });
        while (!started.load()) {
        }
        strong.reset();
        other.join();
        ASSERT_TRUE(lockedAlive) << "round " << round;
        ASSERT_EQ(ends.load(), round + 1) << "round " << round;
        EXPECT_FALSE(weak.lock());
    }
}

// The same race met many times more often: one thread, kept across the rounds, locks the round's weak
// reference without a pause while the last strong reference goes. A reference it takes must hold a live
// object, and the object must end once, after that reference goes.
TEST(ObjectLife, WeakLockSpinningAcrossManyLastReleasesNeverHoldsAnEndedObject)
{
    // Two threads spin here, each waiting on the other: with one processor every hand-over waits a slice.
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "the race needs two processors";
    constexpr int kRounds = 20000;
    std::atomic<int> ends{0};
    com::WeakRef<Probe>* weak = nullptr;
    std::atomic<int> started{-1}, locking{-1}, stop{-1}, stopped{-1};
    std::atomic<long> endedButHeld{0};
    std::thread locker([&] {
        for (int round = 0; round < kRounds; ++round) {
            while (started.load(std::memory_order_acquire) != round)
                std::this_thread::yield();
            com::WeakRef<Probe>* const w = weak;
            locking.store(round, std::memory_order_release);
            while (stop.load(std::memory_order_acquire) != round) {
                if (com::Ref<Probe> held = w->lock(); held && !held->alive())
                    endedButHeld.fetch_add(1);
            }
            stopped.store(round, std::memory_order_release);
        }
    });
    for (int round = 0; round < kRounds; ++round) {
        com::Ref<Probe> strong = com::make<Probe>(ends);
        weak = new com::WeakRef<Probe>(strong);
        started.store(round, std::memory_order_release);
        while (locking.load(std::memory_order_acquire) != round)
            std::this_thread::yield();
        strong.reset();
        // A reference the locker took ends the object when it goes.
        while (ends.load() < round + 1)
            std::this_thread::yield();
        stop.store(round, std::memory_order_release);
        while (stopped.load(std::memory_order_acquire) != round)
            std::this_thread::yield();
        delete weak;
    }
    locker.join();
    EXPECT_EQ(endedButHeld.load(), 0);
    EXPECT_EQ(ends.load(), kRounds);
}

} // namespace
