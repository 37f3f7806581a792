#include "platform/fs/FileReplacement.h"

#include "platform/fs/Path.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <limits.h>
#include <sys/uio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs {

namespace {

bool writeAll(int fd, std::string_view bytes, int& error) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR)
        continue;
      error = errno;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Writes the pieces with as few writev calls as the system's limit on pieces per call allows, going on
// after a short write from where it stopped.
bool writeAll(int fd, std::span<const std::string_view> pieces, int& error) {
  std::vector<iovec> vectors;
  vectors.reserve(std::min<std::size_t>(pieces.size(), IOV_MAX));
  while (!pieces.empty()) {
    vectors.clear();
    for (std::string_view piece : pieces.first(std::min<std::size_t>(pieces.size(), IOV_MAX)))
      vectors.push_back({const_cast<char*>(piece.data()), piece.size()});
    ssize_t written = ::writev(fd, vectors.data(), static_cast<int>(vectors.size()));
    if (written < 0) {
      if (errno == EINTR)
        continue;
      error = errno;
      return false;
    }
    // Drop what went out; a piece cut by a short write goes on alone.
    while (!pieces.empty() && static_cast<std::size_t>(written) >= pieces.front().size()) {
      written -= static_cast<ssize_t>(pieces.front().size());
      pieces = pieces.subspan(1);
    }
    if (written > 0) {
      if (!writeAll(fd, pieces.front().substr(static_cast<std::size_t>(written)), error))
        return false;
      pieces = pieces.subspan(1);
    }
  }
  return true;
}

// A name for the new file beside the target that no reader's pattern takes for the target's kind: it
// starts with "." and ends in a suffix of its own to this process, this write and chance, never in the
// target's own extension. Two writers, in one process or in two, never share one.
std::string temporaryName(const PathParts& target) {
  static std::atomic<unsigned> counter{0};
  unsigned chance = 0;
  if (::getrandom(&chance, sizeof chance, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof chance))
    chance = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&chance));
  char suffix[48];
  std::snprintf(suffix, sizeof suffix, ".tmp%ld.%u.%08x", static_cast<long>(::getpid()), counter.fetch_add(1),
                chance);
  return target.folder + "." + target.name + suffix;
}

// Opens a new file of that name with the permissions that a plain create of that mode would give.
int createNew(const std::string& path, unsigned mode) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

FileReplacement::FileReplacement(std::string_view path, unsigned newFileMode) : target_(nativePath(path)) {
  const PathParts parts = splitPath(target_);
  if (parts.name.empty()) {
    fail(EISDIR);
    return;
  }
  for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
    temporary_ = temporaryName(parts);
    fd_ = createNew(temporary_, newFileMode);
    if (fd_ < 0 && errno != EEXIST)
      break;
  }
  if (fd_ < 0) {
    temporary_.clear();
    fail(errno);
    return;
  }
  // The replacement keeps who may read the file it replaces (a private file stays private).
  struct stat old;
  if (::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode))
    ::fchmod(fd_, old.st_mode & 07777);
}

FileReplacement::~FileReplacement() { discard(); }

void FileReplacement::fail(int error) {
  if (error_.empty())
    error_ = target_ + ": " + std::strerror(error);
}

void FileReplacement::discard() {
  if (fd_ >= 0)
    ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty())
    ::unlink(temporary_.c_str());
  temporary_.clear();
}

void FileReplacement::write(std::string_view bytes) {
  int error = 0;
  if (fd_ < 0 || !error_.empty())
    return;
  if (!writeAll(fd_, bytes, error))
    fail(error);
}

void FileReplacement::write(std::span<const std::string_view> pieces) {
  int error = 0;
  if (fd_ < 0 || !error_.empty())
    return;
  if (!writeAll(fd_, pieces, error))
    fail(error);
}

bool FileReplacement::commit() {
  if (fd_ < 0 || !error_.empty()) {
    discard();
    return false;
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    fail(errno);
  } else if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    fail(errno);
  } else {
    temporary_.clear();
    return true;
  }
  discard();
  return false;
}

bool replaceFile(std::string_view path, std::string_view bytes, std::string* why, unsigned newFileMode) {
  FileReplacement file(path, newFileMode);
  file.write(bytes);
  if (file.commit())
    return true;
  if (why)
    *why = file.error();
  return false;
}

}  // namespace fs
