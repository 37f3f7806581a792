#include "FailingAllocation.h"

#include <cstdlib>
#include <new>

namespace VocaryX::test {

namespace {

// -1: not armed; otherwise how many allocations still succeed.
thread_local long remaining = -1;
thread_local bool hasFailed = false;

void* allocate(size_t size)
{
    if (remaining == 0) {
        remaining = -1;
        hasFailed = true;
        throw std::bad_alloc();
    }
    if (remaining > 0)
        --remaining;
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

} // namespace

void FailingAllocation::failAfter(size_t succeeding) noexcept
{
    remaining = long(succeeding);
    hasFailed = false;
}

void FailingAllocation::disarm() noexcept { remaining = -1; }

bool FailingAllocation::failed() noexcept { return hasFailed; }

} // namespace VocaryX::test

// The plain forms go through the hook; the forms with an alignment are left to the library, which keeps
// them apart from these.
void* operator new(size_t size) { return VocaryX::test::allocate(size); }
void* operator new[](size_t size) { return VocaryX::test::allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    try {
        return VocaryX::test::allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
