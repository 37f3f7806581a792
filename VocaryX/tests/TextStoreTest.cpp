#include "VocaryX/FoldedTextMap.h"
#include "VocaryX/TextStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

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
    ASSERT_TRUE(table.FindKey("oPeN"));
    EXPECT_EQ(*table.FindKey("oPeN"), "3");
    EXPECT_EQ(*table.FindKey("\xC3\xA9T\xC3\xA9"), "small");
    EXPECT_FALSE(table.FindKey("\xC3\x89t\xC3\xA9x"));

    EXPECT_FALSE(table.SetKey("Empty", ""));
    ASSERT_TRUE(table.FindKey("EMPTY"));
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

namespace VocaryX {
namespace {

std::string otherCase(std::string text)
{
    for (char& c : text)
        c = (c >= 'A' && c <= 'Z') ? char(c + 32) : (c >= 'a' && c <= 'z') ? char(c - 32) : c;
    return text;
}

// Each key, asked in the other case, gives the text stored last under it: keys[n] was stored with the text
// n, and a small letter's key comes 32 keys after its capital's.
void expectLastStoredTexts(const FoldedTextMap& map, const std::vector<std::string>& keys)
{
    for (size_t n = 0; n < keys.size(); ++n) {
        const std::optional<std::string_view> found = map.find(otherCase(keys[n]));
        ASSERT_TRUE(found) << n;
        const unsigned char last = static_cast<unsigned char>(keys[n].back());
        const size_t winner = (last >= 'A' && last <= 'Z') ? n + 32 : n;
        EXPECT_EQ(*found, std::to_string(winner)) << n;
    }
}

// Keys are folded eight bytes at a time: the fold must hold at every position, for every byte.
TEST(FoldedTextMap, FoldsExactlyAtoZAtEveryPositionAndGrows)
{
    auto isSmall = [](unsigned char c) { return c >= 'a' && c <= 'z'; };
    // Every byte at every position from 0 to 20, after a run of "k".
    FoldedTextMap map;
    std::vector<std::string> keys;
    for (int length = 0; length <= 20; ++length)
        for (int byte = 0; byte < 256; ++byte)
            keys.push_back(std::string(size_t(length), 'k') + char(byte));
    for (size_t n = 0; n < keys.size(); ++n) {
        // A small letter meets its capital, set 32 positions before.
        EXPECT_EQ(map.set(keys[n], std::to_string(n)), isSmall(keys[n].back())) << n;
    }
    EXPECT_EQ(map.size(), keys.size() - 21 * 26);
    expectLastStoredTexts(map, keys);
    EXPECT_FALSE(map.find(std::string(21, 'k') + "x"));
    EXPECT_FALSE(map.find("k\xE1"  "x"));
}

// The entry lines of an image, each as where its key starts and the key's size.
std::vector<ImageLine> linesOf(std::string_view text)
{
    std::vector<ImageLine> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back({uint32_t(at), uint32_t(text.find('=', at) - at)});
        at = end + 1;
    }
    return lines;
}

// Keys viewed in an image are folded as they are compared: the fold must hold at every position, for every
// byte a key can hold.
TEST(FoldedTextMap, ViewsTheLinesOfAnImageAndFoldsTheirKeys)
{
    std::vector<std::string> keys;
    std::string text;
    for (int length = 0; length <= 20; ++length)
        for (int byte = 0; byte < 256; ++byte)
            if (byte != '\n' && byte != '=') {
                keys.push_back(std::string(size_t(length), 'k') + char(byte));
                text += keys.back() + "=" + std::to_string(keys.size() - 1) + "\r\n";
            }
    FoldedTextMap map;
    map.setLines(DictionaryImage::copyOf(text), linesOf(text), {});
    EXPECT_EQ(map.size(), keys.size() - 21 * 26);
    expectLastStoredTexts(map, keys);
    EXPECT_FALSE(map.find(std::string(21, 'k') + "x"));
    EXPECT_FALSE(map.find("k=1"));  // the line "k=1..." has the key "k"
}

// A key of an image is hashed sixteen bytes at a time, reading on past its end while the image goes on;
// near the end of the image it must hash as the same key typed in a lookup does. Keys of every length up to
// three blocks, each on the image's last line (with or without a text and line end), mixed case and bytes
// above 0x7F included; each map grows from empty, so that its keys are hashed again as it grows.
TEST(FoldedTextMap, KeysAtTheEndOfAnImageHashAsTheSameKeysLookedUp)
{
    struct LastLine {
        const char* rest;  // what follows the key
        const char* text;
    };
    const LastLine lastLines[] = {{"=", ""}, {"=t", "t"}, {"=text\r\n", "text"}};
    for (size_t length = 0; length <= 48; ++length) {
        std::string key;
        for (size_t i = 0; i < length; ++i)
            key += "aB\xC3\xA9z-Q"[i % 7];
        for (const LastLine& last : lastLines) {
            std::string text;
            for (int n = 0; n < 40; ++n)
                text += "Key " + std::to_string(n) + "=" + std::to_string(n) + "\r\n";
            text += key + last.rest;
            FoldedTextMap map;
            map.setLines(DictionaryImage::copyOf(text), linesOf(text), {});
            const std::string what = std::to_string(length) + " " + last.rest;
            EXPECT_EQ(map.size(), 41u) << what;
            for (int n = 0; n < 40; ++n)
                EXPECT_EQ(map.find("KEY " + std::to_string(n)), std::to_string(n)) << what;
            EXPECT_EQ(map.find(otherCase(key)), last.text) << what;
        }
    }
}

// A lookup compares a line's key and finds its text's end sixteen bytes at a time while the image goes on
// that far, and byte by byte near its end. Keys and texts of every length up to three blocks, on lines in
// the middle of the image and on its last line, end where a line's text ends: at LF, the CR of a CR LF pair
// dropped, a CR elsewhere kept, or at the image's end. A key that is a line's key plus more is not found.
TEST(FoldedTextMap, FindsKeysAndTextsOfEveryLengthUpToTheirEnds)
{
    // What follows the text of the last line.
    const std::string endings[] = {"", "\r", "\n", "\r\n"};
    // A text as read from its line: the CR of a CR LF pair is dropped, even when the text put it there.
    auto asRead = [](std::string text, const std::string& lineEnd) {
        if (lineEnd.empty() || lineEnd == "\r")
            return text + lineEnd;
        if (lineEnd == "\n" && !text.empty() && text.back() == '\r')
            text.pop_back();
        return text;
    };
    auto textOf = [](size_t length, size_t n) {
        std::string text;
        for (size_t i = 0; i < length; ++i)
            text += (i + n) % 11 == 5 ? '\r' : char('a' + (i + n) % 26);
        return text;
    };
    auto keyOf = [](size_t length, size_t n) {
        std::string key = "K" + std::to_string(n) + ":";
        while (key.size() < length)
            key += "xY\xC3\xA9 -"[key.size() % 6];
        return key;
    };
    for (const std::string& ending : endings) {
        for (size_t lastLength = 0; lastLength <= 48; ++lastLength) {
            // Every line's key and text length differ, so that each is read from a different place.
            std::string image;
            std::vector<std::pair<std::string, std::string>> expected;
            for (size_t n = 0; n < 49; ++n) {
                const std::string key = keyOf(4 + n % 45, n);
                const std::string text = textOf(n, n);
                const std::string lineEnd = n % 2 ? "\r\n" : "\n";
                image += key + "=" + text + lineEnd;
                expected.emplace_back(key, asRead(text, lineEnd));
            }
            const std::string lastKey = keyOf(lastLength + 4, 100);
            const std::string lastText = textOf(lastLength, 3);
            image += lastKey + "=" + lastText + ending;
            expected.emplace_back(lastKey, asRead(lastText, ending));
            FoldedTextMap map;
            map.setLines(DictionaryImage::copyOf(image), linesOf(image), {});
            const std::string what = std::to_string(lastLength) + " " + std::to_string(ending.size());
            for (const auto& [key, text] : expected) {
                EXPECT_EQ(map.find(otherCase(key)), text) << what << " " << key;
                EXPECT_FALSE(map.find(key + "=")) << what << " " << key;
                EXPECT_FALSE(map.find(key + "x")) << what << " " << key;
                EXPECT_FALSE(map.find(key.substr(0, key.size() - 1))) << what << " " << key;
            }
        }
    }
}

// A map views one image at a time: moving on to the next, it keeps what the new lines do not overwrite
// (texts set by key included) and lets the earlier image go.
TEST(FoldedTextMap, MovesOnToAnotherImageKeepingWhatItDoesNotOverwrite)
{
    const std::string firstText = "K=1\r\nOld=old\r\nSame=x\r\n";
    std::shared_ptr<const DictionaryImage> first = DictionaryImage::copyOf(firstText);
    const std::weak_ptr<const DictionaryImage> firstGone = first;
    FoldedTextMap map;
    map.setLines(first, linesOf(firstText), {});
    EXPECT_FALSE(map.set("Put", "put"));
    EXPECT_TRUE(map.set("Same", "set"));
    // Lines of the same image again (a section read twice in one file) overwrite in place.
    const ImageLine again = linesOf(firstText).front();
    map.setLines(first, {&again, 1}, {});
    first.reset();
    EXPECT_FALSE(firstGone.expired());
    EXPECT_EQ(*map.find("same"), "set");

    const std::string secondText = "k=2\r\nsame=y\r\nBlock=ignored\r\n";
    std::vector<ImageLine> lines = linesOf(secondText);
    lines.back().keySize |= ImageLine::kOwnText;
    const std::vector<std::string> texts = {"line 1\r\nline 2"};
    map.setLines(DictionaryImage::copyOf(secondText), lines, texts);
    EXPECT_TRUE(firstGone.expired());
    EXPECT_EQ(*map.find("K"), "2");
    EXPECT_EQ(*map.find("OLD"), "old");
    EXPECT_EQ(*map.find("SAME"), "y");
    EXPECT_EQ(*map.find("PUT"), "put");
    EXPECT_EQ(*map.find("BLOCK"), "line 1\r\nline 2");
    EXPECT_EQ(map.size(), 5u);
    EXPECT_TRUE(map.set("k", "3"));
    EXPECT_EQ(*map.find("K"), "3");
}

TEST(FoldedTextMap, OverwritesTheTextOfAKey)
{
    FoldedTextMap map;
    EXPECT_FALSE(map.set("Caption of the main window", "short"));
    EXPECT_TRUE(map.set("CAPTION OF THE MAIN WINDOW", "a text much longer than the one it replaces"));
    EXPECT_EQ(*map.find("caption of the main window"), "a text much longer than the one it replaces");
    EXPECT_TRUE(map.set("caption of the MAIN window", ""));
    EXPECT_EQ(*map.find("Caption of the main window"), "");
    EXPECT_EQ(map.size(), 1u);
}

} // namespace
} // namespace VocaryX
