#include "platform/xml/Document.h"
#include "platform/xml/detail/Utf.h"

#include "platform/fs/tests/TempFolder.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

namespace {

struct AwkwardText {
  const char* label;
  std::u16string text;
};

const AwkwardText kTexts[] = {
    {"empty", u""},
    {"CR LF inside", u"line 1\r\nline 2"},
    {"CR LF only", u"\r\n"},
    {"CR LF twice", u"\r\n\r\n"},
    {"lone LF", u"a\nb"},
    {"lone CR", u"a\rb"},
    {"leading blanks", u"   lead"},
    {"trailing blanks", u"trail   "},
    {"blanks only", u"   "},
    {"tab", u"a\tb"},
    {"tab only", u"\t"},
    {"markup characters", u"& < > \" ' &amp; <!-- -->"},
    {"CDATA end", u"x]]>y"},
    {"accents", u"Gr\u00FC\u00DFe"},
    {"CJK", u"\u65E5\u672C\u8A9E"},
    {"outside the BMP", u"\U0001F600"},
    {"control character", u"a\u0001b"},
};

// A "Root" document with one "Item" whose text and attribute "Value" both hold `text`.
xml::Document makeDocument(const std::u16string& text) {
  xml::Document doc;
  EXPECT_TRUE(doc.loadXML(u"<Root/>"));
  xml::Element item = doc.createElement(u"Item");
  xml::Attribute value = doc.createAttribute(u"Value");
  value.put_value(text);
  item.get_attributes().setNamedItem(value);
  item.put_text(text);
  doc.get_documentElement().appendChild(item);
  return doc;
}

void expectItem(const xml::Document& doc, const std::u16string& text) {
  xml::Element root = doc.get_documentElement();
  ASSERT_TRUE(root);
  xml::NodeList items = root.selectNodes(u"Item");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].get_text(), text);
  xml::Attribute value = items[0].get_attributes().getNamedItem(u"Value");
  ASSERT_TRUE(value);
  EXPECT_EQ(value.get_value(), text);
}

TEST(RoundTripTest, TextsAndAttributeValuesSurviveTheXmlText) {
  for (const AwkwardText& c : kTexts) {
    SCOPED_TRACE(c.label);
    xml::Document written = makeDocument(c.text);
    expectItem(written, c.text);

    xml::Document read;
    ASSERT_TRUE(read.loadXML(written.get_xml()));
    expectItem(read, c.text);
    EXPECT_EQ(read.get_xml(), written.get_xml());
  }
}

TEST(RoundTripTest, TextsAndAttributeValuesSurviveSaveAndLoad) {
  TempFolder folder;
  std::u16string path = xml::detail::toUtf16(folder.file("round.xml"));
  for (const AwkwardText& c : kTexts) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(makeDocument(c.text).save(path));
    xml::Document read;
    ASSERT_TRUE(read.load(path));
    expectItem(read, c.text);
  }
}

// A reader that normalises line ends and attribute blanks, as the XML standard
// asks, still gets every text back: the written form relies on nothing of ours.
TEST(RoundTripTest, AConformingReaderGetsTheSameTexts) {
  for (const AwkwardText& c : kTexts) {
    SCOPED_TRACE(c.label);
    if (c.text.find(u'\u0001') != std::u16string::npos)
      continue;  // not a character XML 1.0 allows at all
    std::string bytes = xml::detail::toUtf8(makeDocument(c.text).get_xml());
    pugi::xml_document strict;
    ASSERT_TRUE(strict.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata));
    pugi::xml_node item = strict.child("Root").child("Item");
    std::string expected = xml::detail::toUtf8(c.text);
    EXPECT_EQ(std::string(item.attribute("Value").value()), expected);
    std::string text;
    for (pugi::xml_node child : item.children())
      text += child.value();
    EXPECT_EQ(text, expected);
  }
}

TEST(RoundTripTest, RawLineEndsAndBlanksInAReadTextAreKept) {
  // As another program may write it: raw CR LF and tabs, blank-only texts.
  std::u16string source =
      u"<Root a=\"x\r\n\ty\">\r\n  <Item>  one\r\ntwo  </Item>\r\n  <Blank>\r\n\t</Blank>\r\n</Root>";
  xml::Document doc;
  ASSERT_TRUE(doc.loadXML(source));
  xml::Element root = doc.get_documentElement();
  EXPECT_EQ(root.get_attributes().getNamedItem(u"a").get_value(), u"x\r\n\ty");
  EXPECT_EQ(root.selectSingleNode(u"Item").get_text(), u"  one\r\ntwo  ");
  EXPECT_EQ(root.selectSingleNode(u"Blank").get_text(), u"\r\n\t");
  EXPECT_EQ(root.get_text(), u"\r\n    one\r\ntwo  \r\n  \r\n\t\r\n");

  xml::Document again;
  ASSERT_TRUE(again.loadXML(doc.get_xml()));
  EXPECT_EQ(again.get_xml(), doc.get_xml());
  EXPECT_EQ(again.get_documentElement().get_text(), root.get_text());
  EXPECT_EQ(again.get_documentElement().get_attributes().getNamedItem(u"a").get_value(), u"x\r\n\ty");
}

TEST(RoundTripTest, WrittenFormIsPlainAndExact) {
  xml::Document doc = makeDocument(u"a\r\nb\t\"<&>\"");
  EXPECT_EQ(doc.get_xml(),
            u"<Root><Item Value=\"a&#13;&#10;b&#9;&quot;&lt;&amp;&gt;&quot;\">a&#13;\nb\t\"&lt;&amp;&gt;\"</Item></Root>\n");
}

// An element written alone, straight from its tree, reads as it does in its document written whole (the
// document holds it alone under its root); the document's UTF-8 text is its `xml` text.
TEST(RoundTripTest, AnElementWrittenAloneIsWrittenAsInItsDocument) {
  for (const AwkwardText& c : kTexts) {
    SCOPED_TRACE(c.label);
    xml::Document source = makeDocument(c.text);
    xml::Element item = source.get_documentElement().selectSingleNode(u"Item");
    std::string alone = "<Root>";
    item.view().appendXml(alone);
    alone += "</Root>\n";

    EXPECT_EQ(alone, source.xmlUtf8());
    EXPECT_EQ(xml::detail::toUtf16(alone), source.get_xml());
  }
}

}  // namespace
