/*
 * Holds the shared path rules as string work only, with no file-system calls. Splitting keeps
 * either separator as folder text, nativePath turns each "\" into "/", and normalise builds on
 * nativePath.
 */
#include "platform/fs/Path.h"

#include <vector>

namespace fs {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

std::size_t lastSeparator(std::string_view path) { return path.find_last_of("/\\"); }

PathParts splitPath(std::string_view path) {
  std::size_t at = lastSeparator(path);
  if (at == std::string_view::npos)
    return {std::string(), std::string(path)};
  // at + 1 keeps the separator in the folder, so "a\b/c" splits into "a\b/" and "c".
  return {std::string(path.substr(0, at + 1)), std::string(path.substr(at + 1))};
}

std::string nativePath(std::string_view path) {
  std::string result(path);
  for (char& c : result) {
    if (c == '\\')
      c = '/';
  }
  return result;
}

std::string normalise(std::string_view path) {
  std::string native = nativePath(path);
  bool absolute = !native.empty() && native.front() == '/';

  std::vector<std::string_view> segments;
  std::string_view rest(native);
  while (!rest.empty()) {
    std::size_t end = rest.find('/');
    std::string_view segment = rest.substr(0, end);
    if (!segment.empty() && segment != ".")
      segments.push_back(segment);
    if (end == std::string_view::npos)
      break;
    rest.remove_prefix(end + 1);
  }

  if (segments.empty())
    return absolute ? std::string("/") : native.empty() ? std::string() : std::string(".");

  std::string result;
  if (absolute)
    result += '/';
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (i > 0)
      result += '/';
    result += segments[i];
  }
  // A trailing separator says "folder" to the reader; keep it.
  if (native.back() == '/')
    result += '/';
  return result;
}

std::string join(std::string_view folder, std::string_view name) {
  if (folder.empty())
    return std::string(name);
  if (name.empty())
    return std::string(folder);
  bool folderEnds = isSeparator(folder.back());
  bool nameStarts = isSeparator(name.front());
  std::string result(folder);
  // Both sides bring a separator, so one is dropped: "C:\App\" and "\x" give "C:\App\x". The kinds
  // of separator are not unified.
  if (folderEnds && nameStarts)
    result.append(name.substr(1));
  else if (!folderEnds && !nameStarts)
    result.append("/").append(name);
  else
    result.append(name);
  return result;
}

}  // namespace fs
