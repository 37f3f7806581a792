#include "VocarySrv/ServiceObject.h"

#include "VocarySrv/ThreadState.h"

#include <atomic>

namespace VocarySrv {

namespace {
// One count for the whole process: an object may end on another thread than the one that made it.
std::atomic<long> gLive{0};
} // namespace

ServiceObject::ServiceObject()
{
    ThreadState::prepare();
    gLive.fetch_add(1, std::memory_order_relaxed);
}

ServiceObject::~ServiceObject()
{
    gLive.fetch_sub(1, std::memory_order_relaxed);
}

long ServiceObject::liveCount() noexcept
{
    return gLive.load(std::memory_order_relaxed);
}

} // namespace VocarySrv
