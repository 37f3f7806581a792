#pragma once

// UTF-16 at the DOM's surface, UTF-8 inside pugixml.

#include <string>
#include <string_view>

namespace xml::detail {

// A lone surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view text);

// A byte that starts no valid UTF-8 sequence becomes U+FFFD.
std::u16string toUtf16(std::string_view text);

}  // namespace xml::detail
