/*
 * Hands out handles round by round: each allocation takes the next free low word after the last
 * one given, and the round in the high word advances each time the low words wrap.
 */
#include "platform/win/HandleTable.h"

namespace win {

namespace {

constexpr size_t kLowCount = HandleTable::kLastLow - HandleTable::kFirstLow + 1;
constexpr uint16_t kLastRound = 0x7FFF;

} // namespace

HandleTable::HandleTable(uint16_t firstLow)
    : byLow_(0x10000, 0), nextLow_(firstLow >= kFirstLow && firstLow <= kLastLow ? firstLow : kFirstLow)
{
}

uint32_t HandleTable::allocate()
{
    // Without this check a full table would loop forever below.
    if (live_ == kLowCount)
        return 0;
    while (byLow_[nextLow_] != 0)
        advance();
    uint32_t handle = (uint32_t(round_) << 16) | nextLow_;
    byLow_[nextLow_] = handle;
    ++live_;
    advance();
    return handle;
}

void HandleTable::advance()
{
    if (nextLow_ != kLastLow) {
        ++nextLow_;
        return;
    }
    nextLow_ = kFirstLow;
    // Wraps 0x7FFF to 1, so handles stay positive as signed 32-bit numbers and never get round 0.
    round_ = round_ == kLastRound ? 1 : round_ + 1;
}

void HandleTable::release(uint32_t handle)
{
    if (!contains(handle))
        return;
    byLow_[handle & 0xFFFF] = 0;
    --live_;
}

bool HandleTable::contains(uint32_t handle) const
{
    return handle != 0 && byLow_[handle & 0xFFFF] == handle;
}

} // namespace win
