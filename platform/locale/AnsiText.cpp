#include "platform/locale/AnsiText.h"

#include "platform/locale/Converter.h"

namespace locale {
namespace {

bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Where a UTF-8 text longer than maxBytes may end: before the character that the byte at maxBytes is
// part of, unless that byte starts a character. Stray continuation bytes are no character and may be cut.
size_t utf8CutPoint(Converter& converter, std::string_view text, size_t maxBytes)
{
    size_t start = maxBytes;
    while (start > 0 && maxBytes - start < 3 && isUtf8Continuation(text[start]))
        --start;
    if (start == maxBytes)
        return maxBytes;
    const size_t length = converter.firstCharLength(text.substr(start));
    return start + length > maxBytes ? start : maxBytes;
}

} // namespace

std::string toAnsi(std::u16string_view text, uint32_t codePage)
{
    return Converter::forCodePage(codePage).encode(text);
}

std::u16string fromAnsi(std::string_view text, uint32_t codePage)
{
    return Converter::forCodePage(codePage).decode(text);
}

std::string_view cutToBytes(std::string_view text, size_t maxBytes, uint32_t codePage)
{
    if (text.size() <= maxBytes)
        return text;
    Converter& converter = Converter::forCodePage(codePage);
    if (converter.isSingleByte())
        return text.substr(0, maxBytes);
    if (converter.isUtf8())
        return text.substr(0, utf8CutPoint(converter, text, maxBytes));
    // In a double-byte code page a trail byte can look like a lead byte, so only a walk from the start
    // knows where the characters begin.
    size_t end = 0;
    while (end < text.size()) {
        const size_t length = converter.firstCharLength(text.substr(end));
        if (end + length > maxBytes)
            break;
        end += length;
    }
    return text.substr(0, end);
}

} // namespace locale
