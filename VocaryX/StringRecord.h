// The text record of the controls' saved properties: a 32-bit little-endian byte count n, then n bytes of
// UTF-16LE characters ending in a zero character (n = 2 x length + 2). A null text is n = 0 with no bytes,
// an empty text n = 2 and one zero character, so that null and empty read back apart.
#pragma once

#include "platform/com/Control.h"

#include <optional>
#include <string>

namespace VocaryX {

using StoredText = std::optional<std::u16string>;

void writeStringRecord(com::ByteStream& stream, const StoredText& text);

// How reading a record went.
enum class RecordRead {
    Text,       // a well-formed record: text holds its value (null for n = 0)
    Malformed,  // the count fit in the stream, but the bytes are no text (odd count, no terminator): skipped
    End,        // the stream ends before the record does (or the count is negative): nothing more to read
};

// Reads one record; never reads past the stream's end. A malformed record is stepped over, so the fields
// after it still read; after End the stream has nothing more to give.
RecordRead readStringRecord(com::ByteStream& stream, StoredText& text);

} // namespace VocaryX
