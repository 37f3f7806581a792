/*
 * Keeps one atomic, process-wide count of LiveObject instances: each construction, copies
 * included, adds one, and each destruction takes one away.
 */
#include "KelbVocary/LiveObjects.h"

#include <atomic>

namespace KelbVocary {

namespace {
std::atomic<long> gLive{0};
}

LiveObject::LiveObject() noexcept { gLive.fetch_add(1, std::memory_order_relaxed); }
LiveObject::LiveObject(const LiveObject&) noexcept { gLive.fetch_add(1, std::memory_order_relaxed); }
LiveObject::~LiveObject() { gLive.fetch_sub(1, std::memory_order_relaxed); }
long LiveObject::count() noexcept { return gLive.load(); }

} // namespace KelbVocary
