/*
 * Tests conversion between UTF-16 and the bytes of a code page, and cutting narrow text to a byte
 * limit, with tables of cases run in loops. The fixture's TearDown passes 0 to
 * setSystemAnsiCodePage, which goes back to the environment's code page, so a test that sets one
 * leaves nothing behind for the next.
 */
#include "platform/locale/AnsiText.h"

#include <gtest/gtest.h>

#include "platform/locale/CodePage.h"

namespace {

class AnsiText : public ::testing::Test {
protected:
    void TearDown() override { locale::setSystemAnsiCodePage(0); }
};

struct RoundTripCase {
    uint32_t codePage;
    const char16_t* text;
    const char* bytes;
};

// Each case must convert exactly both ways, so only text the code page holds whole is listed; the
// empty case checks that nothing becomes nothing.
constexpr RoundTripCase kRoundTrips[] = {
    {1252, u"", ""},
    {1252, u"Open file", "Open file"},
    {1252, u"café", "caf\xE9"},
    {1252, u"€ 5 – Ÿ", "\x80 5 \x96 \x9F"},
    {1251, u"Жук", "\xC6\xF3\xEA"},
    {932, u"a日本", "a\x93\xFA\x96\x7B"},
    {65001, u"café", "caf\xC3\xA9"},
    {65001, u"日本", "\xE6\x97\xA5\xE6\x9C\xAC"},
    {65001, u"\U0001F600", "\xF0\x9F\x98\x80"},
    {65001, u"a\r\nb", "a\r\nb"},
};

TEST_F(AnsiText, RoundTripsThroughCodePages)
{
    for (const RoundTripCase& c : kRoundTrips) {
        // Tags a failure with its code page, since all cases share one loop and would otherwise
        // report the same line.
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(locale::toAnsi(c.text, c.codePage), c.bytes);
        EXPECT_EQ(locale::fromAnsi(c.bytes, c.codePage), c.text);
    }
}

struct ToAnsiCase {
    uint32_t codePage;
    std::u16string text;
    const char* bytes;
};

TEST_F(AnsiText, WhatACodePageCannotHoldBecomesAQuestionMark)
{
    // The unpaired-surrogate text is built piece by piece because in one literal the b after the
    // escape would be read as another hex digit of it.
    const ToAnsiCase cases[] = {
        {1252, u"日本", "??"},
        {1252, u"a\U0001F600b", "a?b"},        // one per character, not per UTF-16 unit
        {1252, u"ā", "?"},                     // no best fit to "a"
        {1252, u"x\u200By", "x?y"},            // an invisible character is not dropped quietly
        {1251, u"café", "caf?"},
        {65001, std::u16string(u"a") + char16_t(0xD800) + u"b", "a?b"}, // unpaired surrogate
        {12345, u"aé", "a?"},                  // no converter: US-ASCII
    };
    for (const ToAnsiCase& c : cases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(locale::toAnsi(c.text, c.codePage), c.bytes);
    }
}

struct FromAnsiCase {
    uint32_t codePage;
    const char* bytes;
    const char16_t* text;
};

// Byte literals are split, as in "\xFF" "b", wherever the next character is a hex digit that would
// otherwise run on into the escape.
constexpr FromAnsiCase kFromAnsiQuestionMarks[] = {
    {65001, "a\xFF" "b", u"a?b"},
    {65001, "a\xC3", u"a?"},                   // cut inside a sequence
    {65001, "\xED\xA0\x80", u"???"},           // an encoded surrogate is no character
    {1255, "a\xD9" "b", u"a?b"},               // unassigned in 1255
    {1257, "\xA1", u"?"},                      // unassigned in 1257
    {932, "\x85\x40", u"?"},                   // unassigned double-byte character
    {932, "\x93", u"?"},                       // lone lead byte
    {20127, "a\xE9", u"a?"},
};

TEST_F(AnsiText, InvalidBytesBecomeQuestionMarks)
{
    for (const FromAnsiCase& c : kFromAnsiQuestionMarks) {
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(locale::fromAnsi(c.bytes, c.codePage), c.text);
    }
}

// Calls without a code page use the system one, so the same é encodes to one byte under 1252 and
// to two under 65001.
TEST_F(AnsiText, CodePageZeroIsTheSystemCodePage)
{
    ASSERT_TRUE(locale::setSystemAnsiCodePage(1252));
    EXPECT_EQ(locale::toAnsi(u"é"), "\xE9");
    EXPECT_EQ(locale::fromAnsi("\xE9"), u"é");

    ASSERT_TRUE(locale::setSystemAnsiCodePage(65001));
    EXPECT_EQ(locale::toAnsi(u"é"), "\xC3\xA9");
    EXPECT_EQ(locale::fromAnsi("\xC3\xA9"), u"é");
}

struct CutCase {
    uint32_t codePage;
    const char* text;
    size_t maxBytes;
    const char* expected;
};

// Each case keeps the longest prefix of whole characters that fits maxBytes: a limit that falls
// inside a character drops all of it, and a limit too small for the first character gives an empty
// text.
constexpr CutCase kCutCases[] = {
    {65001, "", 0, ""},
    {65001, "abc", 5, "abc"},
    {65001, "abc", 2, "ab"},
    {65001, "a\xC3\xA9", 2, "a"},
    {65001, "a\xC3\xA9", 3, "a\xC3\xA9"},
    {65001, "\xE6\x97\xA5\xE6\x9C\xAC", 5, "\xE6\x97\xA5"},
    {65001, "\xE6\x97\xA5\xE6\x9C\xAC", 2, ""},
    {65001, "\xF0\x9F\x98\x80z", 3, ""},
    {65001, "\xF0\x9F\x98\x80z", 4, "\xF0\x9F\x98\x80"},
    {65001, "ab\x80\x80\x80\x80", 4, "ab\x80\x80"},   // stray continuation bytes are no character
    {1252, "\xE9\xE9\xE9", 2, "\xE9\xE9"},
    {932, "a\x93\xFA\x96\x7B", 2, "a"},
    {932, "a\x93\xFA\x96\x7B", 3, "a\x93\xFA"},
    {932, "\x81\x81\x81\x81", 3, "\x81\x81"},       // a trail byte that looks like a lead byte
    {932, "\x81\x81\x81\x81", 1, ""},
};

TEST_F(AnsiText, CutToBytesNeverSplitsACharacter)
{
    for (const CutCase& c : kCutCases) {
        SCOPED_TRACE(testing::Message() << c.codePage << " max " << c.maxBytes);
        EXPECT_EQ(locale::cutToBytes(c.text, c.maxBytes, c.codePage), c.expected);
    }
}

TEST_F(AnsiText, CutToBytesFollowsTheSystemCodePage)
{
    ASSERT_TRUE(locale::setSystemAnsiCodePage(65001));
    EXPECT_EQ(locale::cutToBytes("a\xC3\xA9", 2), "a");
    ASSERT_TRUE(locale::setSystemAnsiCodePage(1252));
    // Under 1252 every byte is a character, so a limit of 2 keeps two bytes where 65001 kept only
    // a.
    EXPECT_EQ(locale::cutToBytes("a\xC3\xA9", 2), "a\xC3");
}

} // namespace
