#include "VocaryX/Dictionary.h"
#include "VocaryX/Translator.h"

#include "TestSupport.h"
#include "platform/locale/AnsiText.h"
#include "platform/locale/CodePage.h"
#include "platform/locale/LangID.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>

namespace VocaryX::test {
namespace {

class DictionaryTest : public ComponentTest {
protected:
    // Demo<id>.txt (Demo.txt for 0) with the section {FORM1} whose key WHO names the file's language.
    void writeDemo(uint16_t id)
    {
        const std::string number = id == 0 ? "" : std::to_string(id);
        folder.write("Demo" + number + ".txt", dictionaryFile({{"{FORM1}", {"WHO=" + std::to_string(id)}}}));
    }

    com::Ref<Dictionary> demoDictionary()
    {
        com::Ref<Dictionary> dictionary = com::make<Dictionary>();
        dictionary->put_DictionaryFile(u16(folder.path() + "/Demo[LangID].txt"));
        return dictionary;
    }

    // The languages whose file the dictionary has read.
    static std::set<uint16_t> readLanguages(Dictionary& dictionary, std::initializer_list<uint16_t> candidates)
    {
        std::set<uint16_t> read;
        for (uint16_t id : candidates)
            if (!dictionary.get_Text(u"WHO", u"{FORM1}", id).empty())
                read.insert(id);
        return read;
    }
};

struct LoadCase {
    const char* name;
    uint16_t userLanguage;
    std::vector<uint16_t> files;
    std::set<uint16_t> read;
    int32_t translatorLangID;  // of a translator of {FORM1} that started in 1033; bound when a file of it was read
};

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

// The user's default language is 1031 (German, Germany), the system's 1036 (French, France).
const LoadCase kLoadCases[] = {
    {"UserLanguageExact", 0x0407, {1031, 7, 0}, {1031}, 1031},
    {"UserLanguagePrimary", 0x0407, {7, 0, 1036}, {7}, 7},
    {"UserLanguageDefaultFile", 0x0407, {0, 1036}, {0}, 1031},
    {"UserLanguageNothing", 0x0407, {}, {}, 1031},
    {"AllLanguages", 0xFFFF, {1031, 7, 0}, {1031, 7, 0}, 1033},
    {"AllLanguagesNothing", 0xFFFF, {}, {}, 1033},
    {"DefaultUser", 0, {1031, 7, 1036, 0}, {1031}, 1031},
    {"DefaultUserPrimary", 0, {7, 1036, 12, 0}, {7}, 7},
    {"DefaultSystem", 0, {1036, 12, 0}, {1036}, 1036},
    {"DefaultSystemPrimary", 0, {12, 0}, {12}, 12},
    {"DefaultDefaultFile", 0, {0}, {0}, 0},
    {"DefaultNothing", 0, {}, {}, 1033},
};

class LoadChain : public DictionaryTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadChain, ReadsTheFirstFileOfTheChainAndRebindsTranslators)
{
    const LoadCase& c = GetParam();
    locale::setUserDefaultLangID(0x0407);
    locale::setSystemDefaultLangID(0x040C);
    locale::setThreadLangID(1033);
    for (uint16_t id : c.files)
        writeDemo(id);

    com::Ref<Translator> translator = com::make<Translator>();  // UserLanguage is 0xFFFF: the thread's 1033
    translator->put_VolumeGUID(u"{FORM1}");
    state().setUserLanguage(c.userLanguage);
    com::Ref<Dictionary> dictionary = demoDictionary();
    int updates = 0;
    com::ScopedConnection connection = dictionary->Update.connect([&] { ++updates; });
    dictionary->Load();

    EXPECT_EQ(readLanguages(*dictionary, {1031, 7, 1036, 12, 0}), c.read);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(translator->get_LangID(), c.translatorLangID);
    const bool showsAFileRead = c.read.count(uint16_t(c.translatorLangID)) != 0;
    EXPECT_EQ(translator->isBound(), showsAFileRead);
    if (showsAFileRead) {
        EXPECT_EQ(translator->get_Text(u"WHO"), u16(std::to_string(c.translatorLangID)));
    }
}

INSTANTIATE_TEST_SUITE_P(Dictionary, LoadChain, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DictionaryTest, ScanListsTheLanguagesFound)
{
    writeDemo(1033);
    writeDemo(7);
    writeDemo(0);
    com::Ref<Dictionary> dictionary = demoDictionary();
    EXPECT_EQ(dictionary->fileList().size(), 3u);
    LanguageList& languages = state().languageList();
    ASSERT_EQ(languages.count(), 3);
    EXPECT_EQ(languages.item(1)->get_Name(), u"Default");
    EXPECT_EQ(languages.item(2)->get_Name(), u"German");

    // A rescan after a file went keeps the language listed.
    std::filesystem::remove(folder.file("Demo7.txt"));
    dictionary->put_DictionaryFile(dictionary->get_DictionaryFile());
    EXPECT_EQ(dictionary->fileList().size(), 2u);
    EXPECT_EQ(languages.count(), 3);

    dictionary->put_DictionaryFile(u"Demo[LangID].txt");  // no folder
    EXPECT_TRUE(dictionary->fileList().empty());
    EXPECT_EQ(dictionary->BuildLanguageFilePath(7), "Demo7.txt");
}

TEST_F(DictionaryTest, FileNamesMatchWithoutRegardToCase)
{
    folder.write("DEMO7.TXT", dictionaryFile({{"{FORM1}", {"WHO=7"}}}));
    state().setUserLanguage(7);
    com::Ref<Dictionary> dictionary = demoDictionary();
    dictionary->Load();
    EXPECT_EQ(dictionary->get_Text(u"who", u"{form1}", 7), u"7");
}

TEST_F(DictionaryTest, ReloadOverwritesAndKeepsWhatTheFileNoLongerHolds)
{
    folder.write("Demo7.txt", dictionaryFile({{"{F}", {"K=1", "OLD=old"}}}));
    state().setUserLanguage(7);
    com::Ref<Dictionary> first = demoDictionary();
    first->Load();
    folder.write("Demo7.txt", dictionaryFile({{"{F}", {"K=2"}}}));
    com::Ref<Dictionary> second = demoDictionary();
    second->Load();
    // One shared table: the last reader wins, and a key gone from the file stays.
    EXPECT_EQ(first->get_Text(u"K", u"{F}", 7), u"2");
    EXPECT_EQ(first->get_Text(u"OLD", u"{F}", 7), u"old");
    EXPECT_EQ(state().textStore().tableCount(), 1u);
}

// A reload of a file that has not changed may keep its tables as they are, but only while nothing else has
// written to them: every reload ends with the file's texts, whoever wrote meanwhile.
TEST_F(DictionaryTest, ReloadEndsWithTheFilesTextsWhateverWroteMeanwhile)
{
    folder.write("Demo7.txt", dictionaryFile({{"{F}", {"K=file", "L=file"}}, {"{G}", {"K=g"}}}));
    folder.write("Other7.txt", dictionaryFile({{"{F}", {"K=other"}}}));
    state().setUserLanguage(7);
    com::Ref<Dictionary> dictionary = demoDictionary();
    dictionary->Load();
    dictionary->Load();
    EXPECT_EQ(dictionary->get_Text(u"K", u"{F}", 7), u"file");

    // Written through Text, then reloaded.
    dictionary->put_Text(u"K", u"{F}", 7, u"written");
    dictionary->put_Text(u"NEW", u"{G}", 7, u"new");
    dictionary->Load();
    EXPECT_EQ(dictionary->get_Text(u"K", u"{F}", 7), u"file");
    EXPECT_EQ(dictionary->get_Text(u"NEW", u"{G}", 7), u"new");  // a key the file lacks stays

    // Another dictionary read the shared table, then this one reloads.
    com::Ref<Dictionary> other = com::make<Dictionary>();
    other->put_DictionaryFile(u16(folder.path() + "/Other[LangID].txt"));
    other->Load();
    EXPECT_EQ(dictionary->get_Text(u"K", u"{F}", 7), u"other");
    dictionary->Load();
    EXPECT_EQ(dictionary->get_Text(u"K", u"{F}", 7), u"file");

    // The file changed to a text of the same length.
    folder.write("Demo7.txt", dictionaryFile({{"{F}", {"K=FILE", "L=file"}}, {"{G}", {"K=g"}}}));
    dictionary->Load();
    EXPECT_EQ(dictionary->get_Text(u"K", u"{F}", 7), u"FILE");
}

// A large file (read into memory of its own) of many sections, some of them empty: each section's lines are
// stored at its first lookup, whether a translator, the dictionary or the fallback asks first, and
// sections never looked up before a reload read the reloaded text.
TEST_F(DictionaryTest, EverySectionOfALargeFileReadsAtItsFirstLookup)
{
    constexpr int kSections = 40;
    constexpr int kEntries = 60;
    auto write = [&](const std::string& edition) {
        std::vector<std::pair<std::string, std::vector<std::string>>> sections;
        for (int s = 0; s < kSections; ++s) {
            std::vector<std::string> lines;
            if (s % 10 != 9)
                for (int e = 0; e < kEntries; ++e)
                    lines.push_back("Key " + std::to_string(e) + "=" + edition + " " + std::to_string(s) + "." +
                                    std::to_string(e) + " of the texts of this section");
            if (s % 10 == 3)
                lines.insert(lines.end(), {"Block=<!--", "first", "second", "-->"});
            sections.emplace_back("{S" + std::to_string(s) + "}", lines);
        }
        const std::string text = dictionaryFile(sections);
        ASSERT_GT(text.size(), 64u * 1024);
        folder.write("Demo7.txt", text);
    };
    auto expected = [](const std::string& edition, int s, int e) {
        return u16(edition + " " + std::to_string(s) + "." + std::to_string(e) + " of the texts of this section");
    };
    write("one");
    state().setUserLanguage(7);
    com::Ref<Translator> translator = com::make<Translator>();
    translator->put_VolumeGUID(u"{S5}");
    com::Ref<Dictionary> dictionary = demoDictionary();
    dictionary->Load();
    ASSERT_TRUE(translator->isBound());
    EXPECT_EQ(state().textStore().tableCount(), size_t(kSections));

    EXPECT_EQ(translator->get_Text(u"key 59"), expected("one", 5, 59));
    EXPECT_EQ(dictionary->get_Text(u"Key 0", u"{S0}", 7), expected("one", 0, 0));
    EXPECT_EQ(dictionary->get_Text(u"Block", u"{S3}", 7), u"first\r\nsecond");
    EXPECT_EQ(dictionary->get_Text(u"Key 0", u"{S9}", 7), u"");  // an empty section
    EXPECT_EQ(dictionary->get_Text(u"Key 59", u"{S39}", 7), u"");
    // A key of no bound section: the fallback walks the tables in name order ("{S0}" first).
    com::Ref<Translator> unbound = com::make<Translator>();
    unbound->put_LangID(7);
    EXPECT_EQ(unbound->get_Text(u"Key 7"), expected("one", 0, 7));

    // The same file again: the tables stay, those never looked up with their lines still to store.
    dictionary->Load();
    EXPECT_EQ(dictionary->get_Text(u"Key 1", u"{S20}", 7), expected("one", 20, 1));
    // Another text, before and after the sections' first lookups.
    write("two");
    dictionary->Load();
    for (int s = 0; s < kSections; s += 3) {
        const std::u16string section = u16("{S" + std::to_string(s) + "}");
        EXPECT_EQ(dictionary->get_Text(u"Key 59", section, 7), s % 10 == 9 ? u"" : expected("two", s, 59)) << s;
        EXPECT_EQ(dictionary->get_Text(u"Key 0", section, 7), s % 10 == 9 ? u"" : expected("two", s, 0)) << s;
    }
    EXPECT_EQ(translator->get_Text(u"Key 30"), expected("two", 5, 30));
    EXPECT_EQ(dictionary->get_Text(u"Block", u"{S13}", 7), u"first\r\nsecond");
}

// Each reload reads the file as it is at that moment, whatever was read before: a file changed to a text of
// the same size, grown, shrunk, gone (its texts stay) and back again; a translator of the section shows the
// text of the last read.
TEST_F(DictionaryTest, ReloadReadsTheFileAsItIsNow)
{
    struct Step {
        const char* label;
        std::optional<std::string> value;  // K's text in the file; no file when missing
        const char16_t* expected;
    };
    const std::string padding(70 * 1024, 'p');  // a second large section: the file is copied into a mapping
    const Step steps[] = {
        {"first", "one", u"one"},      {"same", "one", u"one"},         {"same size", "two", u"two"},
        {"grown", "three", u"three"},  {"shrunk", "4", u"4"},           {"gone", std::nullopt, u"4"},
        {"back", "five", u"five"},     {"same again", "five", u"five"}, {"grown again", "sixsix", u"sixsix"},
    };
    auto write = [&](const std::string& value) {
        folder.write("Demo7.txt", dictionaryFile({{"{F}", {"K=" + value}}, {"{P}", {"P=" + padding}}}));
    };
    write("none yet");  // found by the scan
    state().setUserLanguage(7);
    com::Ref<Dictionary> dictionary = demoDictionary();
    com::Ref<Translator> translator = com::make<Translator>();
    translator->put_VolumeGUID(u"{F}");
    for (const Step& step : steps) {
        if (step.value)
            write(*step.value);
        else
            std::filesystem::remove(folder.file("Demo7.txt"));
        dictionary->Load();
        EXPECT_EQ(dictionary->get_Text(u"K", u"{F}", 7), step.expected) << step.label;
        EXPECT_EQ(translator->get_Text(u"K"), step.expected) << step.label;
    }
}

TEST_F(DictionaryTest, TextReadsOnlyTheDictionarysOwnIndex)
{
    folder.write("Demo7.txt", dictionaryFile({{"{F}", {"K=v", "E="}}}));
    state().setUserLanguage(7);
    com::Ref<Dictionary> reader = demoDictionary();
    reader->Load();
    com::Ref<Dictionary> other = com::make<Dictionary>();
    EXPECT_EQ(reader->get_Text(u"k", u"{f}", 7), u"v");
    EXPECT_EQ(reader->get_Text(u"E", u"{F}", 7), u"");
    EXPECT_EQ(reader->get_Text(u"K", u"{F}", 1033), u"");
    EXPECT_EQ(other->get_Text(u"K", u"{F}", 7), u"");

    // The tables stay in the process store when the reader goes.
    reader.reset();
    com::Ref<Translator> translator = com::make<Translator>();
    translator->put_LangID(7);
    EXPECT_EQ(translator->get_Text(u"K"), u"v");
}

TEST_F(DictionaryTest, WrittenTextIsSeenAtOnce)
{
    folder.write("Demo1033.txt", dictionaryFile({{"{FORM1}", {"Open=Open"}}}));
    state().setUserLanguage(1033);
    com::Ref<Dictionary> dictionary = demoDictionary();
    dictionary->Load();
    com::Ref<Translator> bound = com::make<Translator>();
    bound->put_VolumeGUID(u"{FORM1}");
    ASSERT_TRUE(bound->isBound());

    dictionary->put_Text(u"open", u"{form1}", 1033, u"\u00D6ffnen");
    EXPECT_EQ(bound->get_Text(u"Open"), u"\u00D6ffnen");

    // A section no dictionary has read: made in the process store, found by the fallback at once...
    com::Ref<Translator> waiting = com::make<Translator>();
    waiting->put_VolumeGUID(u"{NEW}");
    EXPECT_FALSE(waiting->isBound());
    dictionary->put_Text(u"Fresh", u"{new}", 0x10409, u"new text");  // the low 16 bits are the language
    EXPECT_EQ(dictionary->get_Text(u"FRESH", u"{NEW}", 1033), u"new text");
    EXPECT_EQ(bound->get_Text(u"Fresh"), u"new text");
    std::u16string value;
    EXPECT_FALSE(bound->Find(u"Fresh", value));
    EXPECT_EQ(value, u"new text");
    // ...and bound by a translator of that volume at its next refresh.
    EXPECT_FALSE(waiting->isBound());
    dictionary->Load();
    EXPECT_TRUE(waiting->isBound());
    EXPECT_TRUE(waiting->Find(u"fresh", value));
}

TEST_F(DictionaryTest, RefreshFindsNewFilesAndReloads)
{
    writeDemo(7);
    state().setUserLanguage(0x0407);
    com::Ref<Dictionary> dictionary = demoDictionary();
    com::Ref<Dictionary> unnamed = com::make<Dictionary>();
    int updates = 0;
    com::ScopedConnection connection = unnamed->Update.connect([&] { ++updates; });
    dictionary->Load();
    ASSERT_EQ(readLanguages(*dictionary, {1031, 7}), (std::set<uint16_t>{7}));

    writeDemo(1031);
    state().dictionaries().RefreshAllDictionaries();
    EXPECT_EQ(readLanguages(*dictionary, {1031, 7}), (std::set<uint16_t>{1031, 7}));
    EXPECT_EQ(updates, 1);
    // A template never set stays unset (a saved control tells null from empty).
    EXPECT_FALSE(unnamed->storedDictionaryFile().has_value());
}

TEST_F(DictionaryTest, ProjectGUIDIsStoredUpperCased)
{
    com::Ref<Dictionary> dictionary = com::make<Dictionary>();
    EXPECT_FALSE(dictionary->storedProjectGUID().has_value());
    dictionary->put_ProjectGUID(u"{abc}");
    EXPECT_EQ(dictionary->get_ProjectGUID(), u"{ABC}");
    // One character to one: no "SS" for "ß".
    dictionary->put_ProjectGUID(u"{straße}");
    EXPECT_EQ(dictionary->get_ProjectGUID(), u"{STRAßE}");
    dictionary->put_Description(u"");
    EXPECT_TRUE(dictionary->storedDescription().has_value());
    EXPECT_FALSE(dictionary->storedDictionaryFile().has_value());
}

TEST_F(DictionaryTest, InstanceNumbersCountUpAndAreNeverReused)
{
    com::Ref<Dictionary> first = com::make<Dictionary>();
    com::Ref<Dictionary> second = com::make<Dictionary>();
    EXPECT_EQ(first->instanceNumber(), 1u);
    EXPECT_EQ(second->instanceNumber(), 2u);
    second.reset();
    EXPECT_EQ(state().dictionaries().count(), 1u);
    EXPECT_EQ(com::make<Dictionary>()->instanceNumber(), 3u);
}

// The dictionary file is in the system ANSI code page; texts cross the interface as UTF-16.
class CodePages : public DictionaryTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(CodePages, TextsAreConvertedThroughTheSystemCodePage)
{
    ASSERT_TRUE(locale::setSystemAnsiCodePage(GetParam()));
    const std::u16string key = u"\u00D6ffnen";      // "Öffnen"
    const std::u16string text = u"\u00C9tude \u00E4";  // "Étude ä"
    folder.write("Demo7.txt", locale::toAnsi(u"{FORM1}\r\n" + key + u"=" + text + u"\r\n"));
    state().setUserLanguage(7);
    com::Ref<Dictionary> dictionary = demoDictionary();
    dictionary->Load();
    com::Ref<Translator> translator = com::make<Translator>();
    translator->put_VolumeGUID(u"{form1}");
    EXPECT_EQ(translator->get_Text(key), text);
    // Only a to z fold: the small ö is another key.
    EXPECT_EQ(translator->get_Text(u"\u00F6ffnen"), u"\u00F6ffnen");
    EXPECT_EQ(translator->get_Text(u"\u00D6FFNEN"), text);
    EXPECT_EQ(dictionary->get_Text(key, u"{FORM1}", 7), text);
}

INSTANTIATE_TEST_SUITE_P(Dictionary, CodePages, ::testing::Values(1252u, 65001u));

// Handlers of Update and Translate create and destroy dictionaries and translators while the registries
// are walked; the walk goes on over the objects that still live.
TEST_F(DictionaryTest, HandlersMayCreateAndDestroyObjectsDuringAWalk)
{
    writeDemo(7);
    state().setUserLanguage(7);
    com::Ref<Dictionary> first = demoDictionary();
    com::Ref<Dictionary> second = demoDictionary();
    com::Ref<Dictionary> third = demoDictionary();
    std::vector<com::Ref<Dictionary>> made;
    std::vector<std::string> log;
    com::ScopedConnection a = first->Update.connect([&] {
        log.push_back("first");
        second.reset();   // a later one goes before its turn
        first.reset();    // the raiser's last host reference
        made.push_back(com::make<Dictionary>());
    });
    com::ScopedConnection c = third->Update.connect([&] { log.push_back("third"); });
    state().dictionaries().ReloadAllDictionaries();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
    EXPECT_FALSE(first);
    EXPECT_EQ(state().dictionaries().count(), 2u);

    com::Ref<Translator> t1 = com::make<Translator>();
    com::Ref<Translator> t2 = com::make<Translator>();
    com::Ref<Translator> t3 = com::make<Translator>();
    std::vector<com::Ref<Translator>> madeTranslators;
    int translated = 0;
    com::ScopedConnection t = t1->Translate.connect([&] {
        ++translated;
        t1.reset();
        t2.reset();
        madeTranslators.push_back(com::make<Translator>());
        madeTranslators.front()->put_VolumeGUID(u"{FORM1}");
    });
    com::ScopedConnection u = t3->Translate.connect([&] {
        ++translated;
        t3.reset();
    });
    state().translators().FireTranslateAll();
    EXPECT_EQ(translated, 2);
    EXPECT_EQ(state().translators().count(), 1u);

    // A Load whose handler destroys translators while they are refreshed elsewhere.
    com::ScopedConnection r = made.front()->Update.connect([&] { madeTranslators.clear(); });
    made.front()->put_DictionaryFile(third->get_DictionaryFile());
    made.front()->Load();
    EXPECT_EQ(state().translators().count(), 0u);
}

} // namespace
} // namespace VocaryX::test
