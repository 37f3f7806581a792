#include "VocarySrv/ServiceObject.h"

#include "VocarySrv/ThreadState.h"

#include <atomic>
#include <mutex>

namespace VocarySrv {

namespace {

// Objects are counted by the thread that makes or ends them, in counts that only that thread writes: a
// studio makes and ends objects by the thousand (the items of its trees), and a locked change of one shared
// count for each would cost more than the rest of making some of them. liveCount adds the counts up.
//
// An object may end on another thread than the one that made it, while liveCount reads the counts one after
// the other. So each thread counts what it made and what it ended apart, both only ever growing, and
// liveCount reads every count of ends before any count of makes: an end it sees has its making seen too (the
// end is published after the object came to its thread, the count of ends read with acquire), so an object
// that lives through the question is always counted, and the answer is never below zero.
//
// A thread's counts are plain data, so that they are there for the thread's whole life, also while the
// thread's other objects end. Until the thread first counts, and from the moment it starts to end, it counts
// in the settled counts instead, which also keep what the threads that have ended counted.
struct ThreadCount {
    std::atomic<unsigned long> made{0};
    std::atomic<unsigned long> ended{0};
    ThreadCount* next = nullptr;
    ThreadCount* previous = nullptr;
    bool listed = false;   // counts in made and ended, which liveCount adds up
    bool closing = false;  // the thread is ending: counts in the settled counts
    // The thread's state is made (ThreadState::prepare said so), which it stays: a new object need not ask
    // again, so that making one looks at the thread's storage once.
    bool stateMade = false;
};

std::atomic<unsigned long> gSettledMade{0};
std::atomic<unsigned long> gSettledEnded{0};
// The counts listed, under the lock; both made once and never ended, so that objects may end at any time
// before the process does.
std::mutex& listLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}
ThreadCount* gListed = nullptr;

thread_local ThreadCount tCount;

// Moves the thread's counts into the settled ones as the thread ends.
struct CountCloser {
    ~CountCloser()
    {
        ThreadCount& mine = tCount;
        std::lock_guard<std::mutex> hold(listLock());
        gSettledMade.fetch_add(mine.made.load(std::memory_order_relaxed), std::memory_order_relaxed);
        gSettledEnded.fetch_add(mine.ended.load(std::memory_order_relaxed), std::memory_order_release);
        mine.made.store(0, std::memory_order_relaxed);
        mine.ended.store(0, std::memory_order_relaxed);
        if (mine.previous)
            mine.previous->next = mine.next;
        else
            gListed = mine.next;
        if (mine.next)
            mine.next->previous = mine.previous;
        mine.listed = false;
        mine.closing = true;
    }
    void arm() {}
};
thread_local CountCloser tCloser;

// Lists the thread's counts on their first change; false once the thread is ending. Out of line, so that the
// common path asks the thread's storage for the counts only once.
[[gnu::noinline]] bool listCount(ThreadCount& mine)
{
    if (mine.closing)
        return false;
    std::lock_guard<std::mutex> hold(listLock());
    mine.next = gListed;
    if (gListed)
        gListed->previous = &mine;
    gListed = &mine;
    mine.listed = true;
    tCloser.arm();
    return true;
}

// The thread's counts, found once per change: the compiler would otherwise ask the thread's storage again for
// each use of them.
ThreadCount& myCount()
{
    ThreadCount* mine = &tCount;
    asm("" : "+r"(mine));
    return *mine;
}

void countMade(ThreadCount& mine)
{
    if (!mine.listed && !listCount(mine)) [[unlikely]] {
        gSettledMade.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    // Only this thread writes its counts: no locked instruction.
    mine.made.store(mine.made.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

void countEnded()
{
    ThreadCount& mine = myCount();
    if (!mine.listed && !listCount(mine)) [[unlikely]] {
        gSettledEnded.fetch_add(1, std::memory_order_release);
        return;
    }
    // Released, so that a count that sees this end sees the object's making too (a plain store here).
    mine.ended.store(mine.ended.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

} // namespace

ServiceObject::ServiceObject()
{
    ThreadCount& mine = myCount();
    if (!mine.stateMade) [[unlikely]]
        mine.stateMade = ThreadState::prepare();
    countMade(mine);
}

ServiceObject::~ServiceObject()
{
    countEnded();
}

long ServiceObject::liveCount() noexcept
{
    std::lock_guard<std::mutex> hold(listLock());
    // Every count of ends before any count of makes (see above).
    unsigned long ended = gSettledEnded.load(std::memory_order_acquire);
    for (const ThreadCount* listed = gListed; listed; listed = listed->next)
        ended += listed->ended.load(std::memory_order_acquire);
    unsigned long made = gSettledMade.load(std::memory_order_relaxed);
    for (const ThreadCount* listed = gListed; listed; listed = listed->next)
        made += listed->made.load(std::memory_order_relaxed);
    return long(made - ended);
}

} // namespace VocarySrv
