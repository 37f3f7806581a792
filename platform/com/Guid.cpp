#include "platform/com/Guid.h"

#include "platform/com/Error.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace com {

namespace {

// Fills the buffer from the kernel's random source. No generator state is kept in the process, so GUIDs
// cannot be foretold from earlier ones and a forked child does not repeat its parent's.
void fillRandom(uint8_t* buffer, size_t size)
{
    size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::getrandom(buffer + filled, size - filled, 0);
        if (got > 0) {
            filled += size_t(got);
        } else if (got < 0 && errno != EINTR) {
            break;
        }
    }
    if (filled == size)
        return;
    // A kernel without the call: its device gives the same bytes.
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    while (fd >= 0 && filled < size) {
        const ssize_t got = ::read(fd, buffer + filled, size - filled);
        if (got > 0)
            filled += size_t(got);
        else if (got == 0 || errno != EINTR)
            break;
    }
    if (fd >= 0)
        ::close(fd);
    if (filled < size)
        raise(int32_t(0x80004005), u"The system's random source cannot be read.", u"Guid");
}

} // namespace

Guid Guid::create()
{
    Guid g;
    fillRandom(g.bytes.data(), g.bytes.size());
    g.bytes[6] = uint8_t((g.bytes[6] & 0x0F) | 0x40);  // version 4
    g.bytes[8] = uint8_t((g.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return g;
}

namespace {

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

} // namespace

std::optional<Guid> Guid::parse(std::u16string_view t)
{
    if (t.size() != 38 || t.front() != u'{' || t.back() != u'}')
        return std::nullopt;
    Guid g;
    size_t byte = 0;
    for (size_t i = 1; i < 37;) {
        if (i == 9 || i == 14 || i == 19 || i == 24) {
            if (t[i] != u'-')
                return std::nullopt;
            ++i;
            continue;
        }
        int hi = hexValue(t[i]), lo = hexValue(t[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        g.bytes[byte++] = uint8_t(hi * 16 + lo);
        i += 2;
    }
    return g;
}

std::u16string Guid::toString() const
{
    static const char16_t digits[] = u"0123456789ABCDEF";
    std::u16string s = u"{";
    for (size_t i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            s += u'-';
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 0xF];
    }
    s += u'}';
    return s;
}

bool Guid::isNull() const
{
    for (uint8_t b : bytes)
        if (b)
            return false;
    return true;
}

} // namespace com
