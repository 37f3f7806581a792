#include "platform/fs/TextReader.h"

#include "platform/fs/Path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fs {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr int kEndOfText = 0x1A;


}  // namespace

std::size_t readToEnd(int fd, const struct stat& info, std::string& buffer) {
  // The size is a first guess only: the file may grow or shrink while it is read. A read that asks for more
  // than a regular file's size and gets just that has met its end.
  const bool sized = S_ISREG(info.st_mode) && info.st_size > 0;
  const std::size_t expected = sized ? static_cast<std::size_t>(info.st_size) : 0;
  const std::size_t room = sized ? expected + 1 : kBufferSize;
  if (buffer.size() < room)
    buffer.resize(room);
  std::size_t size = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data() + size, buffer.size() - size);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;  // the end, or an error: what was read stands
    size += static_cast<std::size_t>(n);
    if (sized && size == expected)
      break;
    if (size == buffer.size())
      buffer.resize(buffer.size() * 2);
  }
  return size;
}

void readText(int fd, const struct stat& info, std::string& text) {
  text.clear();
  text.resize(readToEnd(fd, info, text));
  if (const std::size_t end = text.find(static_cast<char>(kEndOfText)); end != std::string::npos)
    text.resize(end);
}

bool readText(int fd, std::string& text) {
  text.clear();
  struct stat info;
  if (fd < 0 || ::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode))
    return false;
  readText(fd, info, text);
  return true;
}

bool readText(std::string_view path, std::string& text) {
  text.clear();
  if (path.empty())
    return false;
  const int fd = ::open(nativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  const bool read = readText(fd, text);
  ::close(fd);
  return read;
}

bool TextLines::next(std::string_view& line) {
  if (rest_.empty()) {
    line = {};
    return false;
  }
  const std::size_t lf = rest_.find('\n');
  if (lf == std::string_view::npos) {
    line = rest_;  // the last line, its CR (if any) kept
    rest_ = {};
    return true;
  }
  line = rest_.substr(0, lf);
  rest_.remove_prefix(lf + 1);
  if (!line.empty() && line.back() == '\r')
    line.remove_suffix(1);
  return true;
}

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
  buffer_.reset(new char[kBufferSize]);
}

bool TextReader::fill() {
  if (ended_ || !file_)
    return false;
  size_ = std::fread(buffer_.get(), 1, kBufferSize, file_.get());
  position_ = 0;
  // Nothing after 0x1A is ever read.
  if (const void* end = std::memchr(buffer_.get(), kEndOfText, size_)) {
    size_ = static_cast<std::size_t>(static_cast<const char*>(end) - buffer_.get());
    ended_ = true;
  }
  if (size_ == 0) {
    ended_ = true;
    return false;
  }
  return true;
}

// A line is cut at LF; a CR right before that LF is the CR of a CR LF pair and goes with it. Every other CR
// is an ordinary byte (CR CR LF leaves one CR, a CR at the very end stays).
bool TextReader::readLine(std::string_view& line) {
  bool carrying = false;
  carried_.clear();
  for (;;) {
    if (position_ == size_ && !fill()) {
      line = carrying ? std::string_view(carried_) : std::string_view();
      return carrying;
    }
    const char* begin = buffer_.get() + position_;
    const char* end = buffer_.get() + size_;
    const char* lf = static_cast<const char*>(std::memchr(begin, '\n', static_cast<std::size_t>(end - begin)));
    if (!lf) {
      carried_.append(begin, end);
      carrying = true;
      position_ = size_;
      continue;
    }
    position_ = static_cast<std::size_t>(lf - buffer_.get()) + 1;
    if (carrying) {
      carried_.append(begin, lf);
      line = carried_;
    } else {
      line = std::string_view(begin, static_cast<std::size_t>(lf - begin));
    }
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    return true;
  }
}

bool TextReader::readLine(std::string& line) {
  std::string_view view;
  const bool read = readLine(view);
  line.assign(view);
  return read;
}

}  // namespace fs
