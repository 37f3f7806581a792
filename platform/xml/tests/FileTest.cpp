#include "platform/xml/Document.h"
#include "platform/xml/detail/Utf.h"

#include "platform/fs/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::u16string u16(const std::string& text) { return xml::detail::toUtf16(text); }

TEST(FileTest, AFileThatCannotBeReadLeavesNoDocumentElement) {
  TempFolder folder;
  writeBytes(folder.file("malformed.cfg"), "<Configure><Startup></Configure>");
  writeBytes(folder.file("empty.cfg"), "");
  writeBytes(folder.file("text.cfg"), "just text");
  writeBytes(folder.file("two.cfg"), "<a/><b/>");
  std::filesystem::create_directory(folder.file("folder.cfg"));

  for (const char* name : {"missing.cfg", "malformed.cfg", "empty.cfg", "text.cfg", "two.cfg", "folder.cfg"}) {
    SCOPED_TRACE(name);
    xml::Document doc;
    ASSERT_TRUE(doc.loadXML(u"<Configure/>"));
    EXPECT_FALSE(doc.load(u16(folder.file(name))));
    EXPECT_FALSE(doc.get_documentElement());
    EXPECT_FALSE(doc.save(u16(folder.file("out.cfg"))));  // nothing to write
  }
  EXPECT_FALSE(std::filesystem::exists(folder.file("out.cfg")));
}

TEST(FileTest, SaveWritesUtf8WithoutADeclarationTheDocumentLacks) {
  TempFolder folder;
  xml::Document doc;
  ASSERT_TRUE(doc.loadXML(u"<SetFolder/>"));
  xml::Attribute name = doc.createAttribute(u"Name");
  name.put_value(u"Gr\u00FC\u00DFe \u65E5\u672C");
  doc.get_documentElement().get_attributes().setNamedItem(name);

  std::string path = folder.file("Volumes.cfg");
  ASSERT_TRUE(doc.save(u16(path)));
  EXPECT_EQ(readBytes(path), "<SetFolder Name=\"Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC\"/>\n");

  // Saving again replaces the file.
  doc.get_documentElement().put_text(u"x");
  ASSERT_TRUE(doc.save(u16(path)));
  EXPECT_EQ(readBytes(path), "<SetFolder Name=\"Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC\">x</SetFolder>\n");
}

TEST(FileTest, ADeclaredEncodingIsReadAndRewrittenAsUtf8) {
  TempFolder folder;
  std::string path = folder.file("latin1.xml");
  writeBytes(path, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Root>Gr\xFC\xDF" "e</Root>\r\n");

  xml::Document doc;
  ASSERT_TRUE(doc.load(u16(path)));
  EXPECT_EQ(doc.get_documentElement().get_text(), u"Gr\u00FC\u00DFe");
  ASSERT_TRUE(doc.save(u16(path)));
  EXPECT_EQ(readBytes(path), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root>Gr\xC3\xBC\xC3\x9F" "e</Root>\n");

  xml::Document again;
  ASSERT_TRUE(again.load(u16(path)));
  EXPECT_EQ(again.get_documentElement().get_text(), u"Gr\u00FC\u00DFe");
}

TEST(FileTest, Utf16WithByteOrderMarkLoads) {
  TempFolder folder;
  std::string path = folder.file("utf16.xml");
  std::u16string text = u"\uFEFF<Root>\u65E5\r\n</Root>";
  std::string bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  writeBytes(path, bytes);
  xml::Document doc;
  ASSERT_TRUE(doc.load(u16(path)));
  EXPECT_EQ(doc.get_documentElement().get_text(), u"\u65E5\r\n");
}

TEST(FileTest, PathsMayUseBackslashes) {
  TempFolder folder;
  std::filesystem::create_directory(folder.file("Data"));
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
  EXPECT_FALSE(doc.save(u16(folder.file("missing/VocaryStd.cfg"))));
  EXPECT_FALSE(doc.save(u16(folder.path())));  // a folder is no file
}

}  // namespace
