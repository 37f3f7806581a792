/*
 * Test helpers: a temporary folder made with mkdtemp and removed with its contents when destroyed;
 * per-test set-up that points the class registry at a file in that folder, resets the process
 * state and sets the languages and code page; the matching tear-down; a builder of dictionary file
 * text; and a reader of a BMP file's size fields. SetUp has to run before anything reads the
 * registry or the state, and TearDown resets the state before clearing the registry path.
 */
#include "TestSupport.h"

#include "platform/com/Error.h"
#include "platform/com/Registry.h"
#include "platform/locale/CodePage.h"
#include "platform/locale/LangID.h"

#include <filesystem>
#include <fstream>

#include <stdlib.h>

namespace VocaryX::test {

TempFolder::TempFolder()
{
    // mkdtemp fills in the trailing XXXXXX in place; on failure path_ stays empty, which SetUp
    // asserts against.
    std::string pattern = (std::filesystem::temp_directory_path() / "vocaryx-test-XXXXXX").string();
    if (char* made = ::mkdtemp(pattern.data()))
        path_ = made;
}

TempFolder::~TempFolder()
{
    // Errors from removal are ignored so the destructor never throws; an empty path means nothing
    // was made.
    std::error_code ignored;
    if (!path_.empty())
        std::filesystem::remove_all(path_, ignored);
}

void TempFolder::write(std::string_view name, std::string_view bytes) const
{
    // Binary mode keeps CR LF as given, and an existing file is replaced.
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

void ComponentTest::SetUp()
{
    // An empty class registry of the test's own: no spy server that this machine has registered is
    // reached unless a test asks for one.
    com::Registry::setPath(folder.file("classes.xml"));
    // Reset after the registry path is set, so the fresh state starts against this test's own
    // registry.
    ProcessState::instance().reset();
    locale::setUserDefaultLangID(0x0409);
    locale::setSystemDefaultLangID(0x0409);
    locale::setThreadLangID(0x0409);
    locale::setSystemAnsiCodePage(locale::kUtf8CodePage);
    ASSERT_FALSE(folder.path().empty());
}

void ComponentTest::TearDown()
{
    // Reset again before the registry path is cleared.
    ProcessState::instance().reset();
    com::Registry::setPath("");
    locale::resetLangIDs();
    locale::setSystemAnsiCodePage(0);
}

std::string dictionaryFile(const std::vector<std::pair<std::string, std::vector<std::string>>>& sections)
{
    // A header of 60 slashes, a project line, 60 slashes and a blank line; each section is then a
    // blank line, its name, a blank line and its lines, all ending CR LF; {"{FORM1}",
    // {"Open=Offen"}} adds "\r\n{FORM1}\r\n\r\nOpen=Offen\r\n".
    std::string text(60, '/');
    text += "\r\n// Generated From Project: Test\r\n";
    text += std::string(60, '/') + "\r\n\r\n";
    for (const auto& [name, lines] : sections) {
        text += "\r\n" + name + "\r\n\r\n";
        for (const std::string& line : lines)
            text += line + "\r\n";
    }
    return text;
}

std::u16string u16(std::string_view utf8) { return com::fromUtf8(utf8); }

BitmapShape bitmapShape(std::string_view bytes)
{
    // Fewer than 54 bytes or no BM at the start gives all zeros.
    if (bytes.size() < 54 || bytes.substr(0, 2) != "BM")
        return {};
    // Reads size bytes from at, least significant first: four at 18 for width, four at 22 for
    // height, two at 28 for bits per pixel.
    auto number = [&](size_t at, size_t size) {
        uint32_t v = 0;
        for (size_t i = 0; i < size; ++i)
            v |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
        return int(v);
    };
    return {number(18, 4), number(22, 4), number(28, 2)};
}

} // namespace VocaryX::test
