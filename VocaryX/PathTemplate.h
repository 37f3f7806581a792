// The path template of a dictionary: a path whose file-name part holds one placeholder, "[LangID]" for the
// decimal language id or "[HexLangID]" for the upper-case hexadecimal one (2 digits up to 0xFF, else 4).
// Language 0, the default dictionary, is the template with the placeholder removed. Paths are narrow text
// in the system ANSI code page and may separate folders with "/" or "\".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace VocaryX {

struct DictionaryFileEntry {
    uint16_t langID = 0;
    std::string path;  // built from the template, not the name as found

    friend bool operator==(const DictionaryFileEntry&, const DictionaryFileEntry&) = default;
};

class PathTemplate {
public:
    explicit PathTemplate(std::string text) : text_(std::move(text)) {}

    // The path of one language's file: the first "[LangID]" and then the first "[HexLangID]" replaced by
    // the id's form, or removed for language 0. An empty template gives an empty path.
    std::string BuildLanguageFilePath(uint16_t langID) const;

    // The files of the template's folder that match it, in the order the file system gives them, each with
    // the language id its name carries. A template without a folder finds nothing.
    std::vector<DictionaryFileEntry> scan() const;

    // Reads an id text as an integer whose base follows from its start ("0x" hexadecimal, a leading "0"
    // octal, else decimal), after leading blanks and a sign, up to the first character that does not fit,
    // as a 32-bit value that saturates; no digits give 0. The low 16 bits are the language id.
    static uint16_t parseLangIDText(std::string_view text);

private:
    std::string text_;
};

} // namespace VocaryX
