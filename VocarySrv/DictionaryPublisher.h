// Publishing a project as dictionary files: the path of one language's file from a package's template, and
// the file of one language with every volume of the project.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace VocarySrv {

class Project;

// The template with every "[LangID]" replaced by the decimal language id and then every "[HexLangID]" by
// hexID (the language's upper-case hexadecimal id of 2 or 4 digits), in the folder part as well as in the
// file name. Placeholders are matched in exactly this letter case, as the run-time reader matches them:
// a template without one, "[langid]" for instance, names no file per language and gives nothing.
std::optional<std::u16string> dictionaryPathOf(std::u16string_view fileTemplate, int32_t langID,
                                               std::u16string_view hexID);

// Writes the dictionary file of language langID at fileName: the project's banner, then every volume of
// the project in the order of its volumes, each string of its string table in table order with its text
// in that language (empty when it has none). Reading a string table may read it from the project database
// first; an error there reaches the caller. The file is replaced only once complete: false, with the file
// at fileName as it was, when it could not be written.
bool writeDictionary(Project& project, std::u16string_view fileName, int32_t langID);

} // namespace VocarySrv
