#pragma once

// File-system queries. Every path argument may use "/" or "\" (see Path.h).

#include <string>
#include <string_view>
#include <vector>

namespace fs {

// Folder of the running program's executable, without a trailing separator
// (so that appFolder() + "\\name" names a file beside the program). Symbolic
// links are resolved. "/" for a program in the root folder; "." when the
// executable cannot be found.
std::string appFolder();

bool exists(std::string_view path);
bool isFile(std::string_view path);       // a regular file, after following links
bool isDirectory(std::string_view path);  // a folder, after following links

// Names of the regular files (links followed) in `folder` whose names match
// `pattern` by wildcardMatch, in the order the file system gives them. An empty
// folder means the current one. A folder that cannot be read gives no names.
std::vector<std::string> enumerate(std::string_view folder, std::string_view pattern);

}  // namespace fs
