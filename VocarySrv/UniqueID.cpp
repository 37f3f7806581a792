#include "VocarySrv/UniqueID.h"

#include "platform/com/Error.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

namespace VocarySrv {

namespace {

constexpr std::u16string_view kPrefix = u"str__";

// The thread's counter, and the id of its value as text, which each new id counts up in place: a folder tree
// takes one id per folder, by the thousand as a profile is read, and a number written anew for each would
// cost several times the rest of making its id. Kept apart from the rest of the thread's state, which itself
// takes ids while it is being made; plain data, there for the thread's whole life.
struct Counter {
    int32_t value = 0;
    uint32_t size = uint32_t(kPrefix.size()) + 1;
    char16_t text[kUniqueIDCapacity] = {u's', u't', u'r', u'_', u'_', u'0'};
};
static_assert(kPrefix.size() + std::numeric_limits<int32_t>::digits10 + 1 <= kUniqueIDCapacity);
thread_local Counter tCounter;

} // namespace

size_t NewUniqueID(char16_t (&id)[kUniqueIDCapacity])
{
    Counter& counter = tCounter;
    if (counter.value == std::numeric_limits<int32_t>::max())
        com::raise(com::err::Overflow, u"Overflow");
    ++counter.value;
    // The last digit counts up; a 9 turns to 0 and carries into the one before it. When every digit was a 9, a
    // 1 comes first and a 0 more at the end.
    size_t at = counter.size - 1;
    while (counter.text[at] == u'9') {
        counter.text[at] = u'0';
        --at;
    }
    if (at < kPrefix.size()) {
        counter.text[kPrefix.size()] = u'1';
        counter.text[counter.size++] = u'0';
    } else {
        ++counter.text[at];
    }
    // The whole of the text, with what lies past the id (zeros): one copy of a known size.
    std::memcpy(id, counter.text, sizeof(id));
    return counter.size;
}

std::u16string NewUniqueID()
{
    char16_t id[kUniqueIDCapacity];
    const size_t size = NewUniqueID(id);
    return std::u16string(id, size);
}

} // namespace VocarySrv
