#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Narrow ("ANSI") text <-> UTF-16. A code page of 0 means the system ANSI code page.
//
// A character that the target cannot hold becomes "?", one per character, in both directions: a UTF-16
// character missing from the code page, a byte sequence that is invalid or unassigned in it, an unpaired
// surrogate. There is no "best fit" (no quiet change of a letter into a look-alike). A code page that no
// converter exists for converts as US-ASCII.
namespace locale {

std::string toAnsi(std::u16string_view text, uint32_t codePage = 0);
std::u16string fromAnsi(std::string_view text, uint32_t codePage = 0);

// The longest start of text that has at most maxBytes bytes and does not end inside a character of
// the code page (a UTF-8 sequence or a double-byte character).
std::string_view cutToBytes(std::string_view text, size_t maxBytes, uint32_t codePage = 0);

} // namespace locale
