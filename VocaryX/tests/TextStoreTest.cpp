#include "VocaryX/TextStore.h"

#include <gtest/gtest.h>

namespace VocaryX {
namespace {

TEST(SectionTable, KeysFoldAtoZOnlyAndReportWhetherTheyExisted)
{
    SectionTable table("{F}", 1033);
    EXPECT_FALSE(table.SetKey("Open", "1"));
    EXPECT_TRUE(table.SetKey("OPEN", "2"));
    EXPECT_TRUE(table.SetKey("open", "3"));
    EXPECT_FALSE(table.SetKey("\xC3\x89T\xC3\x89", "capital"));  // "ÉTÉ"
    EXPECT_FALSE(table.SetKey("\xC3\xA9t\xC3\xA9", "small"));    // "été": a different key
    EXPECT_EQ(table.size(), 3u);
    ASSERT_NE(table.FindKey("oPeN"), nullptr);
    EXPECT_EQ(*table.FindKey("oPeN"), "3");
    EXPECT_EQ(*table.FindKey("\xC3\xA9T\xC3\xA9"), "small");
    EXPECT_EQ(table.FindKey("\xC3\x89t\xC3\xA9x"), nullptr);

    EXPECT_FALSE(table.SetKey("Empty", ""));
    ASSERT_NE(table.FindKey("EMPTY"), nullptr);
    EXPECT_EQ(*table.FindKey("EMPTY"), "");
}

TEST(TextStore, FindTextWalksTheLanguageInSectionNameOrder)
{
    TextStore store;
    store.GetOrCreateSection("{B1}", 1033).SetKey("K", "from B1");
    store.GetOrCreateSection("{A1}", 1033).SetKey("K", "from A1");
    store.GetOrCreateSection("{A1}", 7).SetKey("G", "German");
    store.GetOrCreateSection("{B1}", 1033).SetKey("OnlyB", "b");

    std::string text;
    EXPECT_TRUE(store.FindText(1033, "k", text));
    EXPECT_EQ(text, "from A1");
    EXPECT_TRUE(store.FindText(1033, "onlyb", text));
    EXPECT_EQ(text, "b");
    // Another language's texts are never seen.
    EXPECT_FALSE(store.FindText(1033, "G", text));
    EXPECT_EQ(text, "G");
    EXPECT_FALSE(store.FindText(1033, "missing", text));
    EXPECT_EQ(text, "missing");
    EXPECT_FALSE(store.FindText(1041, "K", text));
    EXPECT_EQ(text, "");

    // Byte order: a name that starts with a digit comes before one that starts with a letter, and a
    // prefix before the longer name.
    store.GetOrCreateSection("{ABCD}", 9).SetKey("K", "long");
    store.GetOrCreateSection("{ABC}", 9).SetKey("K", "prefix");
    EXPECT_TRUE(store.FindText(9, "K", text));
    EXPECT_EQ(text, "long");  // "{ABCD}" < "{ABC}" since "D" < "}"
    store.GetOrCreateSection("{0ABC}", 9).SetKey("K", "digit");
    EXPECT_TRUE(store.FindText(9, "K", text));
    EXPECT_EQ(text, "digit");
    store.GetOrCreateSection("{\xC3\x80}", 10).SetKey("K", "high byte");
    store.GetOrCreateSection("{Z}", 10).SetKey("K", "Z");
    EXPECT_TRUE(store.FindText(10, "K", text));
    EXPECT_EQ(text, "Z");  // bytes compare unsigned
}

TEST(TextStore, IndexSharesTheTablesOfTheProcessStore)
{
    TextStore process;
    TextStore index;
    SectionTable& table = process.GetOrCreateSection("{F}", 1033);
    EXPECT_EQ(&process.GetOrCreateSection("{F}", 1033), &table);
    index.AddSection(table);
    table.SetKey("K", "v");

    SectionTable* seen = index.FindSection("{F}", 1033);
    ASSERT_EQ(seen, &table);
    EXPECT_EQ(index.FindSection("{F}", 7), nullptr);
    const VolumeNode* volume = index.FindVolume("{F}");
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->table(1033), &table);
    EXPECT_EQ(process.FindVolume("{G}"), nullptr);

    process.GetOrCreateSection("{F}", 7);
    process.GetOrCreateSection("{G}", 7);
    EXPECT_EQ(process.tableCount(), 3u);
    EXPECT_EQ(process.languageCount(), 2u);
    EXPECT_EQ(index.tableCount(), 1u);
    EXPECT_EQ(index.languageCount(), 1u);
}

} // namespace
} // namespace VocaryX
