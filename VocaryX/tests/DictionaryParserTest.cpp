#include "VocaryX/DictionaryFileReader.h"
#include "VocaryX/DictionaryParser.h"
#include "VocaryX/TextStore.h"

#include "TestSupport.h"
#include "platform/fs/TextReader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace VocaryX::test {
namespace {

struct Entry {
    std::string section;
    std::string key;
    std::string value;
};

struct GrammarCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<Entry> expected;  // every entry the store must hold, and nothing else
    std::vector<Entry> absent = {};  // keys that are found in no section
};

void PrintTo(const GrammarCase& c, std::ostream* out) { *out << c.name; }

const GrammarCase kGrammarCases[] = {
    {"PlainEntry", {"{FORM1}", "Caption=Open"}, {{"{FORM1}", "CAPTION", "Open"}}},
    {"BlanksAreKept", {"{F}", "Caption = Open"}, {{"{F}", "CAPTION ", " Open"}}},
    {"FirstEqualsSplits", {"{F}", "A=B=C"}, {{"{F}", "A", "B=C"}}, {{"{F}", "A=B", ""}, {"{F}", "A=", ""}}},
    {"EmptyKey", {"{F}", "=X"}, {{"{F}", "", "X"}}},
    {"EmptyValue", {"{F}", "key="}, {{"{F}", "KEY", ""}}},
    {"LinesWithoutEqualsAndEmptyLinesAreSkipped",
     {"{F}", "", "// banner", "////////", "K=1"},
     {{"{F}", "K", "1"}}},
    {"BannerWithEqualsInsideSectionIsAnEntry",
     {"{F}", "// Generated From Volume: A=B"},
     {{"{F}", "// GENERATED FROM VOLUME: A", "B"}}},
    {"EntriesBeforeTheFirstHeaderAreIgnored", {"X=1", "Y=<!--", "{S}", "Z=2"}, {{"{S}", "Z", "2"}}},
    {"KeysFoldAtoZOnly",
     {"{F}", "open=1", "OPEN=2", "Open=3", "\xC3\xA9t\xC3\xA9=small", "\xC3\x89t\xC3\xA9=capital"},
     {{"{F}", "OPEN", "3"}, {"{F}", "\xC3\xA9T\xC3\xA9", "small"}, {"{F}", "\xC3\x89T\xC3\xA9", "capital"}},
     {{"{F}", "OPE", ""}, {"{F}", "OPENX", ""}}},
    {"SectionNamesFoldAtoZ", {"{form1}", "K=1"}, {{"{FORM1}", "K", "1"}}},
    {"SameSectionTwiceLaterWins", {"{S}", "K=1", "J=1", "{s}", "K=2"}, {{"{S}", "K", "2"}, {"{S}", "J", "1"}}},
    {"HeaderNeedsBothBracesAndNoTrailingBlank",
     {"{S}", "{", "{T} ", "}", "{}", "K=1"},
     {{"{}", "K", "1"}}},
    {"BlockWithClose",
     {"{F}", "K=<!--", "line 1", "", "line 3", "-->", "N=after"},
     {{"{F}", "K", "line 1\r\n\r\nline 3"}, {"{F}", "N", "after"}}},
    {"BlockCloseAnywhereInTheLine", {"{F}", "K=<!--", "a", "x --> y", "N=1"}, {{"{F}", "K", "a"}, {"{F}", "N", "1"}}},
    {"EmptyBlock", {"{F}", "K=<!--", "-->"}, {{"{F}", "K", ""}}},
    {"TextBeforeBlockOpenIsLostAndEntriesAreSwallowed",
     {"{F}", "K=abc<!--", "A=1", "B=2", "-->"},
     {{"{F}", "K", "A=1\r\nB=2"}}},
    {"BlockWithoutCloseTakesTheRestOfTheSection", {"{F}", "K=<!--", "x", "", "y"}, {{"{F}", "K", "x\r\n\r\ny"}}},
    {"BlockOverwritesALineAndALineABlock",
     {"{F}", "K=line", "K=<!--", "block", "-->", "J=<!--", "block", "-->", "J=line"},
     {{"{F}", "K", "block"}, {"{F}", "J", "line"}}},
    {"HeaderInsideBlockEndsItAndOpensASection",
     {"{F}", "K=<!--", "a", "{OTHER}", "B=2", "-->"},
     {{"{F}", "K", "a"}, {"{OTHER}", "B", "2"}}},
    {"BlockOpenInTheKeyIsAPlainEntry", {"{F}", "<!--=x"}, {{"{F}", "<!--", "x"}}},
    {"BracesOutsideAHeaderLine",
     {"{F}", "K={X}", " {T}", "{T} x", "x{T}", "{T}=x", "J=1"},
     {{"{F}", "K", "{X}"}, {"{F}", "{T}", "x"}, {"{F}", "J", "1"}}},
    {"EmptySections", {"{S}", "{F}", "", "K=1", "{OTHER}", "", "// none"}, {{"{F}", "K", "1"}}},
};

class Grammar : public ::testing::TestWithParam<GrammarCase> {};

// Read both ways: line by line, each entry copied into its table, and as one image whose lines the tables
// view in place.
TEST_P(Grammar, ReadsEntriesAsWritten)
{
    const GrammarCase& c = GetParam();
    for (const bool wholeImage : {false, true}) {
        SCOPED_TRACE(wholeImage ? "image" : "line by line");
        TextStore store;
        DictionaryParser parser([&](const std::string& name) -> SectionTable& {
            return store.GetOrCreateSection(name, 1033);
        });
        if (wholeImage) {
            std::string text;
            for (const std::string& line : c.lines)
                text += line + "\r\n";
            parser.text(text);
        } else {
            for (const std::string& line : c.lines)
                parser.line(line);
            parser.finish();
        }

        size_t total = 0;
        for (const Entry& e : c.expected) {
            const SectionTable* table = store.FindSection(e.section, 1033);
            ASSERT_NE(table, nullptr) << e.section;
            const std::optional<std::string_view> value = table->FindKey(e.key);
            ASSERT_TRUE(value.has_value()) << "[" << e.key << "]";
            EXPECT_EQ(*value, e.value) << "[" << e.key << "]";
        }
        for (const Entry& e : c.absent) {
            if (const SectionTable* table = store.FindSection(e.section, 1033)) {
                EXPECT_FALSE(table->FindKey(e.key)) << "[" << e.key << "]";
            }
        }
        for (const char* section : {"{F}", "{S}", "{FORM1}", "{OTHER}", "{}", "{T}"})
            if (const SectionTable* table = store.FindSection(section, 1033))
                total += table->size();
        EXPECT_EQ(total, c.expected.size());
    }
}

INSTANTIATE_TEST_SUITE_P(DictionaryFile, Grammar, ::testing::ValuesIn(kGrammarCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Reads text into whole as one text and into byLine a line at a time, every section under language 9.
void readBothWays(const std::string& text, TextStore& whole, TextStore& byLine)
{
    auto opener = [](TextStore& store) {
        return [&store](const std::string& name) -> SectionTable& { return store.GetOrCreateSection(name, 9); };
    };
    DictionaryParser(opener(whole)).text(text);
    DictionaryParser lineParser(opener(byLine));
    fs::TextLines lines(text);
    for (std::string_view line; lines.next(line);)
        lineParser.line(line);
    lineParser.finish();
}

// A whole text is scanned sixteen bytes at a time for the line end, the first "=" and a "<" after it: every
// position of those, and lines that end in the middle of a block of sixteen, must read as line by line.
TEST(WholeText, ReadsAsLineByLine)
{
    std::string text = "banner=ignored\r\n";
    std::vector<std::string> sections;
    auto addSection = [&](const std::string& body) {
        sections.push_back("{S" + std::to_string(sections.size()) + "}");
        text += sections.back() + "\r\n" + body;
    };
    for (size_t keyLength = 0; keyLength <= 34; ++keyLength) {
        const std::string key(keyLength, 'k');
        for (size_t valueLength = 0; valueLength <= 20; ++valueLength) {
            const std::string value(valueLength, 'v');
            addSection(key + "=" + value + "\r\n" + "<x=" + value + "<\n" + key + "=" + value + "<b\r\n");
            addSection(key + "=" + value + "<!--\r\nline\r\n\r\n" + value + "\n-->\r\nafter=1\r\n");
            addSection("<!--" + key + "=" + value + "\r\n" + key + value + "\r\n");
        }
    }
    text += "last=no line end\r";

    TextStore whole, byLine;
    readBothWays(text, whole, byLine);

    ASSERT_EQ(whole.tableCount(), byLine.tableCount());
    ASSERT_EQ(whole.tableCount(), sections.size());
    for (const std::string& name : sections) {
        const SectionTable* expected = byLine.FindSection(name, 9);
        const SectionTable* actual = whole.FindSection(name, 9);
        ASSERT_TRUE(expected && actual) << name;
        EXPECT_EQ(actual->size(), expected->size()) << name;
    }
    // Every key of every section, looked up in both.
    for (size_t n = 0, keyLength = 0; keyLength <= 34; ++keyLength)
        for (size_t valueLength = 0; valueLength <= 20; ++valueLength)
            for (int form = 0; form < 3; ++form, ++n) {
                const std::string key(keyLength, 'k');
                const std::string value(valueLength, 'v');
                for (const std::string& k : {key, std::string("<x"), std::string("after"), "<!--" + key})
                    EXPECT_EQ(whole.FindSection(sections[n], 9)->FindKey(k),
                              byLine.FindSection(sections[n], 9)->FindKey(k))
                        << sections[n] << " [" << k << "]";
            }
    EXPECT_EQ(*byLine.FindSection(sections[1], 9)->FindKey(""), "line\r\n\r\n");
    EXPECT_EQ(*whole.FindSection(sections.back(), 9)->FindKey("LAST"), "no line end\r");
}

// A table's first lookup stores a long section's lines a few hundred at a time, into a map sized by the
// length of the first lines: keys written again far apart (in either case), blocks among the lines and
// lines without "=" must give what line by line gives, the last text of each key winning, however the lines
// fall into those parts and whether the first lines are longer than the rest or not.
TEST(WholeText, LongSectionsReadAsLineByLine)
{
    for (const size_t lineTotal : {255u, 256u, 257u, 1300u, 4099u, 4100u}) {
        // In the last, the first lines are long and the keys after them all differ: the map made for the
        // section grows.
        const bool grows = lineTotal == 4100;
        const std::string padding(grows ? 200 : 0, 'p');
        const size_t keysWritten = grows ? lineTotal : 400;
        std::string text = "{BIG}\r\n";
        for (size_t n = 0; n < lineTotal; ++n) {
            if (n < 600)
                text += "L" + std::to_string(n) + "=" + padding + "\r\n";
            if (n % 97 == 0)
                text += "B" + std::to_string(n % 5) + "=<!--\r\nblock " + std::to_string(n) + "\r\n-->\r\n";
            else if (n % 31 == 0)
                text += "// no entry " + std::to_string(n) + "\r\n";
            else
                text += (n % 2 ? "K" : "k") + std::to_string(n % keysWritten) + "=v" + std::to_string(n) + "\r\n";
        }
        text += "{NEXT}\r\nK1=next\r\n";

        TextStore whole, byLine;
        readBothWays(text, whole, byLine);

        const SectionTable* expected = byLine.FindSection("{BIG}", 9);
        const SectionTable* actual = whole.FindSection("{BIG}", 9);
        ASSERT_TRUE(expected && actual) << lineTotal;
        std::vector<std::string> keys = {"B0", "B1", "B2", "B3", "B4", "B5", "//"};
        for (size_t n = 0; n <= keysWritten; ++n)
            keys.push_back("K" + std::to_string(n));
        for (size_t n = 0; n <= 600; ++n)
            keys.push_back("L" + std::to_string(n));
        for (const std::string& key : keys)
            EXPECT_EQ(actual->FindKey(key), expected->FindKey(key)) << lineTotal << " [" << key << "]";
        EXPECT_EQ(actual->size(), expected->size()) << lineTotal;
        EXPECT_EQ(*whole.FindSection("{NEXT}", 9)->FindKey("K1"), "next") << lineTotal;
    }
}

SectionTable& table(TextStore& store, const char* name)
{
    SectionTable* found = store.FindSection(name, 7);
    if (!found)
        throw std::logic_error(std::string("no table ") + name);
    return *found;
}

// A whole text gives each table its lines when it is read; the table stores them at its first use, in their
// turn among the writes and reads of other texts made before.
TEST(WholeText, TablesStoreTheirLinesInTheirTurn)
{
    TextStore store;
    auto open = [&](const std::string& name) -> SectionTable& { return store.GetOrCreateSection(name, 7); };
    DictionaryParser(open).text("{A}\r\nK=a1\r\nL=a1\r\n{B}\r\nK=b1\r\nO=b1\r\n{E}\r\n{A}\r\nM=<!--\r\nm\r\n");
    SectionTable& a = table(store, "{A}");
    SectionTable& b = table(store, "{B}");
    const uint64_t bRead = b.version();

    // Written before its first lookup: the file's lines come first, and the key is known to exist.
    EXPECT_TRUE(a.SetKey("l", "set"));
    EXPECT_FALSE(a.SetKey("NEW", "new"));
    EXPECT_EQ(*a.FindKey("K"), "a1");
    EXPECT_EQ(*a.FindKey("L"), "set");
    EXPECT_EQ(*a.FindKey("M"), "m");  // a block that runs to the end of the text
    EXPECT_EQ(a.size(), 4u);

    // Read again before any lookup: the later text wins and what it lacks stays. Reading changes the
    // version; the first lookup, which stores the lines, does not.
    DictionaryParser(open).text("{b}\nK=b2\nN=b2\r");
    const uint64_t bReadAgain = b.version();
    EXPECT_NE(bReadAgain, bRead);
    EXPECT_EQ(*b.FindKey("K"), "b2");
    EXPECT_EQ(*b.FindKey("N"), "b2\r");  // a CR at the very end stays
    EXPECT_EQ(*b.FindKey("O"), "b1");
    EXPECT_EQ(b.size(), 3u);
    EXPECT_EQ(b.version(), bReadAgain);

    // A section with no lines, and one whose header ends the text, with and without a line end.
    SectionTable& e = table(store, "{E}");
    EXPECT_EQ(e.size(), 0u);
    EXPECT_FALSE(e.FindKey("K"));
    DictionaryParser(open).text("{A}\r\nK=a2\r\n{LAST}");
    EXPECT_EQ(*a.FindKey("K"), "a2");
    EXPECT_EQ(*a.FindKey("NEW"), "new");
    EXPECT_EQ(table(store, "{LAST}").size(), 0u);
    DictionaryParser(open).text("{A}\r\nK=a3\r\n{NOT}\r");
    EXPECT_EQ(store.FindSection("{NOT}", 7), nullptr);
    EXPECT_EQ(*a.FindKey("K"), "a3");
    EXPECT_FALSE(a.FindKey("{NOT}"));
}

// A table keeps the image whose lines wait for its first use, and besides it at most the image its stored
// entries view: reading file after file into a table nobody uses lets the earlier images go.
TEST(WholeText, TablesKeepTwoImagesAtMost)
{
    TextStore store;
    auto open = [&](const std::string& name) -> SectionTable& { return store.GetOrCreateSection(name, 7); };
    std::vector<std::weak_ptr<const DictionaryImage>> read;
    for (int n = 0; n < 6; ++n) {
        std::shared_ptr<const DictionaryImage> image =
            DictionaryImage::copyOf("{A}\r\nK=" + std::to_string(n) + (n == 0 ? "\r\nOLD=old\r\n" : "\r\n"));
        read.push_back(image);
        parseDictionaryImage(image, open);
        image.reset();
        for (int earlier = 0; earlier + 1 < n; ++earlier)
            EXPECT_TRUE(read[size_t(earlier)].expired()) << earlier << " after " << n;
        EXPECT_FALSE(read.back().expired()) << n;
    }
    EXPECT_EQ(*table(store, "{A}").FindKey("K"), "5");
    EXPECT_EQ(*table(store, "{A}").FindKey("OLD"), "old");
    EXPECT_TRUE(read[4].expired());
}

// Lines handed over one at a time and then a whole text read as one stream of lines: the section and a
// block opened by the lines go on into the text, and lines after the text go on in its last section.
TEST(WholeText, GoesOnFromLinesHandedOverBefore)
{
    TextStore store;
    DictionaryParser parser([&](const std::string& name) -> SectionTable& { return store.GetOrCreateSection(name, 7); });
    parser.line("{S}");
    parser.line("A=1");
    parser.line("B=<!--");
    parser.text("x\r\n-->\r\nC=2\r\n{T}\r\nD=3\r\n");
    parser.line("E=4");
    parser.line("D=5");
    parser.finish();
    SectionTable& s = table(store, "{S}");
    SectionTable& t = table(store, "{T}");
    EXPECT_EQ(*s.FindKey("A"), "1");
    EXPECT_EQ(*s.FindKey("B"), "x");
    EXPECT_EQ(*s.FindKey("C"), "2");
    EXPECT_EQ(s.size(), 3u);
    EXPECT_EQ(*t.FindKey("D"), "5");
    EXPECT_EQ(*t.FindKey("E"), "4");
    EXPECT_EQ(t.size(), 2u);
}

// Threads that look texts up in tables nobody has used yet: one stores a table's lines, the others wait
// for it, and every lookup finds its text.
TEST(WholeText, FirstLookupsFromManyThreadsFindEveryText)
{
    constexpr int kSections = 4;
    constexpr int kEntries = 2000;
    std::string text;
    for (int s = 0; s < kSections; ++s) {
        text += "{S" + std::to_string(s) + "}\r\n";
        for (int e = 0; e < kEntries; ++e)
            text += "Key " + std::to_string(e) + "=text " + std::to_string(s) + "." + std::to_string(e) + "\r\n";
    }
    for (int round = 0; round < 5; ++round) {
        TextStore store;
        DictionaryParser([&](const std::string& name) -> SectionTable& {
            return store.GetOrCreateSection(name, 7);
        }).text(text);
        std::atomic<int> ready{0};
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&, t] {
                ++ready;
                while (ready.load() < 8) {
                }
                for (int i = 0; i < kSections * kEntries; ++i) {
                    const int s = (i / kEntries + t) % kSections;
                    const int e = (i * 7 + t) % kEntries;
                    const SectionTable* table = store.FindSection("{S" + std::to_string(s) + "}", 7);
                    const std::optional<std::string_view> found =
                        table ? table->FindKey("KEY " + std::to_string(e)) : std::nullopt;
                    if (!found || *found != "text " + std::to_string(s) + "." + std::to_string(e))
                        ++wrong;
                }
            });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(wrong.load(), 0);
        for (int s = 0; s < kSections; ++s)
            EXPECT_EQ(store.FindSection("{S" + std::to_string(s) + "}", 7)->size(), size_t(kEntries));
    }
}

class FileReading : public ComponentTest {};

// Text mode: CR LF is a line end, a lone CR stays in the line, 0x1A ends the input.
TEST_F(FileReading, ReadsInTextMode)
{
    folder.write("d.txt", "{S}\r\nK=<!--\r\na\r\nb\r\n-->\r\nCR=x\ry\r\nZ=1\x1A\r\nQ=2\r\n");
    TextStore store;
    ASSERT_TRUE(readDictionaryFile(folder.file("d.txt"), [&](const std::string& name) -> SectionTable& {
        return store.GetOrCreateSection(name, 7);
    }));
    const SectionTable* table = store.FindSection("{S}", 7);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(*table->FindKey("K"), "a\r\nb");
    EXPECT_EQ(*table->FindKey("CR"), "x\ry");
    EXPECT_EQ(*table->FindKey("Z"), "1");
    EXPECT_FALSE(table->FindKey("Q"));
    EXPECT_EQ(table->size(), 3u);
}

// Files from 64 KB on are copied into memory of their own, and the memory of an image no longer in use is
// filled again by a later read: each read gives exactly its own file's text, and an image in use keeps its
// text whatever is read after it.
TEST_F(FileReading, EveryReadGivesItsOwnTextWhateverWasReadBefore)
{
    struct Read {
        const char* name;
        size_t size;
        bool kept;  // still in use when the later files are read
    };
    const Read reads[] = {{"a", 100 * 1024, false}, {"b", 70 * 1024, true},       {"c", 300 * 1024, false},
                          {"d", 100 * 1024 + 1, false}, {"e", 0, false},         {"f", 64 * 1024, true},
                          {"g", 5, false},               {"h", 120 * 1024, false}};
    std::vector<std::pair<std::shared_ptr<const DictionaryImage>, std::string>> kept;
    for (const Read& r : reads) {
        std::string bytes(r.size, ' ');
        for (size_t i = 0; i < r.size; ++i)
            bytes[i] = i % 50 == 49 ? '\n' : char('a' + (i * 7 + size_t(r.name[0])) % 26);
        folder.write(r.name, bytes);
        const std::shared_ptr<const DictionaryImage> image = readDictionaryImage(folder.file(r.name));
        ASSERT_TRUE(image) << r.name;
        EXPECT_TRUE(image->text() == bytes) << r.name;
        if (r.kept)
            kept.emplace_back(image, bytes);
    }
    for (const auto& [image, bytes] : kept)
        EXPECT_TRUE(image->text() == bytes);

    // Text mode holds for large files too.
    folder.write("z", std::string(80 * 1024, 'x') + "\x1A" + std::string(80 * 1024, 'y'));
    EXPECT_TRUE(readDictionaryImage(folder.file("z"))->text() == std::string(80 * 1024, 'x'));
}

// A reader that holds the image of its last read gets that very image back while the file's text is still
// its text, and a fresh image of the file as read whenever it is not: the bytes differ, the file grew or
// shrank, or text mode cuts it elsewhere.
TEST_F(FileReading, ReadingAgainGivesTheLastImageOnlyForTheSameText)
{
    struct RereadCase {
        const char* label;
        std::string before, after;  // the file's bytes at the first read and at the second
        bool same;                  // the second read gives the first image
    };
    const std::string big(70 * 1024, 'b');  // copied into a mapping by a first read
    const RereadCase cases[] = {
        {"same bytes", "{S}\r\nK=v\r\n", "{S}\r\nK=v\r\n", true},
        {"same size, one byte differs", "{S}\r\nK=v\r\n", "{S}\r\nK=w\r\n", false},
        {"grown", "{S}\r\nK=v\r\n", "{S}\r\nK=v\r\nL=w\r\n", false},
        {"cut short", "{S}\r\nK=v\r\n", "{S}\r\nK=v", false},
        {"emptied", "{S}\r\nK=v\r\n", "", false},
        {"empty twice", "", "", true},
        {"empty, then written", "", "K", false},
        {"0x1A added at the end", "abc", "abc\x1A", true},
        {"other bytes after 0x1A", "abc\x1Axyz", "abc\x1Aq", true},
        {"0x1A taken away", "abc\x1Axyz", "abc", true},
        {"0x1A taken away, bytes after it kept", "abc\x1Axyz", "abcxyz", false},
        {"0x1A moved later", "abc\x1A", "abcd\x1A", false},
        {"0x1A moved earlier", "abc\x1A", "ab\x1A", false},
        {"0x1A in place of the last byte", "abc", "ab\x1A", false},
        {"large, same bytes", big, big, true},
        {"large, last byte differs", big, big.substr(0, big.size() - 1) + "c", false},
        {"large, grown by a byte", big, big + "b", false},
        {"large, shrunk by a byte", big, big.substr(1), false},
        {"large, cut by 0x1A", big, big.substr(1) + "\x1A", false},
    };
    for (const RereadCase& c : cases) {
        folder.write("d.txt", c.before);
        const std::shared_ptr<const DictionaryImage> first = readDictionaryImage(folder.file("d.txt"));
        ASSERT_TRUE(first) << c.label;
        const std::string firstText(first->text());
        folder.write("d.txt", c.after);
        const std::shared_ptr<const DictionaryImage> second = readDictionaryImage(folder.file("d.txt"), first);
        ASSERT_TRUE(second) << c.label;
        EXPECT_EQ(second == first, c.same) << c.label;
        EXPECT_TRUE(second->text() == c.after.substr(0, c.after.find('\x1A'))) << c.label;
        EXPECT_TRUE(first->text() == firstText) << c.label;  // the first image is never written
    }
}

// Reading again goes through one buffer the process keeps: images made from it keep their texts whatever is
// read after them, a file larger than the buffer kept is read whole, and a file that is gone or is a folder
// gives no image.
TEST_F(FileReading, ImagesReadAgainKeepTheirTexts)
{
    auto bytesOf = [](char letter, size_t size) {
        std::string bytes(size, letter);
        for (size_t i = 49; i < size; i += 50)
            bytes[i] = '\n';
        return bytes;
    };
    folder.write("d.txt", "old");
    const std::shared_ptr<const DictionaryImage> old = readDictionaryImage(folder.file("d.txt"));
    std::vector<std::pair<std::shared_ptr<const DictionaryImage>, std::string>> kept;
    const size_t sizes[] = {10, 5 * 1024 * 1024, 100, 70 * 1024, 3, 5 * 1024 * 1024 + 7, 0, 200 * 1024};
    for (size_t n = 0; n < std::size(sizes); ++n) {
        const std::string bytes = bytesOf(char('a' + n), sizes[n]);
        folder.write("d.txt", bytes);
        std::shared_ptr<const DictionaryImage> image = readDictionaryImage(folder.file("d.txt"), old);
        ASSERT_TRUE(image) << sizes[n];
        ASSERT_NE(image, old) << sizes[n];
        EXPECT_TRUE(image->text() == bytes) << sizes[n];
        // Read again against itself: the same image.
        EXPECT_EQ(readDictionaryImage(folder.file("d.txt"), image), image) << sizes[n];
        kept.emplace_back(std::move(image), bytes);
    }
    for (const auto& [image, bytes] : kept)
        EXPECT_TRUE(image->text() == bytes) << bytes.size();
    EXPECT_TRUE(old->text() == "old");

    std::filesystem::remove(folder.file("d.txt"));
    EXPECT_FALSE(readDictionaryImage(folder.file("d.txt"), old));
    std::filesystem::create_directory(folder.file("d.txt"));
    EXPECT_FALSE(readDictionaryImage(folder.file("d.txt"), old));
    // The name is matched without regard to case, as on a first read.
    folder.write("D2.TXT", "old");
    EXPECT_EQ(readDictionaryImage(folder.file("d2.txt"), old), old);
}

TEST_F(FileReading, MissingFileReadsNothing)
{
    bool opened = false;
    EXPECT_FALSE(readDictionaryFile(folder.file("none.txt"), [&](const std::string&) -> SectionTable& {
        opened = true;
        throw std::logic_error("no section expected");
    }));
    EXPECT_FALSE(opened);
}

TEST_F(FileReading, FileNameMatchesWithoutRegardToCase)
{
    folder.write("DEMO7.Txt", "{S}\r\nK=v\r\n");
    EXPECT_EQ(resolveFileNameCase(folder.file("demo7.txt")), folder.file("DEMO7.Txt"));
    EXPECT_EQ(resolveFileNameCase(folder.file("demo8.txt")), folder.file("demo8.txt"));
    // A name holding a wildcard is not a pattern here.
    EXPECT_EQ(resolveFileNameCase(folder.file("demo?.txt")), folder.file("demo?.txt"));
}

// The same image read again and again while a table waits for its first use (a reload that finds the file
// unchanged, after a write to another section made it read the text again): its lines wait once, and the
// first lookup finds what one read gives.
TEST(WholeText, LinesOfAnImageReadAgainWaitOnce)
{
    TextStore store;
    auto open = [&](const std::string& name) -> SectionTable& { return store.GetOrCreateSection(name, 7); };
    const std::shared_ptr<const DictionaryImage> image =
        DictionaryImage::copyOf("{A}\r\nK=a\r\nL=a\r\n{B}\r\nK=b\r\n{A}\r\nL=a2\r\nM=<!--\r\nm\r\n");
    for (int read = 0; read < 50; ++read) {
        parseDictionaryImage(image, open);
        table(store, "{B}").SetKey("W", std::to_string(read));
    }
    SectionTable& a = table(store, "{A}");
    EXPECT_EQ(a.waitingReads(), 2u);  // the two parts of the image that hold its lines
    EXPECT_EQ(*a.FindKey("K"), "a");
    EXPECT_EQ(*a.FindKey("L"), "a2");
    EXPECT_EQ(*a.FindKey("M"), "m");
    EXPECT_EQ(a.size(), 3u);
    EXPECT_EQ(a.waitingReads(), 0u);

    // A later image is stored after them in its turn.
    const uint64_t before = a.version();
    parseDictionaryImage(DictionaryImage::copyOf("{A}\r\nK=new\r\n"), open);
    EXPECT_NE(a.version(), before);
    EXPECT_EQ(*a.FindKey("K"), "new");
    EXPECT_EQ(*a.FindKey("L"), "a2");
}

} // namespace
} // namespace VocaryX::test
