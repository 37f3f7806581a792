/*
 * Answers file-system questions for paths that may use either separator. Each query turns the path
 * into its native form and asks stat, so links are followed and an empty path counts as absent.
 * appFolder finds the executable through the /proc/self/exe link. enumerate filters a folder's
 * entries first by wildcardMatch, then by a status check made relative to the opened folder.
 */
#include "platform/fs/Files.h"

#include "platform/fs/Path.h"
#include "platform/fs/Wildcard.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace fs {

namespace {

bool statPath(std::string_view path, struct stat& info) {
  if (path.empty())
    return false;
  return ::stat(nativePath(path).c_str(), &info) == 0;
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

std::string appFolder() {
  std::string buffer(256, '\0');
  for (;;) {
    ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0)
      return ".";
    // A length equal to the buffer size may mean the target was cut short, so only a shorter
    // result is taken as whole.
    if (static_cast<std::size_t>(length) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(length));
      break;
    }
    // readlink truncates silently: grow until the whole target fits.
    buffer.resize(buffer.size() * 2);
  }
  std::size_t at = buffer.rfind('/');
  if (at == std::string::npos)
    return ".";
  // For "/run" the last "/" is at 0, where an empty folder would be wrong, so the root is given.
  if (at == 0)
    return "/";
  return buffer.substr(0, at);
}

bool exists(std::string_view path) {
  struct stat info;
  return statPath(path, info);
}

bool isFile(std::string_view path) {
  struct stat info;
  return statPath(path, info) && S_ISREG(info.st_mode);
}

bool isDirectory(std::string_view path) {
  struct stat info;
  return statPath(path, info) && S_ISDIR(info.st_mode);
}

std::vector<std::string> enumerate(std::string_view folder, std::string_view pattern) {
  std::vector<std::string> names;
  std::string native = folder.empty() ? std::string(".") : nativePath(folder);
  std::unique_ptr<DIR, DirCloser> dir(::opendir(native.c_str()));
  if (!dir)
    return names;

  int dirFd = ::dirfd(dir.get());
  while (const dirent* entry = ::readdir(dir.get())) {
    std::string_view name(entry->d_name);
    if (!wildcardMatch(pattern, name))
      continue;
    struct stat info;
    // Flag 0 follows links, so a link to a regular file counts, while a dangling one fails and is
    // skipped.
    if (::fstatat(dirFd, entry->d_name, &info, 0) != 0 || !S_ISREG(info.st_mode))
      continue;
    names.emplace_back(name);
  }
  return names;
}

}  // namespace fs
