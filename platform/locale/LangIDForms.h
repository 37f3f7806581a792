#pragma once

#include <cstdint>
#include <string>

// The texts that stand for a language id in file names, keys and identifiers.
namespace locale {

// "1033": decimal, no leading zeros.
std::u16string decimalForm(uint16_t id);
// "L1033": the key of a language in keyed collections.
std::u16string keyForm(uint16_t id);
// "09", "0409": upper-case hexadecimal, 2 digits for ids up to 0xFF, else 4.
std::u16string hexForm(uint16_t id);

} // namespace locale
