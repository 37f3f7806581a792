#include "VocaryX/AnsiText.h"

#include "platform/locale/AnsiText.h"
#include "platform/locale/CodePage.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace VocaryX {
namespace {

class AnsiTextTest : public ::testing::Test {
protected:
    void SetUp() override { locale::setSystemAnsiCodePage(locale::kUtf8CodePage); }
    void TearDown() override { locale::setSystemAnsiCodePage(0); }
};

// The component's own conversions must give what the code-page converter gives, for every byte sequence:
// well-formed text converts directly, everything else falls back to the converter's substitutes.
TEST_F(AnsiTextTest, Utf8ToUtf16AgreesWithTheConverter)
{
    const std::string cases[] = {
        "",
        "Open the document",
        "\xD0\x9E\xD1\x82\xD0\xBA\xD1\x80\xD1\x8B\xD1\x82\xD1\x8C",  // Russian
        "\xE6\x89\x93\xE5\xBC\x80\xE6\x96\x87\xE4\xBB\xB6",          // Chinese
        "\xF0\x9F\x98\x80 and \xF4\x8F\xBF\xBF",                     // outside the BMP, the last code point
        "nul\0inside"s,
        "\xC0\xAF",          // overlong "/"
        "\xE0\x80\xAF",      // overlong, three bytes
        "\xED\xA0\x80",      // an encoded surrogate
        "\xF4\x90\x80\x80",  // beyond U+10FFFF
        "\xF5\x80\x80\x80",  // a lead byte that never occurs
        "\x80 stray",        // a continuation without a lead
        "cut \xD0",          // a sequence cut by the end
        "cut \xE6\x89",
        "\xE6\x89x",         // a sequence cut by an ASCII byte
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(widen(text), locale::fromAnsi(text));
    }
    // ASCII before them converts sixteen bytes at a time up to the first other byte: every length of it
    // up to three blocks, and ASCII after them again.
    for (const std::string& text : cases)
        for (size_t length = 0; length <= 48; ++length) {
            std::string ascii;
            for (size_t i = 0; i < length; ++i)
                ascii += char(i % 2 ? 0x7F : 0x20 + i);
            for (const std::string& whole : {ascii + text, ascii + text + ascii}) {
                SCOPED_TRACE(testing::PrintToString(whole));
                EXPECT_EQ(widen(whole), locale::fromAnsi(whole));
            }
        }
}

TEST_F(AnsiTextTest, Utf16ToUtf8AgreesWithTheConverter)
{
    const std::u16string cases[] = {
        u"",
        u"Open the document",
        u"\u041E\u0442\u043A\u0440\u044B\u0442\u044C \u6253\u5F00",
        u"\U0001F600 \uFFFF \u07FF \u0800",
        u"nul\0inside"s,
        u"lone high \xD800 surrogate",
        u"lone low \xDC00 surrogate",
        u"high at the end \xD83D",
        u"reversed \xDE00\xD83D pair",
    };
    for (const std::u16string& text : cases) {
        SCOPED_TRACE(testing::PrintToString(locale::toAnsi(text)));
        EXPECT_EQ(narrow(text), locale::toAnsi(text));
        EXPECT_EQ(std::string(NarrowText(text).view()), locale::toAnsi(text));
    }
    // A short key is narrowed eight units at a time on the stack: one unit from 0x80 on, at any place of
    // a key of any length up to the room there and past it, sends the key to the converter.
    for (const char16_t odd : {u'\u0080', u'\u00E9', u'\u0100', u'\u0441', u'\u8000', u'\uFFFF', u'\xD800'})
        for (size_t length = 1; length <= 130; ++length)
            for (size_t at : {size_t(0), length / 2, length - 1}) {
                std::u16string text;
                for (size_t i = 0; i < length; ++i)
                    text += char16_t(i % 3 ? u'a' + i % 26 : 0x7F - i % 7);
                const std::string ascii(text.begin(), text.end());
                EXPECT_EQ(std::string(NarrowText(text).view()), ascii) << length;
                text[at] = odd;
                EXPECT_EQ(std::string(NarrowText(text).view()), locale::toAnsi(text)) << length << " " << at;
            }
}

} // namespace
} // namespace VocaryX
