// Comparison of table, column and connection-string key names, and the blanks around them.
#pragma once

#include <string_view>

namespace db {

// True when `a` and `b` are the same name without regard to the case of the letters A to Z, which is how
// the engine itself matches table and column names.
bool sameName(std::u16string_view a, std::u16string_view b) noexcept;

// Space, tab, carriage return and line feed: what may stand around a name or a value.
bool isBlank(char16_t c) noexcept;
std::u16string_view trimBlanks(std::u16string_view s) noexcept;

} // namespace db
