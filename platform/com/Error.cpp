#include "platform/com/Error.h"
#include "platform/com/Utf8.h"

namespace com {

Error::Error(int32_t number, std::u16string description, std::u16string source)
    : number_(number), description_(std::move(description)), source_(std::move(source))
{
    what_ = toUtf8(description_) + " (" + std::to_string(number_) + ")";
}

void raise(int32_t number, std::u16string description, std::u16string source)
{
    throw Error(number, std::move(description), std::move(source));
}

std::u16string descriptionOf(const std::exception& e)
{
    const auto* error = dynamic_cast<const Error*>(&e);
    return error ? error->description() : fromUtf8(e.what());
}

std::string toUtf8(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;  // a lone surrogate has no UTF-8 form
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

namespace {

// The range the second byte of a sequence must lie in, by its lead byte; the ranges leave out overlong
// forms (C0, C1, E0 80..9F, F0 80..8F), encoded surrogates (ED A0..BF) and code points past U+10FFFF.
struct Lead {
    size_t length;  // 0: the byte starts no sequence
    unsigned char low, high;
};

Lead leadOf(unsigned char b)
{
    if (b >= 0xC2 && b <= 0xDF)
        return {2, 0x80, 0xBF};
    if (b == 0xE0)
        return {3, 0xA0, 0xBF};
    if (b == 0xED)
        return {3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF)
        return {3, 0x80, 0xBF};
    if (b == 0xF0)
        return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3)
        return {4, 0x80, 0xBF};
    if (b == 0xF4)
        return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

} // namespace

std::u16string fromUtf8(std::string_view s)
{
    std::u16string out;
    appendFromUtf8(out, s);
    return out;
}

void appendFromUtf8(std::u16string& out, std::string_view s)
{
    out.reserve(out.size() + s.size());
    size_t i = 0;
    while (i < s.size()) {
        // A run of ASCII goes in at once.
        size_t run = i;
        while (run < s.size() && static_cast<unsigned char>(s[run]) < 0x80)
            ++run;
        if (run > i) {
            const size_t at = out.size();
            out.resize(at + (run - i));
            for (size_t k = i; k < run; ++k)
                out[at + (k - i)] = char16_t(static_cast<unsigned char>(s[k]));
            i = run;
            continue;
        }
        const unsigned char b = static_cast<unsigned char>(s[i]);
        // An invalid sequence becomes one U+FFFD per maximal part that could have begun a valid one; the
        // byte that broke it off starts afresh.
        const Lead lead = leadOf(b);
        uint32_t c = b & (0x7F >> lead.length);
        size_t taken = 1;
        for (; taken < lead.length && i + taken < s.size(); ++taken) {
            const unsigned char next = static_cast<unsigned char>(s[i + taken]);
            const bool fits = taken == 1 ? next >= lead.low && next <= lead.high : (next & 0xC0) == 0x80;
            if (!fits)
                break;
            c = (c << 6) | (next & 0x3F);
        }
        i += taken;
        if (lead.length == 0 || taken < lead.length) {
            out += char16_t(0xFFFD);
        } else if (c >= 0x10000) {
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
}

} // namespace com
