/*
 * Checks PathTemplate three ways: building a language's file path from a template with a [LangID]
 * or [HexLangID] placeholder, reading an ID text, and scanning a real folder for the files a
 * template matches. The first two run as plain tables. The scan cases form a parameterized suite.
 * Its fixture moves the current directory into a temporary folder and writes each case's files
 * there. It then compares the found entries with the expected ones after sorting both lists by
 * path.
 */
#include "VocaryX/PathTemplate.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <unistd.h>

namespace VocaryX {
// Lets gtest print an entry as (ID, path) when EXPECT_EQ on entry vectors fails;
// argument-dependent lookup finds it in the entry's namespace.
void PrintTo(const DictionaryFileEntry& e, std::ostream* out) { *out << "(" << e.langID << ", " << e.path << ")"; }
} // namespace VocaryX

namespace VocaryX::test {
namespace {

struct BuildCase {
    const char* templ;
    uint16_t langID;
    const char* path;
};

// Decimal IDs are written as they are. Hexadecimal IDs are zero-padded: 9 gives 09, and 1033 is
// 0x409, which gives 0409. ID 0 drops the placeholder, so Demo[LangID].txt becomes Demo.txt. Only
// the first placeholder is filled.
const BuildCase kBuildCases[] = {
    {"C:\\App\\Demo[LangID].txt", 1033, "C:\\App\\Demo1033.txt"},
    {"C:\\App\\Demo[LangID].txt", 7, "C:\\App\\Demo7.txt"},
    {"C:\\App\\Demo[LangID].txt", 0, "C:\\App\\Demo.txt"},
    {"/app/VC[HexLangID].lng", 1033, "/app/VC0409.lng"},
    {"/app/VC[HexLangID].lng", 9, "/app/VC09.lng"},
    {"/app/VC[HexLangID].lng", 0x100, "/app/VC0100.lng"},
    {"/app/VC[HexLangID].lng", 0, "/app/VC.lng"},
    {"/app/[LangID]/D[LangID].txt", 7, "/app/7/D[LangID].txt"},  // the first only
    {"/app/Demo.txt", 7, "/app/Demo.txt"},
    {"", 7, ""},
};

TEST(PathTemplate, BuildsTheFilePathOfALanguage)
{
    for (const BuildCase& c : kBuildCases)
        EXPECT_EQ(PathTemplate(c.templ).BuildLanguageFilePath(c.langID), c.path) << c.templ << " " << c.langID;
}

struct IdTextCase {
    const char* text;
    uint16_t langID;
};

// The expected values read the text as a C long with automatic base. 01033 is octal: 1*512 + 3*8 +
// 3 = 539. In 019 the parse stops at the 9, giving 1. The low 16 bits are kept, so 65543 gives 7
// and -1 gives 0xFFFF. The eleven-digit texts match a 32-bit long that saturates first: 0x7FFFFFFF
// keeps 0xFFFF, and 0x80000000 keeps 0.
const IdTextCase kIdTextCases[] = {
    {"1033", 1033},   {"01033", 539},  {"019", 1},          {" \t+7", 7},        {"-1", 0xFFFF},
    {"0x0409", 1033}, {"0X1f", 31},    {"0x", 0},           {"0xZ", 0},          {"12ab", 12},
    {"", 0},          {"BACKUP", 0},   {"99999999999", 0xFFFF}, {"-99999999999", 0}, {"65543", 7},
};

TEST(PathTemplate, ReadsIdTextsLikeALongInteger)
{
    for (const IdTextCase& c : kIdTextCases)
        EXPECT_EQ(PathTemplate::parseLangIDText(c.text), c.langID) << "[" << c.text << "]";
}

struct ScanCase {
    const char* name;
    const char* templ;  // "$" stands for the test's folder; a template without it is relative to that folder
    std::vector<const char*> files;
    std::vector<std::pair<uint16_t, const char*>> entries;  // in any order; "$" as above
};

void PrintTo(const ScanCase& c, std::ostream* out) { *out << c.name; }

// Found entries carry the path rebuilt from the ID, not the name on disk. DemoBackup.txt gives (0,
// Demo.txt), and Demo01033.txt gives (539, Demo539.txt). A template with no folder part finds
// nothing, even though the current directory holds a matching file.
const ScanCase kScanCases[] = {
    {"Decimal",
     "$/Demo[LangID].txt",
     {"Demo1033.txt", "Demo7.txt", "Demo.txt", "Other7.txt", "Demo7.txt.bak"},
     {{1033, "$/Demo1033.txt"}, {7, "$/Demo7.txt"}, {0, "$/Demo.txt"}}},
    {"Hexadecimal", "$/VC[HexLangID].lng", {"VC0409.lng", "VC09.lng"}, {{1033, "$/VC0409.lng"}, {9, "$/VC09.lng"}}},
    {"NonNumericNameIsTheDefault", "$/Demo[LangID].txt", {"DemoBackup.txt"}, {{0, "$/Demo.txt"}}},
    {"LeadingZeroIsOctal", "$/Demo[LangID].txt", {"Demo01033.txt"}, {{539, "$/Demo539.txt"}}},
    {"NameMatchesWithoutRegardToCase", "$/Demo[LangID].txt", {"dEMO7.TXT"}, {{7, "$/Demo7.txt"}}},
    {"BackslashSeparator", "$\\Demo[LangID].txt", {"Demo7.txt"}, {{7, "$\\Demo7.txt"}}},
    {"MixedSeparators", "$/sub\\Demo[LangID].txt", {"sub/Demo7.txt"}, {{7, "$/sub\\Demo7.txt"}}},
    {"NoPlaceholder", "$/Demo.txt", {"Demo.txt", "Demo7.txt"}, {{0, "$/Demo.txt"}}},
    {"NoPlaceholderWithDigitsInThePath", "2019/1033.txt", {"2019/1033.txt"}, {{0, "2019/1033.txt"}}},
    {"NameShorterThanPrefixAndSuffix", "$/Demo[LangID].*", {"Demo"}, {{0, "$/Demo.*"}}},
    {"NoFolderFindsNothing", "Demo[LangID].txt", {"Demo7.txt"}, {}},
    {"MissingFolderFindsNothing", "$/none/Demo[LangID].txt", {}, {}},
};

class Scan : public ::testing::TestWithParam<ScanCase> {
protected:
    void SetUp() override
    {
        previous_ = std::filesystem::current_path();
        // Relative templates resolve against the current directory, so it is moved into the
        // temporary folder here and restored in TearDown.
        std::filesystem::current_path(folder_.path());
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

    std::string expand(const char* text) const
    {
        std::string out = text;
        if (size_t at = out.find('$'); at != std::string::npos)
            out.replace(at, 1, folder_.path());
        return out;
    }

    TempFolder folder_;
    std::filesystem::path previous_;
};

TEST_P(Scan, FindsTheFilesOfATemplate)
{
    const ScanCase& c = GetParam();
    for (const char* file : c.files) {
        // Names such as sub/Demo7.txt need their parent folder to exist before the write.
        std::filesystem::create_directories(std::filesystem::path(folder_.file(file)).parent_path());
        folder_.write(file, "{S}\r\nK=V\r\n");
    }
    std::vector<DictionaryFileEntry> expected;
    for (const auto& [id, path] : c.entries)
        expected.push_back({id, expand(path)});

    std::vector<DictionaryFileEntry> found = PathTemplate(expand(c.templ)).scan();
    auto byPath = [](const DictionaryFileEntry& a, const DictionaryFileEntry& b) { return a.path < b.path; };
    std::sort(found.begin(), found.end(), byPath);
    std::sort(expected.begin(), expected.end(), byPath);
    EXPECT_EQ(found, expected);
}

INSTANTIATE_TEST_SUITE_P(DictionaryFiles, Scan, ::testing::ValuesIn(kScanCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace VocaryX::test
