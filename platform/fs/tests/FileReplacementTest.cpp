/*
 * Tests FileReplacement through replaceFile and through its own write and commit. Permissions
 * survive a replacement, and a write that hits a size limit leaves the old target as the only file
 * in the folder. Gathered pieces arrive whole and in order.
 */
#include "platform/fs/FileReplacement.h"

#include "platform/fs/tests/FileSizeLimit.h"
#include "platform/fs/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

namespace {

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

mode_t modeOf(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  // 07777 keeps the permission and special bits and drops the file type; a failed stat leaves the
  // zeroed info, which gives 0.
  return info.st_mode & 07777;
}

TEST(FileReplacement, AReplacedFileKeepsItsPermissions) {
  TempFolder folder;
  const std::string path = folder.file("classes.xml");
  ASSERT_TRUE(fs::replaceFile(path, "old"));
  ::chmod(path.c_str(), 0600);
  ASSERT_TRUE(fs::replaceFile(path, "new"));
  EXPECT_EQ(readBytes(path), "new");
  EXPECT_EQ(modeOf(path), 0600u);
}

TEST(FileReplacement, AFailedWriteKeepsTheTargetAndNamesItWithTheReason) {
  TempFolder folder;
  const std::string path = folder.file("Volumes.cfg");
  ASSERT_TRUE(fs::replaceFile(path, "old"));
  std::string why;
  {
    // 3000 bytes fit under 4096 but 6000 do not, so the second write fails with EFBIG, whose
    // system text is "File too large".
    FileSizeLimit diskFullAt(4096);
    fs::FileReplacement file(path);
    ASSERT_TRUE(file.isOpen());
    file.write(std::string(3000, 'a'));
    file.write(std::string(3000, 'b'));
    EXPECT_FALSE(file.commit());
    // The error is copied out while the replacement lives; leaving the block then removes the
    // uncommitted temporary before the folder is counted.
    why = file.error();
  }
  EXPECT_EQ(why, path + ": File too large");
  EXPECT_EQ(readBytes(path), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// More pieces than one system call takes, empty ones among them, in sizes that do not line up with pages.
TEST(FileReplacement, PiecesWrittenTogetherArriveWholeAndInOrder) {
  TempFolder folder;
  const std::string path = folder.file("App1033.lng");
  std::vector<std::string> pieces;
  std::string expected;
  for (int i = 0; i < 3000; ++i) {
    // Every seventh piece is empty and the rest hold 1 to 97 bytes; for example, i = 1 gives "bb".
    pieces.push_back(std::string(size_t(i % 7 == 0 ? 0 : i % 97 + 1), char('a' + i % 26)));
    expected += pieces.back();
  }
  // The views are made only once every piece is in place, since growing the vector can move the
  // strings.
  const std::vector<std::string_view> views(pieces.begin(), pieces.end());
  fs::FileReplacement file(path);
  ASSERT_TRUE(file.isOpen());
  file.write(views);
  file.write(views);
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(readBytes(path), expected + expected);
}

// The disk fills in the middle of a piece: the system writes part of the pieces, then refuses the rest.
TEST(FileReplacement, PiecesThatDoNotFitFailLikeOneWrite) {
  TempFolder folder;
  const std::string path = folder.file("App1033.lng");
  ASSERT_TRUE(fs::replaceFile(path, "old"));
  const std::string first(3000, 'a'), second(3000, 'b');
  const std::string_view pieces[] = {first, second};
  std::string why;
  {
    FileSizeLimit diskFullAt(4096);
    fs::FileReplacement file(path);
    ASSERT_TRUE(file.isOpen());
    // Both pieces go in one gathered write, so the limit is met partway through it.
    file.write(pieces);
    EXPECT_FALSE(file.commit());
    why = file.error();
  }
  EXPECT_EQ(why, path + ": File too large");
  EXPECT_EQ(readBytes(path), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

}  // namespace
