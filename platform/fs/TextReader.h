#pragma once

// Reads a file line by line the way a Windows program reads a file opened in
// text mode: a CR LF pair reads as LF (a CR on its own stays), and the byte 0x1A
// ends the input. A line is the text up to the next LF, without it; a last line
// without LF is still a line, and an empty file has no lines. Bytes are passed
// through unchanged otherwise.

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include <sys/stat.h>

namespace fs {

// The whole text of a file as text mode reads it: the bytes before the first 0x1A. False when `path`
// cannot be opened or is a folder.
bool readText(std::string_view path, std::string& text);
// The same from a file open for reading, from where its offset stands; false when it is a folder.
bool readText(int fd, std::string& text);
// The same from a file open at its start whose status (not a folder) is known already.
void readText(int fd, const struct stat& info, std::string& text);

// Reads a file open at its start to its end into the front of `buffer`, and gives the number of bytes read.
// The buffer grows when they do not fit; what lies past them is left as it was. `info` is the file's status:
// a regular file is read until its size is reached, so that finding its end takes no read of its own; any
// other file (those of /proc say 0 and read short before their end), and one that grew since, is read until
// a read gives nothing.
std::size_t readToEnd(int fd, const struct stat& info, std::string& buffer);

// The lines of a text in memory, by the same rules as TextReader: cut at LF, a CR right before the LF
// dropped with it, a last line without LF still a line.
class TextLines {
public:
  explicit TextLines(std::string_view text) : rest_(text) {}

  // The next line, a view into the text; false at the end.
  bool next(std::string_view& line);

private:
  std::string_view rest_;
};

class TextReader {
public:
  // Opens `path` ("/" or "\" separators). Check isOpen().
  explicit TextReader(std::string_view path);

  TextReader(TextReader&&) noexcept = default;
  TextReader& operator=(TextReader&&) noexcept = default;

  bool isOpen() const { return file_ != nullptr; }

  // Stores the next line in `line` (without its LF). False at the end of the
  // input, with `line` emptied.
  bool readLine(std::string& line);
  // The same without a copy: the view lasts until the next call.
  bool readLine(std::string_view& line);

private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  // Reads the next block; false at the end of the input.
  bool fill();

  std::unique_ptr<std::FILE, FileCloser> file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t position_ = 0;
  std::size_t size_ = 0;
  bool ended_ = false;  // 0x1A, end of file or a read error was met
  std::string carried_;  // a line that spans blocks
};

}  // namespace fs
