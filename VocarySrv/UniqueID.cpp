#include "VocarySrv/UniqueID.h"

#include "platform/com/Error.h"

#include <cstdint>
#include <limits>
#include <string_view>

namespace VocarySrv {

namespace {
// Kept apart from the rest of the thread's state, which itself takes ids while it is being made.
thread_local int32_t tCounter = 0;
} // namespace

size_t NewUniqueID(char16_t (&id)[kUniqueIDCapacity])
{
    if (tCounter == std::numeric_limits<int32_t>::max())
        com::raise(com::err::Overflow, u"Overflow");
    ++tCounter;
    // Made in place: a folder tree takes one id per folder, by the thousand as a profile is read. The digits
    // are written from the last one back, straight into the id (a copy of digits just written, read in a
    // wider part than they were written in, would wait for them).
    constexpr std::u16string_view kPrefix = u"str__";
    static_assert(kPrefix.size() + std::numeric_limits<int32_t>::digits10 + 1 <= kUniqueIDCapacity);
    auto value = uint32_t(tCounter);
    size_t digits = 1;
    for (uint32_t rest = value; rest >= 10; rest /= 10)
        ++digits;
    const size_t size = kPrefix.copy(id, kPrefix.size()) + digits;
    char16_t* at = id + size;
    do {
        *--at = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    return size;
}

std::u16string NewUniqueID()
{
    char16_t id[kUniqueIDCapacity];
    const size_t size = NewUniqueID(id);
    return std::u16string(id, size);
}

} // namespace VocarySrv
