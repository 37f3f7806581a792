/*
 * Turns a language id into the texts that stand for it: plain decimal, decimal behind an L, and
 * zero-padded upper-case hex.
 */
#include "platform/locale/LangIDForms.h"

#include <charconv>

namespace locale {
namespace {

std::u16string widened(const char* begin, const char* end) { return std::u16string(begin, end); }

} // namespace

std::u16string decimalForm(uint16_t id)
{
    // Five digits reach the largest id, 65535; to_chars writes no terminator, so result.ptr marks
    // the end of the text.
    char digits[8];
    const auto result = std::to_chars(digits, digits + sizeof digits, id);
    return widened(digits, result.ptr);
}

std::u16string keyForm(uint16_t id)
{
    // Appended rather than `u"L" + ...`, which g++ 12 at -O3 warns about wrongly (-Wrestrict).
    std::u16string key(1, u'L');
    key += decimalForm(id);
    return key;
}

std::u16string hexForm(uint16_t id)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const int width = id <= 0xFF ? 2 : 4;
    std::u16string out(width, u'0');
    // Fills from the right, one digit per 4 bits: 0x0C1A is above 0xFF, so the width is 4 and the
    // result is 0C1A.
    for (int i = width - 1; i >= 0; --i, id >>= 4)
        out[i] = kDigits[id & 0xF];
    return out;
}

} // namespace locale
