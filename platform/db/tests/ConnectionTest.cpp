/*
 * Tests for db::Connection, run against database files that each test creates in its own
 * dbtest::TempFolder. Before each TEST_F, the fixture opens a connection on an empty file and
 * creates table t (k INTEGER, v TEXT). Its count helper runs a parameterised count query through
 * that same connection, so every check reads back what earlier Execute calls wrote. The tests
 * cover opening and refusing data sources, passing values only as parameters, one statement per
 * text, affected-row counts, statements kept for ExecuteTexts, and nested transactions. Errors are
 * compared by number through errorOf and by text through descriptionOf.
 */
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/db/Recordset.h"

#include "TempFolder.h"
#include "platform/com/testing/ErrorOf.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <functional>

using com::Variant;
using db::Connection;
using dbtest::connectionStringFor;
using com::testing::errorOf;

namespace {

class ConnectionTest : public ::testing::Test {
protected:
    // An empty file is enough here because the engine reads it as a database with no tables. The
    // CREATE TABLE gives every test the same empty table t.
    void SetUp() override
    {
        file_ = folder_.emptyDatabase();
        connection_ = com::make<Connection>();
        connection_->Open(connectionStringFor(file_));
        connection_->Execute(u"CREATE TABLE t (k INTEGER, v TEXT)");
    }

    // The condition text is pasted into the statement, while values travel in params. The default
    // "1" matches every row, so count() gives the size of the table. The result is read by the
    // alias n that the query itself sets.
    int32_t count(std::u16string_view where = u"1", const db::Parameters& params = {})
    {
        auto rs = connection_->Execute(u"SELECT count(*) AS n FROM t WHERE " + std::u16string(where), params);
        return rs->Field(u"n").toI4();
    }

    // folder_ is declared before connection_, so members are destroyed in reverse order: the
    // connection is released first, and the folder with the database file is removed after it.
    dbtest::TempFolder folder_;
    std::filesystem::path file_;
    com::Ref<Connection> connection_;
};

// Opening ------------------------------------------------------------------------------------------------

struct BadSourceCase {
    const char* name;
    // The string is built inside the folder each case gets, so a case can create files there
    // first, as the "not a database" case does.
    std::function<std::u16string(const dbtest::TempFolder&)> connectionString;
};

TEST(ConnectionOpen, BadSourcesFailWithoutCreatingAnythingOrShowingThePassword)
{
    // Every case carries the password "secret", and one also puts that word in the file name. The
    // checks below require that neither what() nor the description contains it anywhere, even
    // where the error would otherwise name that file.
    const BadSourceCase cases[] = {
        {"missing file",
         [](const auto& f) { return connectionStringFor(f / "missing.db", u"Password=secret"); }},
        {"missing folder",
         [](const auto& f) { return connectionStringFor(f / "nofolder/x.db", u"Jet OLEDB:Database Password=secret"); }},
        {"folder", [](const auto& f) { return connectionStringFor(f.path(), u"Password=secret"); }},
        {"not a database",
         [](const auto& f) {
             std::ofstream(f / "text.db") << "This is a plain text file and no database at all, secret or not.\n";
             return connectionStringFor(f / "text.db", u"Password=secret");
         }},
        {"password also in the file name",
         [](const auto& f) { return connectionStringFor(f / "secret.db", u"PWD=secret"); }},
        {"no data source", [](const auto&) { return std::u16string(u"Provider=x;Password=secret"); }},
        {"malformed", [](const auto& f) { return connectionStringFor(f / "x.db", u"Password='secret"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dbtest::TempFolder folder;
        std::u16string text = c.connectionString(folder);
        // The folder's entries are counted before opening so the later check can show the failed
        // Open created nothing. A file the case wrote itself is already part of this count.
        auto before = std::distance(std::filesystem::directory_iterator(folder.path()), {});

        auto connection = com::make<Connection>();
        std::u16string description;
        // number starts at 0, so a case where Open raises nothing fails the ProviderFailure check
        // instead of passing unseen.
        int32_t number = 0;
        try {
            connection->Open(text);
        } catch (const com::Error& e) {
            number = e.number();
            description = e.description();
            // what() is narrow text and is checked apart from the UTF-16 description, since either
            // one could carry the password.
            EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos);
        }
        EXPECT_EQ(number, db::err::ProviderFailure);
        EXPECT_EQ(description.find(u"secret"), std::u16string::npos) << com::toUtf8(description);
        EXPECT_EQ(connection->get_State(), db::ObjectState::Closed);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), before);
        // missing.db is the file of the first case; an Open that created missing files would leave
        // it behind here.
        EXPECT_FALSE(std::filesystem::exists(folder / "missing.db"));
    }
}

TEST(ConnectionOpen, MissingFileErrorNamesTheFile)
{
    dbtest::TempFolder folder;
    std::u16string description =
        dbtest::descriptionOf([&] { com::make<Connection>()->Open(connectionStringFor(folder / "gone.db")); });
    // Unlike the bad-source cases, this name holds no password, so the error is expected to name
    // the file.
    EXPECT_NE(description.find(u"gone.db"), std::u16string::npos);
}

TEST(ConnectionOpen, AcceptsTheStudioFormAndIgnoresProviderAndPassword)
{
    dbtest::TempFolder folder;
    auto file = folder.emptyDatabase("Vocary Dat;1.db");  // blanks and ";" in the name need quoting
    auto connection = com::make<Connection>();
    // Keys come both before and after Data Source. connectionStringFor ends in ";", so the next
    // key follows directly. Open is expected to succeed, and get_DataSource to give back the plain
    // file path without the quoting.
    connection->Open(u"Provider=Microsoft.Jet.OLEDB.4.0;" + connectionStringFor(file) +
                     u"Persist Security Info=False;Jet OLEDB:Database Password=abcdefg");
    EXPECT_EQ(connection->get_State(), db::ObjectState::Open);
    EXPECT_EQ(connection->get_DataSource(), com::fromUtf8(file.string()));
}

TEST(ConnectionOpen, AFileNameIsNeverReadAsAUri)
{
    // The engine reads names starting with "file:" as URIs, whose "mode=rwc" would create "made.db".
    dbtest::TempFolder folder;
    // This creates a file whose name is literally that text, so a plain file-name Open finds an
    // existing database.
    folder.emptyDatabase("file:made.db?mode=rwc");
    // The relative name resolves against the working directory. The test therefore moves there for
    // the Open and moves back before any check runs.
    auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    auto connection = com::make<Connection>();
    int32_t number = errorOf([&] { connection->Open(u"Data Source=file:made.db?mode=rwc"); });
    std::filesystem::current_path(previous);
    EXPECT_EQ(number, 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "made.db"));
    connection->Execute(u"CREATE TABLE t (x)");
    // A table written through the connection gives the literally named file a nonzero size,
    // showing that the connection uses it and not a made.db.
    EXPECT_GT(std::filesystem::file_size(folder / "file:made.db?mode=rwc"), 0u);
}

TEST(ConnectionOpen, OtherFilesCannotBeAttached)
{
    dbtest::TempFolder folder;
    auto connection = com::make<Connection>();
    connection->Open(connectionStringFor(folder.emptyDatabase()));
    // The file name arrives as a bound parameter. ATTACH is still expected to be refused, and
    // other.db must not appear.
    EXPECT_EQ(errorOf([&] { connection->Execute(u"ATTACH DATABASE ? AS other", {Variant(u"other.db")}); }),
              db::err::ProviderFailure);
    EXPECT_FALSE(std::filesystem::exists(folder / "other.db"));
}

TEST(ConnectionOpen, ReadOnlyFileIsRefused)
{
    // Permission bits do not restrict root, so for root the read-only file would be writable and
    // the check would mean nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root can write any file";
    dbtest::TempFolder folder;
    auto file = folder.emptyDatabase();
    // Only owner_read is left. Open is expected to refuse a file it cannot write instead of
    // opening it read-only.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    auto connection = com::make<Connection>();
    EXPECT_EQ(errorOf([&] { connection->Open(connectionStringFor(file)); }), db::err::ProviderFailure);
    EXPECT_EQ(connection->get_State(), db::ObjectState::Closed);
}

TEST_F(ConnectionTest, OpenCloseStates)
{
    // The fixture already opened connection_, so a second Open must fail with ObjectOpen.
    EXPECT_EQ(errorOf([&] { connection_->Open(connectionStringFor(file_)); }), db::err::ObjectOpen);
    EXPECT_EQ(connection_->get_State(), db::ObjectState::Open);  // still the first opening
    connection_->Close();
    connection_->Close();  // closing twice is harmless
    EXPECT_EQ(connection_->get_State(), db::ObjectState::Closed);
    EXPECT_EQ(errorOf([&] { connection_->Execute(u"SELECT 1"); }), db::err::ObjectClosed);
    // The same object can be reopened after Close, and it still finds table t, which is empty.
    connection_->Open(connectionStringFor(file_));
    EXPECT_EQ(count(), 0);
}

// Statements ---------------------------------------------------------------------------------------------

TEST_F(ConnectionTest, AwkwardValuesTravelAsParametersUnchanged)
{
    // Each value is stored and read back under its own key 0, 1, 2 and so on. The strings include
    // quotes and comment text that would change a pasted statement, and an embedded NUL, kept
    // because the length 10 is passed explicitly. There is also an empty string and one of 100000
    // characters.
    const Variant values[] = {
        Variant(u"it's"),
        Variant(u"\"double\""),
        Variant(u"'; DROP TABLE t; --"),
        Variant(u"x' OR '1'='1"),
        Variant(u"Ελληνικά, 日本語, emoji \U0001F600"),
        Variant(u"line one\r\nline two\r\n"),
        Variant(std::u16string(u"nul\0inside", 10)),
        Variant(u""),
        Variant(std::u16string(100000, u'\u00E9')),  // a long document column
        Variant::null(),
        Variant(int32_t(-2147483647 - 1)),
        Variant(1.25),
        Variant(uint8_t(200)),
    };
    // key also names the case in SCOPED_TRACE, so a failure shows which value broke.
    int32_t key = 0;
    for (const auto& v : values) {
        SCOPED_TRACE(key);
        int32_t affected = 0;
        connection_->Execute(u"INSERT INTO t (k, v) VALUES (?, ?)", {Variant(key), v}, &affected);
        EXPECT_EQ(affected, 1);

        auto rs = connection_->Execute(u"SELECT v FROM t WHERE k = ?", {Variant(key)});
        ASSERT_FALSE(rs->get_EOF());
        Variant back = rs->Field(u"v");
        if (v.isNull()) {
            EXPECT_TRUE(back.isNull());
        } else if (v.isString()) {
            ASSERT_TRUE(back.isString());
            EXPECT_EQ(back.str(), v.str());
            // The value also finds its own row when it is the condition.
            EXPECT_EQ(count(u"v = ?", {v}), 1);
        } else {
            // Numbers are compared through toR8, so -2147483648, 1.25 and 200 match as doubles
            // whatever type the column gives back.
            EXPECT_EQ(back.toR8(), v.toR8());
        }
        ++key;
    }
    EXPECT_EQ(count(), key);  // the table survived every value
}

TEST_F(ConnectionTest, NullAndEmptyTextStayDistinct)
{
    // The third value, Variant(), is expected to be stored as NULL just like Variant::null(). So
    // IS NULL counts 2 rows, while = '' finds only the empty string.
    connection_->Execute(u"INSERT INTO t (k, v) VALUES (1, ?), (2, ?), (3, ?)",
                         {Variant::null(), Variant(u""), Variant()});
    EXPECT_EQ(count(u"v IS NULL"), 2);  // Empty stores NULL as well
    EXPECT_EQ(count(u"v = ''"), 1);
}

TEST_F(ConnectionTest, ValuesThatCannotBeStoredAreRefused)
{
    // An array, an object and a missing value are each refused with TypeMismatch. The count of 0
    // afterwards shows that none was partly inserted.
    const Variant values[] = {Variant(com::Array{Variant(1)}), Variant(com::make<com::Object>()), Variant::missing()};
    for (const auto& v : values)
        EXPECT_EQ(errorOf([&] { connection_->Execute(u"INSERT INTO t (v) VALUES (?)", {v}); }),
                  com::err::TypeMismatch);
    EXPECT_EQ(count(), 0);
}

TEST_F(ConnectionTest, ParameterCountMustMatch)
{
    // Too few values and too many both give MissingParameters. The DELETE has no placeholder, so a
    // single value is one too many.
    EXPECT_EQ(errorOf([&] { connection_->Execute(u"INSERT INTO t (k, v) VALUES (?, ?)", {Variant(1)}); }),
              db::err::MissingParameters);
    EXPECT_EQ(errorOf([&] { connection_->Execute(u"DELETE FROM t", {Variant(1)}); }), db::err::MissingParameters);
    EXPECT_EQ(count(), 0);
}

TEST_F(ConnectionTest, OnlyOneStatementPerText)
{
    connection_->Execute(u"INSERT INTO t (k) VALUES (1)");
    // Each text here holds a second statement after the semicolon. The one row still being there
    // shows that the trailing DELETE did not run.
    EXPECT_EQ(errorOf([&] { connection_->Execute(u"DELETE FROM t WHERE k = 2; DROP TABLE t"); }),
              db::err::ProviderFailure);
    EXPECT_EQ(errorOf([&] { connection_->Execute(u"SELECT 1; DELETE FROM t"); }), db::err::ProviderFailure);
    EXPECT_EQ(count(), 1);
    // A closing semicolon, blanks and comments are not a second statement.
    int32_t affected = 0;
    // affected is 1 for the single row, so the trailing semicolons and comments were accepted and
    // the UPDATE ran once.
    connection_->Execute(u"UPDATE t SET v = 'x' ; -- done\n ; /* end */ ", {}, &affected);
    EXPECT_EQ(affected, 1);
    // A text with only a comment holds no statement and is refused.
    EXPECT_EQ(errorOf([&] { connection_->Execute(u"  -- nothing\n"); }), db::err::ProviderFailure);
}

// A statement run many times with UTF-8 texts: each run binds its own values, and a run that fails leaves
// the kept statement ready for the next one, within the transaction and after the connection reopens.
TEST_F(ConnectionTest, KeptStatementsRunAgainWithTheirOwnTexts)
{
    constexpr std::u16string_view kInsert = u"INSERT INTO t (k, v) VALUES (?, ?)";
    connection_->Execute(u"CREATE UNIQUE INDEX byKey ON t (k)");
    // ExecuteTexts takes UTF-8 views and returns the affected row count, so each successful insert
    // gives 1.
    auto insert = [&](std::string_view k, std::string_view v) {
        const std::string_view values[] = {k, v};
        return connection_->ExecuteTexts(kInsert, values);
    };
    connection_->BeginTrans();
    EXPECT_EQ(insert("1", "Gr\u00fc\u00dfe & <\"x\">"), 1);
    EXPECT_EQ(insert("2", ""), 1);
    // Key 1 clashes with the unique index. The later successful insert shows that this failed run
    // left the statement usable inside the open transaction.
    EXPECT_EQ(errorOf([&] { insert("1", "again"); }), db::err::ProviderFailure);
    EXPECT_EQ(errorOf([&] {
                  // One value for two placeholders.
                  const std::string_view one[] = {"3"};
                  connection_->ExecuteTexts(kInsert, one);
              }),
              db::err::MissingParameters);
    EXPECT_EQ(insert("3", "third"), 1);
    connection_->CommitTrans();
    // The key was sent as the text "1", yet the integer 1 finds it.
    EXPECT_EQ(count(u"k = ? AND v = ?", {Variant(1), Variant(std::u16string(u"Gr\u00fc\u00dfe & <\"x\">"))}), 1);
    EXPECT_EQ(count(u"k = 2 AND v = ''"), 1);  // empty, not Null
    EXPECT_EQ(count(), 3);

    connection_->BeginTrans();
    EXPECT_EQ(insert("4", "rolled back"), 1);
    connection_->RollbackTrans();
    EXPECT_EQ(count(), 3);

    // The kept statement neither keeps the connection from closing nor outlives it.
    connection_->Close();
    connection_->Open(connectionStringFor(file_));
    // Without the index a second key 1 is allowed, so the count of 2 shows the insert ran on the
    // reopened connection.
    connection_->Execute(u"DROP INDEX byKey");
    EXPECT_EQ(insert("1", "a second one"), 1);
    EXPECT_EQ(count(u"k = 1"), 2);
}

TEST_F(ConnectionTest, EngineErrorsReachTheCaller)
{
    // The same lambda runs twice: once for the error number, and once for the description, which
    // must name the missing table.
    auto select = [&] { connection_->Execute(u"SELECT * FROM nosuchtable"); };
    EXPECT_EQ(errorOf(select), db::err::ProviderFailure);
    std::u16string description = dbtest::descriptionOf(select);
    EXPECT_NE(description.find(u"nosuchtable"), std::u16string::npos);
}

TEST_F(ConnectionTest, AffectedRowCounts)
{
    struct Step {
        const char16_t* text;
        int32_t affected;
    };
    // The steps run in order on the empty table, and each count depends on the steps before. The
    // INSERT adds 3 rows and the first UPDATE matches k 2 and 3. The final DELETE removes all 3
    // rows. A SELECT reports -1.
    const Step steps[] = {
        {u"INSERT INTO t (k) VALUES (1), (2), (3)", 3},
        {u"UPDATE t SET v = 'a' WHERE k >= 2", 2},
        {u"CREATE TABLE other (x)", 0},  // not the 2 of the update before
        {u"DELETE FROM t WHERE k = 9", 0},
        {u"UPDATE t SET v = 'a' WHERE k = 2", 1},  // same value written still counts
        {u"SELECT * FROM t", -1},
        {u"DELETE FROM t", 3},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(com::toUtf8(s.text));
        // affected starts at 1234, so a step that left it unset fails instead of passing by
        // chance.
        int32_t affected = 1234;
        connection_->Execute(s.text, {}, &affected);
        EXPECT_EQ(affected, s.affected);
    }
}

TEST_F(ConnectionTest, ExecuteGivesRowsOrAClosedRecordset)
{
    // A statement without rows still gives a Recordset object, but one in the Closed state.
    auto none = connection_->Execute(u"INSERT INTO t (k, v) VALUES (1, NULL)");
    EXPECT_EQ(none->get_State(), db::ObjectState::Closed);
    auto rs = connection_->Execute(u"SELECT k AS Key, v FROM t");
    EXPECT_EQ(rs->get_State(), db::ObjectState::Open);
    EXPECT_EQ(rs->get_LockType(), db::LockType::ReadOnly);
    // The alias was written Key but is looked up as KEY, and v as V, so field lookup is expected
    // to ignore letter case.
    EXPECT_EQ(rs->Field(u"KEY").toI4(), 1);
    EXPECT_TRUE(rs->Field(u"V").isNull());
}

// Transactions -------------------------------------------------------------------------------------------

TEST_F(ConnectionTest, TransactionsCommitRollBackAndNest)
{
    // BeginTrans returns the new nesting level.
    EXPECT_EQ(connection_->BeginTrans(), 1);
    connection_->Execute(u"INSERT INTO t (k) VALUES (1)");
    connection_->RollbackTrans();
    EXPECT_EQ(count(), 0);

    connection_->BeginTrans();
    connection_->Execute(u"INSERT INTO t (k) VALUES (2)");
    connection_->CommitTrans();
    EXPECT_EQ(count(u"k = 2"), 1);

    EXPECT_EQ(connection_->BeginTrans(), 1);
    connection_->Execute(u"INSERT INTO t (k) VALUES (3)");
    // Rolling back level 2 undoes only row 4. Rows 3 and 5 belong to the outer level and are kept
    // by the two commits.
    EXPECT_EQ(connection_->BeginTrans(), 2);
    connection_->Execute(u"INSERT INTO t (k) VALUES (4)");
    connection_->RollbackTrans();
    // After the rollback the level is back to 1, so beginning again gives 2.
    EXPECT_EQ(connection_->BeginTrans(), 2);
    connection_->Execute(u"INSERT INTO t (k) VALUES (5)");
    connection_->CommitTrans();
    connection_->CommitTrans();
    EXPECT_EQ(count(u"k IN (3, 5)"), 2);
    EXPECT_EQ(count(u"k = 4"), 0);

    // With the level back at zero, both commit and rollback fail with NoTransaction.
    EXPECT_EQ(errorOf([&] { connection_->CommitTrans(); }), db::err::NoTransaction);
    EXPECT_EQ(errorOf([&] { connection_->RollbackTrans(); }), db::err::NoTransaction);
}

TEST_F(ConnectionTest, ClosingRollsBackAnUnfinishedTransaction)
{
    connection_->BeginTrans();
    connection_->Execute(u"INSERT INTO t (k) VALUES (1)");
    // The transaction is still open at Close. After reopening, a count of 0 shows the row was
    // rolled back, not committed.
    connection_->Close();
    connection_->Open(connectionStringFor(file_));
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(connection_->BeginTrans(), 1);  // the level starts again
    connection_->CommitTrans();
}

TEST_F(ConnectionTest, ATransactionEndedByAStatementIsForgotten)
{
    connection_->BeginTrans();
    connection_->Execute(u"INSERT INTO t (k) VALUES (1)");
    // A COMMIT run as a plain statement ends the transaction. After it, the connection counts no
    // transaction, so CommitTrans fails and the next BeginTrans starts again at level 1. Row 1
    // stays, while row 2 is rolled back, leaving a count of 1.
    connection_->Execute(u"COMMIT");
    EXPECT_EQ(errorOf([&] { connection_->CommitTrans(); }), db::err::NoTransaction);
    EXPECT_EQ(connection_->BeginTrans(), 1);
    connection_->Execute(u"INSERT INTO t (k) VALUES (2)");
    connection_->RollbackTrans();
    EXPECT_EQ(count(), 1);
}

TEST_F(ConnectionTest, TwoConnectionsSeeEachOthersCommittedRows)
{
    auto second = com::make<Connection>();
    second->Open(connectionStringFor(file_));
    // This insert runs outside any transaction, so the fixture's connection sees it at once.
    second->Execute(u"INSERT INTO t (k) VALUES (7)");
    EXPECT_EQ(count(u"k = 7"), 1);
}

} // namespace
