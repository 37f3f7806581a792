#include "VocarySrv/UniqueID.h"

#include "platform/com/Error.h"

#include <cstdint>
#include <limits>

namespace VocarySrv {

namespace {
// Kept apart from the rest of the thread's state, which itself takes ids while it is being made.
thread_local int32_t tCounter = 0;
} // namespace

std::u16string NewUniqueID()
{
    if (tCounter == std::numeric_limits<int32_t>::max())
        com::raise(com::err::Overflow, u"Overflow");
    ++tCounter;
    return u"str__" + com::fromUtf8(std::to_string(tCounter));
}

} // namespace VocarySrv
