/*
 * Checks all three forms against a table of ids, including the edges 0 and 65535 and the step from
 * 255 to 256, where the hex form widens from 2 digits to 4.
 */
#include "platform/locale/LangIDForms.h"

#include <gtest/gtest.h>

namespace {

struct FormCase {
    uint16_t id;
    const char16_t* decimal;
    const char16_t* key;
    const char16_t* hex;
};

constexpr FormCase kFormCases[] = {
    {0, u"0", u"L0", u"00"},
    {9, u"9", u"L9", u"09"},
    {39, u"39", u"L39", u"27"},
    {62, u"62", u"L62", u"3E"},
    {255, u"255", u"L255", u"FF"},
    {256, u"256", u"L256", u"0100"},
    {1033, u"1033", u"L1033", u"0409"},
    {1078, u"1078", u"L1078", u"0436"},
    {2052, u"2052", u"L2052", u"0804"},
    {3098, u"3098", u"L3098", u"0C1A"},
    {65535, u"65535", u"L65535", u"FFFF"},
};

TEST(LangIDForms, DecimalKeyAndHexFormsOfIds)
{
    for (const FormCase& c : kFormCases) {
        // Traces each failure to its id, since all cases run in one test.
        SCOPED_TRACE(c.id);
        EXPECT_EQ(locale::decimalForm(c.id), c.decimal);
        EXPECT_EQ(locale::keyForm(c.id), c.key);
        EXPECT_EQ(locale::hexForm(c.id), c.hex);
    }
}

} // namespace
