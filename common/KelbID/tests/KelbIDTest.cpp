/*
 * Checks the round-trip rule on valid, recased and malformed texts, the zero-GUID fallback of a
 * failed parse, the form and distinctness of new GUID texts, and case-only comparison.
 */
#include "common/KelbID/KelbID.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

namespace {

struct RoundTripCase {
    const char* what;
    std::u16string text;
    std::optional<std::u16string> stored;
};

const std::u16string kUpper = u"{71D91F9A-ED36-4691-8FE2-A6DE97005F33}";

// Each text paired with the stored form FormattedGUIDText must give. Every malformed text parses
// to the zero GUID, whose text differs from it, so all of them give nothing. The zero text itself
// passes.
const RoundTripCase kRoundTrips[] = {
    {"upper case", kUpper, kUpper},
    {"lower case", u"{71d91f9a-ed36-4691-8fe2-a6de97005f33}", kUpper},
    {"mixed case", u"{71d91F9A-Ed36-4691-8fE2-A6DE97005f33}", kUpper},
    {"all zero", u"{00000000-0000-0000-0000-000000000000}", u"{00000000-0000-0000-0000-000000000000}"},
    {"without braces", u"71D91F9A-ED36-4691-8FE2-A6DE97005F33", std::nullopt},
    {"leading blank", u" " + kUpper, std::nullopt},
    {"trailing blank", kUpper + u" ", std::nullopt},
    {"empty", u"", std::nullopt},
    {"a digit too few", u"{71D91F9A-ED36-4691-8FE2-A6DE97005F3}", std::nullopt},
    {"a digit too many", u"{71D91F9A-ED36-4691-8FE2-A6DE97005F333}", std::nullopt},
    {"hyphen moved", u"{71D91F9AE-D36-4691-8FE2-A6DE97005F33}", std::nullopt},
    {"not hexadecimal", u"{71D91F9A-ED36-4691-8FE2-A6DE97005G33}", std::nullopt},
    {"a class name", u"VocarySrv.Volume", std::nullopt},
    {"braces only", u"{}", std::nullopt},
};

TEST(KelbID, RoundTripDecidesWhatIsAGuidText)
{
    for (const RoundTripCase& c : kRoundTrips) {
        // Names the failing case in the output, since all cases share one assertion.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KelbID::FormattedGUIDText(c.text), c.stored);
    }
}

TEST(KelbID, TextThatDoesNotParseGivesTheZeroGuid)
{
    EXPECT_TRUE(KelbID::StringToGUID(u"not a guid").isNull());
    EXPECT_EQ(KelbID::GUIDToString(KelbID::StringToGUID(u"")), u"{00000000-0000-0000-0000-000000000000}");
    EXPECT_EQ(KelbID::GUIDToString(KelbID::StringToGUID(u"{71d91f9a-ed36-4691-8fe2-a6de97005f33}")), kUpper);
}

TEST(KelbID, NewGuidTextsAreStoredFormAndDistinct)
{
    std::set<std::u16string> seen;
    // A hundred new texts, each 38 characters long, each already in stored form and unequal to
    // every earlier one; insert's second member is false on a repeat.
    for (int i = 0; i < 100; ++i) {
        std::u16string s = KelbID::NewGUIDString();
        ASSERT_EQ(s.size(), 38u);
        EXPECT_EQ(KelbID::FormattedGUIDText(s), s);
        EXPECT_TRUE(seen.insert(s).second);
    }
}

TEST(KelbID, SameGuidTextIgnoresOnlyLetterCase)
{
    EXPECT_TRUE(KelbID::SameGUIDText(kUpper, u"{71d91f9a-ed36-4691-8fe2-a6de97005f33}"));
    EXPECT_FALSE(KelbID::SameGUIDText(kUpper, kUpper + u" "));
    // Same length but a different letter, so folding case cannot make them equal.
    EXPECT_FALSE(KelbID::SameGUIDText(u"{A}", u"{B}"));
}

} // namespace
