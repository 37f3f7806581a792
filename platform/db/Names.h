// Comparison of table, column and connection-string key names.
#pragma once

#include <string_view>

namespace db {

// True when `a` and `b` are the same name without regard to the case of the letters A to Z, which is how
// the engine itself matches table and column names.
bool sameName(std::u16string_view a, std::u16string_view b) noexcept;

} // namespace db
