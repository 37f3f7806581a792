/*
 * Tests the path string rules with tables that mix both separators. Each split must rebuild its
 * path, and normalise must keep ".." and a trailing separator.
 */
#include "platform/fs/Path.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
  const char* path;
  const char* folder;
  const char* name;
};

TEST(PathTest, SplitsAtTheLastSeparatorOfEitherKind) {
  const SplitCase cases[] = {
      {"C:\\App\\Demo[LangID].txt", "C:\\App\\", "Demo[LangID].txt"},
      {"/opt/app/Demo[LangID].txt", "/opt/app/", "Demo[LangID].txt"},
      {"/opt/app\\..\\Demo[LangID].txt", "/opt/app\\..\\", "Demo[LangID].txt"},
      {"\\..\\x/y\\z", "\\..\\x/y\\", "z"},
      {"a\\b/c", "a\\b/", "c"},
      {"Demo.txt", "", "Demo.txt"},
      {"folder/", "folder/", ""},
      {"\\", "\\", ""},
      {"", "", ""},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.path);
    fs::PathParts parts = fs::splitPath(c.path);
    EXPECT_EQ(parts.folder, c.folder);
    EXPECT_EQ(parts.name, c.name);
    // folder + name must equal the input in every case, including "folder/" and the empty path.
    EXPECT_EQ(parts.folder + parts.name, c.path);
  }
  EXPECT_EQ(fs::lastSeparator("abc"), std::string_view::npos);
  // The "\" at index 3 comes later than the "/" at 1.
  EXPECT_EQ(fs::lastSeparator("a/b\\c"), 3u);
}

TEST(PathTest, NativeAndNormalisedForms) {
  EXPECT_EQ(fs::nativePath("\\opt\\app\\..\\Demo.txt"), "/opt/app/../Demo.txt");
  EXPECT_EQ(fs::nativePath("plain"), "plain");

  // "\\" and "./" have no segments left: the first is absolute and gives "/", the second gives
  // ".".
  const std::pair<const char*, const char*> cases[] = {
      {"/opt//app\\\\Demo.txt", "/opt/app/Demo.txt"},
      {"/opt/./app/./x", "/opt/app/x"},
      {"/opt/app\\..\\Demo.txt", "/opt/app/../Demo.txt"},  // ".." is left to the file system
      {"a/b/", "a/b/"},
      {"./a", "a"},
      {".", "."},
      {"./", "."},
      {"/", "/"},
      {"\\\\", "/"},
      {"", ""},
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(fs::normalise(in), out) << in;
}

TEST(PathTest, JoinPutsExactlyOneSeparatorBetween) {
  EXPECT_EQ(fs::join("/opt/app", "VocaryStd.cfg"), "/opt/app/VocaryStd.cfg");
  EXPECT_EQ(fs::join("/opt/app/", "VocaryStd.cfg"), "/opt/app/VocaryStd.cfg");
  // A separator brought by the name is kept as it is, so the result mixes "/" and "\".
  EXPECT_EQ(fs::join("/opt/app", "\\Volumes.cfg"), "/opt/app\\Volumes.cfg");
  EXPECT_EQ(fs::join("C:\\App\\", "\\x"), "C:\\App\\x");
  // An empty side leaves the other untouched, with no separator added.
  EXPECT_EQ(fs::join("", "x"), "x");
  EXPECT_EQ(fs::join("/opt", ""), "/opt");
}

}  // namespace
