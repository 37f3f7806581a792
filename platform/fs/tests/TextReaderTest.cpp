#include "platform/fs/TextReader.h"

#include "platform/fs/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace std::string_literals;

namespace {

// Reads the file as copies and as views; both give the same lines.
std::vector<std::string> readAll(const std::string& path) {
  fs::TextReader reader(path);
  EXPECT_TRUE(reader.isOpen());
  std::vector<std::string> lines;
  std::string line;
  while (reader.readLine(line))
    lines.push_back(line);
  EXPECT_TRUE(line.empty());
  EXPECT_FALSE(reader.readLine(line));  // the end stays the end

  fs::TextReader viewer(path);
  std::vector<std::string> viewed;
  std::string_view view;
  while (viewer.readLine(view))
    viewed.emplace_back(view);
  EXPECT_TRUE(view.empty());
  EXPECT_FALSE(viewer.readLine(view));
  EXPECT_EQ(viewed, lines);

  std::string text;
  EXPECT_TRUE(fs::readText(path, text));
  fs::TextLines split(text);
  std::vector<std::string> fromMemory;
  while (split.next(view))
    fromMemory.emplace_back(view);
  EXPECT_FALSE(split.next(view));
  EXPECT_EQ(fromMemory, lines);
  return lines;
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

struct TextCase {
  const char* label;
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(TextReaderTest, ReadsLinesInTextMode) {
  const TextCase cases[] = {
      {"empty file", "", {}},
      {"CR LF ends lines", "a\r\nb\r\n", {"a", "b"}},
      {"lone LF ends lines", "a\nb\n", {"a", "b"}},
      {"last line without newline", "a\r\nlast", {"a", "last"}},
      {"empty lines stay", "\r\n\n\r\nx\r\n", {"", "", "", "x"}},
      {"lone CR is kept", "a\rb\r\n", {"a\rb"}},
      {"CR CR LF keeps the first CR", "a\r\r\nb", {"a\r", "b"}},
      {"CR at the end of the file is kept", "a\r", {"a\r"}},
      {"0x1A ends the input", "a\r\nb\x1A" "c\r\nd\r\n", {"a", "b"}},
      {"0x1A right after a newline", "a\r\n\x1A" "b\r\n", {"a"}},
      {"0x1A between CR and LF", "a\r\x1A\nb", {"a\r"}},
      {"0x1A first", "\x1A" "a\r\n", {}},
      {"blanks and other bytes pass through", "  K = v \t\r\n\xE4\x00z\r\n"s, {"  K = v \t", std::string("\xE4\x00z", 3)}},
  };
  TempFolder folder;
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::string path = folder.file("text.txt");
    writeBytes(path, c.bytes);
    EXPECT_EQ(readAll(path), c.lines);
  }
}

TEST(TextReaderTest, LinesLongerThanTheBufferAndCrLfAcrossItsEdge) {
  TempFolder folder;
  std::string path = folder.file("long.txt");
  // The CR of the second line falls on the last byte of the first 64 KiB block.
  std::string first(70000, 'x');
  std::string second(65536 - 1 - first.size() % 65536, 'y');
  std::string bytes = first + "\n" + second + "\r\n" + "tail";
  ASSERT_EQ((first.size() + 1 + second.size()) % 65536, 0u);
  writeBytes(path, bytes);
  std::vector<std::string> lines = readAll(path);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], first);
  EXPECT_EQ(lines[1], second);
  EXPECT_EQ(lines[2], "tail");
}

// A regular file is read until its size is reached; anything else until a read gives nothing. Files whose
// status does not tell what they hold are still read whole: a file that grew or shrank after its status was
// taken, a file of /proc (size 0, read a page at a time) and a pipe that gets its bytes in parts.
TEST(TextReaderTest, ReadsToTheEndWhateverTheStatusSays) {
  TempFolder folder;
  const std::string path = folder.file("f.txt");
  auto bytesOf = [](std::size_t size) {
    std::string bytes(size, 'x');
    for (std::size_t i = 0; i < size; ++i)
      bytes[i] = static_cast<char>('a' + i % 23);
    return bytes;
  };
  auto readOpen = [](const std::string& path, const struct stat& info, std::string& buffer) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    EXPECT_GE(fd, 0);
    const std::size_t size = fs::readToEnd(fd, info, buffer);
    ::close(fd);
    return size;
  };
  struct SizeCase {
    std::size_t atStatus, whenRead;  // the file's size when its status is taken, and when it is read
  };
  const SizeCase cases[] = {{0, 0}, {1, 1}, {65535, 65535}, {65536, 65536}, {65537, 65537}, {200000, 200000},
                            {0, 10},    {10, 11}, {10, 20},   {65536, 65537}, {100, 200000},
                            {11, 10},   {20, 10}, {200000, 100}, {10, 0}};
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.atStatus) + " -> " + std::to_string(c.whenRead));
    writeBytes(path, bytesOf(c.atStatus));
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    const std::string bytes = bytesOf(c.whenRead);
    writeBytes(path, bytes);
    // A buffer with room to spare keeps what lies past the bytes read.
    for (const std::size_t room : {std::size_t(0), c.whenRead + 5}) {
      std::string buffer(room, '#');
      const std::size_t size = readOpen(path, info, buffer);
      ASSERT_EQ(size, c.whenRead);
      ASSERT_GE(buffer.size(), size);
      EXPECT_TRUE(buffer.compare(0, size, bytes) == 0);
      if (room > size) {
        EXPECT_EQ(buffer.substr(size, room - size), std::string(room - size, '#'));
      }
    }
  }

  // Many mappings make the list of this process's mappings longer than a page.
  std::vector<void*> mappings;
  const long page = ::sysconf(_SC_PAGESIZE);
  for (int i = 0; i < 200; ++i)
    mappings.push_back(::mmap(nullptr, std::size_t(page), i % 2 ? PROT_READ : PROT_NONE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  std::string maps;
  ASSERT_TRUE(fs::readText("/proc/self/maps", maps));
  for (void* mapping : mappings)
    ::munmap(mapping, std::size_t(page));
  EXPECT_GT(maps.size(), std::size_t(2 * page));
  ASSERT_FALSE(maps.empty());
  EXPECT_EQ(maps.back(), '\n');  // the last line is whole
  std::size_t lines = 0;
  for (char c : maps)
    lines += c == '\n';
  EXPECT_GE(lines, 100u);

  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::string piped = bytesOf(3000);
  std::thread writer([&] {
    for (std::size_t at = 0; at < piped.size(); at += 1000) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      ASSERT_EQ(::write(ends[1], piped.data() + at, 1000), 1000);
    }
    ::close(ends[1]);
  });
  std::string text;
  EXPECT_TRUE(fs::readText(ends[0], text));
  writer.join();
  ::close(ends[0]);
  EXPECT_EQ(text.size(), piped.size());
  EXPECT_TRUE(text == piped);
}

TEST(TextReaderTest, OpensWithEitherSeparatorAndRefusesWhatIsNoFile) {
  TempFolder folder;
  writeBytes(folder.file("Demo1033.txt"), "x\r\n");

  std::string backslashed = folder.path() + "\\sub\\..\\Demo1033.txt";
  std::filesystem::create_directory(folder.file("sub"));
  fs::TextReader viaBackslash(backslashed);
  ASSERT_TRUE(viaBackslash.isOpen());
  std::string line;
  EXPECT_TRUE(viaBackslash.readLine(line));
  EXPECT_EQ(line, "x");

  for (const std::string& path : {folder.file("missing.txt"), folder.path(), std::string()}) {
    fs::TextReader reader(path);
    EXPECT_FALSE(reader.isOpen()) << path;
    EXPECT_FALSE(reader.readLine(line));
    std::string text;
    EXPECT_FALSE(fs::readText(path, text)) << path;
  }
}

}  // namespace
