// A volume against its row: what it stores, what it reads back, and when it counts as changed.
#include "ServiceTest.h"
#include "TestDatabase.h"

#include "VocarySrv/TranslateString.h"
#include "VocarySrv/TranslationTable.h"
#include "platform/com/Dispatch.h"
#include "platform/com/testing/ErrorOf.h"
#include "platform/xml/Document.h"

#include <gtest/gtest.h>

namespace {

using namespace srvtest;
using com::testing::errorOf;

// One fixed GUID, so that separate threads and separate Volume objects address the same row.
const std::u16string kGuid = u"{8E5E0A1C-3B7D-4E21-9A6F-0C1D2E3F4A5B}";

// Makes an unsaved string with only its native text set.
com::Ref<VocarySrv::TranslateString> newString(const std::u16string& native)
{
    auto s = com::make<VocarySrv::TranslateString>();
    s->put_NativeString(native);
    return s;
}

TEST(Volume, InsertStoresCutNameAndQueryReadsItBack)
{
    TestDatabase database;
    ASSERT_TRUE(database.ok());
    // 60 characters, more than the 50 the stored row keeps.
    const std::u16string name(60, u'N');
    const std::u16string description = u"Description " + std::u16string(50, u'd');
    onFreshThread([&] {
        openService(database.connectionString());
        auto vol = com::make<VocarySrv::Volume>();
        vol->put_Name(name);
        vol->put_Description(description);
        addLanguage(vol, kGerman);
        ASSERT_TRUE(vol->Insert());  // no GUID given: it takes a new one
        EXPECT_TRUE(vol->get_Valid());
        // In memory the name stays at all 60 characters after Insert. Only the stored copy is cut.
        EXPECT_EQ(vol->get_Name(), name);
        // The query shows each column cut to 50 characters: 60 for the name and 62 for the
        // description before the cut.
        EXPECT_EQ(database.scalar("SELECT length(Volume) || '/' || length(Description) FROM Volume"), "50/50");

        auto again = com::make<VocarySrv::Volume>();
        again->put_GUID(vol->get_GUID());
        ASSERT_TRUE(again->Query());
        EXPECT_TRUE(again->get_Valid());
        // A fresh object reading the row gets the 50-character cut.
        EXPECT_EQ(again->get_Name(), name.substr(0, 50));
        EXPECT_EQ(again->get_Description(), description.substr(0, 50));
        // The list read back starts with the language a volume is created with, followed by the
        // one added.
        EXPECT_EQ(langIDs(again), (std::vector<int32_t>{kEnglish, kGerman}));
        // Reading the languages is no change of them.
        EXPECT_FALSE(again->get_DataChanged());
    });
}

// The expected text is checked after the thread ends, straight from the column. The added default
// language is written with Default="True", after the first language.
TEST(Volume, StoredLanguagesDocumentDeclaresTheNamespace)
{
    TestDatabase database;
    ASSERT_TRUE(database.ok());
    onFreshThread([&] {
        openService(database.connectionString());
        auto vol = com::make<VocarySrv::Volume>();
        addLanguage(vol, kGerman);
        vol->get_VocaryOwner()->put_Default(kGerman);
        ASSERT_TRUE(vol->Insert());
    });
    EXPECT_EQ(database.scalar("SELECT Languages FROM Volume"),
              "<Languages xmlns:VOCARY=\"urn:quorvane:kelbvocary\"><VOCARY:Language LangID=\"9\"/>"
              "<VOCARY:Language LangID=\"7\" Default=\"True\"/></Languages>\n");
}

// Update writes the row's name, description and languages but not the string table.
TEST(Volume, UpdateRewritesNameDescriptionAndLanguagesOnly)
{
    TestDatabase database;
    ASSERT_TRUE(database.ok());
    onFreshThread([&] {
        openService(database.connectionString());
        auto vol = com::make<VocarySrv::Volume>();
        vol->put_GUID(kGuid);
        ASSERT_TRUE(vol->Insert());
        // This string is saved before the rename, so the row holds one string when Update runs.
        vol->get_TranslationTable()->Add(newString(u"Open"));
        vol->Save();
        vol->put_Name(u"Renamed");
        addLanguage(vol, kFrench);
        ASSERT_TRUE(vol->Update());
        EXPECT_TRUE(vol->get_DataChanged());  // Update writes no strings, so they stay unsaved

        auto again = com::make<VocarySrv::Volume>();
        again->put_GUID(kGuid);
        ASSERT_TRUE(again->Query());
        EXPECT_EQ(again->get_Name(), u"Renamed");
        EXPECT_EQ(langIDs(again), (std::vector<int32_t>{kEnglish, kFrench}));
        // The string saved earlier is still stored after Update.
        EXPECT_EQ(again->get_TranslationTable()->count(), 1);
    });
}

// Across three threads, checks when DataChanged is set and cleared, and that the final thread sees
// what was saved.
TEST(Volume, DataChangedAcrossLoadEditAndSave)
{
    TestDatabase database;
    ASSERT_TRUE(database.ok());
    // One thread writes a volume with strings ...
    onFreshThread([&] {
        openService(database.connectionString());
        auto vol = com::make<VocarySrv::Volume>();
        vol->put_GUID(kGuid);
        addLanguage(vol, kGerman);
        EXPECT_TRUE(vol->get_DataChanged());  // a language changed, even before the volume is valid
        ASSERT_TRUE(vol->Insert());
        EXPECT_TRUE(vol->get_DataChanged());  // Insert writes no strings
        vol->get_TranslationTable()->Add(newString(u"Open"));
        vol->get_TranslationTable()->Add(newString(u"Close"));
        vol->Save();
        EXPECT_FALSE(vol->get_DataChanged());
    });
    // ... the next one loads it.
    onFreshThread([&] {
        openService(database.connectionString());
        // A new thread finds the stored volume through the system volumes by its GUID.
        com::Ref<VocarySrv::Volume> vol = systemVolumes()->get_Item(com::Variant(kGuid));
        ASSERT_TRUE(vol);
        EXPECT_FALSE(vol->get_DataChanged());  // loading reads no strings

        // Reading the strings announces each one, which counts as a change.
        com::Ref<VocarySrv::TranslationTable> table = vol->get_TranslationTable();
        EXPECT_EQ(table->count(), 2);
        EXPECT_TRUE(vol->get_DataChanged());
        vol->Save();
        EXPECT_FALSE(vol->get_DataChanged());

        // The string is found by its native text in a different case, and editing one language's
        // text marks the volume changed.
        table->get_Item(com::Variant(u"open"))->get_VocaryText()->put_Text(com::Variant(kGerman), u"Öffnen");
        EXPECT_TRUE(vol->get_DataChanged());
        vol->Save();
        EXPECT_FALSE(vol->get_DataChanged());

        vol->put_Name(u"Renamed");
        vol->put_Description(u"Described");
        // Name and description edits do not set DataChanged, and Query afterwards leaves it clear.
        EXPECT_FALSE(vol->get_DataChanged());
        ASSERT_TRUE(vol->Query());
        EXPECT_FALSE(vol->get_DataChanged());

        table->Remove(com::Variant(u"Close"));
        // Removing a string marks the volume changed again.
        EXPECT_TRUE(vol->get_DataChanged());

        // Reading the strings from an element starts again from unchanged.
        xml::Document document;
        document.loadXML(u"<Volume><TranslateString NativeString=\"X\"/></Volume>");
        // Replaces the table with a new object built from the element's single string and clears
        // DataChanged. Nothing is saved, as the third thread shows.
        vol->TransformFromNode(document.get_documentElement());
        EXPECT_FALSE(vol->get_DataChanged());
        EXPECT_EQ(vol->get_TranslationTable()->count(), 1);
        EXPECT_NE(vol->get_TranslationTable(), table);
    });
    onFreshThread([&] {
        openService(database.connectionString());
        com::Ref<VocarySrv::Volume> vol = systemVolumes()->get_Item(com::Variant(kGuid));
        com::Ref<VocarySrv::TranslationTable> table = vol->get_TranslationTable();
        // The row still holds the two strings and the German text saved in the second thread, not
        // the element's content.
        ASSERT_EQ(table->count(), 2);
        EXPECT_EQ(table->get_Item(com::Variant(u"Open"))->get_VocaryText()->get_Text(com::Variant(kGerman)),
                  u"Öffnen");
    });
}

// The description of the error that a Save raises; "" when it raises none.
std::u16string saveFailure(VocarySrv::Volume& vol)
{
    // Only VolumeNotStored is caught, so any other exception escapes and fails the test.
    try {
        vol.Save();
    } catch (const VocarySrv::VolumeNotStored& e) {
        return e.description();
    }
    return {};
}

// Two failed saves, one refused by a trigger and one blocked by a lock, are followed by one that
// succeeds.
TEST(Volume, AFailedSaveRaisesAnErrorNamingTheVolumeAndTheReasonAndLeavesDataChanged)
{
    TestDatabase database;
    ASSERT_TRUE(database.ok());
    onFreshThread([&] {
        openService(database.connectionString());
        auto vol = com::make<VocarySrv::Volume>();
        vol->put_Name(u"Dialogs");
        ASSERT_TRUE(vol->Insert());
        vol->get_TranslationTable()->Add(newString(u"Open"));

        // The database refuses the write.
        database.exec("CREATE TRIGGER refuse BEFORE UPDATE OF TranslationTable ON Volume "
                      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        // The refused save names the volume and carries the trigger's message.
        std::u16string description = saveFailure(*vol);
        EXPECT_NE(description.find(u"Dialogs"), std::u16string::npos) << com::toUtf8(description);
        EXPECT_NE(description.find(u"refused"), std::u16string::npos) << com::toUtf8(description);
        EXPECT_TRUE(vol->get_DataChanged());
        // The refused write left the column as it was.
        EXPECT_EQ(database.scalar("SELECT TranslationTable FROM Volume"), "<null>");
        database.exec("DROP TRIGGER refuse");

        // Another program holds the write lock: the save waits as long as the connection is willing to,
        // then gives up.
        sqlite3* other = nullptr;
        // A second connection to the same file takes the write lock with BEGIN IMMEDIATE.
        ASSERT_EQ(sqlite3_open(database.file().c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        description = saveFailure(*vol);
        // The lock is released before the third save below, which must succeed.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        EXPECT_NE(description.find(u"Dialogs"), std::u16string::npos) << com::toUtf8(description);
        EXPECT_NE(description.find(u"locked"), std::u16string::npos) << com::toUtf8(description);
        EXPECT_TRUE(vol->get_DataChanged());

        // With nothing in the way, Save raises no error and clears DataChanged.
        EXPECT_EQ(saveFailure(*vol), u"");
        EXPECT_FALSE(vol->get_DataChanged());
    });
}

// Checks one row with a null name, both loaded directly and during the loading of all volumes.
TEST(Volume, NullNameInARow)
{
    TestDatabase database;
    ASSERT_TRUE(database.ok());
    const std::string first = "{00000000-0000-4000-8000-000000000001}";
    const std::string broken = "{00000000-0000-4000-8000-000000000002}";
    const std::string last = "{00000000-0000-4000-8000-000000000003}";
    database.exec("INSERT INTO Volume (GUID, Volume) VALUES ('" + first + "', 'first')");
    // This row's name column is null.
    database.exec("INSERT INTO Volume (GUID, Volume, Description) VALUES ('" + broken + "', NULL, 'd')");
    database.exec("INSERT INTO Volume (GUID, Volume) VALUES ('" + last + "', 'last')");
    onFreshThread([&] {
        // The volume becomes valid, then reading the name fails.
        auto vol = com::make<VocarySrv::Volume>();
        vol->put_GUID(com::fromUtf8(broken));
        auto helper = com::make<VocarySrv::VocarySrvHelper>();
        // The connection is set through a helper rather than openService, so the helper's
        // skipped-row record can be read below.
        EXPECT_EQ(errorOf([&] { helper->put_ConnectionString(database.connectionString()); }), 0);
        // Query fails on the null name, but the volume is already marked valid.
        EXPECT_EQ(errorOf([&] { vol->Query(); }), com::err::InvalidUseOfNull);
        EXPECT_TRUE(vol->get_Valid());

        // The load leaves that row out and reads the others; the list is not read again.
        com::Ref<VocarySrv::Volumes> volumes = systemVolumes();
        // The broken row is left out, and the other two keep their load order.
        ASSERT_EQ(volumes->get_Count(), 2);
        EXPECT_EQ(volumes->get_Item(com::Variant(int32_t(1)))->get_Name(), u"first");
        EXPECT_EQ(volumes->get_Item(com::Variant(int32_t(2)))->get_Name(), u"last");
        ASSERT_EQ(helper->SkippedRows().size(), 1u);
        // The skipped row is labelled with the table name and its GUID in quotes.
        EXPECT_EQ(helper->SkippedRows()[0].row, u"Volume \"" + com::fromUtf8(broken) + u"\"");
        // A further Load leaves the count at 2.
        volumes->Load();
        EXPECT_EQ(volumes->get_Count(), 2);
    });
}

TEST(Volume, NullDescriptionAndLanguagesReadAsEmpty)
{
    TestDatabase database;
    ASSERT_TRUE(database.ok());
    database.exec("INSERT INTO Volume (GUID, Volume) VALUES ('" + text(kGuid) + "', 'bare')");
    onFreshThread([&] {
        openService(database.connectionString());
        com::Ref<VocarySrv::Volume> vol = systemVolumes()->get_Item(com::Variant(kGuid));
        ASSERT_TRUE(vol);
        EXPECT_EQ(vol->get_Name(), u"bare");
        EXPECT_EQ(vol->get_Description(), u"");
        EXPECT_EQ(langIDs(vol), std::vector<int32_t>{kEnglish});  // the languages it was made with
        EXPECT_EQ(vol->get_TranslationTable()->count(), 0);
        EXPECT_FALSE(vol->get_DataChanged());
    });
}

TEST(Volume, DeleteRemovesTheRowAndLeavesTheSystemVolumes)
{
    TestDatabase database;
    ASSERT_TRUE(database.ok());
    onFreshThread([&] {
        openService(database.connectionString());
        auto vol = com::make<VocarySrv::Volume>();
        ASSERT_TRUE(vol->Insert());
        com::Ref<VocarySrv::Volumes> volumes = systemVolumes();
        // Insert makes the system volumes the volume's owner, unlike a plain collection's Insert.
        EXPECT_EQ(vol->get_Volumes(), volumes);
        ASSERT_TRUE(vol->Delete());
        EXPECT_FALSE(vol->get_Valid());
        // Delete clears both the owner and Valid, and removes the volume from the system volumes.
        EXPECT_FALSE(vol->get_Volumes());
        EXPECT_EQ(volumes->get_Count(), 0);
        EXPECT_EQ(database.scalar("SELECT COUNT(*) FROM Volume"), "0");
        // A second Delete on a volume that is no longer stored returns false.
        EXPECT_FALSE(vol->Delete());
    });
}

} // namespace
