// The XML forms of the text objects: the language fragment, the text fragment and the languages file.
// Every test runs on a fresh thread, so the catalogue and the counters start clean.
#include "Support.h"

#include "KelbVocary/DomElement.h"
#include "KelbVocary/KelbVocaryHelper.h"
#include "KelbVocary/KelbXML.h"
#include "platform/com/Dispatch.h"
#include "platform/fs/tests/TempFolder.h"
#include "platform/xml/Document.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace KelbVocary::test {
namespace {

using Lines = std::vector<std::string>;

// A document whose root is the given text.
xml::Document documentOf(std::u16string_view text)
{
    // EXPECT rather than ASSERT, since an ASSERT cannot return from a function with a value. A
    // parse failure is reported and the caller gets whatever the document holds.
    xml::Document document;
    EXPECT_TRUE(document.loadXML(text));
    return document;
}

// The document text without the line end that follows the root.
std::u16string xmlOf(const xml::Document& document)
{
    // get_xml ends the text with a line end after the root. Trailing CR and LF are stripped so
    // results compare with literals: "<Host/>\r\n" becomes "<Host/>".
    std::u16string text = document.get_xml();
    while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r'))
        text.pop_back();
    return text;
}

// PreserveDefault is off during Assign so the first listed id becomes the owner's default, rather
// than the earlier default being kept. It is switched back on afterwards, which is the state a new
// Languages starts in.
com::Ref<VocaryOwner> ownerOf(std::initializer_list<int32_t> ids)
{
    com::Ref<VocaryOwner> owner = com::make<VocaryOwner>();
    owner->get_Languages()->put_PreserveDefault(false);
    owner->get_Languages()->Assign(setOf(ids));
    owner->get_Languages()->put_PreserveDefault(true);
    return owner;
}

// TransformNode appends one VOCARY:Language element per member after the host's existing children,
// in set order. LangID comes first, and Default="True" appears only on the default. Reading the
// host back restores both the order and the default.
TEST(LanguageFragment, WritesLangIdFirstAndDefaultOnlyOnTheDefault)
{
    onFreshThread([] {
        com::Ref<Languages> set = setOf({9, 7});
        xml::Document document = documentOf(u"<Host><Existing/></Host>");
        ASSERT_TRUE(set->TransformNode(document.get_documentElement()));
        EXPECT_EQ(xmlOf(document), u"<Host><Existing/><VOCARY:Language LangID=\"9\" Default=\"True\"/>"
                                   u"<VOCARY:Language LangID=\"7\"/></Host>");
        xml::Element first = document.get_documentElement().selectSingleNode(u"VOCARY:Language");
        EXPECT_EQ(first.get_attributes().item(0).get_name(), u"LangID");
        EXPECT_EQ(first.get_attributes().item(1).get_name(), u"Default");

        com::Ref<Languages> read = com::make<Languages>();
        ASSERT_TRUE(read->TransformFromNode(document.get_documentElement()));
        EXPECT_EQ(keysOf(read), (Lines{"L9", "L7"}));
        EXPECT_EQ(read->get_Default(), 9);
    });
}

// Moving the default to 7 moves the Default attribute with it. Reading it back selects 7 without
// raising any event, and the reading flag is clear once the read returns.
TEST(LanguageFragment, AStoredDefaultReadsBackAsTheDefault)
{
    onFreshThread([] {
        com::Ref<Languages> set = setOf({9, 7});
        set->put_Default(com::Variant(int32_t(7)));
        xml::Document document = documentOf(u"<Languages/>");
        set->TransformNode(document.get_documentElement());
        EXPECT_EQ(xmlOf(document), u"<Languages><VOCARY:Language LangID=\"9\"/>"
                                   u"<VOCARY:Language LangID=\"7\" Default=\"True\"/></Languages>");

        com::Ref<Languages> read = com::make<Languages>();
        EventLog log;
        log.listen(*read);
        ASSERT_TRUE(read->TransformFromNode(document.get_documentElement()));
        EXPECT_EQ(read->get_Default(), 7);
        EXPECT_TRUE(read->ItemByID(7)->get_Default());
        EXPECT_FALSE(read->ItemByID(9)->get_Default());
        EXPECT_TRUE(log.take().empty()) << "a set announces nothing while it reads";
        EXPECT_FALSE(read->reading());
    });
}

// taken says whether the second element joins the set; isDefault says whether it becomes the
// default instead of the first member, 9.
struct ElementCase {
    const char* what;
    const char16_t* attributes;
    bool taken;
    bool isDefault;
};

// Each case follows a plain LangID 9 element. Default accepts True, true and FALSE in any case,
// and numbers, where -1 and 1 are true and 0 is false. A value such as "yes" drops the whole
// element, as do an id missing from the catalogue, a non-numeric id, an empty id or no id. For
// example, Default="0" gives L9, L12 with 9 still the default.
TEST(LanguageFragment, EachElementIsTakenOrSkipped)
{
    const ElementCase cases[] = {
        {"no Default", u"LangID=\"12\"", true, false},
        {"True", u"LangID=\"12\" Default=\"True\"", true, true},
        {"lower-case true", u"LangID=\"12\" Default=\"true\"", true, true},
        {"FALSE", u"LangID=\"12\" Default=\"FALSE\"", true, false},
        {"number -1", u"LangID=\"12\" Default=\"-1\"", true, true},
        {"number 1", u"LangID=\"12\" Default=\"1\"", true, true},
        {"number 0", u"LangID=\"12\" Default=\"0\"", true, false},
        {"yes is no Boolean", u"LangID=\"12\" Default=\"yes\"", false, false},
        {"1033 is not in the catalogue", u"LangID=\"1033\"", false, false},
        {"not a number", u"LangID=\"French\"", false, false},
        {"empty id", u"LangID=\"\"", false, false},
        {"no id", u"Default=\"True\"", false, false},
    };
    for (const ElementCase& c : cases) {
        SCOPED_TRACE(c.what);
        onFreshThread([&c] {
            xml::Document document = documentOf(std::u16string(u"<Host><VOCARY:Language LangID=\"9\"/><VOCARY:Language ") +
                                                c.attributes + u"/></Host>");
            com::Ref<Languages> read = com::make<Languages>();
            ASSERT_TRUE(read->TransformFromNode(document.get_documentElement()));
            const Lines expected = c.taken ? Lines{"L9", "L12"} : Lines{"L9"};
            EXPECT_EQ(keysOf(read), expected);
            EXPECT_EQ(read->get_Default(), c.isDefault ? 12 : 9);
        });
    }
}

// The set already holds 10, so 10 stays first and 9 is appended after it. The element for 10 adds
// no duplicate but still sets the default. The Other element is ignored because it is not
// VOCARY:Language.
TEST(LanguageFragment, ReadKeepsEarlierMembersAhead)
{
    onFreshThread([] {
        com::Ref<Languages> set = setOf({10});
        xml::Document document =
            documentOf(u"<Host><VOCARY:Language LangID=\"9\"/><VOCARY:Language LangID=\"10\" Default=\"True\"/>"
                       u"<Other LangID=\"7\"/></Host>");
        ASSERT_TRUE(set->TransformFromNode(document.get_documentElement()));
        EXPECT_EQ(keysOf(set), (Lines{"L10", "L9"}));
        EXPECT_EQ(set->get_Default(), 10);
    });
}

TEST(LanguageFragment, NoElementsOrTooManyEmptyTheSet)
{
    onFreshThread([] {
        // Builds a host with the given number of identical LangID 9 elements, to probe the element
        // limit.
        auto hostWith = [](int elements) {
            std::u16string text = u"<Host>";
            for (int i = 0; i < elements; ++i)
                text += u"<VOCARY:Language LangID=\"9\"/>";
            return text + u"</Host>";
        };
        const std::u16string many = hostWith(256);
        const std::u16string most = hostWith(255);

        // The host with no children, the unprefixed Language element, and 256 elements all fail.
        // Each failure empties the set and clears its default, raises no events and leaves the
        // reading flag off.
        for (const std::u16string& text : {std::u16string(u"<Host/>"), std::u16string(u"<Host><Language LangID=\"9\"/></Host>"), many}) {
            com::Ref<Languages> set = setOf({12, 7});
            EventLog log;
            log.listen(*set);
            EXPECT_FALSE(set->TransformFromNode(documentOf(text).get_documentElement()));
            EXPECT_EQ(set->get_Count(), 0);
            // The failed read leaves no default behind.
            EXPECT_EQ(set->get_Default(), 0);
            EXPECT_FALSE(set->get_DefaultLanguage());
            EXPECT_TRUE(log.take().empty());
            EXPECT_FALSE(set->reading());
        }
        // 255 elements are accepted, and the repeated 9s collapse into a single member. A null
        // element fails and again empties the set.
        com::Ref<Languages> set = com::make<Languages>();
        EXPECT_TRUE(set->TransformFromNode(documentOf(most).get_documentElement()));
        EXPECT_EQ(keysOf(set), (Lines{"L9"}));
        EXPECT_FALSE(set->TransformFromNode(xml::Element())) << "a null element";
        EXPECT_EQ(set->get_Count(), 0);
    });
}

TEST(LanguagesFile, SaveWritesTheDocumentAndLoadReadsIt)
{
    onFreshThread([] {
        TempFolder folder;
        const std::u16string path = com::fromUtf8(folder.file("Languages.xml"));
        com::Ref<Languages> set = setOf({9, 1049});
        // Save is called by late binding. The file holds the root with the namespace declaration,
        // the members in order, and a final newline.
        ASSERT_TRUE(com::callMethod(*set, u"Save", {com::Variant(path)}).toBool());

        std::ifstream in(folder.file("Languages.xml"), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        EXPECT_EQ(bytes.str(), "<Languages xmlns:VOCARY=\"urn:quorvane:kelbvocary\"><VOCARY:Language LangID=\"9\" "
                               "Default=\"True\"/><VOCARY:Language LangID=\"1049\"/></Languages>\n");

        com::Ref<Languages> read = com::make<Languages>();
        ASSERT_TRUE(read->Load(path));
        EXPECT_EQ(keysOf(read), (Lines{"L9", "L1049"}));

        // A failed Load empties the set and leaves its default at 0. Saving into a folder that
        // does not exist returns false.
        EXPECT_FALSE(read->Load(com::fromUtf8(folder.file("missing.xml"))));
        EXPECT_EQ(read->get_Count(), 0);
        EXPECT_EQ(read->get_Default(), 0);
        EXPECT_FALSE(set->Save(com::fromUtf8(folder.file("no/such/folder/Languages.xml"))));
    });
}

// A document with no language elements fails and leaves the owner's set as it was. A successful
// read keeps members that appear in the document as the same objects, drops the rest and appends
// new ones. It does all this without events and without touching texts bound to the owner.
TEST(OwnerFragment, ReadAssignsSilentlyOrLeavesTheOwnerAlone)
{
    onFreshThread([] {
        com::Ref<VocaryOwner> owner = ownerOf({9, 7});
        com::Ref<VocaryText> text = com::make<VocaryText>();
        text->putref_VocaryOwner(owner);
        EventLog log;
        log.listen(*owner);

        EXPECT_FALSE(owner->TransformFromNode(documentOf(u"<Volume/>").get_documentElement()));
        EXPECT_EQ(keysOf(owner->get_Languages()), (Lines{"L9", "L7"}));

        com::Ref<Language> english = owner->get_Languages()->ItemByID(9);
        xml::Document stored = documentOf(u"<Languages><VOCARY:Language LangID=\"12\" Default=\"True\"/>"
                                          u"<VOCARY:Language LangID=\"9\"/></Languages>");
        ASSERT_TRUE(owner->TransformFromNode(stored.get_documentElement()));
        // Worked case: the owner held {9, 7} and the document lists 12 (default) then 9. 9 stays
        // in front, 7 is dropped because it is absent, and 12 is appended, giving L9, L12 with
        // default 12.
        EXPECT_EQ(keysOf(owner->get_Languages()), (Lines{"L9", "L12"}));
        EXPECT_EQ(owner->get_Default(), 12);
        EXPECT_EQ(owner->get_Languages()->ItemByID(9).get(), english.get()) << "members survive";
        EXPECT_TRUE(log.take().empty());
        EXPECT_FALSE(owner->reading());
        // Bound texts hear nothing of the read.
        EXPECT_EQ(keysOf(text->get_Languages()), (Lines{"L9", "L7"}));

        xml::Document written = documentOf(u"<Package/>");
        owner->TransformNode(written.get_documentElement());
        EXPECT_EQ(xmlOf(written), u"<Package><VOCARY:Language LangID=\"9\"/>"
                                  u"<VOCARY:Language LangID=\"12\" Default=\"True\"/></Package>");
    });
}

// Only languages with non-empty text are written. The text for 9 is written with &, < and >
// escaped; 7 is empty and 12 was never set, so neither is written.
TEST(TextFragment, WritesNonEmptyTextsOnly)
{
    onFreshThread([] {
        com::Ref<VocaryOwner> owner = ownerOf({9, 7, 12});
        com::Ref<VocaryText> text = com::make<VocaryText>();
        text->putref_VocaryOwner(owner);
        text->put_Text(com::Variant(int32_t(9)), u"Hello & <goodbye>");
        text->put_Text(com::Variant(int32_t(7)), u"");
        xml::Document document = documentOf(u"<TranslateString NativeString=\"Hello\"/>");
        ASSERT_TRUE(text->TransformNode(document.get_documentElement()));
        EXPECT_EQ(xmlOf(document), u"<TranslateString NativeString=\"Hello\"><VOCARY:Text LangID=\"9\">Hello &amp; "
                                   u"&lt;goodbye&gt;</VOCARY:Text></TranslateString>");
    });
}

// Re-parsing the serialized text, rather than reading the live document, checks that line ends,
// tabs and surrounding or whitespace-only blanks survive writing and parsing unchanged. Language 9
// was never set, so it reads back empty.
TEST(TextFragment, TextsWithLineEndsAndBlanksSurvive)
{
    const std::u16string texts[] = {u"line 1\r\nline 2", u"  leading and trailing  ", u"\r\n", u" ", u"tab\there"};
    for (const std::u16string& sample : texts) {
        onFreshThread([&sample] {
            com::Ref<VocaryOwner> owner = ownerOf({9, 7});
            com::Ref<VocaryText> text = com::make<VocaryText>();
            text->putref_VocaryOwner(owner);
            text->put_Text(com::Variant(int32_t(7)), sample);
            xml::Document written = documentOf(u"<TranslateString/>");
            text->TransformNode(written.get_documentElement());

            xml::Document parsed;
            ASSERT_TRUE(parsed.loadXML(written.get_xml()));
            com::Ref<VocaryText> read = com::make<VocaryText>();
            read->putref_VocaryOwner(owner);
            ASSERT_TRUE(read->TransformFromNode(parsed.get_documentElement()));
            EXPECT_EQ(read->get_Text(com::Variant(int32_t(7))), sample);
            EXPECT_TRUE(read->IsEmpty(com::Variant(int32_t(9))));
        });
    }
}

// The read first takes the owner's languages and default (9, 7, default 7) and clears the old
// texts. It then follows the elements in order: 7 is taken, 10 is not in the set so the read stops
// and returns false, and the later 9 element is never reached. No events fire during the read.
TEST(TextFragment, ReadStartsFromTheOwnerAndStopsAtALanguageItLacks)
{
    onFreshThread([] {
        com::Ref<VocaryOwner> owner = ownerOf({9, 7});
        owner->put_Default(7);
        com::Ref<VocaryText> text = com::make<VocaryText>();
        text->putref_VocaryOwner(owner);
        text->put_Text(com::Variant(int32_t(9)), u"old");
        EventLog log;
        log.listen(*text);

        xml::Document document = documentOf(u"<TranslateString><VOCARY:Text LangID=\"7\">Hallo</VOCARY:Text>"
                                            u"<VOCARY:Text LangID=\"10\">Hola</VOCARY:Text>"
                                            u"<VOCARY:Text LangID=\"9\">Hello</VOCARY:Text></TranslateString>");
        EXPECT_FALSE(text->TransformFromNode(document.get_documentElement()));
        EXPECT_EQ(text->get_Text(com::Variant(int32_t(7))), u"Hallo");
        EXPECT_EQ(text->get_Text(com::Variant(int32_t(9))), u"") << "not taken, and the old text was replaced";
        EXPECT_EQ(text->get_Default(), 7);
        EXPECT_EQ(keysOf(text->get_Languages()), (Lines{"L9", "L7"}));
        EXPECT_TRUE(log.take().empty()) << "a text announces nothing while it reads";
        EXPECT_FALSE(text->reading());

        // The new set is followed and relayed like the old one.
        text->put_Text(com::Variant(int32_t(9)), u"Hello");
        owner->get_Languages()->Add(catalogueLanguage(12));
        EXPECT_EQ(log.take(), (Lines{"Changed L9 Hello", "LanguageChanged L12 INSERT"}));

        // A Text element without LangID also makes the read fail.
        xml::Document broken = documentOf(u"<T><VOCARY:Text>no id</VOCARY:Text></T>");
        EXPECT_FALSE(text->TransformFromNode(broken.get_documentElement()));
    });
}

// With no owner the read raises ObjectNotSet. No texts are taken, and the reading flag is cleared
// even though the call failed.
TEST(TextFragment, ATextWithoutOwnerCannotRead)
{
    onFreshThread([] {
        com::Ref<VocaryText> text = com::make<VocaryText>();
        xml::Document document = documentOf(u"<T><VOCARY:Text LangID=\"9\">Hello</VOCARY:Text></T>");
        EXPECT_EQ(errorOf([&] { text->TransformFromNode(document.get_documentElement()); }), ObjectNotSet);
        EXPECT_EQ(text->get_Count(), 0);
        EXPECT_FALSE(text->reading());
    });
}

// The declaration is applied twice, once by late binding through a DomElement wrapper and once
// directly, yet appears only once. An empty prefix writes a plain xmlns attribute.
TEST(NameSpace, DeclarationGoesOnTheElementOnce)
{
    onFreshThread([] {
        xml::Document document = documentOf(u"<TranslationTable/>");
        com::Ref<KelbVocaryHelper> helper = GetVocaryHelper();
        com::Ref<DomElement> root = com::make<DomElement>(document.get_documentElement());
        com::callMethod(*helper, u"ApplyVocaryNameSpace", {com::Variant(root)});
        helper->ApplyVocaryNameSpace(document.get_documentElement());
        EXPECT_EQ(xmlOf(document), u"<TranslationTable xmlns:VOCARY=\"urn:quorvane:kelbvocary\"/>");

        xml::Document plain = documentOf(u"<Root/>");
        AddNameSpaceAttribute(plain.get_documentElement(), u"", u"urn:example");
        EXPECT_EQ(xmlOf(plain), u"<Root xmlns=\"urn:example\"/>");
    });
}

// An element wrapped in a DomElement can be passed in a Variant to both transforms. With an empty
// Variant, TransformFromNode returns false while TransformNode raises an error. A Variant holding
// a non-element object raises TypeMismatch.
TEST(LateBinding, ElementsTravelInVariants)
{
    onFreshThread([] {
        com::Ref<Languages> set = setOf({9});
        xml::Document document = documentOf(u"<Host/>");
        com::Variant host(com::Ref<com::Object>(com::make<DomElement>(document.get_documentElement())));
        EXPECT_TRUE(com::callMethod(*set, u"TransformNode", {host}).toBool());
        com::Ref<Languages> read = com::make<Languages>();
        EXPECT_TRUE(com::callMethod(*read, u"TransformFromNode", {host}).toBool());
        EXPECT_EQ(keysOf(read), (Lines{"L9"}));

        EXPECT_FALSE(com::callMethod(*read, u"TransformFromNode", {com::Variant()}).toBool());
        EXPECT_NE(errorOf([&] { com::callMethod(*set, u"TransformNode", {com::Variant()}); }), 0);
        EXPECT_EQ(errorOf([&] { com::callMethod(*set, u"TransformNode", {com::Variant(set)}); }),
                  com::err::TypeMismatch);
    });
}

} // namespace
} // namespace KelbVocary::test
