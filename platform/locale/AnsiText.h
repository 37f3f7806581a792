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

// UTF-8 is the usual system code page, and for well-formed text both directions have one answer: these
// convert it without the code-page converter, into a buffer the caller provides, and give up (npos) at
// the first sequence that is not well formed, which toAnsi and fromAnsi replace as they do for every code
// page. out holds text.size() units (UTF-8 to UTF-16) or three bytes per unit (UTF-16 to UTF-8); the
// result is the length written.
size_t decodeWellFormedUtf8(std::string_view text, char16_t* out);
size_t encodeWellFormedUtf8(std::u16string_view text, char* out);

// The longest start of text that has at most maxBytes bytes and does not end inside a character of
// the code page (a UTF-8 sequence or a double-byte character).
std::string_view cutToBytes(std::string_view text, size_t maxBytes, uint32_t codePage = 0);

} // namespace locale
