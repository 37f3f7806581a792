/*
 * Encodes and decodes frames as a 4-byte little-endian length followed by the payload. Writer
 * reserves the length first and fills it in at finish; Reader walks one payload and checks each
 * read against what is left. FrameBuffer collects stream bytes between begin_ and end_, hands out
 * whole payloads as views into its vector, and compacts or releases that vector before each new
 * read.
 */
#include "platform/rpc/Wire.h"

#include "platform/rpc/Limits.h"

#include <cstring>

namespace rpc {

namespace {

// Room an empty buffer keeps for the next frames; more goes back to the system.
constexpr size_t kKeptRoom = 1u << 20;

uint32_t readLength(const char* p)
{
    // Little-endian: the bytes 0x10 0x00 0x00 0x00 give 16.
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | uint8_t(p[i]);
    return v;
}

} // namespace

// The first 4 bytes hold the length, which finish fills in.
Writer::Writer() { bytes_.assign(4, '\0'); }

void Writer::u32(uint32_t v)
{
    char b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = char(v >> (8 * i));
    bytes_.append(b, 4);
}

void Writer::u64(uint64_t v)
{
    u32(uint32_t(v));
    u32(uint32_t(v >> 32));
}

void Writer::f64(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    u64(bits);
}

void Writer::string(std::u16string_view s)
{
    // The length counts UTF-16 code units, not bytes; each unit is written low byte first.
    u32(uint32_t(s.size()));
    size_t at = bytes_.size();
    bytes_.resize(at + 2 * s.size());
    char* out = bytes_.data() + at;
    for (char16_t c : s) {
        *out++ = char(c & 0xFF);
        *out++ = char(c >> 8);
    }
}

void Writer::ascii(std::string_view s)
{
    // Only one length byte is written, so the names must be under 256 characters.
    u8(uint8_t(s.size()));
    bytes_.append(s.data(), s.size());
}

std::string& Writer::finish()
{
    // The length excludes its own 4 bytes: a frame holding one u8 gets length 1.
    uint32_t n = uint32_t(bytes_.size() - 4);
    for (int i = 0; i < 4; ++i)
        bytes_[i] = char(n >> (8 * i));
    return bytes_;
}

const char* Reader::take(size_t n)
{
    // Comparing against what is left avoids the overflow that pos_ + n could reach.
    if (p_.size() - pos_ < n)
        throw ProtocolError("frame ends early");
    const char* at = p_.data() + pos_;
    pos_ += n;
    return at;
}

uint8_t Reader::u8() { return uint8_t(*take(1)); }

uint32_t Reader::u32() { return readLength(take(4)); }

uint64_t Reader::u64()
{
    uint64_t lo = u32();
    uint64_t hi = u32();
    return lo | (hi << 32);
}

double Reader::f64()
{
    uint64_t bits = u64();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

std::u16string Reader::string()
{
    uint32_t n = u32();
    // The cap is checked before n * 2 is taken, so an oversized count throws without allocating.
    if (n > limits::kMaxStringUnits)
        throw ProtocolError("string over the cap");
    const char* p = take(size_t(n) * 2);
    std::u16string s(n, u'\0');
    for (uint32_t i = 0; i < n; ++i)
        s[i] = char16_t(uint8_t(p[2 * i]) | (uint8_t(p[2 * i + 1]) << 8));
    return s;
}

std::string Reader::ascii()
{
    uint8_t n = u8();
    const char* p = take(n);
    return std::string(p, n);
}

void Reader::expectEnd() const
{
    if (!atEnd())
        throw ProtocolError("bytes after the end of a message");
}

char* FrameBuffer::space(size_t n)
{
    compact();
    // Growth only ever lengthens the vector; space may move its data, so earlier payload views are
    // invalid afterwards.
    if (buf_.size() - end_ < n)
        buf_.resize(end_ + n);
    return buf_.data() + end_;
}

void FrameBuffer::compact()
{
    if (begin_ == 0)
        return;
    if (begin_ == end_) {
        begin_ = end_ = 0;
        // The room a large frame needed goes once it has been handled.
        if (buf_.size() > kKeptRoom)
            std::vector<char>().swap(buf_);
        return;
    }
    // Move the unread tail to the front only when it is small or the front is mostly dead.
    if (begin_ < buf_.size() / 2 && end_ - begin_ > 4096)
        return;
    std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
}

bool FrameBuffer::hasFrame() const
{
    if (end_ - begin_ < 4)
        return false;
    uint32_t n = readLength(buf_.data() + begin_);
    // A length over the cap gives false here, while next throws for it.
    return n <= limits::kMaxFrame && end_ - begin_ - 4 >= n;
}

size_t FrameBuffer::incompleteBytes() const
{
    size_t at = begin_;
    while (end_ - at >= 4) {
        uint32_t n = readLength(buf_.data() + at);
        if (n > limits::kMaxFrame)
            return 0;
        // An incomplete frame counts for its whole announced size, header included: after a whole
        // 10-byte frame, a header announcing 100 followed by 20 bytes gives 104.
        if (end_ - at - 4 < n)
            return 4 + size_t(n);
        at += 4 + size_t(n);
    }
    // Here the unread bytes are a partial header (fewer than 4) or nothing.
    return end_ - at;
}

bool FrameBuffer::next(std::string_view& payload)
{
    if (end_ - begin_ < 4)
        return false;
    uint32_t n = readLength(buf_.data() + begin_);
    if (n > limits::kMaxFrame)
        throw ProtocolError("frame over the cap");
    if (end_ - begin_ - 4 < n)
        return false;
    payload = std::string_view(buf_.data() + begin_ + 4, n);
    // The view stays valid only until the next space call, which may compact or reallocate.
    begin_ += 4 + size_t(n);
    return true;
}

} // namespace rpc
