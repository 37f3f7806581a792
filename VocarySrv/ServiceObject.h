// The base of every class of the library: an automation object that the library counts while it lives, so
// that the library can tell its host whether it may be unloaded.
#pragma once

#include "platform/com/Object.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

namespace VocarySrv {

namespace serviceobject {

// Kept blocks are sorted by size in steps of the heap's own alignment, up to 1 KiB.
inline constexpr size_t kBlockStep = alignof(std::max_align_t);
inline constexpr size_t kSizeClasses = 1024 / kBlockStep;
// A thread keeps this many blocks of one size at most: enough for the trees of a large project database;
// beyond it, blocks go back to the heap.
inline constexpr uint32_t kKeptPerClass = 1u << 15;

struct FreeBlock {
    FreeBlock* next;
};

// What one thread counts of the library's objects and the blocks it keeps (see ServiceObject.cpp). Plain
// data, so that it is there for the thread's whole life.
struct ThreadShare {
    // The counts.
    std::atomic<unsigned long> made{0};
    std::atomic<unsigned long> ended{0};
    ThreadShare* next = nullptr;
    ThreadShare* previous = nullptr;
    bool listed = false;   // counts in made and ended, which liveCount adds up
    bool closing = false;  // the thread is ending: counts in the settled counts
    // The thread's state is made (ThreadState::prepare said so), which it stays: a new object need not ask
    // again.
    bool stateMade = false;
    // The blocks kept, one list per size.
    bool open = false;    // the thread will hand its blocks back to the heap when it ends
    bool closed = false;  // the thread is ending: blocks go straight back to the heap
    // Listed, open and not closed, with blocks kept at all: an end is counted in ended and its block kept
    // (up to kKeptPerClass) with nothing else to ask.
    bool quickEnds = false;
    // Listed, with the thread's state made: a new object takes a kept block and is counted in made with
    // nothing else to ask.
    bool quickMakes = false;
    uint32_t kept[kSizeClasses] = {};
    FreeBlock* head[kSizeClasses] = {};
};

} // namespace serviceobject

// Hints that size bytes from at (or null) are about to be read and written: the first 192 of them and the
// last (a folder's item is 160); changes nothing.
inline void prefetchBlock(const void* at, size_t size)
{
    const char* first = static_cast<const char*>(at);
    if (!first)
        return;
    __builtin_prefetch(first, 1);
    if (size > 64)
        __builtin_prefetch(first + 64, 1);
    if (size > 128)
        __builtin_prefetch(first + 128, 1);
    __builtin_prefetch(first + size - 1, 1);
}

class ServiceObject : public com::Object {
public:
    ServiceObject() = default;
    // Inline, as the end of an item of a tree ends here without a call (the class has no key function: its
    // table of virtual functions is made where it is used).
    ~ServiceObject() override = default;

    // An object is counted from the making of its memory to the end of it, by the thread that makes or ends
    // it: so that the thread's storage is asked once for each, together with the memory. The thread's state
    // is made first when this is the thread's first object of the library.
    static void* operator new(size_t size);
    static void* operator new(size_t size, std::align_val_t align);
    static void operator delete(void* block, size_t size) noexcept;
    static void operator delete(void* block, size_t size, std::align_val_t align) noexcept;

    // The number of the library's objects alive in the process.
    static long liveCount() noexcept;

protected:
    // The same for classes whose objects come and go by the thousand (the nodes of folder trees): the memory
    // of those that end is kept for the thread's next ones of the same size.
    // The size class of an object of size bytes among the kept blocks, inline so that a class's own is known
    // where it is made and ended.
    static constexpr size_t keptClass(size_t size)
    {
        return (size + serviceobject::kBlockStep - 1) / serviceobject::kBlockStep - 1;
    }
    static void* newKept(size_t sizeClass)
    {
        using namespace serviceobject;
        ThreadShare& mine = threadShare();
        // Inline while the thread has a kept block of the class and needs nothing else, so that a class's own
        // size is known where the block's memory is asked for.
        if (mine.quickMakes && sizeClass < kSizeClasses) [[likely]] {
            if (FreeBlock* block = mine.head[sizeClass]) {
                mine.head[sizeClass] = block->next;
                --mine.kept[sizeClass];
                // The next block of the list is most likely the next one asked for, which a fill of a tree
                // asks for at once: its memory is asked for now.
                prefetchBlock(block->next, (sizeClass + 1) * kBlockStep);
                // Only this thread writes its counts: no locked instruction.
                mine.made.store(mine.made.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
                return block;
            }
        }
        return newKeptSlowly(mine, sizeClass);
    }
    static void deleteKept(void* block, size_t sizeClass) noexcept;
    // The ends of many such objects on one thread (a folder ending its children): the thread's storage is
    // asked once, rather than once for each object. Each block is counted and kept as deleteKept would, at
    // once; the object it held has ended.
    class KeptEnds {
    public:
        KeptEnds() noexcept : mine_(threadShare()) {}
        KeptEnds(const KeptEnds&) = delete;
        KeptEnds& operator=(const KeptEnds&) = delete;
        void end(void* block, size_t sizeClass) noexcept { endKept(mine_, block, sizeClass); }

    private:
        serviceobject::ThreadShare& mine_;
    };
    // Plain memory of bytes that objects made by the thousand need beside them (a folder's small index), kept
    // by the thread as their blocks are, and not counted as an object. Given back with the same bytes.
    static void* newBlock(size_t bytes);
    static void deleteBlock(void* block, size_t bytes) noexcept;

private:
    static serviceobject::ThreadShare& threadShare() noexcept;
    // Counts the end of an object of size class c and keeps its block: inline while the thread's share
    // needs nothing else, else out of line.
    static void endKept(serviceobject::ThreadShare& mine, void* block, size_t c) noexcept
    {
        using namespace serviceobject;
        if (mine.quickEnds && c < kSizeClasses && mine.kept[c] < kKeptPerClass) [[likely]] {
            // Only this thread writes its counts: no locked instruction; released, so that a count that sees
            // this end sees the object's making too.
            mine.ended.store(mine.ended.load(std::memory_order_relaxed) + 1, std::memory_order_release);
            auto* free = static_cast<FreeBlock*>(block);
            free->next = mine.head[c];
            mine.head[c] = free;
            ++mine.kept[c];
            return;
        }
        endKeptSlowly(mine, block, c);
    }
    static void endKeptSlowly(serviceobject::ThreadShare& mine, void* block, size_t c) noexcept;
    static void* newKeptSlowly(serviceobject::ThreadShare& mine, size_t c);
};

} // namespace VocarySrv
