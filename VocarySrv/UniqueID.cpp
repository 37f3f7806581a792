#include "VocarySrv/UniqueID.h"

#include "platform/com/Error.h"

#include <charconv>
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
    // Made in place: a folder tree takes one id per folder, by the thousand as a profile is read.
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, tCounter).ptr;
    constexpr std::u16string_view kPrefix = u"str__";
    static_assert(kPrefix.size() + std::numeric_limits<int32_t>::digits10 + 1 <= kUniqueIDCapacity);
    size_t size = kPrefix.copy(id, kPrefix.size());
    for (const char* d = digits; d != end; ++d)
        id[size++] = char16_t(*d);
    return size;
}

std::u16string NewUniqueID()
{
    char16_t id[kUniqueIDCapacity];
    const size_t size = NewUniqueID(id);
    return std::u16string(id, size);
}

} // namespace VocarySrv
