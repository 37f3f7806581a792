#pragma once

// UTF-16 at the DOM's surface, UTF-8 inside pugixml; the conversions are the automation layer's.

#include "platform/com/Error.h"

#include <string>
#include <string_view>

namespace xml::detail {

// A lone surrogate becomes U+FFFD.
inline std::string toUtf8(std::u16string_view text) { return com::toUtf8(text); }

// A byte that starts no valid UTF-8 sequence becomes U+FFFD.
inline std::u16string toUtf16(std::string_view text) { return com::fromUtf8(text); }

}  // namespace xml::detail
