/*
 * Replaces the global plain allocation and deallocation functions so that a test can make one
 * chosen allocation on its own thread throw std::bad_alloc. failAfter arms a per-thread countdown
 * that allocate checks before each malloc, and the first allocation that finds it at zero throws
 * and disarms it. A process-wide counter tracks blocks handed out and not yet released, so
 * liveBlocks can show whether a failed call leaked.
 */
#include "FailingAllocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace VocaryX::test {

namespace {

// -1: not armed; otherwise how many allocations still succeed.
thread_local long remaining = -1;
// Set only by the armed failure, never by malloc itself running out, and cleared by failAfter.
thread_local bool hasFailed = false;
// Atomic because it is shared by all threads, unlike the per-thread countdown.
std::atomic<long> live{0};

void* allocate(size_t size)
{
    // With failAfter(2), two calls take remaining from 2 to 0 and the third throws here.
    if (remaining == 0) {
        remaining = -1;
        hasFailed = true;
        throw std::bad_alloc();
    }
    if (remaining > 0)
        --remaining;
    // A request of zero bytes still takes one byte, so each call returns a distinct non-null
    // block.
    if (void* block = std::malloc(size ? size : 1)) {
        live.fetch_add(1, std::memory_order_relaxed);
        return block;
    }
    throw std::bad_alloc();
}

void release(void* block) noexcept
{
    if (!block)
        return;
    // A null pointer returns before this, so the count falls only for blocks that allocate
    // counted.
    live.fetch_sub(1, std::memory_order_relaxed);
    std::free(block);
}

} // namespace

void FailingAllocation::failAfter(size_t succeeding) noexcept
{
    // Zero makes the very next allocation fail.
    remaining = long(succeeding);
    hasFailed = false;
}

void FailingAllocation::disarm() noexcept { remaining = -1; }

bool FailingAllocation::failed() noexcept { return hasFailed; }

long FailingAllocation::liveBlocks() noexcept { return live.load(); }

} // namespace VocaryX::test

// The plain forms go through the hook; the forms with an alignment are left to the library, which keeps
// them apart from these.
void* operator new(size_t size) { return VocaryX::test::allocate(size); }
void* operator new[](size_t size) { return VocaryX::test::allocate(size); }
// Shares allocate's countdown, so an armed failure shows up here as a null return instead of an
// exception.
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    try {
        return VocaryX::test::allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
// Forwards to the plain nothrow form, so array requests count and fail the same way.
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* block) noexcept { VocaryX::test::release(block); }
void operator delete[](void* block) noexcept { VocaryX::test::release(block); }
// The sized forms ignore the size; malloc's block needs only the pointer.
void operator delete(void* block, size_t) noexcept { VocaryX::test::release(block); }
void operator delete[](void* block, size_t) noexcept { VocaryX::test::release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { VocaryX::test::release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { VocaryX::test::release(block); }
