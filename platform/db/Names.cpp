/*
 * Provides name comparison and blank trimming for the database layer; case folding covers only
 * ASCII A to Z.
 */
#include "platform/db/Names.h"

namespace db {

namespace {
char16_t fold(char16_t c) noexcept
{
    // Only ASCII capitals fold, so "ID" and "id" match while "Ä" and "ä" stay different.
    return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c;
}
} // namespace

bool sameName(std::u16string_view a, std::u16string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

bool isBlank(char16_t c) noexcept
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Returns a view into the caller's text, which must outlive it; an all-blank input gives an empty
// view.
std::u16string_view trimBlanks(std::u16string_view s) noexcept
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

} // namespace db
