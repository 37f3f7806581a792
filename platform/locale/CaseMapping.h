#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Upper-casing by locale rules: Unicode's full case mapping with no language-specific tailoring, so the
// result does not depend on the user's language ("i" gives "I" also for Turkish users; "ß" gives "SS").
namespace locale {

std::u16string toUpper(std::u16string_view text);

// Upper-casing one code point to one (Unicode's simple case mapping, untailored): the text keeps its length
// ("ß" stays "ß"), as Windows' CharUpper does. The run-time component's identifiers use this one.
std::u16string toUpperSimple(std::u16string_view text);

// Upper-cases narrow text of the code page (0: the system ANSI code page) character by character, each by
// the simple mapping. A character whose upper-case form the code page cannot hold, and a byte sequence that
// is not a valid character, stay as they are.
std::string toUpperAnsi(std::string_view text, uint32_t codePage = 0);

} // namespace locale
