#pragma once

#include <string_view>

namespace fs {

// File-name wildcard matching as Windows does it for directory searches,
// ignoring the letter case of A to Z:
// - "*" matches any run of characters; "*" right before "." stops short of the
//   name's last "." (so "Demo*.txt" does not match "Demo1.txt.bak");
// - "?" matches one character, or nothing at a "." or at the end of the name
//   ("a?.txt" matches "a.txt"); it never matches a ".";
// - "." before "*" or "?", or at the end of the pattern, matches a "." or the end
//   of the name ("*.*" matches every name, "*." names without a dot, "x.*" also "x");
// - every other character matches itself.
bool wildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace fs
