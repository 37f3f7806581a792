#include "platform/locale/CaseMapping.h"

#include <gtest/gtest.h>

#include "platform/locale/CodePage.h"
#include "platform/locale/LangID.h"

namespace {

struct UpperCase {
    const char16_t* text;
    const char16_t* upper;
};

constexpr UpperCase kUpperCases[] = {
    {u"", u""},
    {u"{71d91f9a-ed36-4691-8fe2-a6de97005f33}", u"{71D91F9A-ED36-4691-8FE2-A6DE97005F33}"},
    {u"éàüç", u"ÉÀÜÇ"},
    {u"ÿ", u"Ÿ"},
    {u"straße", u"STRASSE"},
    {u"жук", u"ЖУК"},
    {u"σοφία", u"ΣΟΦΊΑ"},
    {u"ǆ", u"Ǆ"},
    {u"\U00010428", u"\U00010400"},   // Deseret: outside the basic plane
};

TEST(CaseMapping, UpperCasesByUnicodeRules)
{
    for (const UpperCase& c : kUpperCases)
        EXPECT_EQ(locale::toUpper(c.text), c.upper);
}

// One code point to one: the text keeps its length where the full mapping would grow it.
constexpr UpperCase kSimpleCases[] = {
    {u"{71d91f9a-ed36-4691-8fe2-a6de97005f33}", u"{71D91F9A-ED36-4691-8FE2-A6DE97005F33}"},
    {u"straße", u"STRAßE"},
    {u"ŉ", u"ŉ"},                     // full mapping: "ʼN"
    {u"ﬁx", u"ﬁX"},                   // full mapping: "FIX"
    {u"σοφία", u"ΣΟΦΊΑ"},
    {u"ǆ", u"Ǆ"},
    {u"\U00010428", u"\U00010400"},
    {u"\xD800z", u"\xD800Z"},          // an unpaired surrogate is kept
};

TEST(CaseMapping, SimpleUpperCasingMapsOneCodePointToOne)
{
    for (const UpperCase& c : kSimpleCases)
        EXPECT_EQ(locale::toUpperSimple(c.text), c.upper);
}

TEST(CaseMapping, UpperCasingIgnoresTheUsersLanguage)
{
    // Turkish would make "i" a dotted capital; identifiers must upper-case alike on every machine.
    locale::setThreadLangID(0x041F);
    locale::setUserDefaultLangID(0x041F);
    EXPECT_EQ(locale::toUpper(u"guid-i"), u"GUID-I");
    EXPECT_EQ(locale::toUpperSimple(u"guid-i"), u"GUID-I");
    locale::resetLangIDs();
}

struct NarrowUpperCase {
    uint32_t codePage;
    const char* text;
    const char* upper;
};

constexpr NarrowUpperCase kNarrowCases[] = {
    {1252, "caf\xE9", "CAF\xC9"},
    {1252, "\xFF", "\x9F"},                       // ÿ -> Ÿ, which 1252 holds
    {1252, "\xB5m", "\xB5M"},                     // µ -> Greek capital mu, which 1252 lacks: kept
    {1255, "a\xD9z", "A\xD9Z"},                   // an unassigned byte is kept, not turned into "?"
    {1251, "\xE6\xF3\xEA", "\xC6\xD3\xCA"},       // жук
    {65001, "stra\xC3\x9F" "e", "STRA\xC3\x9F" "E"},  // ß has no one-character capital
    {65001, "a\xFF" "b", "A\xFF" "B"},            // invalid UTF-8 is kept
    {65001, "\xC3\xA9\xE2\x82\xAC", "\xC3\x89\xE2\x82\xAC"},
    {932, "\x82\x81", "\x82\x60"},                // full-width a -> full-width A
    {932, "\x83\x61z", "\x83\x61Z"},              // a trail byte 'a' is no letter
};

TEST(CaseMapping, UpperCasesNarrowTextOfACodePage)
{
    for (const NarrowUpperCase& c : kNarrowCases) {
        SCOPED_TRACE(testing::Message() << c.codePage << " " << c.text);
        EXPECT_EQ(locale::toUpperAnsi(c.text, c.codePage), c.upper);
    }
}

TEST(CaseMapping, NarrowUpperCasingFollowsTheSystemCodePage)
{
    ASSERT_TRUE(locale::setSystemAnsiCodePage(1252));
    EXPECT_EQ(locale::toUpperAnsi("\xE9"), "\xC9");
    ASSERT_TRUE(locale::setSystemAnsiCodePage(65001));
    EXPECT_EQ(locale::toUpperAnsi("\xC3\xA9"), "\xC3\x89");
    locale::setSystemAnsiCodePage(0);
}

} // namespace
