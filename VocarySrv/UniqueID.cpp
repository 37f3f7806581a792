#include "VocarySrv/UniqueID.h"

#include "platform/com/Error.h"

#include <charconv>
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
    // Made in place: a folder tree takes one id per folder, by the thousand as a profile is read.
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, tCounter).ptr;
    std::u16string id;
    id.reserve(5 + size_t(end - digits));
    id += u"str__";
    for (const char* d = digits; d != end; ++d)
        id += char16_t(*d);
    return id;
}

} // namespace VocarySrv
