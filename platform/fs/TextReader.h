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
#include <vector>

namespace fs {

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

private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  // The next raw byte without taking it, or -1 at the end of the input (0x1A included).
  int peekRaw();
  bool fill();

  std::unique_ptr<std::FILE, FileCloser> file_;
  std::vector<char> buffer_;
  std::size_t position_ = 0;
  std::size_t size_ = 0;
  bool ended_ = false;  // 0x1A, end of file or a read error was met
};

}  // namespace fs
