// How the controls save a text among their properties, for hosts that keep a form's saved properties
// themselves: a 32-bit little-endian byte count n, then n bytes of UTF-16LE characters ending in a zero
// character (n = 2 x length + 2). A null text is n = 0 with no bytes, an empty text n = 2 and one zero
// character, so that null and empty read back apart.
#pragma once

#include "platform/com/Control.h"

#include <cstdint>
#include <optional>
#include <string>

namespace VocaryX {

using StoredText = std::optional<std::u16string>;

inline void writeStringRecord(com::ByteStream& stream, const StoredText& text)
{
    if (!text) {
        stream.writeI32(0);
        return;
    }
    stream.writeI32(int32_t(2 * text->size() + 2));
    for (char16_t c : *text)
        stream.writeI16(int16_t(c));
    stream.writeI16(0);
}

} // namespace VocaryX
