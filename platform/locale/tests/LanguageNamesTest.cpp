/*
 * Tests the English and native names of ids, cutting them to a buffer length, and whether every
 * language in a fixed catalogue list is known, has names and has the expected default code page.
 */
#include "platform/locale/LanguageNames.h"

#include <gtest/gtest.h>

#include "platform/locale/CodePage.h"

namespace {

struct NameCase {
    uint16_t id;
    const char16_t* english;
    const char16_t* native;
};

constexpr NameCase kNameCases[] = {
    // Not languages: no names.
    {0x0000, u"", u""},
    {0x0400, u"", u""},
    {0x0800, u"", u""},
    {0x0C00, u"", u""},
    {0x7FFF, u"", u""},
    // A sublanguage ICU does not know must not borrow its primary language's names.
    {0x7C07, u"", u""},
    {0x0009, u"English", u"English"},
    {0x0409, u"English", u"English (United States)"},
    {0x0007, u"German", u"Deutsch"},
    {0x0407, u"German", u"Deutsch (Deutschland)"},
    {0x0411, u"Japanese", u"日本語 (日本)"},
    {0x0C1A, u"Serbian", u"српски (ћирилица, Србија)"},
    {0x081A, u"Serbian", u"srpski (latinica, Srbija)"},
};

TEST(LanguageNames, EnglishAndNativeNamesOfIds)
{
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.id);
        // A language is expected to be known exactly where the table gives it a non-empty English
        // name.
        EXPECT_EQ(locale::isKnownLangID(c.id), *c.english != u'\0');
        EXPECT_EQ(locale::englishName(c.id), c.english);
        EXPECT_EQ(locale::nativeName(c.id), c.native);
    }
}

TEST(LanguageNames, BoundedNamesAreCutToTheirStart)
{
    // Cutting at 3 units keeps the language part and drops the space and the region in
    // parentheses.
    EXPECT_EQ(locale::nativeName(0x0411, 3), u"日本語");
    // A limit of 0 gives an empty name, not an error.
    EXPECT_EQ(locale::englishName(0x0407, 0), u"");
    EXPECT_EQ(locale::englishName(0x0407, locale::kLocaleItemChars), u"German");

    // Some native names run past a Windows locale buffer; bounded, each is the start of the full name.
    bool sawLongName = false;
    // Walks every 16-bit id with a uint32_t counter, so the loop can reach 0x10000 and stop, where
    // a uint16_t would wrap to 0 and never end.
    for (uint32_t id = 1; id < 0x10000; id += 1) {
        const std::u16string full = locale::nativeName(static_cast<uint16_t>(id));
        if (full.size() <= locale::kLocaleItemChars)
            continue;
        sawLongName = true;
        const std::u16string bounded = locale::nativeName(static_cast<uint16_t>(id), locale::kLocaleItemChars);
        EXPECT_EQ(bounded.size(), locale::kLocaleItemChars) << id;
        // compare returns 0 when the bounded name equals the first units of the full name.
        EXPECT_EQ(full.compare(0, bounded.size(), bounded), 0) << id;
    }
    // Keeps the test from passing on nothing: if no native name were longer than 49 units, the
    // loop above would check nothing.
    EXPECT_TRUE(sawLongName);
}

// The languages that the toolkit's language catalogue lists, with their default ANSI code pages.
struct CatalogueLanguage {
    uint16_t id;
    uint32_t codePage;
};

// The ids are decimal here: 1078 is 0x0436, and small ids such as 7 or 39 name a primary language
// with no region. A code page of 0 marks a language that has none.
constexpr CatalogueLanguage kCatalogue[] = {
    {1078, 1252}, {1052, 1250}, {1, 1256},    {1067, 0},    {1068, 1254}, {2092, 1251}, {1069, 1252},
    {1059, 1251}, {1026, 1251}, {1109, 0},    {1027, 1252}, {1028, 950},  {2052, 936},  {1050, 1250},
    {1029, 1250}, {1030, 1252}, {19, 1252},   {9, 1252},    {1061, 1257}, {1080, 1252}, {1065, 1256},
    {1035, 1252}, {12, 1252},   {1110, 1252}, {1079, 0},    {7, 1252},    {1032, 1253}, {1095, 0},
    {1037, 1255}, {1081, 0},    {1038, 1250}, {1039, 1252}, {1057, 1252}, {16, 1252},   {1041, 932},
    {18, 949},    {1088, 1251}, {1062, 1257}, {39, 1257},   {1071, 1251}, {62, 1252},   {1102, 0},
    {1104, 1251}, {20, 1252},   {1045, 1250}, {22, 1252},   {1094, 0},    {1048, 1250}, {1049, 1251},
    {1103, 0},    {3098, 1251}, {2074, 1250}, {1051, 1250}, {1060, 1250}, {10, 1252},   {1089, 1252},
    {29, 1252},   {1097, 0},    {1092, 1251}, {1098, 0},    {1054, 874},  {1055, 1254}, {1058, 1251},
    {32, 1256},   {1091, 1254}, {2115, 1251}, {1066, 1258},
};

TEST(LanguageNames, EveryCatalogueLanguageHasNamesAndItsCodePage)
{
    // Pins the length of the list, so an entry that is dropped or added by mistake fails here
    // instead of passing unnoticed.
    EXPECT_EQ(std::size(kCatalogue), 67u);
    for (const CatalogueLanguage& language : kCatalogue) {
        SCOPED_TRACE(language.id);
        EXPECT_TRUE(locale::isKnownLangID(language.id));
        EXPECT_FALSE(locale::englishName(language.id).empty());
        EXPECT_FALSE(locale::nativeName(language.id).empty());
        EXPECT_EQ(locale::defaultAnsiCodePage(language.id), language.codePage);
    }
}

} // namespace
