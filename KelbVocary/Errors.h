// Error numbers and raisers shared by the classes of this library.
#pragma once

#include "platform/com/Error.h"

#include <string>

namespace KelbVocary {

// Automation's "Object variable or With block variable not set": a language without catalogue entry, a text
// without default language or owner, a language the text does not hold.
inline constexpr int32_t ObjectNotSet = 91;

[[noreturn]] inline void raiseObjectNotSet(std::u16string source = {})
{
    com::raise(ObjectNotSet, u"Object variable or With block variable not set", std::move(source));
}

} // namespace KelbVocary
