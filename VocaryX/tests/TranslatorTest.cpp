/*
 * Tests how a Translator chooses its language, names its volume and looks texts up, against texts
 * the fixture puts straight into the process store. Each test makes a translator, sets a language
 * and a volume, and checks whether it is bound to a table, which language it ends on, and what
 * get_Text and Find give. Order matters: setting a volume can move the language to its primary
 * one, and a bound translator refuses a language for which neither it nor its primary has a table.
 */
#include "VocaryX/Dictionary.h"
#include "VocaryX/Translator.h"

#include "TestSupport.h"
#include "platform/locale/LangID.h"

#include <gtest/gtest.h>

namespace VocaryX::test {
namespace {

class TranslatorTest : public ComponentTest {
protected:
    // Puts texts straight into the process store, as a dictionary's read does.
    void text(const char* section, uint16_t langID, const char* key, const char* value)
    {
        state().textStore().GetOrCreateSection(section, langID).SetKey(key, value);
    }
};

TEST_F(TranslatorTest, InitialLanguageFollowsTheUserLanguageElseTheThread)
{
    locale::setThreadLangID(0x0C0A);
    EXPECT_EQ(com::make<Translator>()->get_LangID(), 0x0C0A);  // UserLanguage 0xFFFF
    // User language 0 names no language, just like the starting 0xFFFF, so the thread language is
    // still taken.
    state().setUserLanguage(0);
    EXPECT_EQ(com::make<Translator>()->get_LangID(), 0x0C0A);
    state().setUserLanguage(0x0407);
    EXPECT_EQ(com::make<Translator>()->get_LangID(), 0x0407);
}

TEST_F(TranslatorTest, VolumeGUIDIsStoredUpperCased)
{
    com::Ref<Translator> translator = com::make<Translator>();
    translator->put_VolumeGUID(u"{form1}");
    EXPECT_EQ(translator->get_VolumeGUID(), u"{FORM1}");
    // One character to one: "ß" has no capital of its own and stays, so the section keeps its name.
    translator->put_VolumeGUID(u"{maße}");
    EXPECT_EQ(translator->get_VolumeGUID(), u"{MAßE}");
    translator->put_Description(u"MainFrm");
    EXPECT_EQ(translator->get_Description(), u"MainFrm");
}

TEST_F(TranslatorTest, BindsThePrimaryLanguageWhenTheExactOneIsMissing)
{
    text("{FORM1}", 9, "Open", "Open (9)");
    com::Ref<Translator> translator = com::make<Translator>();
    translator->put_LangID(1033);
    translator->put_VolumeGUID(u"{FORM1}");
    EXPECT_TRUE(translator->isBound());
    // 1033 is 0x0409, and its primary language (the low ten bits) is 9, the only table {FORM1}
    // has, so the translator binds there and reports 9.
    EXPECT_EQ(translator->get_LangID(), 9);
    // Keys ignore case, so "open" finds "Open".
    EXPECT_EQ(translator->get_Text(u"open"), u"Open (9)");

    // Neither 1041 nor its primary 17: the language stays.
    translator->put_LangID(1041);
    EXPECT_EQ(translator->get_LangID(), 9);
    // The language stays 9, yet the refused language leaves the translator unbound.
    EXPECT_FALSE(translator->isBound());
}

TEST_F(TranslatorTest, AnUnboundTranslatorTakesAnyLanguageButZero)
{
    com::Ref<Translator> translator = com::make<Translator>();
    translator->put_LangID(1041);
    EXPECT_EQ(translator->get_LangID(), 1041);
    translator->put_LangID(0);
    EXPECT_EQ(translator->get_LangID(), 1041);
    translator->put_LangID(0x10407);  // a 16-bit id
    // Only the low 16 bits of 0x10407 are kept, giving 0x0407.
    EXPECT_EQ(translator->get_LangID(), 0x0407);
    // A volume no dictionary has read: the language stays too.
    translator->put_VolumeGUID(u"{NOWHERE}");
    translator->put_LangID(7);
    EXPECT_EQ(translator->get_LangID(), 0x0407);
}

// text is what both get_Text and Find give; found is Find's result, true only for keys in the
// bound table.
struct LookupCase {
    const char* name;
    const char16_t* key;
    const char16_t* text;
    bool found;
};

// Lets gtest print a case by its name.
void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.name; }

// {FORM1} is bound in 1033; {A} and {B} are other sections of 1033, {C} one of 7.
const LookupCase kLookupCases[] = {
    {"InTheBoundTable", u"open", u"\u00D6ffnen", true},
    {"EmptyTextInTheBoundTable", u"Blank", u"", true},
    {"InAnotherSectionOfTheLanguage", u"Elsewhere", u"from A", false},
    {"OtherSectionsInNameOrder", u"Both", u"both A", false},
    {"EmptyTextInAnotherSection", u"BlankElsewhere", u"", false},
    {"NowhereGivesTheKeyAsPassed", u"Missing key", u"Missing key", false},
    {"AnotherLanguageIsNotSeen", u"German", u"German", false},
};

class Lookup : public TranslatorTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(Lookup, TextAndFind)
{
    const LookupCase& c = GetParam();
    text("{FORM1}", 1033, "Open", "\xC3\x96" "ffnen");
    text("{FORM1}", 1033, "Blank", "");
    // {B} is written before {A}, yet "Both" gives A's text, so other sections are searched by
    // name, not by when they were written.
    text("{B}", 1033, "Both", "both B");
    text("{A}", 1033, "Both", "both A");
    text("{A}", 1033, "Elsewhere", "from A");
    text("{A}", 1033, "BlankElsewhere", "");
    text("{C}", 7, "German", "Deutsch");
    com::Ref<Translator> translator = com::make<Translator>();
    translator->put_LangID(1033);
    // The mixed-case volume is stored upper-cased, so it names the {FORM1} section.
    translator->put_VolumeGUID(u"{Form1}");
    ASSERT_TRUE(translator->isBound());

    EXPECT_EQ(translator->get_Text(c.key), c.text);
    // Find overwrites value even when it returns false, with another section's text or with the
    // key itself.
    std::u16string value = u"unchanged?";
    EXPECT_EQ(translator->Find(c.key, value), c.found);
    EXPECT_EQ(value, c.text);
}

INSTANTIATE_TEST_SUITE_P(Translator, Lookup, ::testing::ValuesIn(kLookupCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TranslatorTest, UnboundTranslatorAnswersFromTheFallback)
{
    text("{A}", 1033, "K", "fallback");
    com::Ref<Translator> translator = com::make<Translator>();
    translator->put_LangID(1033);
    std::u16string value;
    // Unbound, Find reports false even though another section of 1033 gave a text.
    EXPECT_FALSE(translator->Find(u"k", value));
    EXPECT_EQ(value, u"fallback");
    // No section holds "x", so the key comes back unchanged.
    EXPECT_EQ(translator->get_Text(u"x"), u"x");
}

TEST_F(TranslatorTest, RefreshFollowsTheUserLanguageOnlyWhenItNamesOne)
{
    text("{FORM1}", 7, "K", "de");
    text("{FORM1}", 12, "K", "fr");
    com::Ref<Translator> translator = com::make<Translator>();
    translator->put_VolumeGUID(u"{FORM1}");
    translator->put_LangID(12);
    ASSERT_EQ(translator->get_Text(u"K"), u"fr");

    state().setUserLanguage(0x0407);
    // With no language passed, the refresh takes the user language; 0x0407 has no table, but its
    // primary 7 does, so the translator lands on 7.
    translator->RefreshTranslator(std::nullopt);
    EXPECT_EQ(translator->get_LangID(), 7);
    EXPECT_EQ(translator->get_Text(u"K"), u"de");

    // 0xFFFF names no language, so the next refresh keeps 12.
    state().setUserLanguage(0xFFFF);
    translator->put_LangID(12);
    translator->RefreshTranslator(std::nullopt);
    EXPECT_EQ(translator->get_LangID(), 12);

    state().setUserLanguage(0);
    translator->RefreshTranslator(std::nullopt);  // the load read nothing
    EXPECT_EQ(translator->get_LangID(), 12);
    // A language passed to the refresh is taken even when the user language names none.
    translator->RefreshTranslator(uint16_t(7));
    EXPECT_EQ(translator->get_LangID(), 7);
}

} // namespace
} // namespace VocaryX::test
