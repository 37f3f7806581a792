// The base of every class of the library: an automation object that the library counts while it lives, so
// that the library can tell its host whether it may be unloaded.
#pragma once

#include "platform/com/Object.h"

#include <cstddef>
#include <new>

namespace VocarySrv {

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
    ~ServiceObject() override;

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
    // Kept blocks are sorted by size in steps of the heap's own alignment: the size class of an object of size
    // bytes, inline so that a class's own is known where it is made and ended.
    static constexpr size_t keptClass(size_t size)
    {
        return (size + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) - 1;
    }
    static void* newKept(size_t sizeClass);
    static void deleteKept(void* block, size_t sizeClass) noexcept;
    // Plain memory of bytes that objects made by the thousand need beside them (a folder's small index), kept
    // by the thread as their blocks are, and not counted as an object. Given back with the same bytes.
    static void* newBlock(size_t bytes);
    static void deleteBlock(void* block, size_t bytes) noexcept;
};

} // namespace VocarySrv
