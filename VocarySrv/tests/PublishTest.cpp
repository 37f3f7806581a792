// Publishing: dictionary paths from a package's template, and the dictionary files themselves, byte for byte.
#include "ProjectFixture.h"

#include "VocarySrv/DictionaryPublisher.h"
#include "common/DictionaryWriter/DictionaryWriter.h"
#include "platform/fs/tests/FileSizeLimit.h"
#include "platform/locale/AnsiText.h"
#include "platform/locale/CodePage.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>

namespace {

using namespace projtest;
using VocarySrv::Package;
using VocarySrv::Project;
using VocarySrv::Volume;

struct PathCase {
    const char16_t* fileTemplate;
    int32_t langID;
    const char16_t* hexID;
    std::optional<std::u16string> path;  // nothing: no file per language
};

void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << utf8(c.fileTemplate) << " for " << c.langID;
}

class DictionaryPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(DictionaryPath, FromTheTemplate)
{
    const PathCase& c = GetParam();
    EXPECT_EQ(VocarySrv::dictionaryPathOf(c.fileTemplate, c.langID, c.hexID), c.path) << utf8(c.fileTemplate);
}

INSTANTIATE_TEST_SUITE_P(
    Templates, DictionaryPath,
    ::testing::Values(
        PathCase{u"/out/App[LangID].lng", 1033, u"0409", u"/out/App1033.lng"},
        PathCase{u"/out/App[LangID].lng", 7, u"07", u"/out/App7.lng"},
        PathCase{u"/out/App[HexLangID].txt", 1033, u"0409", u"/out/App0409.txt"},
        PathCase{u"/out/App[HexLangID].txt", 9, u"09", u"/out/App09.txt"},
        // Both forms, and each any number of times, in the folder part as well.
        PathCase{u"/out/[LangID]/App[HexLangID].lng", 1031, u"0407", u"/out/1031/App0407.lng"},
        PathCase{u"/[LangID]/[LangID]-[HexLangID]-[HexLangID]", 12, u"0C", u"/12/12-0C-0C"},
        PathCase{u"C:\\Out\\App[LangID].lng", 9, u"09", u"C:\\Out\\App9.lng"},
        // No placeholder, or one in another letter case, which the run-time reader would not find either.
        PathCase{u"/out/App.lng", 9, u"09", std::nullopt},
        PathCase{u"", 9, u"09", std::nullopt},
        PathCase{u"/out/App[langid].lng", 9, u"09", std::nullopt},
        PathCase{u"/out/App[HEXLANGID].lng", 9, u"09", std::nullopt},
        PathCase{u"/out/App[Hexlangid].lng", 9, u"09", std::nullopt},
        // A wrongly spelt one beside a right one stays as it is.
        PathCase{u"/out/[langid]App[LangID].lng", 9, u"09", u"/out/[langid]App9.lng"}));

class PublishTest : public ServiceTest {
protected:
    void TearDown() override { locale::setSystemAnsiCodePage(0); }

    std::string out(const std::string& name = {}) const { return (workspace.folder() / "out" / name).string(); }

    // A project of two volumes: "Forms" in English, German and French, "Menus" in English only.
    com::Ref<Project> makeDemoProject()
    {
        com::Ref<Volume> forms = makeVolume(u"Forms", {kEnglish, kGerman, kFrench},
                                            {
                                                {u"Open", {{kEnglish, u"Open"}, {kGerman, u"Öffnen"}, {kFrench, u"Ouvrir"}}},
                                                {u"Two lines", {{kGerman, u"Zeile 1\r\nZeile 2"}}},
                                                {u"Untranslated", {}},
                                                {u"Ratio", {{kGerman, u"x=y"}}},
                                            });
        com::Ref<Volume> menus = makeVolume(u"Menus", {kEnglish}, {{u"File", {{kEnglish, u"File"}}}});
        com::Ref<Project> project = makeProject(u"Demo", {forms, menus});
        stdfs::create_directory(workspace.folder() / "out");
        return project;
    }

    static std::string rule() { return std::string(60, '/'); }
    static std::string volumeBanner(const std::string& name, const std::u16string& guid)
    {
        return "\r\n" + rule() + "\r\n// Generated From Volume: " + name + "\r\n" + rule() + "\r\n\r\n" + utf8(guid) +
               "\r\n\r\n";
    }

    // The German file of the demo project, with "Öffnen" as the code page writes it.
    static std::string germanFile(const com::Ref<Project>& project, const std::string& oeffnen)
    {
        com::Ref<VocarySrv::Volumes> volumes = project->get_Volumes();
        return rule() + "\r\n// Generated From Project: Demo\r\n// Project GUID: " + utf8(project->get_GUID()) +
               "\r\n// Language: 7\r\n" + rule() + "\r\n\r\n" +
               volumeBanner("Forms", volumes->get_Item(com::Variant(int32_t(1)))->get_GUID()) + "Open=" + oeffnen +
               "\r\n" + "Two lines=<!--\r\nZeile 1\r\nZeile 2\r\n-->\r\n" + "Untranslated=\r\n" + "Ratio=x=y\r\n" +
               volumeBanner("Menus", volumes->get_Item(com::Variant(int32_t(2)))->get_GUID()) + "File=\r\n";
    }
};

struct CodePageCase {
    uint32_t codePage;
    const char* oeffnen;
};

void PrintTo(const CodePageCase& c, std::ostream* os)
{
    *os << "code page " << c.codePage;
}

class PublishCodePage : public PublishTest, public ::testing::WithParamInterface<CodePageCase> {};

TEST_P(PublishCodePage, WritesTheGoldenFileOfEveryLanguage)
{
    const CodePageCase& c = GetParam();
    run([&] {
        ASSERT_TRUE(locale::setSystemAnsiCodePage(c.codePage));
        com::Ref<Project> project = makeDemoProject();
        com::Ref<Package> pak = makePackage(project, u"Pack", u16(out("Demo[LangID].txt")), {kGerman, kFrench});
        ASSERT_TRUE(pak->Publish());
        EXPECT_EQ(workspace.files("out"), (std::set<std::string>{"Demo12.txt", "Demo7.txt"}));
        EXPECT_EQ(readBytes(out("Demo7.txt")), germanFile(project, c.oeffnen));
        // French: a language the second volume lacks, and strings without a French text, give empty values.
        const std::string french = readBytes(out("Demo12.txt"));
        EXPECT_NE(french.find("// Language: 12\r\n"), std::string::npos);
        EXPECT_NE(french.find("\r\nOpen=Ouvrir\r\nTwo lines=\r\nUntranslated=\r\nRatio=\r\n"), std::string::npos);
        EXPECT_NE(french.find("\r\nFile=\r\n"), std::string::npos);
    });
}

INSTANTIATE_TEST_SUITE_P(CodePages, PublishCodePage,
                         ::testing::Values(CodePageCase{1252, "\xD6" "ffnen"},
                                           CodePageCase{locale::kUtf8CodePage, "\xC3\x96" "ffnen"}));

TEST_F(PublishTest, ManyVolumesComeOutWholeInTheirOrderEachTextUnderItsLanguage)
{
    run([&] {
        ASSERT_TRUE(locale::setSystemAnsiCodePage(locale::kUtf8CodePage));
        // More volumes than are made ahead of the one being written; the language sets differ in order and
        // in members, and some strings lack a text.
        std::vector<com::Ref<Volume>> volumes;
        std::vector<std::vector<StringCase>> contents;
        for (int v = 0; v < 12; ++v) {
            std::vector<StringCase> strings;
            for (int s = 0; s < 40; ++s) {
                const std::u16string key = u16("V" + std::to_string(v) + " S" + std::to_string(s));
                StringCase stringCase{key, {}};
                if (s % 3)
                    stringCase.texts.push_back({kGerman, key + u" Gr\u00F6\u00DFe"});
                if (v % 2 && s % 4)
                    stringCase.texts.push_back({kFrench, key + u" fen\u00EAtre"});
                strings.push_back(stringCase);
            }
            const std::vector<int32_t> languages =
                v % 2 ? std::vector<int32_t>{kFrench, kEnglish, kGerman} : std::vector<int32_t>{kGerman, kEnglish};
            volumes.push_back(makeVolume(u16("Volume " + std::to_string(v)), languages, strings));
            contents.push_back(strings);
        }
        com::Ref<Project> project = makeProject(u"Many", volumes);
        stdfs::create_directory(workspace.folder() / "out");
        com::Ref<Package> pak = makePackage(project, u"Pack", u16(out("Many[LangID].txt")), {kGerman, kFrench});
        ASSERT_TRUE(pak->Publish());

        for (int32_t langID : {kGerman, kFrench}) {
            std::string expected = rule() + "\r\n// Generated From Project: Many\r\n// Project GUID: " +
                                   utf8(project->get_GUID()) + "\r\n// Language: " + std::to_string(langID) +
                                   "\r\n" + rule() + "\r\n\r\n";
            for (size_t v = 0; v < volumes.size(); ++v) {
                expected += volumeBanner("Volume " + std::to_string(v), volumes[v]->get_GUID());
                for (const StringCase& stringCase : contents[v]) {
                    std::u16string text;
                    for (const auto& [id, t] : stringCase.texts)
                        text = id == langID ? t : text;
                    expected += utf8(stringCase.nativeString) + "=" + utf8(text) + "\r\n";
                }
            }
            EXPECT_EQ(readBytes(out("Many" + std::to_string(langID) + ".txt")), expected) << "language " << langID;
        }
    });
}

// A publish run with the system code page set to the parameter; skipped where the code page is not supported.
class PublishInCodePage : public PublishTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void runInCodePage(const std::function<void(uint32_t codePage)>& body)
    {
        const uint32_t codePage = GetParam();
        if (!locale::isSupportedCodePage(codePage))
            GTEST_SKIP() << "code page " << codePage << " is not supported here";
        run([&] {
            ASSERT_TRUE(locale::setSystemAnsiCodePage(codePage));
            body(codePage);
        });
    }
};

// Keys and texts outside ASCII, in code pages that keep ASCII and in one that may not (932 converts whole
// pieces of text then): each file is its whole text converted at once, keys shared by the files included.
using PublishKeysCodePage = PublishInCodePage;

TEST_P(PublishKeysCodePage, KeysOutsideASCIIComeOutInTheCodePageOfTheFiles)
{
    runInCodePage([&](uint32_t codePage) {
        const std::vector<StringCase> strings = {
            {u"Gr\u00F6\u00DFe", {{kGerman, u"Gr\u00F6\u00DFe"}, {kFrench, u"Taille"}}},
            {u"\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440", {{kGerman, u"Hallo"}}},
            {u"Plain key of some length, more than eight", {{kFrench, u"Fen\u00EAtre\r\nZeile"}}},
            {u"\u20AC", {{kGerman, u"Euro"}, {kFrench, u"\u20AC"}}},
        };
        com::Ref<Volume> volume = makeVolume(u"B\u00E4nde", {kGerman, kFrench}, strings);
        com::Ref<Project> project = makeProject(u"Demo", {volume});
        stdfs::create_directories(workspace.folder() / "out");
        com::Ref<Package> pak = makePackage(project, u"Pack", u16(out("Keys[LangID].txt")), {kGerman, kFrench});
        ASSERT_TRUE(pak->Publish());
        for (int32_t langID : {kGerman, kFrench}) {
            const std::u16string rule16(60, u'/');
            std::u16string text = rule16 + u"\r\n// Generated From Project: Demo\r\n// Project GUID: " +
                                  project->get_GUID() + u"\r\n// Language: " + u16(std::to_string(langID)) +
                                  u"\r\n" + rule16 + u"\r\n\r\n\r\n" + rule16 +
                                  u"\r\n// Generated From Volume: B\u00E4nde\r\n" + rule16 + u"\r\n\r\n" +
                                  volume->get_GUID() + u"\r\n\r\n";
            for (const StringCase& stringCase : strings) {
                std::u16string value;
                for (const auto& [id, t] : stringCase.texts)
                    value = id == langID ? t : value;
                text += stringCase.nativeString + (value.find(u"\r\n") == std::u16string::npos
                                                 ? u"=" + value + u"\r\n"
                                                 : u"=<!--\r\n" + value + u"\r\n-->\r\n");
            }
            EXPECT_EQ(readBytes(out("Keys" + std::to_string(langID) + ".txt")), locale::toAnsi(text, codePage))
                << "language " << langID;
        }
    });
}

INSTANTIATE_TEST_SUITE_P(CodePages, PublishKeysCodePage, ::testing::Values(1252u, locale::kUtf8CodePage, 1251u, 932u));

// The files go where the template names them, whatever the code page of their texts: a path is the file
// system's own text (UTF-8), also in a folder named beyond ASCII and in a code page that does not even keep
// ASCII (37, EBCDIC).
using PublishPathCodePage = PublishInCodePage;

TEST_P(PublishPathCodePage, FilesGoWhereTheTemplateNamesThem)
{
    runInCodePage([&](uint32_t codePage) {
        com::Ref<Project> project = makeDemoProject();
        const std::string folder = "\xC3\x9C" "bersetzung \xE6\x97\xA5\xE6\x9C\xAC";
        stdfs::create_directory(stdfs::u8path(out(folder)));
        const std::string inFolder = out(folder) + "/";
        com::Ref<Package> pak =
            makePackage(project, u"Pack", u16(inFolder + "D\xC3\xA9mo[LangID].txt"), {kGerman, kFrench});
        ASSERT_TRUE(pak->Publish()) << utf8(pak->publishFailure());
        ASSERT_TRUE(pak->Generate(u16(inFolder + "Any.txt"), 1036));
        EXPECT_EQ(workspace.files("out"), std::set<std::string>{folder});
        EXPECT_EQ(workspace.files("out/" + folder),
                  (std::set<std::string>{"D\xC3\xA9mo12.txt", "D\xC3\xA9mo7.txt", "Any.txt"}));
        // The texts are in the code page all the same.
        for (const auto& [name, langID] : {std::pair<std::string, const char16_t*>{"D\xC3\xA9mo7.txt", u"7"},
                                           {"D\xC3\xA9mo12.txt", u"12"}, {"Any.txt", u"1036"}}) {
            const std::string text = readBytes(inFolder + name);
            EXPECT_NE(text.find(locale::toAnsi(u"// Language: " + std::u16string(langID) + u"\r\n", codePage)),
                      std::string::npos)
                << name;
        }
    });
}

INSTANTIATE_TEST_SUITE_P(CodePages, PublishPathCodePage, ::testing::Values(37u, 1252u, 932u, locale::kUtf8CodePage));

TEST_F(PublishTest, HexadecimalTemplateNamesTwoOrFourDigits)
{
    run([&] {
        com::Ref<Project> project = makeDemoProject();
        com::Ref<Package> pak = makePackage(project, u"Pack", u16(out("App[HexLangID].lng")), {kCzech, kEnglish});
        ASSERT_TRUE(pak->Publish());
        EXPECT_EQ(workspace.files("out"), (std::set<std::string>{"App0405.lng", "App09.lng"}));
        EXPECT_NE(readBytes(out("App0405.lng")).find("// Language: 1029\r\n"), std::string::npos);
    });
}

TEST_F(PublishTest, TemplatesThatNameNoFilePerLanguageWriteNothing)
{
    run([&] {
        com::Ref<Project> project = makeDemoProject();
        for (const char* name : {"App.lng", "App[langid].lng", "App[HEXLANGID].lng"}) {
            com::Ref<Package> pak = makePackage(project, u16(name), u16(out(name)), {kGerman, kFrench});
            EXPECT_FALSE(pak->Publish()) << name;
        }
        EXPECT_TRUE(workspace.files("out").empty());

        // A package without languages has nothing to publish, and succeeds.
        com::Ref<Package> none = makePackage(project, u"None", u16(out("App[LangID].lng")), {});
        EXPECT_TRUE(none->Publish());
        EXPECT_TRUE(workspace.files("out").empty());
    });
}

TEST_F(PublishTest, StopsAtTheFirstLanguageThatFails)
{
    run([&] {
        com::Ref<Project> project = makeDemoProject();
        stdfs::create_directory(workspace.folder() / "out" / "7");
        com::Ref<Package> pak =
            makePackage(project, u"Pack", u16(out("[LangID]/App.lng")), {kGerman, kFrench, kEnglish});
        EXPECT_FALSE(pak->Publish());
        EXPECT_EQ(workspace.files("out"), std::set<std::string>{"7"});
        EXPECT_EQ(workspace.files("out/7"), std::set<std::string>{"App.lng"});
    });
}

// Each volume read and each file put in place is reported first, naming it; a stop at a volume writes
// nothing, a stop at a file leaves the files before it written and the rest as they were.
TEST_F(PublishTest, EachStepIsReportedFirstAndAStopLeavesWhatWasNotDoneUntouched)
{
    struct Step {
        size_t step, steps;
        std::string name;
        bool operator==(const Step&) const = default;
    };
    run([&] {
        com::Ref<Project> project = makeDemoProject();
        com::Ref<Package> pak = makePackage(project, u"Pack", u16(out("App[LangID].lng")), {kGerman, kFrench});
        std::ofstream(out("App12.lng"), std::ios::binary) << "the old French dictionary";
        for (size_t stopAt : {size_t(0), size_t(1), size_t(2), size_t(3)}) {
            SCOPED_TRACE(stopAt);
            std::vector<Step> steps;
            const bool published = pak->Publish([&](size_t step, size_t count, std::u16string_view name) {
                steps.push_back({step, count, utf8(std::u16string(name))});
                return step < stopAt;
            });
            EXPECT_FALSE(published);
            EXPECT_EQ(pak->publishFailure(), u"Publishing was stopped.");
            const std::vector<Step> all{{0, 4, "Forms"}, {1, 4, "Menus"}, {2, 4, out("App7.lng")}, {3, 4, out("App12.lng")}};
            EXPECT_EQ(steps, std::vector<Step>(all.begin(), all.begin() + std::min(stopAt + 1, all.size())));
            EXPECT_EQ(stdfs::exists(out("App7.lng")), stopAt >= 3);
            EXPECT_EQ(readBytes(out("App12.lng")), "the old French dictionary");
            EXPECT_EQ(workspace.files("out").size(), stopAt >= 3 ? 2u : 1u);  // nothing half made beside them
        }
        ASSERT_TRUE(pak->Publish([](size_t, size_t, std::u16string_view) { return true; }));
        EXPECT_NE(readBytes(out("App12.lng")), "the old French dictionary");
    });
}

// Whatever stands at a file's path is replaced by the new file: a file, a symbolic link (itself, not the
// file it points to) and a named pipe (which is never opened); by the time Publish returns, nothing it
// opened or started is left.
TEST_F(PublishTest, ReplacesWhatStandsAtEachPathAndLetsGoOfItBeforeReturning)
{
    run([&] {
        com::Ref<Project> project = makeDemoProject();
        stdfs::create_directory(out("fresh"));
        com::Ref<Package> fresh =
            makePackage(project, u"Fresh", u16(out("fresh/App[LangID].lng")), {kGerman, kFrench, kEnglish});
        ASSERT_TRUE(fresh->Publish());

        std::ofstream(out("App7.lng"), std::ios::binary) << "the old German dictionary";
        std::ofstream(out("elsewhere.txt"), std::ios::binary) << "not a dictionary";
        stdfs::create_symlink("elsewhere.txt", out("App12.lng"));
        ASSERT_EQ(::mkfifo(out("App9.lng").c_str(), 0666), 0);
        com::Ref<Package> pak = makePackage(project, u"Pack", u16(out("App[LangID].lng")), {kGerman, kFrench, kEnglish});
        ASSERT_TRUE(publishLeavingNothingBehind(pak));

        for (const char* name : {"App7.lng", "App12.lng", "App9.lng"}) {
            EXPECT_TRUE(stdfs::is_regular_file(stdfs::symlink_status(out(name)))) << name;
            EXPECT_EQ(readBytes(out(name)), readBytes(out(std::string("fresh/") + name))) << name;
        }
        EXPECT_EQ(readBytes(out("elsewhere.txt")), "not a dictionary");
        EXPECT_EQ(workspace.files("out"),
                  (std::set<std::string>{"App12.lng", "App7.lng", "App9.lng", "elsewhere.txt", "fresh"}));
    });
}

// The second of three files cannot take its place (a folder stands there): the first stays replaced, the
// folder and the third file stay as they were, no new file is left beside them, and the failure names the
// language and the path.
TEST_F(PublishTest, AFileThatCannotTakeItsPlaceStopsThePublishThere)
{
    run([&] {
        ASSERT_TRUE(locale::setSystemAnsiCodePage(1252));
        com::Ref<Project> project = makeDemoProject();
        std::ofstream(out("App7.lng"), std::ios::binary) << "the old German dictionary";
        std::ofstream(out("App9.lng"), std::ios::binary) << "the old English dictionary";
        stdfs::create_directories(out("App12.lng/inside"));
        com::Ref<Package> pak = makePackage(project, u"Pack", u16(out("App[LangID].lng")), {kGerman, kFrench, kEnglish});
        EXPECT_FALSE(publishLeavingNothingBehind(pak));

        EXPECT_EQ(readBytes(out("App7.lng")), germanFile(project, "\xD6" "ffnen"));
        EXPECT_EQ(readBytes(out("App9.lng")), "the old English dictionary");
        EXPECT_TRUE(stdfs::is_directory(out("App12.lng/inside")));
        EXPECT_EQ(workspace.files("out"), (std::set<std::string>{"App12.lng", "App7.lng", "App9.lng"}));
        const std::string failure = utf8(pak->publishFailure());
        EXPECT_NE(failure.find(out("App12.lng") + ": "), std::string::npos) << failure;
    });
}

// A project large enough that each file is written in several steps, from more volumes than are made ahead
// of the ones written, so that the volumes' sections are made and written by several threads. langTexts
// gives each language's text of a string; an empty text is none.
struct LargeProject {
    std::vector<com::Ref<Volume>> volumes;
    std::vector<std::vector<StringCase>> contents;
    com::Ref<Project> project;

    static constexpr int kVolumes = 16;
    static constexpr int kStrings = 200;

    // kVolumes volumes of kStrings strings each, unless the number of strings of each volume is given.
    explicit LargeProject(const std::function<std::u16string(int32_t langID, int v, int s)>& langTexts,
                          const std::vector<int>& stringsPerVolume = std::vector<int>(kVolumes, kStrings))
    {
        for (int v = 0; v < int(stringsPerVolume.size()); ++v) {
            std::vector<StringCase> strings;
            for (int s = 0; s < stringsPerVolume[size_t(v)]; ++s) {
                StringCase stringCase{u16("V" + std::to_string(v) + " S" + std::to_string(s)), {}};
                for (int32_t langID : {kGerman, kFrench, kEnglish}) {
                    const std::u16string text = langTexts(langID, v, s);
                    if (!text.empty())
                        stringCase.texts.push_back({langID, text});
                }
                strings.push_back(std::move(stringCase));
            }
            volumes.push_back(makeVolume(u16("Volume " + std::to_string(v)), {kGerman, kFrench, kEnglish}, strings));
            contents.push_back(std::move(strings));
        }
        project = makeProject(u"Large", volumes);
    }

    // The whole file of one language, as the writer of whole files makes it.
    std::string file(int32_t langID) const
    {
        dictfile::Content content{u"Large", project->get_GUID(), langID, {}};
        for (size_t v = 0; v < volumes.size(); ++v) {
            dictfile::Volume& volume = content.volumes.emplace_back();
            volume.name = volumes[v]->get_Name();
            volume.guid = volumes[v]->get_GUID();
            for (const StringCase& stringCase : contents[v]) {
                std::u16string text;
                for (const auto& [id, t] : stringCase.texts)
                    text = id == langID ? t : text;
                volume.entries.push_back({stringCase.nativeString, text});
            }
        }
        return dictfile::dictionaryBytes(content, locale::kUtf8CodePage);
    }
};

// Strings are read a few dozen at a time, the next group while the one before is written: volumes that end
// just before, at and after the edge of a group, and strings that lack a language here and there.
TEST_F(PublishTest, VolumesOfEverySizeAroundTheGroupsOfStringsComeOutWhole)
{
    run([&] {
        ASSERT_TRUE(locale::setSystemAnsiCodePage(locale::kUtf8CodePage));
        const std::vector<int> sizes = {0, 1, 2, 63, 64, 65, 127, 128, 129, 0, 191, 192, 193, 1};
        const LargeProject project(
            [](int32_t langID, int v, int s) {
                if ((langID == kFrench && (v + s) % 3 == 0) || (langID == kGerman && s % 64 == 63))
                    return std::u16string();
                std::u16string text = u16(std::to_string(langID) + "/" + std::to_string(v) + "/" + std::to_string(s));
                if (s % 2)
                    text += u" Gr\u00F6\u00DFe";
                if (s % 65 == 64)
                    text += u"\r\nzweite Zeile";
                return text;
            },
            sizes);
        stdfs::create_directory(workspace.folder() / "out");
        com::Ref<Package> pak =
            makePackage(project.project, u"Pack", u16(out("Edge[LangID].txt")), {kFrench, kEnglish, kGerman});
        ASSERT_TRUE(publishLeavingNothingBehind(pak));
        for (int32_t langID : {kGerman, kFrench, kEnglish})
            EXPECT_EQ(readBytes(out("Edge" + std::to_string(langID) + ".txt")), project.file(langID)) << "language " << langID;
    });
}

TEST_F(PublishTest, LargeFilesComeOutWholeInVolumeOrder)
{
    run([&] {
        ASSERT_TRUE(locale::setSystemAnsiCodePage(locale::kUtf8CodePage));
        const LargeProject large([](int32_t langID, int v, int s) {
            std::u16string text;
            if (langID == kFrench && (v + s) % 5 == 0)
                return text;
            for (int i = 0; i < 12; ++i)
                text += u16(std::to_string(langID) + "/" + std::to_string(v) + "/" + std::to_string(s)) + u" Gr\u00F6\u00DFe ";
            if (s % 37 == 0)
                text += u"\r\nzweite Zeile";
            return text;
        });
        stdfs::create_directory(workspace.folder() / "out");
        com::Ref<Package> pak =
            makePackage(large.project, u"Pack", u16(out("Large[LangID].txt")), {kGerman, kFrench, kEnglish});
        ASSERT_TRUE(publishLeavingNothingBehind(pak));
        for (int32_t langID : {kGerman, kFrench, kEnglish}) {
            const std::string expected = large.file(langID);
            ASSERT_GT(expected.size(), 512u * 1024) << "each file is written in several steps";
            EXPECT_EQ(readBytes(out("Large" + std::to_string(langID) + ".txt")), expected) << "language " << langID;
        }
    });
}

// The calling thread's processors as a list of their numbers; empty when the system does not say.
std::vector<int> callerProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> processors;
    if (::pthread_getaffinity_np(::pthread_self(), sizeof set, &set) != 0)
        return processors;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set))
            processors.push_back(cpu);
    }
    return processors;
}

bool runCallerOn(const std::vector<int>& processors)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu : processors)
        CPU_SET(cpu, &set);
    return ::pthread_setaffinity_np(::pthread_self(), sizeof set, &set) == 0;
}

// The helpers start away from the processors the publish already uses where the caller may run on others,
// and where it nowhere may (a caller held to one processor) wherever the system puts them; either way the
// files come out whole, nothing is left running or open, and the caller's processors are as they were.
TEST_F(PublishTest, HelpersStartedOnAnyOfTheCallersProcessorsWriteTheSameFiles)
{
    run([&] {
        ASSERT_TRUE(locale::setSystemAnsiCodePage(locale::kUtf8CodePage));
        const LargeProject large([](int32_t langID, int v, int s) {
            return u16(std::to_string(langID) + " text " + std::to_string(v) + "." + std::to_string(s));
        });
        stdfs::create_directory(workspace.folder() / "out");
        com::Ref<Package> pak =
            makePackage(large.project, u"Pack", u16(out("Placed[LangID].txt")), {kGerman, kFrench, kEnglish});
        const std::vector<int> all = callerProcessors();
        ASSERT_FALSE(all.empty());
        struct Case {
            const char* name;
            size_t processors;  // the first this many of the caller's
        };
        for (const Case& c : {Case{"one processor", 1}, Case{"two processors", 2}, Case{"all of them", all.size()}}) {
            SCOPED_TRACE(c.name);
            if (c.processors > all.size())
                continue;
            const std::vector<int> allowed(all.begin(), all.begin() + ptrdiff_t(c.processors));
            ASSERT_TRUE(runCallerOn(allowed));
            const bool published = publishLeavingNothingBehind(pak);
            EXPECT_EQ(callerProcessors(), allowed);
            ASSERT_TRUE(runCallerOn(all));
            ASSERT_TRUE(published);
            for (int32_t langID : {kGerman, kFrench, kEnglish})
                EXPECT_EQ(readBytes(out("Placed" + std::to_string(langID) + ".txt")), large.file(langID)) << langID;
            stdfs::remove_all(workspace.folder() / "out");
            stdfs::create_directory(workspace.folder() / "out");
        }
    });
}

// Files may grow only so far (the process's limit on a file's size): the French file outgrows it part-way,
// while its sections are being written by whichever thread. The German file before it is replaced; the
// French and English files stay as they were, no new file is left beside them, and the failure names the
// French file and the reason.
TEST_F(PublishTest, AFileThatCannotBeWrittenWholeStopsThePublishThere)
{
    run([&] {
        ASSERT_TRUE(locale::setSystemAnsiCodePage(locale::kUtf8CodePage));
        const LargeProject large([](int32_t langID, int v, int s) {
            const std::u16string word = u16(std::to_string(v) + "." + std::to_string(s));
            return langID == kFrench ? std::u16string(400, u'f') + word : word;
        });
        stdfs::create_directory(workspace.folder() / "out");
        std::ofstream(out("Big12.txt"), std::ios::binary) << "the old French dictionary";
        std::ofstream(out("Big9.txt"), std::ios::binary) << "the old English dictionary";
        com::Ref<Package> pak =
            makePackage(large.project, u"Pack", u16(out("Big[LangID].txt")), {kGerman, kFrench, kEnglish});
        const std::string german = large.file(kGerman);
        constexpr rlim_t kMostBytes = 512 * 1024;
        ASSERT_LT(german.size(), kMostBytes);
        ASSERT_GT(large.file(kFrench).size(), 2 * kMostBytes);

        bool published = true;
        {
            FileSizeLimit limit(kMostBytes);
            published = publishLeavingNothingBehind(pak);
        }

        EXPECT_FALSE(published);
        EXPECT_EQ(readBytes(out("Big7.txt")), german);
        EXPECT_EQ(readBytes(out("Big12.txt")), "the old French dictionary");
        EXPECT_EQ(readBytes(out("Big9.txt")), "the old English dictionary");
        EXPECT_EQ(workspace.files("out"), (std::set<std::string>{"Big12.txt", "Big7.txt", "Big9.txt"}));
        const std::string failure = utf8(pak->publishFailure());
        EXPECT_NE(failure.find(out("Big12.txt") + ": " + std::strerror(EFBIG)), std::string::npos) << failure;
    });
}

TEST_F(PublishTest, FailedGenerateLeavesTheFileAsItWas)
{
    std::string path;
    run([&] {
        com::Ref<Project> project = makeDemoProject();
        makePackage(project, u"Pack", u16(out("App[LangID].lng")), {kGerman});
        path = out("App7.lng");
        std::ofstream(path, std::ios::binary) << "the last good dictionary";
    });
    run([&] {
        // The string tables of the reloaded volumes are read on first use; with the table gone, they cannot be.
        com::Ref<Project> project = systemProjects()->get_Item(com::Variant(int32_t(1)));
        ASSERT_TRUE(project);
        com::Ref<Package> pak = project->get_Packages()->get_Item(com::Variant(int32_t(1)));
        workspace.exec("DROP TABLE Volume");
        EXPECT_FALSE(pak->Generate(u16(path), kGerman));
        EXPECT_FALSE(pak->Publish());
        EXPECT_EQ(readBytes(path), "the last good dictionary");
        EXPECT_EQ(workspace.files("out"), std::set<std::string>{"App7.lng"});
    });
}

TEST_F(PublishTest, GenerateWritesAnyLanguageAndNeedsAProject)
{
    run([&] {
        com::Ref<Project> project = makeDemoProject();
        com::Ref<Package> pak = makePackage(project, u"Pack", u16(out("App[LangID].lng")), {kGerman});
        // A language no volume has: every entry is written with an empty value.
        ASSERT_TRUE(pak->Generate(u16(out("Any.txt")), 1036));
        const std::string text = readBytes(out("Any.txt"));
        EXPECT_NE(text.find("// Language: 1036\r\n"), std::string::npos);
        EXPECT_NE(text.find("\r\nOpen=\r\nTwo lines=\r\nUntranslated=\r\nRatio=\r\n"), std::string::npos);

        auto loose = com::make<Package>();
        EXPECT_FALSE(loose->Generate(u16(out("Loose.txt")), kGerman));
        EXPECT_FALSE(stdfs::exists(out("Loose.txt")));
    });
}

} // namespace
