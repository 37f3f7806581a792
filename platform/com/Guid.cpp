#include "platform/com/Guid.h"

#include <random>

namespace com {

Guid Guid::create()
{
    thread_local std::mt19937_64 engine{std::random_device{}()};
    Guid g;
    for (size_t i = 0; i < 16; i += 8) {
        uint64_t v = engine();
        for (size_t k = 0; k < 8; ++k)
            g.bytes[i + k] = uint8_t(v >> (8 * k));
    }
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
