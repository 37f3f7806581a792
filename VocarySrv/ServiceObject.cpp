#include "VocarySrv/ServiceObject.h"

#include "VocarySrv/ThreadState.h"

#include <atomic>
#include <mutex>

namespace VocarySrv {

namespace {

// Objects are counted by the thread that makes or ends them, in a count that only that thread writes: a
// studio makes and ends objects by the thousand (the items of its trees), and a locked change of one shared
// count for each would cost more than the rest of making some of them. liveCount adds the counts up.
//
// A thread's count is plain data, so that it is there for the thread's whole life, also while the thread's
// other objects end. Until the thread first counts, and from the moment it starts to end, it counts in
// gSettled instead, which also keeps what the threads that have ended counted.
struct ThreadCount {
    std::atomic<long> count{0};
    ThreadCount* next = nullptr;
    ThreadCount* previous = nullptr;
    bool listed = false;  // counts in count, which liveCount adds up
    bool ended = false;   // the thread is ending: counts in gSettled
};

std::atomic<long> gSettled{0};
// The counts listed, under the lock; both made once and never ended, so that objects may end at any time
// before the process does.
std::mutex& listLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}
ThreadCount* gListed = nullptr;

thread_local ThreadCount tCount;

// Moves the thread's count into gSettled as the thread ends.
struct CountCloser {
    ~CountCloser()
    {
        ThreadCount& mine = tCount;
        std::lock_guard<std::mutex> hold(listLock());
        gSettled.fetch_add(mine.count.load(std::memory_order_relaxed), std::memory_order_relaxed);
        mine.count.store(0, std::memory_order_relaxed);
        if (mine.previous)
            mine.previous->next = mine.next;
        else
            gListed = mine.next;
        if (mine.next)
            mine.next->previous = mine.previous;
        mine.listed = false;
        mine.ended = true;
    }
    void arm() {}
};
thread_local CountCloser tCloser;

// Lists the thread's count on its first change; false once the thread is ending. Out of line, so that the
// common path asks the thread's storage for the count only once.
[[gnu::noinline]] bool listCount(ThreadCount& mine)
{
    if (mine.ended)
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

// The thread's count, found once per change: the compiler would otherwise ask the thread's storage again for
// each use of it.
ThreadCount& myCount()
{
    ThreadCount* mine = &tCount;
    asm("" : "+r"(mine));
    return *mine;
}

void count(long change)
{
    ThreadCount& mine = myCount();
    if (!mine.listed && !listCount(mine)) [[unlikely]] {
        gSettled.fetch_add(change, std::memory_order_relaxed);
        return;
    }
    // Only this thread writes its count: no locked instruction.
    mine.count.store(mine.count.load(std::memory_order_relaxed) + change, std::memory_order_relaxed);
}

} // namespace

ServiceObject::ServiceObject()
{
    ThreadState::prepare();
    count(1);
}

ServiceObject::~ServiceObject()
{
    count(-1);
}

long ServiceObject::liveCount() noexcept
{
    std::lock_guard<std::mutex> hold(listLock());
    long live = gSettled.load(std::memory_order_relaxed);
    for (const ThreadCount* listed = gListed; listed; listed = listed->next)
        live += listed->count.load(std::memory_order_relaxed);
    return live;
}

} // namespace VocarySrv
