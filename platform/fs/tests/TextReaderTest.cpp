#include "platform/fs/TextReader.h"

#include "platform/fs/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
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
