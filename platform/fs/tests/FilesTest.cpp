/*
 * Tests the file-system queries on a temporary folder, with paths written with "\" as well as "/".
 * The cases cover links, a dangling link, a folder, and names the wildcard must reject.
 */
#include "platform/fs/Files.h"

#include "platform/fs/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

void touch(const std::string& path) { std::ofstream(path, std::ios::binary) << "x"; }

std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FilesTest, AppFolderIsTheFolderOfTheTestProgram) {
  // canonical resolves every link, as appFolder's readlink does, so both name the real folder.
  std::string expected = std::filesystem::canonical("/proc/self/exe").parent_path().string();
  EXPECT_EQ(fs::appFolder(), expected);
  EXPECT_TRUE(fs::isDirectory(fs::appFolder()));
  EXPECT_NE(fs::appFolder().back(), '/');
}

TEST(FilesTest, KindsOfPathsWithEitherSeparator) {
  TempFolder folder;
  touch(folder.file("a.txt"));
  std::filesystem::create_directory(folder.file("sub"));

  // The ".." steps back out of "sub", which must exist for the system to resolve it.
  std::string viaBackslash = folder.path() + "\\sub\\..\\a.txt";
  EXPECT_TRUE(fs::exists(viaBackslash));
  EXPECT_TRUE(fs::isFile(viaBackslash));
  EXPECT_FALSE(fs::isDirectory(viaBackslash));

  EXPECT_TRUE(fs::isDirectory(folder.path() + "\\sub"));
  EXPECT_FALSE(fs::isFile(folder.file("sub")));

  EXPECT_FALSE(fs::exists(folder.file("none.txt")));
  EXPECT_FALSE(fs::isFile(folder.file("none.txt")));
  EXPECT_FALSE(fs::exists(""));
}

TEST(FilesTest, EnumerateListsMatchingFilesOnly) {
  TempFolder folder;
  for (const char* name : {"Demo1033.txt", "Demo7.txt", "Demo.txt", "demo9.TXT", "DemoBackup.txt",
                           "Demo1033.txt.bak", "Other.txt", "VC0409.lng"})
    touch(folder.file(name));
  std::filesystem::create_directory(folder.file("Demo5.txt"));  // a folder never counts
  std::filesystem::create_symlink(folder.file("Demo7.txt"), folder.file("Demo8.txt"));
  std::filesystem::create_symlink(folder.file("gone"), folder.file("Demo6.txt"));  // dangling

  // Demo8.txt counts through its link. Demo1033.txt.bak fails because "*" stops before the last
  // dot, and Demo5.txt and the dangling Demo6.txt are not regular files.
  EXPECT_EQ(sorted(fs::enumerate(folder.path(), "Demo*.txt")),
            (std::vector<std::string>{"Demo.txt", "Demo1033.txt", "Demo7.txt", "Demo8.txt", "DemoBackup.txt",
                                      "demo9.TXT"}));
  EXPECT_EQ(fs::enumerate(folder.path() + "\\", "vc*.LNG"), std::vector<std::string>{"VC0409.lng"});
  EXPECT_EQ(fs::enumerate(folder.path(), "Demo.txt"), std::vector<std::string>{"Demo.txt"});
  // Nine names: the eight touched files and the Demo8.txt link. ".", "..", the folder and the
  // dangling link are left out.
  EXPECT_EQ(sorted(fs::enumerate(folder.path(), "*")).size(), 9u);
  EXPECT_TRUE(fs::enumerate(folder.path(), "*.xml").empty());
  EXPECT_TRUE(fs::enumerate(folder.file("missing"), "*").empty());
  // A regular file cannot be opened as a folder, so it gives no names.
  EXPECT_TRUE(fs::enumerate(folder.file("Other.txt"), "*").empty());
}

}  // namespace
