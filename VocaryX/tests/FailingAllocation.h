// Allocation failure on demand, for tests of what a call leaves behind when memory runs out part way. The
// test program that links this replaces the global allocation functions: while armed on a thread, the
// allocations of that thread succeed a given number of times and the next one throws std::bad_alloc.
// Other threads allocate as always.
#pragma once

#include <cstddef>

namespace VocaryX::test {

class FailingAllocation {
public:
    // The calling thread's next allocations succeed `succeeding` times; the one after fails, and the
    // failure is disarmed then.
    static void failAfter(size_t succeeding) noexcept;
    static void disarm() noexcept;
    // Whether the armed failure happened since failAfter.
    static bool failed() noexcept;
    // How many blocks of the plain forms, on any thread, have been handed out and not yet given back.
    static long liveBlocks() noexcept;
};

// Disarms when it goes, however the test leaves the scope.
class FailingAllocationScope {
public:
    explicit FailingAllocationScope(size_t succeeding) noexcept { FailingAllocation::failAfter(succeeding); }
    ~FailingAllocationScope() { FailingAllocation::disarm(); }
    FailingAllocationScope(const FailingAllocationScope&) = delete;
    FailingAllocationScope& operator=(const FailingAllocationScope&) = delete;
};

} // namespace VocaryX::test
