/*
 * Answers language names by turning an id into an ICU locale and asking ICU for a display string,
 * which is then cut to a UTF-16 length. An id without an exact ICU locale gives empty names. The
 * English name asks for the language alone, while the native name asks for the whole locale shown
 * in that same locale.
 */
#include "platform/locale/LanguageNames.h"

#include <unicode/uloc.h>
#include <unicode/utf16.h>

#include "platform/locale/LocaleName.h"

namespace locale {
namespace {

using DisplayFunction = int32_t (*)(const char*, const char*, UChar*, int32_t, UErrorCode*);

std::u16string displayed(DisplayFunction display, const std::string& locale, const char* inLocale)
{
    // The first call tries 64 units; on overflow ICU reports the length it needs, so the second
    // call gets a buffer of exactly that size.
    std::u16string out(64, u'\0');
    UErrorCode err = U_ZERO_ERROR;
    int32_t length = display(locale.c_str(), inLocale, reinterpret_cast<UChar*>(out.data()),
                             static_cast<int32_t>(out.size()), &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        err = U_ZERO_ERROR;
        out.resize(length);
        length = display(locale.c_str(), inLocale, reinterpret_cast<UChar*>(out.data()),
                         static_cast<int32_t>(out.size()), &err);
    }
    // Any other failure gives an empty name rather than a partial one.
    if (U_FAILURE(err))
        return {};
    out.resize(length);
    return out;
}

std::u16string cut(std::u16string text, size_t maxChars)
{
    if (text.size() <= maxChars)
        return text;
    // Half a surrogate pair is no character: drop the lead unit too.
    size_t end = maxChars;
    // Example: with maxChars 3, if the third unit leads a surrogate pair, only 2 units are kept.
    if (end > 0 && U16_IS_LEAD(text[end - 1]))
        --end;
    text.resize(end);
    return text;
}

} // namespace

bool isKnownLangID(uint16_t id) { return !icuLocaleOf(id).empty(); }

std::u16string englishName(uint16_t id, size_t maxChars)
{
    const std::string icuLocale = icuLocaleOf(id);
    if (icuLocale.empty())
        return {};
    return cut(displayed(uloc_getDisplayLanguage, icuLocale, "en"), maxChars);
}

std::u16string nativeName(uint16_t id, size_t maxChars)
{
    const std::string icuLocale = icuLocaleOf(id);
    if (icuLocale.empty())
        return {};
    return cut(displayed(uloc_getDisplayName, icuLocale, icuLocale.c_str()), maxChars);
}

} // namespace locale
