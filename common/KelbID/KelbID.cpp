/*
 * Wraps the GUID type's parse, print and create calls, mapping a failed parse to the all-zero
 * GUID; a text counts as a GUID text when its parse, printed again, matches it with ASCII letter
 * case folded.
 */
#include "common/KelbID/KelbID.h"

namespace KelbID {

namespace {

char16_t foldAscii(char16_t c) noexcept
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
}

} // namespace

GUID StringToGUID(std::u16string_view text)
{
    return GUID::parse(text).value_or(GUID{});
}

std::u16string GUIDToString(const GUID& guid)
{
    return guid.toString();
}

GUID CreateGUID()
{
    return GUID::create();
}

std::u16string NewGUIDString()
{
    return GUIDToString(CreateGUID());
}

std::optional<std::u16string> FormattedGUIDText(std::u16string_view text)
{
    std::u16string formatted = GUIDToString(StringToGUID(text));
    // An unparsable text prints as the zero GUID text, so only that text itself passes.
    if (!SameGUIDText(formatted, text))
        return std::nullopt;
    return formatted;
}

bool SameGUIDText(std::u16string_view a, std::u16string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    }
    return true;
}

} // namespace KelbID
