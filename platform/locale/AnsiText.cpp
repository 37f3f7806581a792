/*
 * Converts between narrow text and UTF-16 through the Converter of a code page, where 0 stands for
 * the system code page. Two direct routines handle only well-formed UTF-8 and UTF-16 and stop with
 * npos at the first bad sequence. cutToBytes shortens narrow text to a byte limit. It picks its
 * method by the converter's kind: single-byte, UTF-8, or double-byte.
 */
#include "platform/locale/AnsiText.h"

#include "platform/locale/Converter.h"

namespace locale {
namespace {

// A UTF-8 continuation byte has the top bits 10.
bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Where a UTF-8 text longer than maxBytes may end: before the character that the byte at maxBytes is
// part of, unless that byte starts a character. Stray continuation bytes are no character and may be cut.
size_t utf8CutPoint(Converter& converter, std::string_view text, size_t maxBytes)
{
    // The caller guarantees text.size() > maxBytes, so text[maxBytes] exists. The walk goes back
    // at most three bytes, the most continuation bytes one sequence can have. Example: with 3
    // bytes, "a" plus a two-byte sequence, and maxBytes 2, start moves to 1. The sequence's length
    // is 2, and 1 + 2 > 2, so the cut is at 1.
    size_t start = maxBytes;
    while (start > 0 && maxBytes - start < 3 && isUtf8Continuation(text[start]))
        --start;
    // A byte at maxBytes that is not a continuation byte begins something new, so cutting before
    // it splits nothing.
    if (start == maxBytes)
        return maxBytes;
    const size_t length = converter.firstCharLength(text.substr(start));
    // If the sequence at start ends at or before maxBytes, the continuation bytes past it are
    // stray, and the full maxBytes is kept.
    return start + length > maxBytes ? start : maxBytes;
}

} // namespace

// Decodes byte by byte by the lead byte's range. Every branch writes no more units than it reads
// bytes, so the result is at most text.size().
size_t decodeWellFormedUtf8(std::string_view text, char16_t* out)
{
    char16_t* to = out;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    auto continuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    while (p < end) {
        const unsigned c = *p;
        // The two-byte branch starts at 0xC2, which rejects the overlong leads 0xC0 and 0xC1. In
        // the three-byte branch, E0 with a second byte below A0 is overlong, and ED with a second
        // byte of A0 or more would encode a surrogate.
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
            // F0 with a second byte below 90 is overlong. F4 with 90 or more is past U+10FFFF. The
            // value left after subtracting 0x10000 splits into two surrogates: U+1F600 gives
            // 0xF600, and then 0xD83D and 0xDE00.
            const uint32_t point = ((c & 0x07) << 18 | (p[1] & 0x3F) << 12 | (p[2] & 0x3F) << 6 | (p[3] & 0x3F)) - 0x10000;
            *to++ = char16_t(0xD800 + (point >> 10));
            *to++ = char16_t(0xDC00 + (point & 0x3FF));
            p += 4;
        } else {
            // This covers a bad lead byte, a missing or bad continuation byte, and a truncated
            // sequence. Units already written stay in out.
            return std::string_view::npos;
        }
    }
    return size_t(to - out);
}

size_t encodeWellFormedUtf8(std::u16string_view text, char* out)
{
    char* to = out;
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
            // The reverse of the decoding. 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D << 10)
            // + 0x200 = 0x1F600, and ++i consumes the trail unit.
            const uint32_t point = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
            *to++ = char(0xF0 | point >> 18);
            *to++ = char(0x80 | (point >> 12 & 0x3F));
            *to++ = char(0x80 | (point >> 6 & 0x3F));
            *to++ = char(0x80 | (point & 0x3F));
        } else {
            return std::string_view::npos;  // a surrogate without its partner
        }
    }
    return size_t(to - out);
}

// A cached converter writes "?" for each character the code page cannot hold.
std::string toAnsi(std::u16string_view text, uint32_t codePage)
{
    return Converter::forCodePage(codePage).encode(text);
}

std::u16string fromAnsi(std::string_view text, uint32_t codePage)
{
    return Converter::forCodePage(codePage).decode(text);
}

// Text that already fits, the empty text included, is returned whole.
std::string_view cutToBytes(std::string_view text, size_t maxBytes, uint32_t codePage)
{
    if (text.size() <= maxBytes)
        return text;
    Converter& converter = Converter::forCodePage(codePage);
    // In a single-byte code page every byte is a character, so any cut is at a boundary.
    if (converter.isSingleByte())
        return text.substr(0, maxBytes);
    if (converter.isUtf8())
        return text.substr(0, utf8CutPoint(converter, text, maxBytes));
    // In a double-byte code page a trail byte can look like a lead byte, so only a walk from the start
    // knows where the characters begin.
    size_t end = 0;
    // firstCharLength gives at least 1 for non-empty text, so the walk always ends. The walk stops
    // at the first character that would cross maxBytes.
    while (end < text.size()) {
        const size_t length = converter.firstCharLength(text.substr(end));
        if (end + length > maxBytes)
            break;
        end += length;
    }
    return text.substr(0, end);
}

} // namespace locale
