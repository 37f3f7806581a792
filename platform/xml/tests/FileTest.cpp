/*
 * Tests documents read from and saved to files. A failed load leaves no document element, bytes
 * read first parse as a direct load does, and anything but markup after the root is refused. Saves
 * write UTF-8 and replace the file whole. Declared and UTF-16 encodings are read, and a failed
 * save keeps the old file and reports why.
 */
#include "platform/xml/Document.h"
#include "platform/xml/detail/Utf.h"

#include "platform/fs/tests/FileSizeLimit.h"
#include "platform/fs/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>

namespace {

// Writes in binary mode, so CR LF and non-UTF-8 bytes reach the file exactly as given.
void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Paths and texts go through the library's own UTF-8 to UTF-16 conversion.
std::u16string u16(const std::string& text) { return xml::detail::toUtf16(text); }

TEST(FileTest, AFileThatCannotBeReadLeavesNoDocumentElement) {
  TempFolder folder;
  writeBytes(folder.file("malformed.cfg"), "<Configure><Startup></Configure>");
  writeBytes(folder.file("empty.cfg"), "");
  writeBytes(folder.file("text.cfg"), "just text");
  writeBytes(folder.file("two.cfg"), "<a/><b/>");
  // A folder named like a file must also fail to load.
  std::filesystem::create_directory(folder.file("folder.cfg"));

  for (const char* name : {"missing.cfg", "malformed.cfg", "empty.cfg", "text.cfg", "two.cfg", "folder.cfg"}) {
    SCOPED_TRACE(name);
    xml::Document doc;
    ASSERT_TRUE(doc.loadXML(u"<Configure/>"));
    EXPECT_FALSE(doc.load(u16(folder.file(name))));
    EXPECT_FALSE(doc.get_documentElement());
    // With no document element the save fails and makes no file, which is checked once after the
    // loop.
    EXPECT_FALSE(doc.save(u16(folder.file("out.cfg"))));  // nothing to write
  }
  EXPECT_FALSE(std::filesystem::exists(folder.file("out.cfg")));
}

// Bytes read first hold the file as it stands and parse as the file does; bytes that hold no file read load as
// a missing file.
TEST(FileTest, BytesReadFirstParseAsTheFileDoes) {
  TempFolder folder;
  // A plain file, a Latin-1 one with a declaration and CR LF, a malformed one and an empty one.
  // The missing name and the folder below cover bytes that hold no file.
  const std::pair<const char*, std::string> files[] = {
      {"plain.cfg", "<SetFolder Name=\"a &amp; b\"><Item Key=\"{1}\"/></SetFolder>\n"},
      {"declared.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Root>Gr\xFC\xDF" "e</Root>\r\n"},
      {"malformed.cfg", "<Configure><Startup></Configure>"},
      {"empty.cfg", ""},
  };
  for (const auto& [name, bytes] : files)
    writeBytes(folder.file(name), bytes);
  std::filesystem::create_directory(folder.file("folder.cfg"));

  for (const char* name : {"plain.cfg", "declared.xml", "malformed.cfg", "empty.cfg", "missing.cfg", "folder.cfg"}) {
    SCOPED_TRACE(name);
    const std::u16string path = u16(folder.file(name));
    xml::Document direct;
    const bool loaded = direct.load(path);

    xml::Document::FileBytes bytes;
    const bool isFile = std::filesystem::is_regular_file(folder.file(name));
    // read succeeds only for a regular file; for a missing file or a folder it fails and holds no
    // bytes.
    EXPECT_EQ(bytes.read(path), isFile);
    EXPECT_EQ(bytes.text(), isFile ? readBytes(folder.file(name)) : std::string());
    xml::Document viaBytes;
    ASSERT_TRUE(viaBytes.loadXML(u"<Old/>"));
    // Loading from the bytes must agree with the direct load, in its result and in the written
    // text.
    EXPECT_EQ(viaBytes.load(std::move(bytes)), loaded);
    EXPECT_EQ(viaBytes.get_xml(), direct.get_xml());
    // The bytes went to the document.
    EXPECT_EQ(bytes.text(), std::string());
    // A second load from the emptied bytes fails as a missing file would, and leaves no document
    // element.
    EXPECT_FALSE(viaBytes.load(std::move(bytes)));
    EXPECT_FALSE(viaBytes.get_documentElement());
  }
}

// A file holds one document and nothing after its root element but blanks, comments and processing
// instructions: whatever else follows is refused, however short, as the same text given to loadXML is.
TEST(FileTest, AnythingButMarkupAfterTheRootElementIsRefused) {
  // Each text has something after the root that is neither a blank, a comment nor an instruction:
  // one character, a stray '>', a non-ASCII letter or an entity reference.
  const char* refused[] = {
      "<SetFolder/>.",          "<SetFolder></SetFolder>.", "<SetFolder/> .",      "<SetFolder/>\n.",
      "<SetFolder/>..",         "<SetFolder/>>",            "<SetFolder/>\r\nx\r\n", "<SetFolder/><!-- c -->x",
      "<SetFolder/>\xC3\xA9", "<SetFolder/>&amp;",
  };
  // Trailing blanks are dropped, trailing comments and instructions are kept on their own lines,
  // and a '.' inside the root is ordinary text.
  const std::pair<const char*, const char*> accepted[] = {
      {"<SetFolder/>", "<SetFolder/>\n"},
      {"<SetFolder/>\n", "<SetFolder/>\n"},
      {"<SetFolder/> \r\n\t", "<SetFolder/>\n"},
      {"<SetFolder/><!-- c -->", "<SetFolder/>\n<!-- c -->\n"},
      {"<SetFolder/>\n<?pi x?>\n", "<SetFolder/>\n<?pi x?>\n"},
      {"<SetFolder>.</SetFolder>", "<SetFolder>.</SetFolder>\n"},
  };
  TempFolder folder;
  const std::string path = folder.file("Volumes.cfg");
  for (const char* bytes : refused) {
    SCOPED_TRACE(bytes);
    writeBytes(path, bytes);
    xml::Document doc;
    ASSERT_TRUE(doc.loadXML(u"<Old/>"));
    EXPECT_FALSE(doc.load(u16(path)));
    EXPECT_FALSE(doc.get_documentElement());
    xml::Document::FileBytes read;
    // The file still reads as bytes; only parsing refuses it.
    ASSERT_TRUE(read.read(u16(path)));
    EXPECT_EQ(read.text(), bytes);
    EXPECT_FALSE(doc.load(std::move(read)));
    // loadXML refuses the same text, so loading from a file and from a string agree.
    EXPECT_FALSE(doc.loadXML(u16(bytes)));
  }
  for (const auto& [bytes, written] : accepted) {
    SCOPED_TRACE(bytes);
    writeBytes(path, bytes);
    xml::Document doc;
    EXPECT_TRUE(doc.load(u16(path)));
    EXPECT_EQ(doc.get_xml(), u16(written));
    xml::Document::FileBytes read;
    ASSERT_TRUE(read.read(u16(path)));
    EXPECT_EQ(read.text(), bytes);
    xml::Document viaBytes;
    EXPECT_TRUE(viaBytes.load(std::move(read)));
    EXPECT_EQ(viaBytes.get_xml(), u16(written));
  }
}

TEST(FileTest, SaveWritesUtf8WithoutADeclarationTheDocumentLacks) {
  TempFolder folder;
  xml::Document doc;
  ASSERT_TRUE(doc.loadXML(u"<SetFolder/>"));
  xml::Attribute name = doc.createAttribute(u"Name");
  // Latin letters and two CJK characters, so the saved bytes show the UTF-8 encoding.
  name.put_value(u"Gr\u00FC\u00DFe \u65E5\u672C");
  doc.get_documentElement().get_attributes().setNamedItem(name);

  std::string path = folder.file("Volumes.cfg");
  ASSERT_TRUE(doc.save(u16(path)));
  // No declaration is added when the document has none; ü is written as C3 BC and ß as C3 9F.
  EXPECT_EQ(readBytes(path), "<SetFolder Name=\"Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC\"/>\n");

  // Saving again replaces the file.
  doc.get_documentElement().put_text(u"x");
  ASSERT_TRUE(doc.save(u16(path)));
  EXPECT_EQ(readBytes(path), "<SetFolder Name=\"Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC\">x</SetFolder>\n");
}

TEST(FileTest, ADeclaredEncodingIsReadAndRewrittenAsUtf8) {
  TempFolder folder;
  std::string path = folder.file("latin1.xml");
  // Latin-1, where ü and ß are the single bytes FC and DF.
  writeBytes(path, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Root>Gr\xFC\xDF" "e</Root>\r\n");

  xml::Document doc;
  ASSERT_TRUE(doc.load(u16(path)));
  EXPECT_EQ(doc.get_documentElement().get_text(), u"Gr\u00FC\u00DFe");
  ASSERT_TRUE(doc.save(u16(path)));
  // The declaration now says UTF-8 to match the bytes, and the CR LF between top-level nodes has
  // become LF.
  EXPECT_EQ(readBytes(path), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root>Gr\xC3\xBC\xC3\x9F" "e</Root>\n");

  // Reading the rewritten file gives the same text, so the round trip loses nothing.
  xml::Document again;
  ASSERT_TRUE(again.load(u16(path)));
  EXPECT_EQ(again.get_documentElement().get_text(), u"Gr\u00FC\u00DFe");
}

TEST(FileTest, Utf16WithByteOrderMarkLoads) {
  TempFolder folder;
  std::string path = folder.file("utf16.xml");
  std::u16string text = u"\uFEFF<Root>\u65E5\r\n</Root>";
  std::string bytes;
  // Each unit is written low byte first, which makes the file UTF-16LE.
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  writeBytes(path, bytes);
  xml::Document doc;
  ASSERT_TRUE(doc.load(u16(path)));
  // The CR LF inside the text is kept as it was loaded, not turned into LF.
  EXPECT_EQ(doc.get_documentElement().get_text(), u"\u65E5\r\n");
}

TEST(FileTest, PathsMayUseBackslashes) {
  TempFolder folder;
  std::filesystem::create_directory(folder.file("Data"));
  // Backslash separators and a '..' step through an existing folder must resolve to the file
  // beside Data.
  std::u16string studioRelative = u16(folder.path()) + u"\\Data\\..\\VocaryStd.cfg";

  xml::Document doc;
  ASSERT_TRUE(doc.loadXML(u"<Configure/>"));
  ASSERT_TRUE(doc.save(studioRelative));
  EXPECT_TRUE(std::filesystem::exists(folder.file("VocaryStd.cfg")));

  xml::Document read;
  ASSERT_TRUE(read.load(studioRelative));
  EXPECT_EQ(read.get_documentElement().get_tagName(), u"Configure");
}

TEST(FileTest, SaveIntoAMissingFolderFails) {
  TempFolder folder;
  xml::Document doc;
  ASSERT_TRUE(doc.loadXML(u"<Configure/>"));
  // Saving does not create a missing folder.
  EXPECT_FALSE(doc.save(u16(folder.file("missing/VocaryStd.cfg"))));
  EXPECT_FALSE(doc.save(u16(folder.path())));  // a folder is no file
}

// The names in a folder, sorted, joined by ";".
std::string listing(const std::string& folder) {
  // A sorted set makes the listing independent of directory order.
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  std::string joined;
  for (const std::string& name : names)
    joined += name + ";";
  return joined;
}

TEST(FileTest, ASaveThatFailsHalfwayLeavesTheOldFileAndSaysWhy) {
  TempFolder folder;
  const std::string path = folder.file("backup.vbk");
  xml::Document old;
  ASSERT_TRUE(old.loadXML(u"<VocaryBackup Name=\"old\"/>"));
  ASSERT_TRUE(old.save(u16(path)));
  const std::string oldBytes = readBytes(path);

  xml::Document big;
  // About 200 KiB of text, well past the 64 KiB limit set below.
  ASSERT_TRUE(big.loadXML(u"<VocaryBackup>" + std::u16string(200 * 1024, u'x') + u"</VocaryBackup>"));
  std::u16string why;
  {
    // Within this scope, writes beyond 64 KiB fail, as the expected reason below shows.
    FileSizeLimit diskFullAt(64 * 1024);
    EXPECT_FALSE(big.save(u16(path), &why));
  }
  // The failed save left the old bytes untouched.
  EXPECT_EQ(readBytes(path), oldBytes);
  EXPECT_EQ(listing(folder.path()), "backup.vbk;");  // the half-written file went
  // The reason gives the target path, then the system's message.
  EXPECT_EQ(why, u16(path + ": File too large"));

  // A file that cannot be made names its target as well; an empty document says it has nothing to write.
  EXPECT_FALSE(old.save(u16(folder.file("missing/VocaryStd.cfg")), &why));
  EXPECT_EQ(why, u16(folder.file("missing/VocaryStd.cfg") + ": No such file or directory"));
  EXPECT_FALSE(xml::Document().save(u16(path), &why));
  // The message for an empty document is checked only to name the path.
  EXPECT_NE(why.find(u16(path)), std::u16string::npos);
  // None of the failed saves touched the existing file.
  EXPECT_EQ(readBytes(path), oldBytes);

  // With room again, the same save replaces the file whole.
  ASSERT_TRUE(big.save(u16(path)));
  // The size is the 200 KiB of text plus the two tags and the final LF, and nothing more.
  EXPECT_EQ(readBytes(path).size(), 200 * 1024 + std::string("<VocaryBackup></VocaryBackup>\n").size());
}

}  // namespace
