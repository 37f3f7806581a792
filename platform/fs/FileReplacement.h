#pragma once

// Writing a file without ever leaving half of one. Every path argument may use "/" or "\" (see Path.h).

#include <span>
#include <string>
#include <string_view>

namespace fs {

// A file written beside its target and renamed over it only once complete, so that a reader never sees
// half a file and a failure (a full disk, no permission, a missing folder) leaves whatever was at the
// target byte for byte: write into it, then commit. A replacement that is not committed (or whose writing
// failed) is removed when it goes. The new file keeps the permissions of the file it replaces; a file
// that is new gets `newFileMode` less the process's umask.
class FileReplacement {
public:
  explicit FileReplacement(std::string_view path, unsigned newFileMode = 0666);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // False when the new file could not be made.
  bool isOpen() const { return fd_ >= 0; }
  // Appends bytes; a failure is remembered and makes commit fail.
  void write(std::string_view bytes);
  // Appends the pieces in order, gathered into as few system calls as the system allows: a file written in
  // large steps costs the system less than one written piece by piece.
  void write(std::span<const std::string_view> pieces);
  // Closes the new file and renames it over the target; false (and the target untouched) on any failure.
  bool commit();
  // After a failure: the target's name and the system's reason, as in "/a/b.cfg: No space left on device".
  const std::string& error() const { return error_; }

private:
  void fail(int error);
  void discard();

  std::string target_;
  std::string temporary_;
  std::string error_;
  int fd_ = -1;
};

// Makes `bytes` the content of the file at `path` through a FileReplacement. On failure the file at `path`
// is left as it was, the result is false and *why (when given) says which file and why.
bool replaceFile(std::string_view path, std::string_view bytes, std::string* why = nullptr,
         unsigned newFileMode = 0666);

}  // namespace fs
