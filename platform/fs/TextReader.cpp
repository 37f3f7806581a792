#include "platform/fs/TextReader.h"

#include "platform/fs/Path.h"

#include <sys/stat.h>

#include <cstring>

namespace fs {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr int kEndOfText = 0x1A;

// The first c in [begin, end), or end; memchr is much faster than a byte loop on long lines.
const char* firstOf(const char* begin, const char* end, char c) {
  const void* hit = std::memchr(begin, c, static_cast<std::size_t>(end - begin));
  return hit ? static_cast<const char*>(hit) : end;
}

}  // namespace

TextReader::TextReader(std::string_view path) {
  if (path.empty())
    return;
  file_.reset(std::fopen(nativePath(path).c_str(), "rb"));
  if (!file_)
    return;
  // A folder opens on Linux but has no text: treat it as a file that cannot be opened.
  struct stat info;
  if (::fstat(::fileno(file_.get()), &info) != 0 || S_ISDIR(info.st_mode)) {
    file_.reset();
    return;
  }
  buffer_.resize(kBufferSize);
}

bool TextReader::fill() {
  if (ended_ || !file_)
    return false;
  size_ = std::fread(buffer_.data(), 1, buffer_.size(), file_.get());
  position_ = 0;
  if (size_ == 0) {
    ended_ = true;
    return false;
  }
  return true;
}

int TextReader::peekRaw() {
  if (position_ == size_ && !fill())
    return -1;
  int c = static_cast<unsigned char>(buffer_[position_]);
  if (c == kEndOfText) {
    ended_ = true;
    size_ = position_;  // nothing after 0x1A is ever read
    return -1;
  }
  return c;
}

bool TextReader::readLine(std::string& line) {
  line.clear();
  bool haveLine = false;
  for (;;) {
    if (position_ == size_ && !fill())
      return haveLine;
    // Copy the run of ordinary bytes in one go; stop at the bytes text mode treats specially.
    const char* begin = buffer_.data() + position_;
    const char* end = buffer_.data() + size_;
    const char* p = firstOf(begin, end, '\n');
    p = firstOf(begin, p, '\r');
    p = firstOf(begin, p, static_cast<char>(kEndOfText));
    line.append(begin, p);
    haveLine = haveLine || p != begin;
    position_ = static_cast<std::size_t>(p - buffer_.data());
    if (p == end)
      continue;

    if (*p == '\n') {
      ++position_;
      return true;
    }
    if (*p == '\r') {
      ++position_;
      if (peekRaw() == '\n') {
        ++position_;
        return true;
      }
      line.push_back('\r');  // a CR without LF is an ordinary byte in text mode
      haveLine = true;
      continue;
    }
    // 0x1A: the input ends here.
    peekRaw();
    return haveLine;
  }
}

}  // namespace fs
