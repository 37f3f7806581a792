#include "platform/locale/CaseMapping.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include "platform/locale/Converter.h"

namespace locale {
namespace {

char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace

std::u16string toUpper(std::u16string_view text)
{
    if (text.empty())
        return {};
    // Upper-casing may lengthen a text ("ß" gives "SS"); one retry with the size ICU asks for.
    std::u16string out(text.size() + text.size() / 4 + 4, u'\0');
    UErrorCode err = U_ZERO_ERROR;
    // "" is ICU's root locale: no tailoring for the user's language.
    int32_t length = u_strToUpper(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                                  reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                                  "", &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        err = U_ZERO_ERROR;
        out.resize(length);
        length = u_strToUpper(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                              reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                              "", &err);
    }
    if (U_FAILURE(err))
        return std::u16string(text);
    out.resize(length);
    return out;
}

std::u16string toUpperSimple(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U16_NEXT(text.data(), i, length, c);
        const UChar32 upper = u_toupper(c);
        // An unpaired surrogate maps to itself and is copied as it stands.
        if (U_IS_BMP(upper)) {
            out += static_cast<char16_t>(upper);
        } else {
            out += static_cast<char16_t>(U16_LEAD(upper));
            out += static_cast<char16_t>(U16_TRAIL(upper));
        }
    }
    return out;
}

std::string toUpperAnsi(std::string_view text, uint32_t codePage)
{
    Converter& converter = Converter::forCodePage(codePage);
    std::string out;
    out.reserve(text.size());
    std::string upperBytes;
    while (!text.empty()) {
        const size_t length = converter.firstCharLength(text);
        const std::string_view original = text.substr(0, length);
        text.remove_prefix(length);
        if (length == 1 && static_cast<unsigned char>(original[0]) < 0x80) {
            out += asciiUpper(original[0]);
            continue;
        }
        // An invalid sequence decodes to "?", which has no upper case: it is copied as it stands.
        const std::u16string character = converter.decode(original);
        const std::u16string upper = toUpperSimple(character);
        if (upper != character && converter.encodeStrict(upper, upperBytes))
            out += upperBytes;
        else
            out += original;
    }
    return out;
}

} // namespace locale
