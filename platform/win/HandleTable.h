// Hands out 32-bit handles whose low 16 bits are unique among the live ones.
//
// Low words run from 1 to 0xFFFE (0 and 0xFFFF would look like the identifiers that menus give to
// separators and submenu items) and are used in turn, so a freed low word comes back only after all the
// others. The high word counts the rounds, so a handle that was freed is not handed out again soon and a
// stale handle fails its tests. Handles stay below 0x80000000: hosts pass them as signed 32-bit numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace win {

class HandleTable {
public:
    static constexpr uint16_t kFirstLow = 1;
    static constexpr uint16_t kLastLow = 0xFFFE;

    // firstLow: the low word the first handle gets (tests start near the end to see the round turn).
    explicit HandleTable(uint16_t firstLow = kFirstLow);

    // A new live handle; 0 when every low word is taken.
    uint32_t allocate();
    // Frees a live handle; anything else is ignored.
    void release(uint32_t handle);
    bool contains(uint32_t handle) const;
    size_t size() const noexcept { return live_; }

private:
    void advance();

    std::vector<uint32_t> byLow_;  // the live handle of each low word, 0 when free
    uint16_t nextLow_;
    uint16_t round_ = 1;
    size_t live_ = 0;
};

} // namespace win
