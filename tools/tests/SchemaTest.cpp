/*
 * These tests check how the database built by makeDatabase treats GUID columns. SetUp gives each
 * test its own temporary folder, builds a fresh database file in it and opens a connection, so no
 * test sees another's rows. Lookups, updates and deletes are issued with the same GUID spelled in
 * different letter cases, and the tests expect case to be ignored while uniqueness still holds.
 * TearDown closes the connection before deleting the folder. The execute helper returns the
 * affected-row count that the assertions compare.
 */
#include "tools/MakeDatabase.h"

#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Errors.h"
#include "platform/db/Recordset.h"

#include "platform/com/Error.h"
#include "platform/com/testing/ErrorOf.h"

#include <gtest/gtest.h>

#include <string>

using com::Variant;
using com::testing::errorOf;
using db::LockType;

namespace {

// The first three constants are one GUID differing only in letter case; kOther is a different
// GUID, used as a value that must not match and as a second distinct key.
constexpr char16_t kUpper[] = u"{6F9619FF-8B86-D011-B42D-00C04FC964FF}";
constexpr char16_t kLower[] = u"{6f9619ff-8b86-d011-b42d-00c04fc964ff}";
constexpr char16_t kMixed[] = u"{6f9619FF-8b86-D011-b42d-00C04fc964ff}";
constexpr char16_t kOther[] = u"{11111111-2222-3333-4444-555555555555}";

class SchemaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the trailing XXXXXX in place and creates the directory, so the buffer
        // must be writable and end in exactly those six characters.
        std::string pattern = (std::filesystem::temp_directory_path() / "vocary-schema-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        // The database must exist before Open, because the connection string points at this file.
        tools::makeDatabase(folder_ / "VocaryDat.db");
        connection_ = com::make<db::Connection>();
        connection_->Open(u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" +
                          db::ConnectionString::quote(com::fromUtf8((folder_ / "VocaryDat.db").string())) +
                          u";Persist Security Info=False;Jet OLEDB:Database Password=");
    }
    void TearDown() override
    {
        // The connection is closed first so the database file is no longer open when its folder is
        // removed.
        connection_->Close();
        std::filesystem::remove_all(folder_);
    }

    // Execute reports the changed-row count through the pointer; the count starts at 0 so the
    // return value is defined.
    int32_t execute(std::u16string_view text, const db::Parameters& params = {})
    {
        int32_t affected = 0;
        connection_->Execute(text, params, &affected);
        return affected;
    }

    std::filesystem::path folder_;
    com::Ref<db::Connection> connection_;
};

// The insert statement takes the GUID through its single placeholder, while table and column build
// the WHERE clause used for counting and deleting.
struct GuidColumn {
    const char16_t* insert;  // inserts one row with the GUID as its only parameter
    const char16_t* table;
    const char16_t* column;
};

TEST_F(SchemaTest, EveryGuidColumnComparesWithoutLetterCase)
{
    // Two-column inserts fill the other column with a literal 'x' or 'p', so the GUID stays the
    // only parameter.
    const GuidColumn columns[] = {
        {u"INSERT INTO Volume (GUID) VALUES (?)", u"Volume", u"GUID"},
        {u"INSERT INTO project (GUID) VALUES (?)", u"project", u"GUID"},
        {u"INSERT INTO projectVolume (project, Volume) VALUES (?, 'x')", u"projectVolume", u"project"},
        {u"INSERT INTO projectVolume (project, Volume) VALUES ('x', ?)", u"projectVolume", u"Volume"},
        {u"INSERT INTO package (GUID) VALUES (?)", u"package", u"GUID"},
        {u"INSERT INTO package (GUID, projectguid) VALUES ('p', ?)", u"package", u"projectguid"},
    };
    for (const auto& c : columns) {
        // For the third entry this gives " FROM projectVolume WHERE project = ?", which is reused
        // after both SELECT count(*) and DELETE.
        std::u16string where = std::u16string(u" FROM ") + c.table + u" WHERE " + c.column + u" = ?";
        SCOPED_TRACE(com::toUtf8(where));
        EXPECT_EQ(execute(c.insert, {Variant(kUpper)}), 1);
        // Each spelling must find the one row stored in upper case.
        for (auto spelling : {kUpper, kLower, kMixed}) {
            auto rs = connection_->Execute(u"SELECT count(*)" + where, {Variant(spelling)});
            EXPECT_EQ(rs->Field(0).toI4(), 1);
        }
        EXPECT_EQ(connection_->Execute(u"SELECT count(*)" + where, {Variant(kOther)})->Field(0).toI4(), 0);
        // Deleting with the mixed spelling also empties the table, so the next entry on the same
        // table starts from zero rows and its counts of 1 hold.
        EXPECT_EQ(execute(u"DELETE" + where, {Variant(kMixed)}), 1);
    }
}

TEST_F(SchemaTest, AGuidIsStoredOnceWhateverItsCase)
{
    const char16_t* inserts[] = {
        u"INSERT INTO Volume (GUID) VALUES (?)",
        u"INSERT INTO Project (GUID) VALUES (?)",  // table names ignore letter case too
        u"INSERT INTO Package (GUID) VALUES (?)",
    };
    for (auto insert : inserts) {
        SCOPED_TRACE(com::toUtf8(insert));
        EXPECT_EQ(execute(insert, {Variant(kUpper)}), 1);
        // A second insert of the same GUID in lower case fails, so uniqueness ignores case; a null
        // GUID is rejected as well.
        EXPECT_EQ(errorOf([&] { execute(insert, {Variant(kLower)}); }), db::err::ProviderFailure);
        EXPECT_EQ(errorOf([&] { execute(insert, {Variant::null()}); }), db::err::ProviderFailure);
    }
}

// The volume's statements, issued as the service issues them: rows found by GUID, columns set through an
// updatable recordset, deletes counted.
TEST_F(SchemaTest, VolumeRowLifecycle)
{
    // Fields that are never set, such as TranslationTable, stay null, which is checked after the
    // reopen.
    auto rs = com::make<db::Recordset>();
    rs->Open(connection_, u"Volume", {}, LockType::Optimistic);
    rs->AddNew();
    rs->SetField(u"GUID", Variant(kUpper));
    rs->SetField(u"Volume", Variant(u"Main window"));
    rs->SetField(u"Description", Variant(u"Texts of the main window"));
    rs->SetField(u"Languages", Variant(u"<Languages xmlns:VOCARY=\"urn:x\"/>"));
    rs->Update();
    rs->Close();

    rs->Open(connection_, u"SELECT * FROM Volume WHERE GUID = ?", {Variant(kLower)}, LockType::Optimistic);
    // ASSERT stops the test here, because the field reads and updates that follow need a current
    // row.
    ASSERT_FALSE(rs->get_EOF());
    // The field is named "volume" here, so column names also match without regard to case.
    EXPECT_EQ(rs->Field(u"volume").str(), u"Main window");
    EXPECT_TRUE(rs->Field(u"TranslationTable").isNull());  // no string table saved yet
    rs->SetField(u"Volume", Variant(u"Main"));
    rs->SetField(u"Description", Variant::null());
    rs->Update();
    rs->Close();

    // A recordset that selects only one column can still be updated through.
    rs->Open(connection_, u"SELECT TranslationTable FROM Volume WHERE GUID = ?", {Variant(kMixed)},
             LockType::Optimistic);
    rs->SetField(u"TranslationTable", Variant(u"<TranslationTable>\r\n</TranslationTable>"));
    rs->Update();
    rs->Close();

    auto list = connection_->Execute(u"SELECT GUID FROM Volume");
    // The stored GUID keeps the upper case it was written with; lookups ignore case but do not
    // rewrite the value.
    EXPECT_EQ(list->Field(u"guid").str(), kUpper);
    auto row = connection_->Execute(u"SELECT * FROM Volume WHERE GUID = ?", {Variant(kUpper)});
    EXPECT_EQ(row->Field(u"Volume").str(), u"Main");
    EXPECT_TRUE(row->Field(u"Description").isNull());
    EXPECT_EQ(row->Field(u"Languages").str(), u"<Languages xmlns:VOCARY=\"urn:x\"/>");
    EXPECT_EQ(row->Field(u"TranslationTable").str(), u"<TranslationTable>\r\n</TranslationTable>");

    EXPECT_EQ(execute(u"DELETE FROM Volume WHERE GUID = ?", {Variant(kLower)}), 1);
    // The repeated delete counts 0 because the row is gone.
    EXPECT_EQ(execute(u"DELETE FROM Volume WHERE GUID = ?", {Variant(kLower)}), 0);
}

TEST_F(SchemaTest, ProjectMembersAndPackagesByGuid)
{
    EXPECT_EQ(execute(u"INSERT INTO Project (Project, GUID, Description) VALUES (?, ?, ?)",
                      {Variant(u"Studio"), Variant(kUpper), Variant(u"")}),
              1);
    EXPECT_EQ(execute(u"INSERT INTO projectVolume (project, Volume) VALUES (?, ?)", {Variant(kUpper), Variant(kOther)}),
              1);
    EXPECT_EQ(execute(u"INSERT INTO Package (GUID, Package, Description, projectguid, xml) VALUES (?, ?, ?, ?, ?)",
                      {Variant(kOther), Variant(u"Setup"), Variant(u""), Variant(kUpper), Variant(u"<Package/>")}),
              1);

    auto members = connection_->Execute(u"SELECT * FROM projectVolume WHERE project = ?", {Variant(kLower)});
    ASSERT_FALSE(members->get_EOF());
    EXPECT_EQ(members->Field(u"volume").str(), kOther);
    auto packages = connection_->Execute(u"SELECT * FROM package WHERE projectGUID = ?", {Variant(kMixed)});
    ASSERT_FALSE(packages->get_EOF());
    EXPECT_EQ(packages->Field(u"GUID").str(), kOther);
    // The project's xml column was never set, so it reads as null under the name "XML".
    EXPECT_TRUE(connection_->Execute(u"SELECT xml FROM project")->Field(u"XML").isNull());

    EXPECT_EQ(execute(u"DELETE FROM projectVolume WHERE project = ? AND Volume = ?", {Variant(kLower), Variant(kOther)}),
              1);
    EXPECT_EQ(execute(u"DELETE FROM project WHERE GUID = ?", {Variant(kMixed)}), 1);
    // Nothing links the rows: the package stays when its project goes.
    EXPECT_EQ(connection_->Execute(u"SELECT count(*) FROM package")->Field(0).toI4(), 1);
}

} // namespace
