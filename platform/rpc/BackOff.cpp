/*
 * Turns each failure into a pause, starting at `first` and doubling up to `longest`, with the next
 * try timed from the set clock.
 */
#include "platform/rpc/BackOff.h"

#include <algorithm>

namespace rpc {

BackOff::BackOff(std::chrono::milliseconds first, std::chrono::milliseconds longest)
    : first_(first), longest_(longest), clock_(&std::chrono::steady_clock::now)
{
}

void BackOff::failed()
{
    pause_ = pause_.count() == 0 ? first_ : std::min(2 * pause_, longest_);
    nextTry_ = clock_() + pause_;
}

} // namespace rpc
