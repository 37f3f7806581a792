#include "VocarySrv/ServiceObject.h"

#include "VocarySrv/ThreadState.h"

#include <atomic>
#include <cstdint>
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
// An object is counted as its memory is made and as it is given back, so that the thread's storage is asked
// once for the memory and the count together. The memory of the classes made by the thousand is kept by the
// thread for its next objects of the same size: blocks are plain heap blocks, kept by size in steps of the
// heap's own alignment. (Asking the heap for blocks on a cache line cost several times a plain block, and a
// quarter more memory, for no gain that a look-up could measure.)
//
// A thread's share is plain data, so that it is there for the thread's whole life, also while the thread's
// other objects end (the service root's trees among them). Until the thread first counts, and from the moment
// it starts to end, it counts in the settled counts instead, which also keep what the threads that have ended
// counted; from the moment it starts to end, blocks go straight back to the heap.
using serviceobject::FreeBlock;
using serviceobject::kBlockStep;
using serviceobject::kKeptPerClass;
using serviceobject::kSizeClasses;
using serviceobject::ThreadShare;

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer every object has its own allocation, so that a use after its end is reported.
constexpr bool kKeepBlocks = false;
#else
constexpr bool kKeepBlocks = true;
#endif

// Whether the thread's ends need nothing but their count and the keeping of their blocks, and its new objects
// nothing but a kept block and their count; asked again whenever one of the flags they depend on changes.
void settleQuickPaths(ThreadShare& mine) noexcept
{
    mine.quickEnds = kKeepBlocks && mine.listed && mine.open && !mine.closed;
    mine.quickMakes = mine.listed && mine.stateMade;
}

std::atomic<unsigned long> gSettledMade{0};
std::atomic<unsigned long> gSettledEnded{0};
// The counts listed, under the lock; both made once and never ended, so that objects may end at any time
// before the process does.
std::mutex& listLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}
ThreadShare* gListed = nullptr;

thread_local ThreadShare tShare;

// Moves the thread's counts into the settled ones as the thread ends.
struct CountCloser {
    ~CountCloser()
    {
        ThreadShare& mine = tShare;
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
        settleQuickPaths(mine);
    }
    void arm() {}
};
thread_local CountCloser tCountCloser;

// Hands every kept block back to the heap as the thread ends.
struct ListCloser {
    ~ListCloser()
    {
        ThreadShare& mine = tShare;
        mine.closed = true;
        settleQuickPaths(mine);
        for (size_t c = 0; c < kSizeClasses; ++c) {
            while (FreeBlock* block = mine.head[c]) {
                mine.head[c] = block->next;
                ::operator delete(block, (c + 1) * kBlockStep);
            }
            mine.kept[c] = 0;
        }
    }
    void arm() {}
};
thread_local ListCloser tListCloser;

// The thread's share, found once per use: the compiler would otherwise ask the thread's storage again for
// each use of it.
ThreadShare& myShare()
{
    ThreadShare* mine = &tShare;
    asm("" : "+r"(mine));
    return *mine;
}

// Lists the thread's counts on their first change; false once the thread is ending. Out of line, so that the
// common path asks the thread's storage only once.
[[gnu::noinline]] bool listCount(ThreadShare& mine)
{
    if (mine.closing)
        return false;
    std::lock_guard<std::mutex> hold(listLock());
    mine.next = gListed;
    if (gListed)
        gListed->previous = &mine;
    gListed = &mine;
    mine.listed = true;
    settleQuickPaths(mine);
    tCountCloser.arm();
    return true;
}

[[gnu::noinline]] void openLists(ThreadShare& mine) noexcept
{
    mine.open = true;
    settleQuickPaths(mine);
    tListCloser.arm();
}

// Makes the thread's state before the thread's first object of the library. Out of line, as it is done once.
[[gnu::noinline]] void prepareThread(ThreadShare& mine)
{
    mine.stateMade = ThreadState::prepare();
    settleQuickPaths(mine);
}

inline void countMade(ThreadShare& mine)
{
    if (!mine.listed && !listCount(mine)) [[unlikely]] {
        gSettledMade.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    // Only this thread writes its counts: no locked instruction.
    mine.made.store(mine.made.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

inline void countEnded(ThreadShare& mine)
{
    if (!mine.listed && !listCount(mine)) [[unlikely]] {
        gSettledEnded.fetch_add(1, std::memory_order_release);
        return;
    }
    // Released, so that a count that sees this end sees the object's making too (a plain store here).
    mine.ended.store(mine.ended.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

} // namespace

void* ServiceObject::operator new(size_t size)
{
    ThreadShare& mine = myShare();
    if (!mine.stateMade) [[unlikely]]
        prepareThread(mine);
    void* block = ::operator new(size);
    countMade(mine);
    return block;
}

void* ServiceObject::operator new(size_t size, std::align_val_t align)
{
    ThreadShare& mine = myShare();
    if (!mine.stateMade) [[unlikely]]
        prepareThread(mine);
    void* block = ::operator new(size, align);
    countMade(mine);
    return block;
}

void ServiceObject::operator delete(void* block, size_t size) noexcept
{
    ::operator delete(block, size);
    countEnded(myShare());
}

void ServiceObject::operator delete(void* block, size_t size, std::align_val_t align) noexcept
{
    ::operator delete(block, size, align);
    countEnded(myShare());
}

namespace {

// A kept block of size class c, or a new one from the heap.
inline void* takeBlock(ThreadShare& mine, size_t c)
{
    const size_t rounded = (c + 1) * kBlockStep;
    if (kKeepBlocks && c < kSizeClasses) {
        if (FreeBlock* block = mine.head[c]) {
            mine.head[c] = block->next;
            --mine.kept[c];
            // The next block of the list is most likely the next one asked for, which a fill of a tree asks
            // for at once: its memory is asked for now.
            prefetchBlock(block->next, rounded);
            return block;
        }
    }
    return ::operator new(rounded);
}

// Keeps a block of size class c for the thread's next, or gives it back to the heap.
inline void keepBlock(ThreadShare& mine, void* block, size_t c) noexcept
{
    const size_t rounded = (c + 1) * kBlockStep;
    if (!kKeepBlocks || c >= kSizeClasses || mine.closed || mine.kept[c] >= kKeptPerClass) {
        ::operator delete(block, rounded);
        return;
    }
    if (!mine.open) [[unlikely]]
        openLists(mine);
    auto* free = static_cast<FreeBlock*>(block);
    free->next = mine.head[c];
    mine.head[c] = free;
    ++mine.kept[c];
}

} // namespace

void* ServiceObject::newKeptSlowly(ThreadShare& mine, size_t c)
{
    if (!mine.stateMade) [[unlikely]]
        prepareThread(mine);
    void* made = takeBlock(mine, c);
    countMade(mine);
    return made;
}

void ServiceObject::deleteKept(void* block, size_t c) noexcept
{
    endKept(myShare(), block, c);
}

serviceobject::ThreadShare& ServiceObject::threadShare() noexcept
{
    return myShare();
}

void ServiceObject::endKeptSlowly(ThreadShare& mine, void* block, size_t c) noexcept
{
    countEnded(mine);
    keepBlock(mine, block, c);
}

void* ServiceObject::newBlock(size_t bytes)
{
    return takeBlock(myShare(), keptClass(bytes));
}

void ServiceObject::deleteBlock(void* block, size_t bytes) noexcept
{
    keepBlock(myShare(), block, keptClass(bytes));
}

long ServiceObject::liveCount() noexcept
{
    std::lock_guard<std::mutex> hold(listLock());
    // Every count of ends before any count of makes (see above).
    unsigned long ended = gSettledEnded.load(std::memory_order_acquire);
    for (const ThreadShare* listed = gListed; listed; listed = listed->next)
        ended += listed->ended.load(std::memory_order_acquire);
    unsigned long made = gSettledMade.load(std::memory_order_relaxed);
    for (const ThreadShare* listed = gListed; listed; listed = listed->next)
        made += listed->made.load(std::memory_order_relaxed);
    return long(made - ended);
}

} // namespace VocarySrv
