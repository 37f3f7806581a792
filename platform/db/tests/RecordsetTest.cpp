/*
 * Tests for db::Recordset over a database made fresh for each test. The fixture creates table
 * Item, whose unique Id compares without letter case and whose Flag defaults to 7, plus a table
 * Other. It inserts rows A, B and C, which include a Null Name, a Null Memo and an empty Memo.
 * open builds a Recordset on the fixture's connection, read-only unless a lock type is given.
 * value reads one column of one Item row through a separate Recordset, so tests can check what
 * really reached the file. The tests cover reading forward, field lookup, Null against empty text,
 * changes through AddNew, SetField, Update and CancelUpdate, and sources that cannot be changed.
 */
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/db/Recordset.h"

#include "TempFolder.h"
#include "platform/com/testing/ErrorOf.h"

#include <gtest/gtest.h>

using com::Variant;
using db::Connection;
using db::LockType;
using db::Recordset;
using dbtest::connectionStringFor;
using com::testing::errorOf;

namespace {

class RecordsetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file_ = folder_.emptyDatabase();
        connection_ = com::make<Connection>();
        connection_->Open(connectionStringFor(file_));
        // COLLATE NOCASE on Id makes both comparisons and the UNIQUE constraint ignore letter
        // case. Tests rely on this when "b" finds B and when "a" clashes with A.
        connection_->Execute(u"CREATE TABLE Item (Id TEXT NOT NULL COLLATE NOCASE UNIQUE, Name TEXT, "
                             u"Memo TEXT, Flag INTEGER DEFAULT 7)");
        connection_->Execute(u"CREATE TABLE Other (Id TEXT, Extra TEXT)");
        connection_->Execute(u"INSERT INTO Item (Id, Name, Memo) VALUES ('A', 'alpha', NULL), ('B', 'beta', ''), "
                             u"('C', NULL, '<x/>')");
        connection_->Execute(u"INSERT INTO Other (Id, Extra) VALUES ('A', 'one')");
    }

    // source may be a full SELECT or a bare table name. lock defaults to ReadOnly, so tests that
    // make changes pass Optimistic.
    com::Ref<Recordset> open(std::u16string_view source, const db::Parameters& params = {},
                             LockType lock = LockType::ReadOnly)
    {
        auto rs = com::make<Recordset>();
        rs->Open(connection_, source, params, lock);
        return rs;
    }

    Variant value(std::u16string_view column, std::u16string_view id)
    {
        // Only the id is bound; the column name is pasted in. With no matching row the result is
        // Empty, and otherwise it is the single selected column at position 0.
        auto rs = open(u"SELECT " + std::u16string(column) + u" FROM Item WHERE Id = ?", {Variant(id)});
        return rs->get_EOF() ? Variant() : rs->Field(0);
    }

    dbtest::TempFolder folder_;
    std::filesystem::path file_;
    com::Ref<Connection> connection_;
};

// Reading ------------------------------------------------------------------------------------------------

TEST_F(RecordsetTest, ReadsForwardToEOF)
{
    // The parameter "b" matches B through NOCASE, so <> leaves A and C, which gives the count of
    // 2.
    auto rs = open(u"SELECT Id, Name FROM Item WHERE Id <> ? ORDER BY Id", {Variant(u"b")});  // NOCASE
    EXPECT_EQ(rs->get_RecordCount(), 2);
    std::u16string ids;
    while (!rs->get_EOF()) {
        ids += rs->Field(u"Id").str();
        rs->MoveNext();
    }
    EXPECT_EQ(ids, u"AC");
    // Past the last row, both MoveNext and Field fail with NoCurrentRecord. MoveFirst still
    // returns to row A, so a forward read can start over.
    EXPECT_EQ(errorOf([&] { rs->MoveNext(); }), db::err::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs->Field(u"Id"); }), db::err::NoCurrentRecord);
    rs->MoveFirst();
    EXPECT_EQ(rs->Field(u"Id").str(), u"A");
}

TEST_F(RecordsetTest, FieldsByNameWithoutLetterCaseAndByPosition)
{
    auto rs = open(u"SELECT Id, Name AS DisplayName, Memo FROM Item WHERE Id = 'A'");
    ASSERT_EQ(rs->FieldCount(), 3);
    EXPECT_EQ(rs->FieldName(1), u"DisplayName");
    const char16_t* spellings[] = {u"displayname", u"DISPLAYNAME", u"DisplayName", u"dIsPlAyNaMe"};
    for (auto name : spellings)
        EXPECT_EQ(rs->Field(name).str(), u"alpha");
    EXPECT_EQ(rs->Field(0).str(), u"A");
    // Once AS renames a column, its original name is no longer found. Positions 3 and -1 lie
    // outside the three fields 0 to 2.
    EXPECT_EQ(errorOf([&] { rs->Field(u"Name"); }), db::err::ItemNotFound);  // renamed by AS
    EXPECT_EQ(errorOf([&] { rs->Field(u"Display Name"); }), db::err::ItemNotFound);
    EXPECT_EQ(errorOf([&] { rs->Field(3); }), db::err::ItemNotFound);
    EXPECT_EQ(errorOf([&] { rs->Field(-1); }), db::err::ItemNotFound);
    EXPECT_EQ(errorOf([&] { rs->FieldName(3); }), db::err::ItemNotFound);
}

TEST_F(RecordsetTest, TableAndColumnNamesInStatementsIgnoreLetterCase)
{
    auto rs = open(u"select ID, NAME from ITEM where id = ?", {Variant(u"a")});
    ASSERT_FALSE(rs->get_EOF());
    EXPECT_EQ(rs->Field(u"name").str(), u"alpha");
    // A bare table name reads the whole table, and letter case in that name is ignored as well.
    EXPECT_EQ(open(u"item")->get_RecordCount(), 3);  // a bare table name
}

TEST_F(RecordsetTest, NullFieldsAreNullAndEmptyTextIsText)
{
    // ORDER BY Id gives A, B and C: A's Memo is Null, B's Memo is empty text, and C's Name is
    // Null.
    auto rs = open(u"SELECT Name, Memo FROM Item ORDER BY Id");
    EXPECT_TRUE(rs->Field(u"Memo").isNull());
    rs->MoveNext();
    EXPECT_TRUE(rs->Field(u"Memo").isString());
    EXPECT_EQ(rs->Field(u"Memo").str(), u"");
    rs->MoveNext();
    EXPECT_TRUE(rs->Field(u"Name").isNull());
    // Converting Null to text raises InvalidUseOfNull instead of giving an empty string.
    EXPECT_EQ(errorOf([&] { rs->Field(u"Name").toString(); }), com::err::InvalidUseOfNull);
}

TEST_F(RecordsetTest, OpenAndCloseStates)
{
    auto rs = com::make<Recordset>();
    EXPECT_EQ(rs->get_State(), db::ObjectState::Closed);
    EXPECT_EQ(errorOf([&] { rs->get_EOF(); }), db::err::ObjectClosed);
    rs->Open(connection_, u"SELECT * FROM Item WHERE Id = ?", {Variant(u"A")});
    // Opening an object that is already open fails, and closing twice does no harm.
    EXPECT_EQ(errorOf([&] { rs->Open(connection_, u"Item"); }), db::err::ObjectOpen);
    rs->Close();
    rs->Close();
    // The same object reopened on another statement.
    rs->Open(connection_, u"SELECT * FROM Other WHERE Id = ?", {Variant(u"A")});
    EXPECT_EQ(rs->Field(u"Extra").str(), u"one");

    auto closed = com::make<Connection>();
    // A connection that was never opened and a null connection are both refused with ObjectClosed.
    EXPECT_EQ(errorOf([&] { com::make<Recordset>()->Open(closed, u"Item"); }), db::err::ObjectClosed);
    EXPECT_EQ(errorOf([&] { com::make<Recordset>()->Open(nullptr, u"Item"); }), db::err::ObjectClosed);
}

TEST_F(RecordsetTest, OpeningAStatementThatSelectsNothingRunsNothing)
{
    auto rs = com::make<Recordset>();
    // A statement that returns no rows is refused by Open. The count of 3 afterwards shows the
    // DELETE never ran.
    EXPECT_EQ(errorOf([&] { rs->Open(connection_, u"DELETE FROM Item"); }), db::err::ProviderFailure);
    EXPECT_EQ(rs->get_State(), db::ObjectState::Closed);
    EXPECT_EQ(open(u"Item")->get_RecordCount(), 3);
}

TEST_F(RecordsetTest, RowsOutliveTheCallersConnectionReference)
{
    auto rs = open(u"Item");
    // The recordset is expected to keep reading after the fixture drops its own reference to the
    // connection.
    connection_.reset();
    EXPECT_EQ(rs->Field(u"Id").str(), u"A");
}

// Changing -----------------------------------------------------------------------------------------------

TEST_F(RecordsetTest, ReadOnlyRecordsetsRefuseChanges)
{
    auto rs = open(u"Item");
    EXPECT_EQ(errorOf([&] { rs->SetField(u"Name", Variant(u"x")); }), db::err::NotUpdatable);
    EXPECT_EQ(errorOf([&] { rs->AddNew(); }), db::err::NotUpdatable);
    // Reading through a fresh recordset shows the refused change left the row as it was.
    EXPECT_EQ(value(u"Name", u"A").str(), u"alpha");
}

TEST_F(RecordsetTest, AddNewInsertsTheRowAndReadsItBack)
{
    auto rs = open(u"Item", {}, LockType::Optimistic);
    rs->AddNew();
    // AddNew moves to a new row, so EOF is false, and its fields read Null until they are set.
    EXPECT_FALSE(rs->get_EOF());
    EXPECT_TRUE(rs->Field(u"Name").isNull());
    rs->SetField(u"id", Variant(u"D"));
    rs->SetField(u"NAME", Variant(u"'; DROP TABLE Item; --"));
    rs->Update();
    EXPECT_EQ(rs->get_EditMode(), db::EditMode::None);
    // After Update the row is read back from the file, so Flag, which was never set, shows the
    // table default of 7.
    EXPECT_EQ(rs->Field(u"Flag").toI4(), 7);  // the table's default, read back
    EXPECT_EQ(rs->get_RecordCount(), 4);
    EXPECT_EQ(value(u"Name", u"d").str(), u"'; DROP TABLE Item; --");
    EXPECT_TRUE(value(u"Memo", u"D").isNull());  // a column never set stays Null
}

TEST_F(RecordsetTest, UpdateWritesOnlyTheCurrentRowsSetFields)
{
    auto rs = open(u"SELECT * FROM Item WHERE Id = ?", {Variant(u"b")}, LockType::Optimistic);
    ASSERT_FALSE(rs->get_EOF());
    rs->SetField(u"Name", Variant(u"Βήτα"));
    rs->SetField(u"Memo", Variant::null());
    EXPECT_EQ(rs->get_EditMode(), db::EditMode::InProgress);
    // Field gives the pending value before Update, while value, reading through another recordset,
    // still sees the old one.
    EXPECT_EQ(rs->Field(u"Name").str(), u"Βήτα");  // the pending value
    EXPECT_EQ(value(u"Name", u"B").str(), u"beta");  // not written yet
    rs->Update();
    EXPECT_EQ(value(u"Name", u"B").str(), u"Βήτα");
    EXPECT_TRUE(value(u"Memo", u"B").isNull());
    // Rows A and C are unchanged, so Update touched only B's row.
    EXPECT_EQ(value(u"Name", u"A").str(), u"alpha");
    EXPECT_EQ(value(u"Memo", u"C").str(), u"<x/>");
}

TEST_F(RecordsetTest, ARecordsetOfOneColumnChangesOnlyThatColumn)
{
    auto rs = open(u"SELECT Memo FROM Item WHERE Id = ?", {Variant(u"C")}, LockType::Optimistic);
    rs->SetField(u"Memo", Variant(u"<table>\r\n</table>"));
    rs->Update();
    EXPECT_EQ(value(u"Memo", u"C").str(), u"<table>\r\n</table>");
    // Update wrote only the selected Memo column: Name stays Null and Flag keeps 7.
    EXPECT_TRUE(value(u"Name", u"C").isNull());
    EXPECT_EQ(value(u"Flag", u"C").toI4(), 7);
}

TEST_F(RecordsetTest, AMissingRowFailsAtTheFirstFieldSetOrRead)
{
    auto rs = open(u"SELECT * FROM Item WHERE Id = ?", {Variant(u"Z")}, LockType::Optimistic);
    EXPECT_TRUE(rs->get_EOF());
    EXPECT_EQ(errorOf([&] { rs->SetField(u"Name", Variant(u"x")); }), db::err::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs->Field(u"Name"); }), db::err::NoCurrentRecord);
    // With no row, nothing is pending, so this Update raises nothing and writes nothing.
    rs->Update();  // nothing pending: nothing written
    EXPECT_EQ(open(u"Item")->get_RecordCount(), 3);
}

TEST_F(RecordsetTest, ARowDeletedMeanwhileFailsTheUpdate)
{
    auto rs = open(u"SELECT * FROM Item WHERE Id = 'A'", {}, LockType::Optimistic);
    auto other = com::make<Connection>();
    other->Open(connectionStringFor(file_));
    other->Execute(u"DELETE FROM Item WHERE Id = 'A'");
    rs->SetField(u"Name", Variant(u"x"));
    // Another connection deleted row A after rs read it. Update must fail with RowNotFound and
    // must not insert the row again.
    EXPECT_EQ(errorOf([&] { rs->Update(); }), db::err::RowNotFound);
    EXPECT_EQ(open(u"Item")->get_RecordCount(), 2);  // nothing came back
}

TEST_F(RecordsetTest, AFailedUpdateKeepsTheChangePendingUntilCancelled)
{
    auto rs = open(u"Item", {}, LockType::Optimistic);
    rs->AddNew();
    rs->SetField(u"Id", Variant(u"a"));  // the unique Id compares without case: "A" exists
    EXPECT_EQ(errorOf([&] { rs->Update(); }), db::err::ProviderFailure);
    // After the failed Update the recordset stays in Add mode with its pending value until
    // CancelUpdate drops it.
    EXPECT_EQ(rs->get_EditMode(), db::EditMode::Add);
    EXPECT_EQ(rs->Field(u"Id").str(), u"a");
    rs->CancelUpdate();
    EXPECT_EQ(rs->get_RecordCount(), 3);
    EXPECT_EQ(rs->Field(u"Id").str(), u"A");  // back on the row that was current
    rs->AddNew();
    // Id is NOT NULL, so a new row without an Id is refused.
    EXPECT_EQ(errorOf([&] { rs->Update(); }), db::err::ProviderFailure);  // Id may not be Null
    rs->CancelUpdate();
    EXPECT_EQ(open(u"Item")->get_RecordCount(), 3);
}

TEST_F(RecordsetTest, MovingCommitsAndClosingDropsAPendingChange)
{
    auto rs = open(u"SELECT * FROM Item ORDER BY Id", {}, LockType::Optimistic);
    rs->SetField(u"Name", Variant(u"moved"));
    rs->MoveNext();
    // MoveNext writes the pending change, while Close below drops one that is still pending.
    EXPECT_EQ(value(u"Name", u"A").str(), u"moved");
    rs->SetField(u"Name", Variant(u"closed"));
    rs->Close();
    EXPECT_EQ(value(u"Name", u"B").str(), u"beta");
}

TEST_F(RecordsetTest, ValuesThatCannotBeStoredAreRefusedWhenSet)
{
    auto rs = open(u"Item", {}, LockType::Optimistic);
    EXPECT_EQ(errorOf([&] { rs->SetField(u"Name", Variant(com::Array{})); }), com::err::TypeMismatch);
    // The value is refused at SetField, before any edit starts, so EditMode stays None.
    EXPECT_EQ(rs->get_EditMode(), db::EditMode::None);
}

TEST_F(RecordsetTest, SourcesWithoutOneTableRowPerRowAreNotUpdatable)
{
    connection_->Execute(u"CREATE VIEW ItemView AS SELECT Id, Name FROM Item");
    // None of these sources has exactly one table row behind each recordset row: there are joins,
    // a computed column, DISTINCT, an aggregate, a subquery and a view. Each is expected to be
    // refused for Optimistic use yet to open read-only.
    const char16_t* sources[] = {
        u"SELECT Item.Id, Extra FROM Item JOIN Other ON Item.Id = Other.Id",
        u"SELECT Item.Id FROM Item JOIN Other ON Item.Id = Other.Id",
        u"SELECT Id, upper(Name) FROM Item",
        u"SELECT DISTINCT Name FROM Item",
        u"SELECT count(*) FROM Item",
        u"SELECT Id FROM (SELECT Id FROM Item)",
        u"SELECT Id FROM ItemView",
        u"ItemView",
    };
    for (auto source : sources) {
        SCOPED_TRACE(com::toUtf8(source));
        auto rs = com::make<Recordset>();
        EXPECT_EQ(errorOf([&] { rs->Open(connection_, source, {}, LockType::Optimistic); }), db::err::NotUpdatable);
        EXPECT_EQ(rs->get_State(), db::ObjectState::Closed);
        rs->Open(connection_, source);  // reading them is fine
        EXPECT_EQ(rs->get_State(), db::ObjectState::Open);
    }
}

} // namespace
