#include "VocaryX/AnsiText.h"

#include "platform/locale/AnsiText.h"
#include "platform/locale/CodePage.h"

#include <algorithm>

namespace VocaryX {

namespace {

// Code pages whose bytes 0x00 to 0x7F are ASCII and never part of a longer character.
bool asciiCompatible(uint32_t codePage)
{
    switch (codePage) {
    case 874: case 932: case 936: case 949: case 950: case 1250: case 1251: case 1252: case 1253: case 1254:
    case 1255: case 1256: case 1257: case 1258: case 20127: case 28591: case 28592: case 28605:
    case locale::kUtf8CodePage:
        return true;
    default:
        return false;
    }
}

template <class Char>
bool isAscii(std::basic_string_view<Char> text)
{
    return std::all_of(text.begin(), text.end(), [](Char c) { return std::make_unsigned_t<Char>(c) < 0x80; });
}

// UTF-8 is the usual system code page, and for well-formed text both directions have one answer: these
// convert it without the code-page converter and give up (false) at the first sequence that is not well
// formed, which the converter then replaces as it does for every code page.
bool decodeUtf8(std::string_view text, std::u16string& out)
{
    out.resize(text.size());  // a UTF-8 byte never gives more than one UTF-16 unit
    char16_t* to = out.data();
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    auto continuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    while (p < end) {
        const unsigned c = *p;
        if (c < 0x80) {
            *to++ = char16_t(c);
            ++p;
        } else if (c >= 0xC2 && c < 0xE0 && end - p >= 2 && continuation(p[1])) {
            *to++ = char16_t((c & 0x1F) << 6 | (p[1] & 0x3F));
            p += 2;
        } else if (c >= 0xE0 && c < 0xF0 && end - p >= 3 && continuation(p[1]) && continuation(p[2]) &&
                   !(c == 0xE0 && p[1] < 0xA0) && !(c == 0xED && p[1] >= 0xA0)) {
            *to++ = char16_t((c & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
            p += 3;
        } else if (c >= 0xF0 && c < 0xF5 && end - p >= 4 && continuation(p[1]) && continuation(p[2]) &&
                   continuation(p[3]) && !(c == 0xF0 && p[1] < 0x90) && !(c == 0xF4 && p[1] >= 0x90)) {
            const uint32_t point = ((c & 0x07) << 18 | (p[1] & 0x3F) << 12 | (p[2] & 0x3F) << 6 | (p[3] & 0x3F)) - 0x10000;
            *to++ = char16_t(0xD800 + (point >> 10));
            *to++ = char16_t(0xDC00 + (point & 0x3FF));
            p += 4;
        } else {
            return false;
        }
    }
    out.resize(size_t(to - out.data()));
    return true;
}

bool encodeUtf8(std::u16string_view text, std::string& out)
{
    out.resize(text.size() * 3);  // three bytes per unit at most; a pair of units gives four
    char* to = out.data();
    for (size_t i = 0; i < text.size(); ++i) {
        const uint32_t c = text[i];
        if (c < 0x80) {
            *to++ = char(c);
        } else if (c < 0x800) {
            *to++ = char(0xC0 | c >> 6);
            *to++ = char(0x80 | (c & 0x3F));
        } else if (c < 0xD800 || c > 0xDFFF) {
            *to++ = char(0xE0 | c >> 12);
            *to++ = char(0x80 | (c >> 6 & 0x3F));
            *to++ = char(0x80 | (c & 0x3F));
        } else if (c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            const uint32_t point = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
            *to++ = char(0xF0 | point >> 18);
            *to++ = char(0x80 | (point >> 12 & 0x3F));
            *to++ = char(0x80 | (point >> 6 & 0x3F));
            *to++ = char(0x80 | (point & 0x3F));
        } else {
            return false;  // a surrogate without its partner
        }
    }
    out.resize(size_t(to - out.data()));
    return true;
}

} // namespace

std::string narrow(std::u16string_view text)
{
    const uint32_t codePage = locale::systemAnsiCodePage();
    if (codePage == locale::kUtf8CodePage) {
        std::string out;
        if (encodeUtf8(text, out))
            return out;
    } else if (isAscii(text) && asciiCompatible(codePage)) {
        return std::string(text.begin(), text.end());
    }
    return locale::toAnsi(text);
}

NarrowText::NarrowText(std::u16string_view text)
{
    if (text.size() <= sizeof inline_ && asciiCompatible(locale::systemAnsiCodePage())) {
        char16_t seen = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            seen |= text[i];
            inline_[i] = char(text[i]);
        }
        if (seen < 0x80) {
            view_ = std::string_view(inline_, text.size());
            return;
        }
    }
    long_ = narrow(text);
    view_ = long_;
}

std::u16string widen(std::string_view text)
{
    const uint32_t codePage = locale::systemAnsiCodePage();
    if (codePage == locale::kUtf8CodePage) {
        std::u16string out;
        if (decodeUtf8(text, out))
            return out;
    } else if (isAscii(text) && asciiCompatible(codePage)) {
        return std::u16string(text.begin(), text.end());
    }
    return locale::fromAnsi(text);
}

} // namespace VocaryX
