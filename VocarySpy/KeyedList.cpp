/*
 * Compares two keys by length, then character by character, folding ASCII a–z to upper case.
 */
#include "VocarySpy/KeyedList.h"

namespace VocarySpy {

bool sameKey(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        // Subtracting 32 maps 'a' (97) to 'A' (65); other characters, including non-ASCII ones,
        // compare unchanged.
        if (x >= u'a' && x <= u'z') x = char16_t(x - 32);
        if (y >= u'a' && y <= u'z') y = char16_t(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

} // namespace VocarySpy
