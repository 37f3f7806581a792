/*
 * Checks Variant's conversions to text, integers and booleans, with their range and type errors,
 * and how copies, arrays and by-reference variants behave. The same file also covers UTF-8
 * encoding and decoding through fromUtf8, toUtf8 and appendFromUtf8. Expected failures are
 * compared by error number, which errorOf returns for the lambda it runs.
 */
#include "platform/com/Error.h"
#include "platform/com/Utf8.h"
#include "platform/com/Variant.h"

#include "platform/com/testing/ErrorOf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

using com::Variant;

namespace {

using com::testing::errorOf;

struct ToStringCase {
    Variant in;
    std::u16string out;
};

TEST(Variant, ToStringTable)
{
    // An empty Variant gives empty text, and booleans give True or False. Doubles lose any
    // trailing ".0" (-2.0 gives "-2"), while very large or very small ones switch to exponent form
    // with a sign and at least two digits (1E+20, 1E-05).
    const ToStringCase cases[] = {
        {Variant(), u""},
        {Variant(true), u"True"},
        {Variant(false), u"False"},
        {Variant(uint8_t(200)), u"200"},
        {Variant(int16_t(-3)), u"-3"},
        {Variant(int32_t(1033)), u"1033"},
        {Variant(1.5), u"1.5"},
        {Variant(0.1), u"0.1"},
        {Variant(-2.0), u"-2"},
        {Variant(1e20), u"1E+20"},
        {Variant(1e-5), u"1E-05"},
        {Variant(u"text"), u"text"},
        {Variant::date(2.5), u"1900-01-01 12:00:00"},
        {Variant::date(45000.0), u"2023-03-15 00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.in.toString(), c.out);
}

TEST(Variant, DatesOutsideTheYears100To9999HaveNoText)
{
    // These are the two ends that still give text. Half a day beyond either end (-657434.5 or
    // 2958466.0) overflows, as do NaN and the infinities.
    EXPECT_EQ(Variant::date(-657434.0).toString(), u"0100-01-01 00:00:00");
    EXPECT_EQ(Variant::date(2958465.5).toString(), u"9999-12-31 12:00:00");
    const double outside[] = {-657434.5, 2958466.0, 1e300, -1e300, std::nan(""), HUGE_VAL, -HUGE_VAL};
    for (double d : outside)
        EXPECT_EQ(errorOf([&] { Variant::date(d).toString(); }), com::err::Overflow) << d;
}

struct ToI4Case {
    Variant in;
    int32_t out;  // or the error number when err is set
    int32_t err;
};

TEST(Variant, ToI4Table)
{
    // Per this table, True gives -1 and doubles round half to even. Text has its outer blanks
    // dropped and may be "&H" hex (with "&HFFFF" giving -1), exponent form or "True". Empty text
    // is a type mismatch, not 0, and Null raises InvalidUseOfNull while an empty Variant gives 0.
    const ToI4Case cases[] = {
        {Variant(), 0, 0},
        {Variant(true), -1, 0},
        {Variant(false), 0, 0},
        {Variant(uint8_t(9)), 9, 0},
        {Variant(2.5), 2, 0},   // ties round to even
        {Variant(3.5), 4, 0},
        {Variant(-2.5), -2, 0},
        {Variant(u" 42 "), 42, 0},
        {Variant(u"&HFFFF"), -1, 0},
        {Variant(u"&H409"), 1033, 0},
        {Variant(u"1.5e3"), 1500, 0},
        {Variant(u"True"), -1, 0},
        {Variant(u"abc"), 0, com::err::TypeMismatch},
        {Variant(u""), 0, com::err::TypeMismatch},
        {Variant(1e12), 0, com::err::Overflow},
        {Variant::null(), 0, com::err::InvalidUseOfNull},
    };
    for (const auto& c : cases) {
        // A nonzero err marks a row that must fail, and out is then ignored; the failure message
        // shows the input as text.
        if (c.err) {
            EXPECT_EQ(errorOf([&] { c.in.toI4(); }), c.err) << com::toUtf8(c.in.toString());
        } else {
            EXPECT_EQ(c.in.toI4(), c.out);
        }
    }
}

TEST(Variant, NarrowIntegerRanges)
{
    // UI1 accepts 0 to 255 and I2 accepts -32768, while 256, -1 and 40000 overflow.
    EXPECT_EQ(Variant(int32_t(255)).toUI1(), 255);
    EXPECT_EQ(errorOf([] { Variant(int32_t(256)).toUI1(); }), com::err::Overflow);
    EXPECT_EQ(errorOf([] { Variant(int32_t(-1)).toUI1(); }), com::err::Overflow);
    EXPECT_EQ(Variant(int32_t(-32768)).toI2(), -32768);
    EXPECT_EQ(errorOf([] { Variant(int32_t(40000)).toI2(); }), com::err::Overflow);
}

TEST(Variant, KeepsTypesDistinct)
{
    EXPECT_EQ(Variant(uint8_t(9)).type(), com::VarType::UI1);
    EXPECT_EQ(Variant(int16_t(9)).type(), com::VarType::I2);
    EXPECT_EQ(Variant(int32_t(9)).type(), com::VarType::I4);
    // Equality takes the type into account, so a UI1 9 differs from an I4 9.
    EXPECT_FALSE(Variant(uint8_t(9)) == Variant(int32_t(9)));
    EXPECT_TRUE(Variant::missing().isMissing());
    // A missing Variant is kept apart from an empty one.
    EXPECT_FALSE(Variant().isMissing());
    EXPECT_TRUE(Variant::null().isNull());
}

TEST(Variant, BoolCoercion)
{
    EXPECT_TRUE(Variant(int32_t(5)).toBool());
    EXPECT_FALSE(Variant().toBool());
    // Text converts to a boolean only when it names one or a number; any other text is a type
    // mismatch.
    EXPECT_TRUE(Variant(u"true").toBool());
    EXPECT_FALSE(Variant(u"0").toBool());
    EXPECT_EQ(errorOf([] { Variant(u"maybe").toBool(); }), com::err::TypeMismatch);
}

TEST(Variant, ArraysCopyDeeplyAndByRefWritesBack)
{
    Variant a(com::Array{Variant(int32_t(1)), Variant(u"x")});
    Variant b = a;
    b.array()[0] = Variant(int32_t(2));
    EXPECT_EQ(a.array()[0].toI4(), 1);
    EXPECT_EQ(b.array()[0].toI4(), 2);

    Variant target(int32_t(1));
    // ref holds the address of target, so target must outlive it; writes through deref land in
    // target, and reading ref gives target's value.
    Variant ref = Variant::byRef(&target);
    ref.deref() = Variant(u"written");
    EXPECT_EQ(target.toString(), u"written");
    EXPECT_EQ(ref.toString(), u"written");
}

// Copies share an array until one is written; no write, by any path, may show through another copy.
TEST(Variant, ArrayCopiesNeverSeeEachOthersWrites)
{
    // Builds a fresh two-element array whose second element is itself an array, so each part of
    // the test starts from the same value.
    const auto message = [] {
        return Variant(com::Array{Variant(int32_t(1)), Variant(com::Array{Variant(u"inner")})});
    };

    Variant a = message();
    Variant b = a;
    b.setElement(0, Variant(int32_t(2)));
    // Reads go through std::as_const so that only the const overload of array() is called.
    EXPECT_EQ(std::as_const(a).array()[0].toI4(), 1);
    EXPECT_EQ(std::as_const(b).array()[0].toI4(), 2);

    Variant c = message();
    Variant d = c;
    // The write reaches the inner array through c, and d must keep its own "inner".
    c.array()[1].array()[0] = Variant(u"written");
    EXPECT_EQ(std::as_const(d).array()[1].array()[0].toString(), u"inner");
    EXPECT_EQ(std::as_const(c).array()[1].array()[0].toString(), u"written");

    // A reference handed out earlier may write the array after a copy was made.
    Variant e = message();
    // The reference is taken before f is copied; writes made through it afterwards must reach e
    // only.
    com::Array& held = e.array();
    Variant f = e;
    held[0] = Variant(int32_t(3));
    held[1].array()[0] = Variant(u"late");
    EXPECT_EQ(std::as_const(f).array()[0].toI4(), 1);
    EXPECT_EQ(std::as_const(f).array()[1].array()[0].toString(), u"inner");
    EXPECT_EQ(std::as_const(e).array()[0].toI4(), 3);

    // Through a by-reference variant, the target is written.
    Variant g = message();
    Variant h = g;
    // setElement on the temporary by-reference variant writes g's array, and h, copied earlier,
    // keeps 1.
    Variant::byRef(&g).setElement(0, Variant(u"through"));
    EXPECT_EQ(std::as_const(g).array()[0].toString(), u"through");
    EXPECT_EQ(std::as_const(h).array()[0].toI4(), 1);

    // Index 2 is past the end of a two-element array, and setElement on a non-array Variant is a
    // type mismatch.
    EXPECT_EQ(errorOf([&] { g.setElement(2, Variant()); }), com::err::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([] { Variant(int32_t(1)).setElement(0, Variant()); }), com::err::TypeMismatch);
}

TEST(Variant, Utf8RoundTrip)
{
    // The text holds characters needing two, three and four UTF-8 bytes, the last of them a
    // surrogate pair in UTF-16.
    const std::u16string s = u"Gr\u00fc\u00dfe \u4e2d\U0001F600";
    EXPECT_EQ(com::fromUtf8(com::toUtf8(s)), s);
}

// Whatever the bytes, decoding gives well-formed UTF-16: each invalid sequence becomes U+FFFD (one per
// maximal part that could have begun a valid sequence) and the bytes after it decode as they stand.
TEST(Variant, Utf8DecodingReplacesInvalidSequences)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string text;
    };
    // Rows such as truncatedAtEnd show a cut-off sequence giving a single U+FFFD, while the
    // overlong, surrogate and out-of-range rows give one U+FFFD per byte.
    const Case cases[] = {
        {"leadF5", "a\xF5\x80\x80\x80" "b", u"a\uFFFD\uFFFD\uFFFD\uFFFDb"},
        {"leadF7", "\xF7\xBF\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"overlongSlash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlongThreeBytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"overlongFourBytes", "\xF0\x80\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"encodedHighSurrogate", "\xED\xA0\x80x", u"\uFFFD\uFFFD\uFFFDx"},
        {"encodedLowSurrogate", "\xED\xBF\xBF", u"\uFFFD\uFFFD\uFFFD"},
        {"pastU10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"truncatedAtEnd", "ok\xE4\xB8", u"ok\uFFFD"},
        {"truncatedBeforeAscii", "\xF0\x9F\x98<", u"\uFFFD<"},
        {"loneContinuation", "\x80\xBF", u"\uFFFD\uFFFD"},
        {"largestValid", "\xF4\x8F\xBF\xBF\xED\x9F\xBF", u"\U0010FFFF\uD7FF"},
    };
    for (const Case& c : cases) {
        const std::u16string decoded = com::fromUtf8(c.bytes);
        EXPECT_EQ(decoded, c.text) << c.name;
        // What was decoded encodes and decodes again to itself.
        EXPECT_EQ(com::fromUtf8(com::toUtf8(decoded)), decoded) << c.name;
        // Appended to a buffer that holds text already, the same text follows it.
        std::u16string buffer = u"kept ";
        // appendFromUtf8 adds to what the buffer already holds instead of replacing it.
        com::appendFromUtf8(buffer, c.bytes);
        EXPECT_EQ(buffer, u"kept " + c.text) << c.name;
    }
}

} // namespace
