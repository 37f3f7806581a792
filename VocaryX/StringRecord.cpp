#include "VocaryX/StringRecord.h"

#include <cstdint>
#include <vector>

namespace VocaryX {

RecordRead readStringRecord(com::ByteStream& stream, StoredText& text)
{
    int32_t count = 0;
    if (!stream.readI32(count) || count < 0 || size_t(count) > stream.remaining()) {
        // Nothing after a count that overruns the stream can be trusted to start where it should.
        stream.skip(stream.remaining());
        return RecordRead::End;
    }
    if (count == 0) {
        text.reset();
        return RecordRead::Text;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    stream.read(bytes.data(), bytes.size());
    const size_t n = bytes.size();
    if (n % 2 != 0 || bytes[n - 2] != 0 || bytes[n - 1] != 0)
        return RecordRead::Malformed;
    std::u16string value;
    value.reserve(n / 2 - 1);
    for (size_t i = 0; i + 2 < n; i += 2)
        value.push_back(char16_t(bytes[i] | (bytes[i + 1] << 8)));
    text = std::move(value);
    return RecordRead::Text;
}

} // namespace VocaryX
