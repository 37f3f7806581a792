// Reading the text record of the controls' saved properties; its form and its writer are public
// (VocaryX/TextRecord.h).
#pragma once

#include "VocaryX/TextRecord.h"

namespace VocaryX {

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
