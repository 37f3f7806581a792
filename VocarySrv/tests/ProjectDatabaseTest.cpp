// The statements of the project database, one by one, on a database made from the schema.
#include "TestDatabase.h"

#include "VocarySrv/ProjectDatabase.h"
#include "platform/com/testing/ErrorOf.h"
#include "platform/db/Errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

// The GUIDs of a list whose rows all read.
std::vector<com::Variant> guidsOf(const std::vector<VocarySrv::ListedRow>& rows)
{
    // volumeList and the other lists return unreadable rows as well; it is get() that raises
    // TypeMismatch for such a row, so guidsOf stops at the first one.
    std::vector<com::Variant> guids;
    for (const VocarySrv::ListedRow& row : rows)
        guids.push_back(row.get());
    return guids;
}

using VocarySrv::ProjectDatabase;
using com::testing::errorOf;

// kVolumeLower is kVolume in lower case; the other GUIDs differ from kVolume only in their last
// digits.
const std::u16string kVolume = u"{0D9B8E1A-4C0E-4A63-9F6C-3D3A4E8A1B01}";
const std::u16string kVolumeLower = u"{0d9b8e1a-4c0e-4a63-9f6c-3d3a4e8a1b01}";
const std::u16string kOtherVolume = u"{0D9B8E1A-4C0E-4A63-9F6C-3D3A4E8A1B02}";
const std::u16string kProject = u"{0D9B8E1A-4C0E-4A63-9F6C-3D3A4E8A1B11}";
const std::u16string kOtherProject = u"{0D9B8E1A-4C0E-4A63-9F6C-3D3A4E8A1B12}";
const std::u16string kPackage = u"{0D9B8E1A-4C0E-4A63-9F6C-3D3A4E8A1B21}";

// Each test gets its own database made from the schema and an open connection. statements() builds
// a new ProjectDatabase on that connection at every call.
class ProjectDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An assertion failure in SetUp ends the test before the connection is opened.
        ASSERT_TRUE(database_.ok());
        connection_ = com::make<db::Connection>();
        connection_->Open(database_.connectionString());
    }

    ProjectDatabase statements() { return ProjectDatabase(connection_); }

    srvtest::TestDatabase database_;
    com::Ref<db::Connection> connection_;
};

// One text given as both name and description, and the text expected back after the cut.
struct CutCase {
    const char* what;
    std::u16string text;
    std::u16string stored;
};

std::u16string repeat(char16_t c, size_t n)
{
    return std::u16string(n, c);
}

// Texts are cut to 50 UTF-16 units, not bytes, and a surrogate pair is never split. With 49 'e'
// plus the two-unit clef the text reaches 51 units, so the whole pair is dropped. With 48 'f' the
// pair ends at unit 50 and is kept.
TEST_F(ProjectDatabaseTest, NamesAndDescriptionsAreStoredCutTo50Characters)
{
    const std::u16string gClef = u"\U0001D11E";  // two UTF-16 units
    const CutCase cases[] = {
        {"empty", u"", u""},
        {"49", repeat(u'a', 49), repeat(u'a', 49)},
        {"50", repeat(u'b', 50), repeat(u'b', 50)},
        {"51", repeat(u'c', 51), repeat(u'c', 50)},
        {"60", repeat(u'd', 60), repeat(u'd', 50)},
        {"accented 60", repeat(u'\u00E9', 60), repeat(u'\u00E9', 50)},
        {"pair across the cut", repeat(u'e', 49) + gClef + u"zz", repeat(u'e', 49)},
        {"pair before the cut", repeat(u'f', 48) + gClef + u"zz", repeat(u'f', 48) + gClef},
    };
    // The rows of earlier cases stay, so each case needs its own GUIDs. n makes three-digit
    // suffixes 101 to 108 that complete the last group, e.g. "3D3A4E8A1" + "101" gives twelve
    // digits.
    int n = 0;
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.what);
        ++n;
        std::u16string suffix = com::fromUtf8(std::to_string(100 + n));
        std::u16string volume = u"{0D9B8E1A-4C0E-4A63-9F6C-3D3A4E8A1" + suffix + u"}";
        std::u16string project = u"{1D9B8E1A-4C0E-4A63-9F6C-3D3A4E8A1" + suffix + u"}";
        std::u16string package = u"{2D9B8E1A-4C0E-4A63-9F6C-3D3A4E8A1" + suffix + u"}";

        ASSERT_TRUE(statements().volumeInsert(volume, c.text, c.text, u"<Languages/>").commit());
        std::optional<VocarySrv::VolumeRow> v = statements().volumeQuery(volume);
        ASSERT_TRUE(v);
        EXPECT_EQ(v->name.toString(), c.stored);
        EXPECT_EQ(v->description.toString(), c.stored);

        // The expected values go through the same cut. In the "51" case, "x" plus 51 'c' is 52
        // units, cut to "x" plus 49 'c'.
        ASSERT_TRUE(statements().volumeUpdate(volume, u"x" + c.text, c.text + u"y", u"<Languages/>").commit());
        v = statements().volumeQuery(volume);
        EXPECT_EQ(v->name.toString(), ProjectDatabase::cutToLength(u"x" + c.text));
        EXPECT_EQ(v->description.toString(), ProjectDatabase::cutToLength(c.text + u"y"));

        ASSERT_TRUE(statements().projectInsert(project, c.text, c.text).commit());
        std::optional<VocarySrv::ProjectRow> p = statements().projectQuery(project);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->name.toString(), c.stored);
        EXPECT_EQ(p->description.toString(), c.stored);

        ASSERT_TRUE(statements().packageInsert(package, c.text, c.text, project, u"<Package/>").commit());
        std::optional<VocarySrv::PackageRow> k = statements().packageQuery(package);
        ASSERT_TRUE(k);
        EXPECT_EQ(k->name.toString(), c.stored);
        EXPECT_EQ(k->description.toString(), c.stored);
    }
}

// A lower-case GUID addresses the same volume row for reading and saving the string table, for
// updating and for deleting. volumeDelete returns the number of rows it deleted: 1, then 0.
TEST_F(ProjectDatabaseTest, VolumeRowFromInsertToDelete)
{
    ASSERT_TRUE(statements().volumeInsert(kVolume, u"Forms", u"Main forms", u"<Languages/>").commit());
    EXPECT_EQ(guidsOf(statements().volumeList()), std::vector<com::Variant>{com::Variant(kVolume)});

    // A new row has no string table until the first save.
    std::optional<com::Variant> table = statements().stringTableRead(kVolumeLower);
    // The row exists, so the optional holds a value, but that value is null.
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->isNull());
    ASSERT_TRUE(statements().stringTableSave(kVolumeLower, u"<TranslationTable/>").commit());
    EXPECT_EQ(statements().stringTableRead(kVolume)->toString(), u"<TranslationTable/>");

    ASSERT_TRUE(statements().volumeUpdate(kVolumeLower, u"Dialogs", u"", u"<Languages x=\"1\"/>").commit());
    std::optional<VocarySrv::VolumeRow> row = statements().volumeQuery(kVolume);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name.toString(), u"Dialogs");
    EXPECT_EQ(row->description.toString(), u"");
    EXPECT_EQ(row->languages.toString(), u"<Languages x=\"1\"/>");
    // The update leaves the string table alone.
    EXPECT_EQ(database_.scalar("SELECT TranslationTable FROM Volume"), "<TranslationTable/>");

    EXPECT_EQ(statements().volumeDelete(kVolumeLower), 1);
    EXPECT_EQ(statements().volumeDelete(kVolume), 0);
    EXPECT_FALSE(statements().volumeQuery(kVolume));
}

// Each second insert of an existing GUID, in any letter case, fails at commit and leaves the first
// name in place.
TEST_F(ProjectDatabaseTest, SecondInsertOfARowWritesNothing)
{
    ASSERT_TRUE(statements().volumeInsert(kVolume, u"first", u"", u"").commit());
    EXPECT_FALSE(statements().volumeInsert(kVolumeLower, u"second", u"", u"").commit());
    ASSERT_TRUE(statements().projectInsert(kProject, u"first", u"").commit());
    EXPECT_FALSE(statements().projectInsert(kProject, u"second", u"").commit());
    ASSERT_TRUE(statements().packageInsert(kPackage, u"first", u"", kProject, u"").commit());
    EXPECT_FALSE(statements().packageInsert(kPackage, u"second", u"", kProject, u"").commit());

    EXPECT_EQ(database_.scalar("SELECT COUNT(*) || Volume FROM Volume"), "1first");
    EXPECT_EQ(database_.scalar("SELECT COUNT(*) || Project FROM project"), "1first");
    EXPECT_EQ(database_.scalar("SELECT COUNT(*) || Package FROM package"), "1first");
    // So the one row can still be deleted as exactly one row.
    EXPECT_EQ(statements().volumeDelete(kVolume), 1);
}

// Reads of missing rows give an empty optional and deletes return 0. Updating a missing volume or
// its string table raises NoCurrentRecord, while the project update fails at commit and the
// package update returns false directly. None of them creates a row.
TEST_F(ProjectDatabaseTest, StatementsOnMissingRows)
{
    EXPECT_FALSE(statements().volumeQuery(kVolume));
    EXPECT_FALSE(statements().stringTableRead(kVolume));
    EXPECT_FALSE(statements().projectQuery(kProject));
    EXPECT_FALSE(statements().packageQuery(kPackage));
    EXPECT_EQ(statements().volumeDelete(kVolume), 0);
    EXPECT_EQ(statements().projectDelete(kProject), 0);
    EXPECT_EQ(statements().packageDelete(kPackage), 0);
    // A volume row that is not there cannot be written to: the recordset has no current row.
    EXPECT_EQ(errorOf([&] { statements().volumeUpdate(kVolume, u"n", u"d", u""); }), db::err::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { statements().stringTableSave(kVolume, u"<TranslationTable/>"); }),
              db::err::NoCurrentRecord);
    // The project and package updates report it as a row they could not write.
    EXPECT_FALSE(statements().projectUpdate(kProject, u"n", u"d", u"<Packages/>").commit());
    EXPECT_FALSE(statements().packageUpdate(kPackage, u"n", u"d", u"<Package/>"));
    // The three counts are joined as text, so "000" means all three tables are empty.
    EXPECT_EQ(database_.scalar("SELECT COUNT(*) FROM Volume") + database_.scalar("SELECT COUNT(*) FROM project") +
                  database_.scalar("SELECT COUNT(*) FROM package"),
              "000");
}

// A name and a GUID shaped like SQL are handled as plain values: the name comes back unchanged,
// and the GUID matches no row.
TEST_F(ProjectDatabaseTest, ValuesNeverBecomeStatementText)
{
    const std::u16string hostile = u"x'); DROP TABLE Volume; --";
    const std::u16string hostileGuid = u"' OR '1'='1";
    ASSERT_TRUE(statements().volumeInsert(kVolume, hostile, u"\"quoted\"", u"").commit());
    EXPECT_EQ(statements().volumeDelete(hostileGuid), 0);
    EXPECT_FALSE(statements().volumeQuery(hostileGuid));
    std::optional<VocarySrv::VolumeRow> row = statements().volumeQuery(kVolume);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name.toString(), hostile);
    EXPECT_EQ(row->description.toString(), u"\"quoted\"");
}

// Lists come back in insertion order in these cases. memberDelete ignores letter case and removes
// only the one project-volume pair, and packageUpdate leaves a package's project GUID as it was.
TEST_F(ProjectDatabaseTest, ProjectRowsMembersAndPackages)
{
    ASSERT_TRUE(statements().projectInsert(kProject, u"Studio", u"The studio").commit());
    ASSERT_TRUE(statements().projectInsert(kOtherProject, u"Demo", u"").commit());
    EXPECT_EQ(guidsOf(statements().projectList()),
              (std::vector<com::Variant>{com::Variant(kProject), com::Variant(kOtherProject)}));

    statements().memberInsert(kProject, kVolume);
    statements().memberInsert(kProject, kOtherVolume);
    statements().memberInsert(kOtherProject, kVolume);
    EXPECT_EQ(guidsOf(statements().memberList(kProject)),
              (std::vector<com::Variant>{com::Variant(kVolume), com::Variant(kOtherVolume)}));
    // GUIDs in other letter case name the same rows; only that project's membership goes.
    statements().memberDelete(u"{0d9b8e1a-4c0e-4a63-9f6c-3d3a4e8a1b11}", kVolumeLower);
    EXPECT_EQ(guidsOf(statements().memberList(kProject)), std::vector<com::Variant>{com::Variant(kOtherVolume)});
    EXPECT_EQ(guidsOf(statements().memberList(kOtherProject)), std::vector<com::Variant>{com::Variant(kVolume)});

    ASSERT_TRUE(statements().packageInsert(kPackage, u"Release", u"", kProject, u"<Package Path=\"a\"/>").commit());
    ASSERT_TRUE(statements()
                    .packageInsert(u"{0D9B8E1A-4C0E-4A63-9F6C-3D3A4E8A1B22}", u"Other", u"", kOtherProject, u"")
                    .commit());
    EXPECT_EQ(guidsOf(statements().projectPackages(kProject)), std::vector<com::Variant>{com::Variant(kPackage)});

    // A new project row has no packages document until its first update.
    EXPECT_EQ(database_.scalar("SELECT xml FROM project WHERE Project = 'Studio'"), "<null>");
    ASSERT_TRUE(statements().projectUpdate(kProject, u"Studio 2", u"", u"<Packages/>").commit());
    std::optional<VocarySrv::ProjectRow> project = statements().projectQuery(kProject);
    EXPECT_EQ(project->name.toString(), u"Studio 2");
    EXPECT_EQ(database_.scalar("SELECT xml FROM project WHERE Project = 'Studio 2'"), "<Packages/>");

    ASSERT_TRUE(statements().packageUpdate(kPackage, u"Release 2", u"d", u"<Package Path=\"b\"/>"));
    std::optional<VocarySrv::PackageRow> package = statements().packageQuery(kPackage);
    EXPECT_EQ(package->name.toString(), u"Release 2");
    EXPECT_EQ(package->xml.toString(), u"<Package Path=\"b\"/>");
    EXPECT_EQ(database_.scalar("SELECT projectguid FROM package WHERE Package = 'Release 2'"),
              com::toUtf8(kProject));

    EXPECT_EQ(statements().projectDelete(kProject), 1);
    EXPECT_EQ(statements().packageDelete(kPackage), 1);
    // Nothing follows a project's row: its memberships stay until someone deletes them.
    EXPECT_EQ(statements().memberList(kProject).size(), 1u);
}

// Binary data where text belongs (another program wrote it, or the file is damaged): the error says where,
// so that the row can be found and mended. A list gives the error with its row and reads the rows around it.
TEST_F(ProjectDatabaseTest, BinaryDataInATextColumnIsAnErrorThatNamesTableRowAndColumn)
{
    // plant is an INSERT that puts binary data into a text column. read runs the statement that
    // meets that data, and named lists the parts the error description must contain.
    struct Case {
        const char* name;
        const char* plant;
        std::function<void(ProjectDatabase)> read;
        std::vector<std::u16string> named;
    };
    // A read by GUID names the row by its GUID; a list names it by its position, e.g. "number 2"
    // for the second of two planted volumes.
    const Case cases[] = {
        {"volumeLanguages", "INSERT INTO Volume (GUID, Volume, Languages) VALUES ('{V}', 'v', x'3C4C')",
         [](ProjectDatabase db) { db.volumeQuery(u"{V}"); }, {u"\"Volume\"", u"{V}", u"\"Languages\""}},
        {"volumeName", "INSERT INTO Volume (GUID, Volume) VALUES ('{V}', x'00')",
         [](ProjectDatabase db) { db.volumeQuery(u"{V}"); }, {u"\"Volume\"", u"{V}", u"column \"Volume\""}},
        {"volumeStrings", "INSERT INTO Volume (GUID, TranslationTable) VALUES ('{V}', x'00')",
         [](ProjectDatabase db) { db.stringTableRead(u"{V}"); }, {u"{V}", u"\"TranslationTable\""}},
        {"volumeGUID", "INSERT INTO Volume (GUID, Volume) VALUES ('{V}', 'ok'), (x'7B00', 'v')",
         [](ProjectDatabase db) { guidsOf(db.volumeList()); }, {u"\"Volume\"", u"number 2", u"\"GUID\""}},
        {"projectDescription", "INSERT INTO project (GUID, Project, Description) VALUES ('{P}', 'p', x'01')",
         [](ProjectDatabase db) { db.projectQuery(u"{P}"); }, {u"\"project\"", u"{P}", u"\"Description\""}},
        {"projectGUID", "INSERT INTO project (GUID) VALUES (x'01')", [](ProjectDatabase db) { guidsOf(db.projectList()); },
         {u"\"project\"", u"number 1", u"\"GUID\""}},
        {"member", "INSERT INTO projectVolume (project, Volume) VALUES ('{P}', x'01')",
         [](ProjectDatabase db) { guidsOf(db.memberList(u"{P}")); }, {u"\"projectVolume\"", u"number 1", u"\"Volume\""}},
        {"packageXml", "INSERT INTO package (GUID, Package, xml) VALUES ('{K}', 'k', x'01')",
         [](ProjectDatabase db) { db.packageQuery(u"{K}"); }, {u"\"package\"", u"{K}", u"\"xml\""}},
        {"packageGUID", "INSERT INTO package (GUID, projectguid) VALUES (x'01', '{P}')",
         [](ProjectDatabase db) { guidsOf(db.projectPackages(u"{P}")); }, {u"\"package\"", u"number 1", u"\"GUID\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All four tables are emptied first, so the GUIDs planted by one case cannot meet rows
        // from another.
        for (const char* table : {"Volume", "project", "projectVolume", "package"})
            database_.exec(std::string("DELETE FROM ") + table);
        database_.exec(c.plant);
        std::u16string description;
        int32_t number = 0;
        try {
            c.read(statements());
        } catch (const com::Error& e) {
            number = e.number();
            description = e.description();
        }
        EXPECT_EQ(number, com::err::TypeMismatch);
        for (const std::u16string& name : c.named)
            EXPECT_NE(description.find(name), std::u16string::npos) << com::toUtf8(description);
    }

    // volumeList itself does not raise: the unreadable middle row keeps its position "2", and the
    // rows on either side still read.
    database_.exec("DELETE FROM Volume");
    database_.exec("INSERT INTO Volume (GUID) VALUES ('{A}'), (x'7B00'), ('{C}')");
    const std::vector<VocarySrv::ListedRow> rows = statements().volumeList();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].get(), com::Variant(u"{A}"));
    EXPECT_TRUE(rows[1].unreadable.has_value());
    EXPECT_EQ(rows[1].number, u"2");
    EXPECT_EQ(rows[2].get(), com::Variant(u"{C}"));
}

} // namespace
