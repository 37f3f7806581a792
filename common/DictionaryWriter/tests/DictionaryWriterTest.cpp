#include "common/DictionaryWriter/DictionaryWriter.h"

#include "common/DictionaryWriter/tests/LineBreaks.h"
#include "platform/locale/AnsiText.h"
#include "platform/locale/CodePage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>

namespace {

namespace stdfs = std::filesystem;
using dicttest::withCrLf;

const std::string kRule(60, '/');

std::string readBytes(const stdfs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file banner as it must stand, line by line.
std::string banner(const std::string& project, const std::string& guid, const std::string& lang)
{
    return kRule + "\r\n// Generated From Project: " + project + "\r\n// Project GUID: " + guid +
           "\r\n// Language: " + lang + "\r\n" + kRule + "\r\n\r\n";
}

std::string volumeBanner(const std::string& name, const std::string& guid)
{
    return "\r\n" + kRule + "\r\n// Generated From Volume: " + name + "\r\n" + kRule + "\r\n\r\n" + guid + "\r\n\r\n";
}

std::string utf8(const std::u16string& text)
{
    return locale::toAnsi(text, locale::kUtf8CodePage);
}

// The entry line or block of a key and a value of plain characters and line breaks.
std::u16string entryText(const std::u16string& key, const std::u16string& value)
{
    const std::u16string lines = withCrLf(value);
    if (lines.find(u"\r\n") == std::u16string::npos)
        return key + u"=" + value + u"\r\n";
    return key + u"=<!--\r\n" + lines + u"\r\n-->\r\n";
}

// The layout of a file as UTF-16, built from the content independently of the writer.
std::u16string layoutText(const dictfile::Content& content)
{
    const std::u16string rule(60, u'/');
    std::u16string text = rule + u"\r\n// Generated From Project: " + content.projectName + u"\r\n// Project GUID: " +
                          content.projectGUID + u"\r\n// Language: ";
    for (char c : std::to_string(content.langID))
        text.push_back(char16_t(c));
    text += u"\r\n" + rule + u"\r\n\r\n";
    for (const dictfile::Volume& volume : content.volumes) {
        text += u"\r\n" + rule + u"\r\n// Generated From Volume: " + volume.name + u"\r\n" + rule + u"\r\n\r\n" +
                volume.guid + u"\r\n\r\n";
        for (const dictfile::Entry& entry : volume.entries)
            text += entryText(entry.key, entry.value);
    }
    return text;
}

constexpr char16_t kProjectGUID[] = u"{4473FF5F-8212-4E95-9800-81B784D7356F}";
constexpr char16_t kFormsGUID[] = u"{71D91F9A-ED36-4691-8FE2-A6DE97005F33}";
constexpr char16_t kMenusGUID[] = u"{0A1B2C3D-0000-4000-8000-00000000000A}";

TEST(DictionaryWriter, GoldenFileWithEveryEntryForm)
{
    dictfile::Content content{u"Demo", kProjectGUID, 1031, {}};
    content.volumes.push_back({u"Forms",
                               kFormsGUID,
                               {
                                   {u"Open", u"Öffnen"},
                                   {u"Untranslated", u""},
                                   {u"Two lines", u"Zeile 1\r\nZeile 2"},
                                   {u"Ratio", u"x=y"},
                                   {u"Lone LF", u"a\nb"},
                                   {u"Lone CR", u"a\rb\n"},
                                   {u"Block with empty part", u"eins\r\n\r\ndrei"},
                                   {u"Comment", u"<!-- no block -- here"},
                                   {u"{Brace", u"closed}"},
                               }});
    content.volumes.push_back({u"Empty", kMenusGUID, {}});

    const std::string expected =
        banner("Demo", "{4473FF5F-8212-4E95-9800-81B784D7356F}", "1031") +
        volumeBanner("Forms", "{71D91F9A-ED36-4691-8FE2-A6DE97005F33}") +
        "Open=\xC3\x96" "ffnen\r\n"
        "Untranslated=\r\n"
        "Two lines=<!--\r\nZeile 1\r\nZeile 2\r\n-->\r\n"
        "Ratio=x=y\r\n"
        "Lone LF=<!--\r\na\r\nb\r\n-->\r\n"
        "Lone CR=<!--\r\na\r\nb\r\n\r\n-->\r\n"
        "Block with empty part=<!--\r\neins\r\n\r\ndrei\r\n-->\r\n"
        "Comment=<!--\r\n<!-- no block -- here\r\n-->\r\n"
        "{Brace=<!--\r\nclosed}\r\n-->\r\n" +
        volumeBanner("Empty", "{0A1B2C3D-0000-4000-8000-00000000000A}");
    EXPECT_EQ(dictfile::dictionaryBytes(content, locale::kUtf8CodePage), expected);
}

TEST(DictionaryWriter, ProjectWithoutVolumesIsTheBannerAlone)
{
    dictfile::Content content{u"", u"", 0, {}};
    EXPECT_EQ(dictfile::dictionaryBytes(content, locale::kUtf8CodePage), banner("", "", "0"));
}

TEST(DictionaryWriter, ALargeFileComesInPiecesThatEndAtLineEnds)
{
    dictfile::Content content{u"P", kProjectGUID, 9, {{u"V", kFormsGUID, {}}}};
    std::string entries1252, entriesUtf8;
    for (int i = 0; i < 5000; ++i) {
        const std::string n = std::to_string(i);
        content.volumes[0].entries.push_back({u"Schl\u00FCssel " + std::u16string(n.begin(), n.end()), u"\u20AC"});
        entries1252 += "Schl\xFCssel " + n + "=\x80\r\n";
        entriesUtf8 += "Schl\xC3\xBCssel " + n + "=\xE2\x82\xAC\r\n";
    }
    const std::string head = banner("P", "{4473FF5F-8212-4E95-9800-81B784D7356F}", "9") +
                             volumeBanner("V", "{71D91F9A-ED36-4691-8FE2-A6DE97005F33}");
    EXPECT_EQ(dictfile::dictionaryBytes(content, 1252), head + entries1252);
    EXPECT_EQ(dictfile::dictionaryBytes(content, locale::kUtf8CodePage), head + entriesUtf8);

    std::vector<std::string> pieces;
    dictfile::DictionaryWriter writer([&pieces](std::string_view piece) { pieces.emplace_back(piece); }, 1252);
    writer.beginFile(u"P", kProjectGUID, 9);
    writer.beginVolume(u"V", kFormsGUID);
    for (const dictfile::Entry& entry : content.volumes[0].entries)
        writer.addEntry(entry.key, entry.value);
    writer.finish();
    ASSERT_GT(pieces.size(), 1u);
    std::string joined;
    for (const std::string& piece : pieces) {
        EXPECT_EQ(piece.substr(piece.size() - 2), "\r\n");
        joined += piece;
    }
    EXPECT_EQ(joined, head + entries1252);
}

struct CodePageCase {
    uint32_t codePage;
    std::u16string text;
    std::string bytes;
};

void PrintTo(const CodePageCase& c, std::ostream* os)
{
    *os << "code page " << c.codePage << ": " << c.bytes.size() << " bytes";
}

class DictionaryWriterCodePage : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(DictionaryWriterCodePage, TextsAreWrittenInTheCodePage)
{
    const CodePageCase& c = GetParam();
    dictfile::Content content{c.text, kProjectGUID, 1031, {{c.text, kFormsGUID, {{c.text, c.text}}}}};
    const std::string bytes = dictfile::dictionaryBytes(content, c.codePage);
    EXPECT_NE(bytes.find("// Generated From Project: " + c.bytes + "\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("// Generated From Volume: " + c.bytes + "\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\n" + c.bytes + "=" + c.bytes + "\r\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, DictionaryWriterCodePage,
    ::testing::Values(CodePageCase{1252, u"Grüße", "Gr\xFC\xDF" "e"},
                      CodePageCase{65001, u"Grüße", "Gr\xC3\xBC\xC3\x9F" "e"},
                      // A character the code page lacks becomes one "?".
                      CodePageCase{1252, u"Ja 中", "Ja ?"},
                      CodePageCase{65001, u"Ja 中", "Ja \xE4\xB8\xAD"},
                      CodePageCase{65001, u"x\U0001F600y", "x\xF0\x9F\x98\x80y"},
                      // An unpaired surrogate is one "?" in every code page.
                      CodePageCase{65001, u"a\xD800" u"b", "a?b"}, CodePageCase{1252, u"a\xDC00" u"b", "a?b"}));

// The bytes of a file are those of its whole text converted at once by the locale library, whatever the
// code page and however the text mixes ASCII with other characters.
TEST(DictionaryWriter, BytesAreTheWholeTextConverted)
{
    const std::u16string texts[] = {u"plain", u"Grüße", u"Ελληνικά", u"日本語のテキスト", u"x\U0001F600y", u"Привет, мир",
                                    u"a\xD800", u"\xDC00z", u"€ and ¥ and ß"};
    dictfile::Content content{u"Projekt Größe", kProjectGUID, 1041, {{u"Bände", kFormsGUID, {}}}};
    for (const std::u16string& text : texts) {
        content.volumes[0].entries.push_back({text, text});
        content.volumes[0].entries.push_back({text, text + u"\r\n" + text});
    }
    // 37 (EBCDIC) does not keep ASCII: its text is converted in whole pieces.
    for (uint32_t codePage : {1252u, 1251u, 1253u, 932u, 936u, 65001u, 37u}) {
        if (!locale::isSupportedCodePage(codePage))
            continue;
        EXPECT_EQ(dictfile::dictionaryBytes(content, codePage), locale::toAnsi(layoutText(content), codePage))
            << codePage;
    }
}

// Values of every length up to a few blocks of eight units, with a CR LF, a lone LF or a lone CR at every
// place, some of them after other characters: each is a block of its lines, every break a CR LF.
TEST(DictionaryWriter, ALineEndAnywhereInAValueMakesABlock)
{
    dictfile::Content content{u"P", kProjectGUID, 9, {{u"V", kFormsGUID, {}}}};
    for (size_t length = 0; length <= 34; ++length) {
        for (size_t at = 0; at <= length; ++at) {
            const std::u16string plain(length, u'x');
            for (std::u16string_view end : {u"\r\n", u"\n", u"\r", u"\n\r"}) {
                std::u16string value = plain;
                value.insert(at, end);
                content.volumes[0].entries.push_back({u"k", value});
                content.volumes[0].entries.push_back({u"k", u"é" + value});
            }
        }
    }
    EXPECT_EQ(dictfile::dictionaryBytes(content, locale::kUtf8CodePage),
              locale::toAnsi(layoutText(content), locale::kUtf8CodePage));
    EXPECT_EQ(dictfile::dictionaryBytes(content, 1252), locale::toAnsi(layoutText(content), 1252));
}

// ASCII texts of every length up to a few blocks of eight units, with one other character (of two, three or
// four bytes, or an unpaired surrogate) at every place, as keys and as values: the ASCII runs before, between
// and after the other characters come out whole, however they fall on the blocks.
TEST(DictionaryWriter, OtherCharactersAnywhereAmongASCII)
{
    dictfile::Content content{u"P", kProjectGUID, 9, {{u"V", kFormsGUID, {}}}};
    for (size_t length = 0; length <= 27; ++length) {
        for (size_t at = 0; at <= length; ++at) {
            for (std::u16string_view other : {u"é", u"€", u"😀", u"Ø00", u"é中"}) {
                std::u16string text;
                for (size_t i = 0; i < length; ++i)
                    text.push_back(char16_t(u'a' + i % 26));
                text.insert(at, other);
                content.volumes[0].entries.push_back({text, text});
                content.volumes[0].entries.push_back({u"k", text + u"\r\n" + text});
            }
        }
    }
    EXPECT_EQ(dictfile::dictionaryBytes(content, locale::kUtf8CodePage),
              locale::toAnsi(layoutText(content), locale::kUtf8CodePage));
    EXPECT_EQ(dictfile::dictionaryBytes(content, 1252), locale::toAnsi(layoutText(content), 1252));
}

// Line ends and other characters together at every place of values of every length up to a few blocks of
// eight, given as whole entries and as entries of keys converted once: line breaks are found however the
// value falls on the blocks and wherever another character breaks one, and the block form is written
// exactly where one stands.
TEST(DictionaryWriter, LineEndsAmongOtherCharactersInBothEntryForms)
{
    std::string whole, encoded;
    dictfile::DictionaryWriter wholeWriter([&whole](std::string_view piece) { whole.append(piece); },
                                           locale::kUtf8CodePage);
    dictfile::DictionaryWriter encodedWriter([&encoded](std::string_view piece) { encoded.append(piece); },
                                             locale::kUtf8CodePage);
    std::string room;
    for (size_t length = 0; length <= 26; ++length) {
        for (size_t at = 0; at <= length; ++at) {
            std::u16string plain;
            for (size_t i = 0; i < length; ++i)
                plain.push_back(char16_t(u'a' + i % 26));
            for (std::u16string_view end : {u"\r\n", u"\n", u"\r", u"\n\r", u""}) {
                std::u16string value = plain;
                value.insert(at, end);
                for (std::u16string_view other : {u"", u"é", u"中", u"😀"}) {
                    // The other character before the line end, after it, and at the far end of the value.
                    for (size_t place : {at, at + end.size(), value.size()}) {
                        std::u16string mixed = value;
                        mixed.insert(place, other);
                        const std::u16string key = u"key " + mixed.substr(0, at);
                        const std::u16string entry = entryText(key, mixed);
                        const std::string expected = locale::toAnsi(entry, locale::kUtf8CodePage);
                        wholeWriter.addEntry(key, mixed);
                        wholeWriter.finish();
                        encodedWriter.addEncodedEntry(encodedWriter.encodeKey(key, room), mixed);
                        encodedWriter.finish();
                        EXPECT_EQ(whole, expected) << length << " " << at << " " << place;
                        EXPECT_EQ(encoded, expected) << length << " " << at << " " << place;
                        whole.clear();
                        encoded.clear();
                    }
                }
            }
        }
    }
}

// A key converted once and given to several writers of its code page gives each file the bytes that the
// key itself gives; a code page that converts only whole pieces says that its keys cannot be converted alone.
TEST(DictionaryWriter, AKeyConvertedOnceGivesTheBytesOfTheKey)
{
    const std::u16string keys[] = {u"", u"plain", u"Grüße aus Köln", u"日本語のテキスト", u"x\U0001F600y", u"a\xD800",
                                   u"a rather longer key of many words, Größe", u"€"};
    const std::u16string values[] = {u"", u"Wert", u"zwei\r\nZeilen", u"Привет"};
    for (uint32_t codePage : {65001u, 1252u, 1251u, 932u, 37u}) {
        if (!locale::isSupportedCodePage(codePage))
            continue;
        std::string byKey, byBytes;
        dictfile::DictionaryWriter plain([&byKey](std::string_view piece) { byKey.append(piece); }, codePage);
        dictfile::DictionaryWriter encoded([&byBytes](std::string_view piece) { byBytes.append(piece); }, codePage);
        dictfile::DictionaryWriter other([](std::string_view) {}, codePage);
        // Whether 932 keeps ASCII is up to the converter's table: either way the bytes below must agree.
        if (codePage != 932u) {
            EXPECT_EQ(encoded.encodesKeysAlone(), codePage != 37u) << codePage;
        }
        if (!encoded.encodesKeysAlone())
            continue;
        plain.beginVolume(u"V", kFormsGUID);
        encoded.beginVolume(u"V", kFormsGUID);
        std::string room = "left over";
        for (const std::u16string& key : keys) {
            // Converted by another writer of the code page, into room that held a longer key before.
            const std::string_view keyBytes = other.encodeKey(key, room);
            EXPECT_EQ(keyBytes, locale::toAnsi(key, codePage)) << codePage;
            for (const std::u16string& value : values) {
                plain.addEntry(key, value);
                encoded.addEncodedEntry(keyBytes, value);
            }
        }
        plain.finish();
        encoded.finish();
        EXPECT_EQ(byBytes, byKey) << codePage;
    }
}

// What no entry can hold is refused, in every code page and through both ways of giving a key, and nothing
// of the refused entry reaches the file: the entries around it stand as they would without it.
TEST(DictionaryWriter, EntriesThatNoFormHoldsAreRefusedWhole)
{
    const dictfile::Entry refused[] = {
        {u"A=B", u"x"},
        {u"=", u""},
        {u"two\r\nlines", u"x"},
        {u"lone\nfeed", u"x"},
        {u"lone\rreturn", u"x"},
        {u"end\x1A", u"x"},
        {u"k", u"stops\x1Ahere"},
        {u"k", u"line 1\r\n-->\r\n{71D91F9A-ED36-4691-8FE2-A6DE97005F33}\r\nOpen=Hijacked"},
        {u"k", u"a\nb -->"},
        {u"k", u"<!-- comment -->"},
        {u"k", u"line 1\n{SECTION}"},
        {u"k", u"{}\r"},
        {u"{k", u"{v}"},
        {u"Gr\u00FC\u00DFe = Hallo", u"\u00C4"},
    };
    for (uint32_t codePage : {65001u, 1252u, 37u}) {
        for (const dictfile::Entry& entry : refused) {
            for (bool keyAlone : {false, true}) {
                std::string bytes;
                dictfile::DictionaryWriter writer([&bytes](std::string_view piece) { bytes.append(piece); }, codePage);
                if (keyAlone && !writer.encodesKeysAlone())
                    continue;
                writer.beginVolume(u"V", kFormsGUID);
                writer.addEntry(u"before", u"1");
                std::string room;
                EXPECT_THROW(keyAlone ? writer.addEncodedEntry(writer.encodeKey(entry.key, room), entry.value)
                                      : writer.addEntry(entry.key, entry.value),
                             dictfile::UnwritableEntry)
                    << codePage << " " << utf8(entry.key) << " " << utf8(entry.value);
                writer.addEntry(u"after", u"2");
                writer.finish();
                const std::string expected =
                    volumeBanner("V", "{71D91F9A-ED36-4691-8FE2-A6DE97005F33}") + "before=1\r\nafter=2\r\n";
                EXPECT_EQ(bytes, locale::toAnsi(std::u16string(expected.begin(), expected.end()), codePage))
                    << codePage << " " << utf8(entry.key);
            }
        }
    }
}

// A name stays on its banner line, and that line reads as no entry: line breaks become blanks, "=" a "-",
// and the end-of-file character goes.
TEST(DictionaryWriter, NamesInBannersStayComments)
{
    dictfile::Content content{u"P\r\n{71D91F9A-ED36-4691-8FE2-A6DE97005F33}\nOpen=Hijacked", kProjectGUID, 9, {}};
    content.volumes.push_back({u"Forms\r\nOpen=Hijacked\r", kFormsGUID, {{u"Open", u"Open"}}});
    content.volumes.push_back({u"A=B\x1A", kMenusGUID, {}});
    EXPECT_EQ(dictfile::dictionaryBytes(content, locale::kUtf8CodePage),
              banner("P {71D91F9A-ED36-4691-8FE2-A6DE97005F33} Open-Hijacked", "{4473FF5F-8212-4E95-9800-81B784D7356F}",
                     "9") +
                  volumeBanner("Forms Open-Hijacked ", "{71D91F9A-ED36-4691-8FE2-A6DE97005F33}") + "Open=Open\r\n" +
                  volumeBanner("A-B", "{0A1B2C3D-0000-4000-8000-00000000000A}"));
}

TEST(DictionaryWriter, SystemAnsiCodePageIsTheDefault)
{
    ASSERT_TRUE(locale::setSystemAnsiCodePage(1252));
    dictfile::Content content{u"Café", kProjectGUID, 1036, {}};
    const std::string bytes = dictfile::dictionaryBytes(content);
    locale::setSystemAnsiCodePage(0);
    EXPECT_NE(bytes.find("Caf\xE9\r\n"), std::string::npos);
}

class ReplaceFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (stdfs::temp_directory_path() / "vocary-dictwriter-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        stdfs::remove_all(folder_, ignored);
    }

    // The names in the folder, sorted: no file may be left behind by a write.
    std::string listing() const
    {
        std::set<std::string> names;
        for (const auto& entry : stdfs::directory_iterator(folder_))
            names.insert(entry.path().filename().string());
        std::string joined;
        for (const std::string& name : names)
            joined += name + ";";
        return joined;
    }

    stdfs::path folder_;
};

TEST_F(ReplaceFile, WritesANewFileAndReplacesAnOldOneWhole)
{
    const std::string path = (folder_ / "App1033.lng").string();
    ASSERT_TRUE(dictfile::replaceFile(path, "first version, rather long\r\n"));
    EXPECT_EQ(readBytes(path), "first version, rather long\r\n");
    ASSERT_TRUE(dictfile::replaceFile(path, "second\r\n"));
    EXPECT_EQ(readBytes(path), "second\r\n");
    EXPECT_EQ(listing(), "App1033.lng;");
}

TEST_F(ReplaceFile, BackslashesSeparateFoldersAsTheReaderTakesThem)
{
    stdfs::create_directory(folder_ / "Out");
    const std::string path = folder_.string() + "\\Out\\App9.txt";
    ASSERT_TRUE(dictfile::replaceFile(path, "x"));
    EXPECT_EQ(readBytes(folder_ / "Out" / "App9.txt"), "x");
}

TEST_F(ReplaceFile, TheTargetChangesOnlyWhenCommitted)
{
    const std::string path = (folder_ / "App7.lng").string();
    ASSERT_TRUE(dictfile::replaceFile(path, "old"));
    {
        dictfile::FileReplacement replacement(path);
        ASSERT_TRUE(replacement.isOpen());
        replacement.write("half a new");
        EXPECT_EQ(readBytes(path), "old");
        // Given up without a commit: the new file goes.
    }
    EXPECT_EQ(listing(), "App7.lng;");
    dictfile::FileReplacement replacement(path);
    replacement.write("new");
    EXPECT_EQ(readBytes(path), "old");
    ASSERT_TRUE(replacement.commit());
    EXPECT_EQ(readBytes(path), "new");
    EXPECT_EQ(listing(), "App7.lng;");
}

TEST_F(ReplaceFile, FailureLeavesTheOldFileAndNoNewOne)
{
    // A missing folder: nothing is created.
    EXPECT_FALSE(dictfile::replaceFile((folder_ / "missing" / "App.lng").string(), "x"));
    EXPECT_FALSE(stdfs::exists(folder_ / "missing"));

    // A folder in the place of the file cannot be replaced; it stays, and the new file goes.
    stdfs::create_directory(folder_ / "App7.lng");
    EXPECT_FALSE(dictfile::replaceFile((folder_ / "App7.lng").string(), "x"));
    EXPECT_TRUE(stdfs::is_directory(folder_ / "App7.lng"));
    EXPECT_EQ(listing(), "App7.lng;");
}

TEST_F(ReplaceFile, WriteDictionaryFileWritesTheLayout)
{
    dictfile::Content content{u"P", kProjectGUID, 9, {{u"V", kFormsGUID, {{u"K", u"v"}}}}};
    const std::string path = (folder_ / "App9.txt").string();
    ASSERT_TRUE(dictfile::writeDictionaryFile(path, content, locale::kUtf8CodePage));
    EXPECT_EQ(readBytes(path), dictfile::dictionaryBytes(content, locale::kUtf8CodePage));
}

} // namespace
