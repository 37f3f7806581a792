#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct UConverter;

// Internal to vocary_locale: one ICU converter for one code page, set up so that whatever the other side
// cannot hold becomes "?". An ICU converter keeps state and is not thread-safe, so forCodePage keeps one per
// thread and code page; opening a converter for every call would cost more than most conversions.
namespace locale {

class Converter {
public:
    // 0 stands for the system ANSI code page. A code page with no ICU converter gets a US-ASCII one.
    static Converter& forCodePage(uint32_t codePage);
    // True when ICU has a converter for the code page.
    static bool exists(uint32_t codePage);

    ~Converter();
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool isUtf8() const { return utf8_; }
    bool isSingleByte() const { return singleByte_; }

    std::string encode(std::u16string_view text);
    std::u16string decode(std::string_view text);
    // Encodes without substitution: false (and out unspecified) when a character has no form.
    bool encodeStrict(std::u16string_view text, std::string& out);
    // The number of bytes of the first character of text (at least 1 for a text that is not empty).
    size_t firstCharLength(std::string_view text);

private:
    explicit Converter(UConverter* cnv);

    UConverter* cnv_;
    bool utf8_;
    bool singleByte_;
};

} // namespace locale
