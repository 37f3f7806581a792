// A volume's string table: keys without letter case, renaming, removal, events, and its XML form.
#include "ServiceTest.h"
#include "TestDatabase.h"

#include "VocarySrv/TranslateString.h"
#include "VocarySrv/TranslationTable.h"
#include "platform/com/Dispatch.h"
#include "platform/xml/Document.h"

#include <gtest/gtest.h>

namespace {

using namespace srvtest;
using VocarySrv::TranslateString;
using VocarySrv::TranslationTable;

// Builds a string that belongs to no table yet; its native string is set before it is added, so
// the table checks that key when Add is called.
com::Ref<TranslateString> newString(const std::u16string& native)
{
    auto s = com::make<TranslateString>();
    s->put_NativeString(native);
    return s;
}

// The native strings of a table's entries in the table's own order, as UTF-8, so that a whole
// sequence can be compared in one expectation after a rename or a read.
std::vector<std::string> natives(const com::Ref<TranslationTable>& table)
{
    std::vector<std::string> out;
    for (const auto& s : table->snapshot())
        out.push_back(text(s->get_NativeString()));
    return out;
}

// A table bound to a language set of English (default) and German, with its events logged.
class TableTest : public ::testing::Test {
protected:
    // Each body runs on a fresh thread, so the thread's language catalogue and state start clean.
    // The owner, the table and the subscription are made on that thread and released there in
    // reverse order. The connection is dropped first, so releasing the table cannot add lines to
    // the log.
    void run(const std::function<void()>& body)
    {
        onFreshThread([&] {
            owner = com::make<KelbVocary::VocaryOwner>();
            // English comes from the system default and German is added here, so every string's
            // text in these tests has two languages.
            owner->get_Languages()->Add(language(kGerman));
            table = com::make<TranslationTable>();
            table->SetOwner(owner);
            // Each log line is the string's native string and the message joined by a space, for
            // example "OK INSERT".
            connection = table->Changed.connect([this](com::Ref<TranslateString> s, std::u16string m) {
                log.push_back(text(s->get_NativeString()) + " " + text(m));
            });
            body();
            connection = com::ScopedConnection();
            table.reset();
            owner.reset();
        });
    }

    // These are set and reset on the worker thread; the test body reaches them through the
    // lambda's captures.
    com::Ref<KelbVocary::VocaryOwner> owner;
    com::Ref<TranslationTable> table;
    com::ScopedConnection connection;
    EventLog log;
};

TEST_F(TableTest, KeysIgnoreLetterCase)
{
    run([&] {
        auto ok = newString(u"OK");
        // Only this Add succeeds. "ok" and "Ok" collide with "OK" whatever their letter case, and
        // re-adding the same object or an empty reference is refused too. None of the refusals
        // logs an event.
        ASSERT_TRUE(table->Add(ok));
        EXPECT_FALSE(table->Add(newString(u"ok")));
        EXPECT_FALSE(table->Add(newString(u"Ok")));
        EXPECT_FALSE(table->Add(ok));
        EXPECT_FALSE(table->Add({}));
        EXPECT_EQ(log, EventLog{"OK INSERT"});
        EXPECT_EQ(table->get_Item(com::Variant(u"ok")), ok);
        // Numeric indexes start at 1: with one entry, index 1 finds it, while 0 and 2 give an
        // empty reference.
        EXPECT_EQ(table->get_Item(com::Variant(int32_t(1))), ok);
        EXPECT_FALSE(table->get_Item(com::Variant(u"Cancel")));
        EXPECT_FALSE(table->get_Item(com::Variant(int32_t(2))));
        EXPECT_FALSE(table->get_Item(com::Variant(int32_t(0))));
        // The added string's text follows the table's language set.
        EXPECT_EQ(ok->get_VocaryText()->get_VocaryOwner(), owner);
        EXPECT_EQ(ok->get_VocaryText()->get_Count(), 2);
    });
}

TEST_F(TableTest, CountIsAVariantHoldingALong)
{
    run([&] {
        // Read through the dispatch layer, Count must come back as a 4-byte integer variant (I4).
        com::Variant count = com::getProperty(*table, u"Count");
        EXPECT_EQ(count.type(), com::VarType::I4);
        EXPECT_EQ(count.toI4(), 0);
        table->Add(newString(u"a"));
        EXPECT_EQ(table->get_Count(), com::Variant(int32_t(1)));
    });
}

TEST_F(TableTest, RenamingAString)
{
    run([&] {
        auto open = newString(u"Open");
        table->Add(open);
        table->Add(newString(u"SAVE"));
        table->Add(newString(u"Exit"));
        // Drops the three INSERT lines, so only the rename's events are checked.
        log.clear();
        EventLog own;
        com::ScopedConnection c = open->Changed.connect([&](std::u16string m) { own.push_back(text(m)); });

        open->put_NativeString(u"OPEN");  // letter case alone: not applied
        open->put_NativeString(u"Save");  // taken by another string: refused
        EXPECT_EQ(open->get_NativeString(), u"Open");
        EXPECT_EQ(log, EventLog{});
        EXPECT_EQ(own, EventLog{});

        open->put_NativeString(u"Close");
        // The renamed string moves to the end of the order: Open, SAVE, Exit becomes SAVE, Exit,
        // Close.
        EXPECT_EQ(natives(table), (std::vector<std::string>{"SAVE", "Exit", "Close"}));
        EXPECT_EQ(own, EventLog{"UPDATE"});
        // The string's own subscriber and the table's subscriber each hear exactly one UPDATE. The
        // table's line carries the new native string.
        EXPECT_EQ(log, EventLog{"Close UPDATE"});
        // The new key is found in any letter case, and the old key no longer finds anything.
        EXPECT_EQ(table->get_Item(com::Variant(u"close")), open);
        EXPECT_FALSE(table->get_Item(com::Variant(u"Open")));

        // Outside a table a string takes any value.
        auto loose = newString(u"x");
        loose->put_NativeString(u"X");
        EXPECT_EQ(loose->get_NativeString(), u"X");
    });
}

TEST_F(TableTest, RemovingAString)
{
    run([&] {
        auto open = newString(u"Open");
        table->Add(open);
        table->Add(newString(u"Close"));
        // A German text is set before removal, so the test can show that the removed string keeps
        // its texts.
        open->get_VocaryText()->put_Text(com::Variant(kGerman), u"Öffnen");
        log.clear();
        // Starts true so the check fails if the DELETE handler never runs.
        bool foundDuringEvent = true;
        // The flag ends false only if, during DELETE, the table no longer finds "Open" while the
        // string still points to its table. The link is cleared only after the event.
        com::ScopedConnection c = open->Changed.connect([&](std::u16string m) {
            if (m == u"DELETE")
                foundDuringEvent = bool(table->get_Item(com::Variant(u"Open"))) || !open->table();
        });
        // Removal by key ignores letter case.
        EXPECT_TRUE(table->Remove(com::Variant(u"OPEN")));
        EXPECT_FALSE(foundDuringEvent);  // gone from the table, but still knowing it
        EXPECT_EQ(log, EventLog{"Open DELETE"});
        EXPECT_FALSE(open->table());
        EXPECT_EQ(open->get_VocaryText()->get_Text(com::Variant(kGerman)), u"Öffnen");

        // A removed key, the removed object itself and an index past the end (5, with one entry
        // left) each return false and log nothing.
        EXPECT_FALSE(table->Remove(com::Variant(u"Open")));
        EXPECT_FALSE(table->Remove(com::Variant(open)));
        EXPECT_FALSE(table->Remove(com::Variant(int32_t(5))));
        // A string from elsewhere names the entry under its native string, in any letter case: the table's
        // own string goes and announces it.
        auto close = table->get_Item(com::Variant(u"Close"));
        auto stranger = newString(u"CLOSE");
        EXPECT_TRUE(table->Remove(com::Variant(stranger)));
        EXPECT_EQ(log, (EventLog{"Open DELETE", "Close DELETE"}));
        // The table's own entry loses its table link, not the stranger used to name it.
        EXPECT_FALSE(close->table());
        EXPECT_EQ(table->get_Count().toI4(), 0);
    });
}

// The string hears its text's change before the text's own subscribers; a text that outlives its string
// announces to its own subscribers only.
TEST_F(TableTest, ChangingATextAnnouncesAnUpdate)
{
    run([&] {
        auto s = newString(u"Open");
        table->Add(s);
        log.clear();
        // Held in its own reference, so the text outlives the string that is released further
        // down.
        com::Ref<KelbVocary::VocaryText> text = s->get_VocaryText();
        com::ScopedConnection heard =
            text->Changed.connect([&](com::Ref<KelbVocary::Language>, std::u16string value) {
                log.push_back("text " + srvtest::text(value));
            });
        text->put_Text(com::Variant(kEnglish), u"Open");
        EXPECT_EQ(log, (EventLog{"Open UPDATE", "text Open"}));

        log.clear();
        // Removing and releasing the string detach it from its text, so the later German change
        // reaches only the handler connected here.
        table->Remove(com::Variant(u"Open"));
        s.reset();
        // Clears the DELETE line from the removal.
        log.clear();
        text->put_Text(com::Variant(kGerman), u"Offen");
        EXPECT_EQ(log, EventLog{"text Offen"});
    });
}

TEST_F(TableTest, ReadingDropsRepeatedNativeStringsAndAnnouncesTheRest)
{
    run([&] {
        xml::Document document;
        // "a" repeats "A" apart from letter case, so it is dropped. The element that is not
        // TranslateString is skipped. A and B remain in document order, with one INSERT each.
        ASSERT_TRUE(document.loadXML(u"<TranslationTable>"
                                     u"<TranslateString NativeString=\"A\"/>"
                                     u"<TranslateString NativeString=\"a\"/>"
                                     u"<Other NativeString=\"skipped\"/>"
                                     u"<TranslateString NativeString=\"B\"/>"
                                     u"</TranslationTable>"));
        table->TransformFromNode(document.get_documentElement());
        EXPECT_EQ(natives(table), (std::vector<std::string>{"A", "B"}));
        EXPECT_EQ(log, (EventLog{"A INSERT", "B INSERT"}));
    });
}

TEST_F(TableTest, TextInALanguageTheVolumeNoLongerHasIsSkipped)
{
    run([&] {
        xml::Document document;
        // The LangID 10 text (Spanish, not in the owner's set) and the non-numeric LangID are
        // skipped. German and English are kept, so the text count is 2.
        ASSERT_TRUE(document.loadXML(
            u"<TranslationTable xmlns:VOCARY=\"urn:quorvane:kelbvocary\">"
            u"<TranslateString NativeString=\"Open\">"
            u"<VOCARY:Text LangID=\"7\">Öffnen</VOCARY:Text>"
            u"<VOCARY:Text LangID=\"10\">Abrir</VOCARY:Text>"
            u"<VOCARY:Text LangID=\"x\">broken</VOCARY:Text>"
            u"<VOCARY:Text LangID=\"9\">Open</VOCARY:Text>"
            u"</TranslateString>"
            u"<TranslateString NativeString=\"Close\"><VOCARY:Text LangID=\"7\">Schließen</VOCARY:Text>"
            u"</TranslateString>"
            u"</TranslationTable>"));
        table->TransformFromNode(document.get_documentElement());
        ASSERT_EQ(natives(table), (std::vector<std::string>{"Open", "Close"}));
        auto open = table->get_Item(com::Variant(u"Open"))->get_VocaryText();
        EXPECT_EQ(open->get_Text(com::Variant(kGerman)), u"Öffnen");
        EXPECT_EQ(open->get_Text(com::Variant(kEnglish)), u"Open");
        EXPECT_EQ(open->get_Count(), 2);
        EXPECT_EQ(table->get_Item(com::Variant(u"Close"))->get_VocaryText()->get_Text(com::Variant(kGerman)),
                  u"Schließen");
    });
}

TEST_F(TableTest, StringWithoutNativeStringAttributeIsReadEmpty)
{
    run([&] {
        xml::Document document;
        // A TranslateString without the NativeString attribute is still added, with an empty
        // native string, and its English text comes back empty.
        ASSERT_TRUE(document.loadXML(u"<T xmlns:VOCARY=\"urn:quorvane:kelbvocary\"><TranslateString>"
                                     u"<VOCARY:Text LangID=\"9\">lost</VOCARY:Text></TranslateString></T>"));
        table->TransformFromNode(document.get_documentElement());
        ASSERT_EQ(table->count(), 1);
        auto s = table->get_Item(com::Variant(int32_t(1)));
        EXPECT_EQ(s->get_NativeString(), u"");
        EXPECT_TRUE(s->get_VocaryText()->IsEmpty(com::Variant(kEnglish)));
    });
}

TEST_F(TableTest, XmlRoundTripKeepsLineEndsAndBlanks)
{
    run([&] {
        auto s = newString(u"Line one\r\nLine two");
        table->Add(s);
        s->get_VocaryText()->put_Text(com::Variant(kEnglish), u"  First\r\nSecond  ");
        s->get_VocaryText()->put_Text(com::Variant(kGerman), u"Erste\r\n\r\nZweite");
        // This string gets no texts. Its native string holds markup characters and quotes that the
        // writer has to escape.
        auto empty = newString(u"<&> \"quoted\"");
        table->Add(empty);

        xml::Document written;
        // The table writes its entries into an existing root element rather than making its own
        // document.
        written.loadXML(u"<TranslationTable/>");
        table->TransformNode(written.get_documentElement());
        std::u16string xmlText = written.get_xml();
        EXPECT_NE(xmlText.find(u"&#13;"), std::u16string::npos);  // CR kept as a character reference

        xml::Document read;
        ASSERT_TRUE(read.loadXML(xmlText));
        // A second table on the same owner reads the written XML back. Entries must keep their
        // order, and CR LF pairs, doubled line ends and leading and trailing blanks must survive.
        auto copy = com::make<TranslationTable>();
        copy->SetOwner(owner);
        copy->TransformFromNode(read.get_documentElement());
        ASSERT_EQ(natives(copy), natives(table));
        auto text = copy->get_Item(com::Variant(int32_t(1)))->get_VocaryText();
        EXPECT_EQ(text->get_Text(com::Variant(kEnglish)), u"  First\r\nSecond  ");
        EXPECT_EQ(text->get_Text(com::Variant(kGerman)), u"Erste\r\n\r\nZweite");
        EXPECT_EQ(copy->get_Item(com::Variant(int32_t(2)))->get_NativeString(), u"<&> \"quoted\"");
    });
}

TEST(TranslationTableStorage, StoredTableRoundTripsThroughTheDatabase)
{
    // The database outlives both threads. Each thread opens its own connection, so the second
    // thread sees only what the first one saved.
    TestDatabase database;
    ASSERT_TRUE(database.ok());
    const std::u16string guid = u"{6F1A2B3C-4D5E-4F60-8172-839405A6B7C8}";
    onFreshThread([&] {
        openService(database.connectionString());
        auto vol = com::make<VocarySrv::Volume>();
        vol->put_GUID(guid);
        addLanguage(vol, kGerman);
        // The volume is inserted before its table is filled; Save then writes the table's XML to
        // the TranslationTable column.
        ASSERT_TRUE(vol->Insert());
        auto s = newString(u"Two\r\nlines");
        vol->get_TranslationTable()->Add(s);
        s->get_VocaryText()->put_Text(com::Variant(kGerman), u"Zwei\r\nZeilen");
        vol->Save();
    });
    std::string stored = database.scalar("SELECT TranslationTable FROM Volume");
    // rfind at position 0 checks that the stored text begins with the root element and its VOCARY
    // namespace declaration. On failure the stored text is printed.
    EXPECT_EQ(stored.rfind("<TranslationTable xmlns:VOCARY=\"urn:quorvane:kelbvocary\">", 0), 0u) << stored;
    onFreshThread([&] {
        openService(database.connectionString());
        com::Ref<VocarySrv::Volume> vol = systemVolumes()->get_Item(com::Variant(guid));
        ASSERT_TRUE(vol);
        // After reloading, lookup still ignores letter case, and the CR LF inside the key survives
        // storage.
        auto s = vol->get_TranslationTable()->get_Item(com::Variant(u"two\r\nLINES"));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->get_NativeString(), u"Two\r\nlines");
        EXPECT_EQ(s->get_VocaryText()->get_Text(com::Variant(kGerman)), u"Zwei\r\nZeilen");
    });
}

TEST(TranslationTableStorage, UnreadableStoredTableGivesAnEmptyTable)
{
    TestDatabase database;
    ASSERT_TRUE(database.ok());
    // A row planted behind the service's back, whose TranslationTable column holds XML that does
    // not parse.
    database.exec("INSERT INTO Volume (GUID, Volume, TranslationTable) VALUES "
                  "('{6F1A2B3C-4D5E-4F60-8172-839405A6B7C8}', 'v', '<TranslationTable><unclosed>')");
    onFreshThread([&] {
        openService(database.connectionString());
        com::Ref<VocarySrv::Volume> vol = systemVolumes()->get_Item(com::Variant(int32_t(1)));
        ASSERT_TRUE(vol);
        // The unparsable stored table gives zero entries; the volume itself still loads.
        EXPECT_EQ(vol->get_TranslationTable()->count(), 0);
        // Repeated reads return the same table object, so it is not rebuilt on every call.
        EXPECT_EQ(vol->get_TranslationTable(), vol->get_TranslationTable());
    });
}

} // namespace
