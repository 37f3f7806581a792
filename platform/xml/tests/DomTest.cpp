/*
 * Exercises the DOM over pugixml from the outside: loading text, matching direct children by
 * literal name, reading through element views, editing attributes and text, and moving nodes in
 * and out of the tree. It also covers handle lifetimes across reloads, misuse raising xml::Error,
 * and which texts loadXML takes. The expected text checks that nothing is indented and that each
 * top-level node ends with LF.
 */
#include "platform/xml/Document.h"
#include "platform/xml/Error.h"
#include "platform/xml/detail/Utf.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Collects each node's LangID in order, with "-" standing for a node that has none, so one
// comparison checks both the selection and its order.
std::vector<std::u16string> langIds(const xml::NodeList& nodes) {
  std::vector<std::u16string> ids;
  for (const xml::Element& node : nodes) {
    xml::Attribute id = node.get_attributes().getNamedItem(u"LangID");
    ids.push_back(id ? id.get_value() : u"-");
  }
  return ids;
}

// Follows the DOM route: make a detached attribute, fill it, then set it on the element, which
// copies the value onto the element's own attribute.
void setAttribute(xml::Document& doc, xml::Element element, std::u16string_view name, std::u16string_view value) {
  xml::Attribute attribute = doc.createAttribute(name);
  attribute.put_value(value);
  element.get_attributes().setNamedItem(attribute);
}

TEST(DomTest, SelectNodesTakesQualifiedNamesLiterallyAmongDirectChildren) {
  xml::Document doc;
  // Mixes a prefixed name, the bare local name, another prefix and a nested prefixed element, so
  // matching must go by the whole literal name.
  ASSERT_TRUE(doc.loadXML(u"<Languages xmlns:VOCARY=\"urn:quorvane:kelbvocary\">"
                          u"<VOCARY:Language LangID=\"9\" Default=\"True\"/>"
                          u"<Language LangID=\"1\"/>"
                          u"<OTHER:Language LangID=\"2\"/>"
                          u"<VOCARY:Language LangID=\"7\"/>"
                          u"<Group><VOCARY:Language LangID=\"3\"/></Group>"
                          u"</Languages>"));
  xml::Element root = doc.get_documentElement();
  // Only the two direct children with exactly that prefixed name match, in document order; the one
  // under Group is a grandchild and is left out.
  EXPECT_EQ(langIds(root.selectNodes(u"VOCARY:Language")), (std::vector<std::u16string>{u"9", u"7"}));
  EXPECT_EQ(langIds(root.selectNodes(u"Language")), std::vector<std::u16string>{u"1"});
  // Letter case counts, so the lower-case query finds nothing.
  EXPECT_TRUE(root.selectNodes(u"vocary:language").empty());
  EXPECT_TRUE(root.selectNodes(u"Missing").empty());
  EXPECT_EQ(root.selectSingleNode(u"VOCARY:Language").get_attributes().getNamedItem(u"LangID").get_value(), u"9");
  EXPECT_FALSE(root.selectSingleNode(u"Missing"));
  // childElements counts all five direct children whatever their names, with Group last.
  EXPECT_EQ(root.childElements().size(), 5u);
  EXPECT_EQ(root.childElements()[4].get_tagName(), u"Group");
}

// A view walks the same child elements as childElements, skipping text, comments and instructions, and
// tells a missing attribute from an empty one.
TEST(DomTest, AViewWalksTheChildElementsAndReadsAttributesAsStored) {
  xml::Document doc;
  // Text, a comment and an instruction lie between the elements for the walk to skip. The
  // attribute holds a non-ASCII letter to show that values come back as UTF-8 bytes.
  ASSERT_TRUE(doc.loadXML(u"<Root> text <!-- note --><A Key=\"k\u00E9\"/><?pi x?>"
                          u"<B Key=\"\"><Inner/></B> tail </Root>"));
  xml::Element root = doc.get_documentElement();
  std::vector<std::string> names;
  for (xml::ElementView child = root.view().firstChildElement(); child; child = child.nextSiblingElement())
    names.emplace_back(child.tagName());
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(names.size(), root.childElements().size());

  const xml::ElementView a = root.view().firstChildElement();
  // U+00E9 comes back as C3 A9, its two UTF-8 bytes.
  EXPECT_EQ(a.attribute("Key"), std::optional<std::string_view>("k\xC3\xA9"));
  EXPECT_EQ(a.attribute("key"), std::nullopt);
  // B's empty Key gives an empty view, not nullopt.
  EXPECT_EQ(a.nextSiblingElement().attribute("Key"), std::optional<std::string_view>(""));
  EXPECT_FALSE(a.firstChildElement());
  EXPECT_FALSE(xml::Element().view());
}

// Names are matched whole, letter case counting: a name that starts another, or that another starts, is not
// it, and the first attribute of the name is the one read.
TEST(DomTest, AViewMatchesNamesWhole) {
  xml::Document doc;
  // Each name is a prefix, an extension or a case variant of another. Key is fourth, so it cannot
  // match merely by coming first.
  ASSERT_TRUE(doc.loadXML(u"<Root><Item Ke=\"1\" Keys=\"2\" key=\"3\" Key=\"4\" K=\"5\"/><Items/></Root>"));
  const xml::ElementView item = doc.get_documentElement().view().firstChildElement();
  const xml::ElementView items = item.nextSiblingElement();
  struct Case {
    const char* name;
    std::optional<std::string_view> value;
  };
  for (const Case& c : {Case{"Key", "4"}, Case{"Ke", "1"}, Case{"Keys", "2"}, Case{"key", "3"}, Case{"K", "5"},
                        Case{"Keyz", std::nullopt}, Case{"", std::nullopt}, Case{"KEY", std::nullopt}})
    EXPECT_EQ(item.attribute(c.name), c.value) << c.name;
  EXPECT_EQ(items.attribute("Key"), std::nullopt);
  EXPECT_TRUE(item.tagIs("Item"));
  EXPECT_TRUE(items.tagIs("Items"));
  // Ite is a prefix of the tag and Items extends it. Neither matches, and neither do another
  // letter case or the empty name.
  for (const char* other : {"Ite", "Items", "item", ""})
    EXPECT_FALSE(item.tagIs(other)) << other;
  EXPECT_FALSE(items.tagIs("Item"));
  // A name that holds a null is not the stored name it starts with.
  EXPECT_EQ(item.attribute(std::string_view("K\0x", 3)), std::nullopt);
  EXPECT_FALSE(item.tagIs(std::string_view("Item\0s", 6)));
}

TEST(DomTest, BuildsALanguagesDocumentThroughTheOwnerDocument) {
  xml::Document doc;
  ASSERT_TRUE(doc.loadXML(u"<Languages/>"));
  xml::Element root = doc.get_documentElement();
  for (const char16_t* id : {u"9", u"7"}) {
    // The root's owner document is doc itself, so these elements can be appended to root.
    xml::Element language = root.get_ownerDocument().createElement(u"VOCARY:Language");
    setAttribute(doc, language, u"LangID", id);
    if (id == std::u16string_view(u"9"))
      setAttribute(doc, language, u"Default", u"True");
    EXPECT_EQ(root.appendChild(language), language);
  }
  setAttribute(doc, root, u"xmlns:VOCARY", u"urn:quorvane:kelbvocary");
  setAttribute(doc, root, u"xmlns:VOCARY", u"urn:quorvane:kelbvocary");  // replaced, not doubled

  // Root's one attribute is written before the children, which keep the order they were appended
  // in. The whole text ends with a single LF.
  EXPECT_EQ(doc.get_xml(), u"<Languages xmlns:VOCARY=\"urn:quorvane:kelbvocary\">"
                           u"<VOCARY:Language LangID=\"9\" Default=\"True\"/>"
                           u"<VOCARY:Language LangID=\"7\"/></Languages>\n");
}

TEST(DomTest, SetNamedItemReplacesInPlaceAndGetNamedItemMissesCleanly) {
  xml::Document doc;
  ASSERT_TRUE(doc.loadXML(u"<VocaryBackup Name=\"n\" Description=\"d\"/>"));
  xml::Element root = doc.get_documentElement();
  xml::NamedNodeMap attributes = root.get_attributes();

  xml::Attribute name = doc.createAttribute(u"Name");
  name.put_value(u"new");
  // Name already exists, so its value is overwritten in place and the count stays two.
  xml::Attribute set = attributes.setNamedItem(name);
  EXPECT_EQ(set.get_value(), u"new");
  EXPECT_EQ(attributes.get_length(), 2u);
  // The replaced attribute keeps its first position rather than moving to the end.
  EXPECT_EQ(attributes.item(0).get_name(), u"Name");
  EXPECT_EQ(attributes.item(1).get_name(), u"Description");
  EXPECT_FALSE(attributes.item(2));

  // The returned attribute is the element's own; the made one stays apart.
  set.put_text(u"via handle");
  EXPECT_EQ(attributes.getNamedItem(u"Name").get_text(), u"via handle");
  // The made attribute keeps its own value, since setNamedItem copied the value rather than
  // adopting the attribute.
  EXPECT_EQ(name.get_value(), u"new");

  EXPECT_FALSE(attributes.getNamedItem(u"Time"));
  EXPECT_FALSE(attributes.getNamedItem(u"name"));  // names keep their letter case
  // Reading the value of a null attribute throws instead of giving an empty string.
  EXPECT_THROW(attributes.getNamedItem(u"Time").get_value(), xml::Error);
}

TEST(DomTest, TextReplacesChildrenAndReadsAllTextBelow) {
  xml::Document doc;
  // Mixed content: text directly in Key, text and a CDATA section in b, and a comment that must
  // not count as text.
  ASSERT_TRUE(doc.loadXML(u"<Key>a<b>B<![CDATA[<c>]]></b><!-- not text -->d</Key>"));
  xml::Element key = doc.get_documentElement();
  xml::Element inner = key.selectSingleNode(u"b");
  // Text and CDATA below are joined in document order, and the comment is dropped.
  EXPECT_EQ(key.get_text(), u"aB<c>d");
  EXPECT_EQ(inner.get_text(), u"B<c>");

  // put_text replaces every child, elements and comments alike, with one text.
  key.put_text(u"TRUE");
  EXPECT_EQ(key.get_text(), u"TRUE");
  EXPECT_EQ(doc.get_xml(), u"<Key>TRUE</Key>\n");
  // The replaced child is out of the tree but still a usable element.
  EXPECT_FALSE(inner.get_parentNode());
  inner.put_text(u"still here");
  EXPECT_EQ(inner.get_text(), u"still here");

  // Empty text leaves no child at all, so the element is written self-closing.
  key.put_text(u"");
  EXPECT_EQ(doc.get_xml(), u"<Key/>\n");
  // A U+0000 inside the text is refused rather than cutting the text short.
  EXPECT_THROW(key.put_text(std::u16string(u"a\0b", 3)), xml::Error);
}

TEST(DomTest, AppendAndRemoveMoveNodesWithoutLosingThem) {
  xml::Document doc;
  ASSERT_TRUE(doc.loadXML(u"<Configure><Startup><ShowTipFrm>TRUE</ShowTipFrm></Startup><Vocary/></Configure>"));
  xml::Element root = doc.get_documentElement();
  xml::Element startup = root.selectSingleNode(u"Startup");
  xml::Element vocary = root.selectSingleNode(u"Vocary");
  xml::Element tip = startup.selectSingleNode(u"ShowTipFrm");

  EXPECT_EQ(tip.get_parentNode(), startup);
  EXPECT_FALSE(root.get_parentNode());

  // A created element is outside the tree until appended.
  xml::Element created = doc.createElement(u"CurrentTip");
  created.put_text(u"3");
  EXPECT_FALSE(created.get_parentNode());
  // A detached element lives in the hidden holder, which the written text leaves out.
  EXPECT_EQ(doc.get_xml().find(u"CurrentTip"), std::u16string::npos);
  startup.appendChild(created);
  EXPECT_EQ(created.get_parentNode(), startup);

  // Appending an element already in the tree moves it.
  vocary.appendChild(tip);
  // The moved element has left Startup, which now holds only the appended one.
  EXPECT_EQ(doc.get_xml(),
            u"<Configure><Startup><CurrentTip>3</CurrentTip></Startup><Vocary><ShowTipFrm>TRUE</ShowTipFrm></Vocary>"
            u"</Configure>\n");

  // removeChild returns the removed element, which stays readable out of the tree.
  EXPECT_EQ(vocary.removeChild(tip), tip);
  EXPECT_FALSE(tip.get_parentNode());
  EXPECT_EQ(tip.get_text(), u"TRUE");
  EXPECT_THROW(vocary.removeChild(tip), xml::Error);      // no longer its child
  EXPECT_THROW(root.removeChild(created), xml::Error);    // a grandchild, not a child
  startup.appendChild(tip);
  EXPECT_EQ(startup.childElements().back(), tip);

  EXPECT_THROW(startup.appendChild(root), xml::Error);     // an element cannot go inside itself
  EXPECT_THROW(startup.appendChild(startup), xml::Error);
  xml::Document other;
  ASSERT_TRUE(other.loadXML(u"<Other/>"));
  // Appending an element from another document throws.
  EXPECT_THROW(other.get_documentElement().appendChild(tip), xml::Error);
}

TEST(DomTest, HandlesOutliveReloadsAndTheDocument) {
  xml::Element kept;
  xml::Element detached;
  {
    xml::Document doc;
    ASSERT_TRUE(doc.loadXML(u"<A><B>b</B></A>"));
    // Handles taken before a reload keep the old store alive.
    kept = doc.get_documentElement().selectSingleNode(u"B");
    detached = doc.createElement(u"C");
    ASSERT_TRUE(doc.loadXML(u"<Other/>"));
    EXPECT_EQ(doc.get_documentElement().get_tagName(), u"Other");
    EXPECT_EQ(kept.get_text(), u"b");
    EXPECT_THROW(doc.get_documentElement().appendChild(kept), xml::Error);  // from the content before the reload
    EXPECT_FALSE(doc.loadXML(u"<broken"));
  }
  // Even after doc is gone, the kept handles still read and write their store.
  kept.put_text(u"changed");
  EXPECT_EQ(kept.get_text(), u"changed");
  // detached came from the same store as kept, so it can be appended even though no document
  // handle is left.
  kept.appendChild(detached);
  EXPECT_EQ(detached.get_parentNode(), kept);
}

TEST(DomTest, DocumentHandlesShareOneDocument) {
  xml::Document doc;
  // Copying a Document copies the handle, and both share one state, so a load through the copy
  // shows through doc.
  xml::Document copy = doc;
  ASSERT_TRUE(copy.loadXML(u"<Shared/>"));
  EXPECT_EQ(doc.get_documentElement().get_tagName(), u"Shared");
  EXPECT_TRUE(doc.get_documentElement().get_ownerDocument() == doc);
  EXPECT_FALSE(xml::Document() == doc);
}

TEST(DomTest, MisuseIsAnErrorNotACrash) {
  xml::Document doc;
  // Before any load there is no document element, and each use of that null Element below throws.
  xml::Element none = doc.get_documentElement();
  EXPECT_FALSE(none);
  EXPECT_THROW(none.selectNodes(u"x"), xml::Error);
  EXPECT_THROW(none.get_text(), xml::Error);
  EXPECT_THROW(none.get_attributes(), xml::Error);
  EXPECT_THROW(none.get_ownerDocument(), xml::Error);
  EXPECT_THROW(xml::Attribute().get_name(), xml::Error);

  ASSERT_TRUE(doc.loadXML(u"<R/>"));
  xml::Element root = doc.get_documentElement();
  EXPECT_THROW(root.appendChild(none), xml::Error);
  EXPECT_THROW(root.get_attributes().setNamedItem(xml::Attribute()), xml::Error);
  // These are not XML names: the empty name, one starting with a digit or '-', and names holding a
  // blank, '<', '=' or '/'. They fail for elements and attributes alike.
  for (const char16_t* bad : {u"", u"1a", u"a b", u"a<b", u"-x", u"a=b", u"a/b"}) {
    EXPECT_THROW(doc.createElement(bad), xml::Error) << xml::detail::toUtf8(bad);
    EXPECT_THROW(doc.createAttribute(bad), xml::Error);
  }
  // Prefixed names pass as plain names, and non-ASCII letters pass because bytes from 0x80 up are
  // accepted.
  for (const char16_t* good : {u"VOCARY:Language", u"xmlns:VOCARY", u"_a.b-c1", u"Gr\u00FC\u00DFe"})
    EXPECT_NO_THROW(doc.createElement(good)) << xml::detail::toUtf8(good);
  xml::Attribute attribute = doc.createAttribute(u"V");
  EXPECT_THROW(attribute.put_value(std::u16string(1, u'\0')), xml::Error);
}

TEST(DomTest, OnlyOneWellFormedDocumentLoads) {
  // Each text fails in its own way: no root, an unclosed or mismatched tag, two roots, text or
  // CDATA outside the root, a declaration with no root or after it, a doctype after the root, or
  // an attribute without a value.
  const char16_t* refused[] = {
      u"", u"   ", u"<a>", u"<a></b>", u"<a/><b/>", u"text<a/>", u"<a/>text", u"<![CDATA[x]]><a/>",
      u"<?xml version=\"1.0\"?>", u"<a/><?xml version=\"1.0\"?>", u"<a/><!DOCTYPE a>", u"<a b=\"1\" c/>",
  };
  for (const char16_t* text : refused) {
    SCOPED_TRACE(xml::detail::toUtf8(text));
    xml::Document doc;
    // Loading valid content first shows that a failed load also clears what was there before.
    ASSERT_TRUE(doc.loadXML(u"<Before/>"));
    EXPECT_FALSE(doc.loadXML(text));
    EXPECT_FALSE(doc.get_documentElement());
    EXPECT_EQ(doc.get_xml(), u"");
  }

  // Input and written form: CR LF and blanks between top-level nodes go, each top-level node ends
  // with LF, and the declared encoding stays in the xml text.
  const std::pair<const char16_t*, const char16_t*> accepted[] = {
      {u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<a/>\r\n", u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<a/>\n"},
      {u"  <a/>  ", u"<a/>\n"},
      {u"<!-- before --><a/><!-- after -->", u"<!-- before -->\n<a/>\n<!-- after -->\n"},
      {u"<!DOCTYPE a><a><?pi data?></a>", u"<!DOCTYPE a>\n<a><?pi data?></a>\n"},
  };
  for (const auto& [text, written] : accepted) {
    SCOPED_TRACE(xml::detail::toUtf8(text));
    xml::Document doc;
    EXPECT_TRUE(doc.loadXML(text));
    EXPECT_EQ(doc.get_documentElement().get_tagName(), u"a");
    EXPECT_EQ(doc.get_xml(), written);
  }
}

}  // namespace
