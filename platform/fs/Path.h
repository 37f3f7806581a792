#pragma once

// Path rules shared by every component. Paths are narrow byte strings. Paths
// built by the system (templates, studio-relative paths) may use "\" as well as
// "/": the last of either separates the folder from the name, and every call
// that reaches the file system turns "\" into "/" first.

#include <cstddef>
#include <string>
#include <string_view>

namespace fs {

struct PathParts {
  std::string folder;  // up to and including the last separator; empty when there is none
  std::string name;    // everything after it
};

// Position of the last "/" or "\", or std::string_view::npos.
std::size_t lastSeparator(std::string_view path);

bool isSeparator(char c);

// Splits at the last separator so that folder + name == path.
PathParts splitPath(std::string_view path);

// The path with every "\" turned into "/": the form the file system accepts.
std::string nativePath(std::string_view path);

// nativePath, then runs of "/" collapsed and "." segments dropped. ".." stays:
// resolving it without the file system would be wrong across symbolic links.
std::string normalise(std::string_view path);

// folder and name joined by exactly one separator ("/" when one is added).
std::string join(std::string_view folder, std::string_view name);

}  // namespace fs
