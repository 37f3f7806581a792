/*
 * Tests the language list: a language is added once per id and listed in ascending id order, items
 * are fetched by 1-based position, and names come from a built-in table or the locale services. A
 * further test covers a Language object's properties through the dispatch interface, including
 * storing the id in 16 bits.
 */
#include "VocaryX/LanguageList.h"

#include "TestSupport.h"
#include "platform/locale/LanguageNames.h"

#include <gtest/gtest.h>

namespace VocaryX::test {
namespace {

TEST(LanguageList, ListsFoundLanguagesInIdOrder)
{
    LanguageList list;
    com::Ref<Language> english = list.GetLanguage(1033);
    list.GetLanguage(7);
    list.GetLanguage(0);
    // Asking again for a listed id returns the same object.
    EXPECT_EQ(list.GetLanguage(1033), english);  // a second find adds nothing
    ASSERT_EQ(list.count(), 3);

    // Positions are 1-based and follow the ids, so 0, 7 and 1033 come out in that order whatever
    // order they were found.
    EXPECT_EQ(list.item(1)->get_Name(), u"Default");
    EXPECT_EQ(list.item(1)->get_NativeName(), u"Default");
    EXPECT_EQ(list.item(2)->get_LangID(), 7);
    EXPECT_EQ(list.item(2)->get_Name(), u"German");
    EXPECT_EQ(list.item(2)->get_NativeName(), locale::nativeName(7, 49));
    EXPECT_EQ(list.item(3)->get_LangID(), 1033);
    EXPECT_EQ(list.item(3)->get_Name(), u"English");
    // Any position below 1 gives the first language.
    EXPECT_EQ(list.item(0), list.item(1));
    EXPECT_EQ(list.item(-5), list.item(1));
    // A position past the last one gives nothing.
    EXPECT_FALSE(list.item(4));

    com::Array copies = list.enumerate();
    ASSERT_EQ(copies.size(), 3u);
    // Each enumerated element is a new object holding the same values as the listed language.
    com::Ref<Language> copy = copies[2].toObjectOf<Language>();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, english);
    EXPECT_EQ(copy->get_LangID(), 1033);
    EXPECT_EQ(copy->get_Name(), english->get_Name());
}

TEST(LanguageList, NamesComeFromTheTableThenTheLocaleServices)
{
    LanguageList list;
    // The name for this id is checked against a fixed text, not against the locale services.
    EXPECT_EQ(list.GetLanguage(2052)->get_Name(), u"Chinese (Simplified)");
    EXPECT_EQ(list.GetLanguage(0x0419)->get_Name(), locale::englishName(0x0419, 49));
    EXPECT_FALSE(list.GetLanguage(0x0419)->get_Name().empty());
    // An id that names no language has no names.
    com::Ref<Language> unknown = list.GetLanguage(0x7FFF);
    EXPECT_EQ(unknown->get_Name(), u"");
    EXPECT_EQ(unknown->get_NativeName(), u"");
    // On an empty list even position 1 gives nothing.
    EXPECT_FALSE(LanguageList().item(1));
}

TEST(Language, PutsOnlyStoreAndTheIdIsSixteenBits)
{
    com::Ref<Language> language = com::make<Language>();
    com::putProperty(*language, u"LangID", com::Variant(int32_t(-1)));
    // -1 kept in sixteen bits reads back as 65535.
    EXPECT_EQ(com::getProperty(*language, u"LangID").toI4(), 65535);
    com::Args args{com::Variant(u"Deutsch")};
    // Dispatch id 3 puts the native name; the next lines show it reads back through both the
    // getter and id 3.
    com::invoke(*language, 3, typelib::Put, args);
    EXPECT_EQ(language->get_NativeName(), u"Deutsch");
    com::Args none;
    EXPECT_EQ(com::invoke(*language, 3, typelib::Get, none).toString(), u"Deutsch");
    com::putProperty(*language, u"Name", com::Variant(u"German"));
    // Dispatch id 4 reads the English name.
    EXPECT_EQ(com::invoke(*language, 4, typelib::Get, none).toString(), u"German");
}

} // namespace
} // namespace VocaryX::test
