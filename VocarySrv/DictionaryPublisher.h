// Publishing a project as dictionary files: the path of one language's file from a package's template, and
// the files themselves, with every volume of the project.
#pragma once

#include "VocarySrv/StepReport.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace VocarySrv {

class Project;

// The template with every "[LangID]" replaced by the decimal language id and then every "[HexLangID]" by
// hexID (the language's upper-case hexadecimal id of 2 or 4 digits), in the folder part as well as in the
// file name. Placeholders are matched in exactly this letter case, as the run-time reader matches them:
// a template without one, "[langid]" for instance, names no file per language and gives nothing.
std::optional<std::u16string> dictionaryPathOf(std::u16string_view fileTemplate, int32_t langID,
                                               std::u16string_view hexID);

// One dictionary file to write: where, and in which language.
struct DictionaryTarget {
    std::u16string path;
    int32_t langID = 0;
};

// Writes the dictionary files of the targets, in one walk over the project's strings: each file holds the
// project's banner, then every volume of the project in the order of its volumes, each string of its string
// table in table order with its text in the file's language (empty when it has none).
//
// Targets are taken in order and each file replaces what stood at its path only once complete. The first
// target whose file cannot be made or written stops the work: the files before it are written, it and
// those after it are not, and the result is the number written. Reading a string table may read it from
// the project database first; an error there reaches the caller with no file written. So does a string
// that no entry of the file can hold (see dictfile::DictionaryWriter): the error names the volume and the
// string, and no file is written. When why is given, a
// target that failed leaves there its file and the system's reason ("/a/Demo7.txt: Permission denied").
//
// The steps reported are the volumes, by name, as their string tables are read, then the files, by path,
// as each replaces what stood at its path. Stopped at a volume, nothing is written; stopped at a file, the
// files before it are written and it and those after it are untouched; why is left as it was.
size_t writeDictionaries(Project& project, const std::vector<DictionaryTarget>& targets, std::string* why = nullptr,
                         const StepReport& report = {});

} // namespace VocarySrv
