/*
 * Produces the current local time as an automation date. The time comes from an override function
 * when one is set and otherwise from the system clock, shifted by the local offset from UTC.
 */
#include "VocarySpy/Clock.h"

#include <ctime>

namespace VocarySpy {

namespace {

// A function-local static, so it exists before first use; it starts empty, and empty means the
// system clock.
std::function<double()>& clockOverride()
{
    static std::function<double()> clock;
    return clock;
}

double systemNow()
{
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    ::localtime_r(&ts.tv_sec, &local);
    // Adds the zone offset so the result is local time. With tv_sec 86400, offset 0 and tv_nsec 0
    // this gives 86400 seconds, one day.
    double seconds = double(ts.tv_sec + local.tm_gmtoff) + double(ts.tv_nsec) / 1e9;
    constexpr double kUnixEpoch = 25569.0;  // 1970-01-01 as an automation date
    // With the 86400 seconds above, the result is 25569 + 1 = 25570.
    return kUnixEpoch + seconds / 86400.0;
}

} // namespace

double now()
{
    auto& clock = clockOverride();
    return clock ? clock() : systemNow();
}

void setClock(std::function<double()> clock) { clockOverride() = std::move(clock); }

} // namespace VocarySpy
