#include "VocaryX/AnsiText.h"

#include "platform/locale/AnsiText.h"
#include "platform/locale/CodePage.h"

#include <algorithm>
#include <cstdint>

#include <emmintrin.h>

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

bool decodeUtf8(std::string_view text, std::u16string& out)
{
    out.resize(text.size());  // a UTF-8 byte never gives more than one UTF-16 unit
    // The ASCII bytes before the first other byte convert sixteen at a time, unit for byte (most texts of
    // the Latin scripts are mostly ASCII, and a found text is converted on every lookup); the decoder takes
    // the rest from the first byte that is not. An ASCII byte is never part of a longer sequence, so where
    // the decoder starts gives the same text, and the same failure.
    const size_t n = text.size();
    char16_t* const to = out.data();
    size_t ascii = 0;
    for (; ascii + 16 <= n; ascii += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + ascii));
        const uint32_t high = uint32_t(_mm_movemask_epi8(bytes));
        // Both halves are stored whole: a unit past the ASCII run is written again by the decoder.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + ascii), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + ascii + 8), _mm_unpackhi_epi8(bytes, _mm_setzero_si128()));
        if (high != 0) {
            ascii += size_t(__builtin_ctz(high));
            break;
        }
    }
    const size_t rest = locale::decodeWellFormedUtf8(text.substr(ascii), to + ascii);
    const size_t length = rest == std::string_view::npos ? rest : ascii + rest;
    out.resize(length == std::string_view::npos ? 0 : length);
    return length != std::string_view::npos;
}

bool encodeUtf8(std::u16string_view text, std::string& out)
{
    out.resize(text.size() * 3);  // three bytes per unit at most; a pair of units gives four
    const size_t length = locale::encodeWellFormedUtf8(text, out.data());
    out.resize(length == std::string_view::npos ? 0 : length);
    return length != std::string_view::npos;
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
        // Eight units at a time, each kept as its low byte; a unit from 0x80 on sends the text to the
        // converter.
        const size_t n = text.size();
        const char16_t* const from = text.data();
        __m128i seenUnits = _mm_setzero_si128();
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
            seenUnits = _mm_or_si128(seenUnits, units);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(inline_ + i), _mm_packus_epi16(units, units));
        }
        char16_t seen = 0;
        for (; i < n; ++i) {
            seen |= from[i];
            inline_[i] = char(from[i]);
        }
        const __m128i outside = _mm_and_si128(seenUnits, _mm_set1_epi16(short(0xFF80)));
        if (seen < 0x80 && _mm_movemask_epi8(_mm_cmpeq_epi16(outside, _mm_setzero_si128())) == 0xFFFF) {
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
