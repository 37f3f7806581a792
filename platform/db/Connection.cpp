#include "platform/db/Connection.h"

#include "platform/com/Error.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Errors.h"
#include "platform/db/Recordset.h"

#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace db {

namespace {

// How long a statement waits for another program (a second studio) that holds the file's lock.
constexpr int kBusyTimeoutMs = 5000;

std::u16string quotedPath(const std::u16string& path)
{
    return u"'" + path + u"'";
}

// Closes a handle that failed to open properly and raises `number` with `description`.
[[noreturn]] void failOpen(sqlite3* handle, int32_t number, std::u16string description)
{
    sqlite3_close_v2(handle);
    raiseError(number, std::move(description));
}

// Runs a statement that returns no rows to its end; how many rows it changed. sqlite3_changes() keeps the
// count of the last statement that changed rows, which may be an earlier one; the total tells whether this
// statement changed any.
int32_t runToEnd(sqlite3* db, Statement& statement)
{
    const int64_t before = sqlite3_total_changes64(db);
    while (statement.step()) {
    }
    return sqlite3_total_changes64(db) == before ? 0 : int32_t(sqlite3_changes64(db));
}

} // namespace

Connection::~Connection()
{
    Close();
}

void Connection::Open(std::u16string_view connectionString)
{
    if (handle_)
        raiseError(err::ObjectOpen, u"Operation is not allowed when the object is open.");

    // The parsed text (and with it any password) lives only inside this call.
    ConnectionString settings = ConnectionString::parse(connectionString);
    std::u16string source = settings.value(u"Data Source");
    if (source.empty())
        raiseError(err::ProviderFailure, u"The connection string names no data source.");
    try {
        openFile(std::move(source));
    } catch (const com::Error& e) {
        // Error texts name the file. Should the password also occur in the file name, it is masked
        // there, so no error text ever carries it.
        std::u16string description = e.description();
        for (const auto& secret : settings.secrets()) {
            for (size_t at = description.find(secret); at != std::u16string::npos;
                 at = description.find(secret, at + 3))
                description.replace(at, secret.size(), u"***");
        }
        throw com::Error(e.number(), std::move(description), e.source());
    }
}

void Connection::openFile(std::u16string source)
{
    std::error_code ec;
    std::filesystem::path file = com::toUtf8(source);
    auto status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status))
        raiseError(err::ProviderFailure, u"Could not find file " + quotedPath(source) + u".");
    if (!std::filesystem::is_regular_file(status))
        raiseError(err::ProviderFailure, u"The file " + quotedPath(source) + u" is not a database file.");

    // An absolute name never starts with "file:", which the engine would otherwise read as a URI whose
    // options could create a file. No SQLITE_OPEN_CREATE: a deliverable never makes the database.
    std::string path = std::filesystem::absolute(file, ec).string();
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        failOpen(handle, err::ProviderFailure,
                 u"Cannot open the database file " + quotedPath(source) + u": " +
                     com::fromUtf8(handle ? sqlite3_errmsg(handle) : "out of memory"));
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);
    // ATTACH would open (and create) other files; statements here only ever need this one.
    sqlite3_limit(handle, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);

    // The engine reads the file lazily; read its schema now so that a file that is not a database
    // fails here rather than at the first statement.
    if (sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
        failOpen(handle, err::ProviderFailure,
                 u"Cannot open the database file " + quotedPath(source) + u": " +
                     com::fromUtf8(sqlite3_errmsg(handle)));
    if (sqlite3_db_readonly(handle, "main") != 0)
        failOpen(handle, err::ProviderFailure, u"The database file " + quotedPath(source) + u" cannot be written.");

    handle_ = handle;
    dataSource_ = std::move(source);
    transactionLevel_ = 0;
}

void Connection::Close() noexcept
{
    if (!handle_)
        return;
    // Every recordset has read its rows completely and finalised its statement, so the handle has no
    // statement left but the kept ones, and closes at once; an open transaction is rolled back by the engine.
    kept_.clear();
    sqlite3_close_v2(handle_);
    handle_ = nullptr;
    dataSource_.clear();
    transactionLevel_ = 0;
}

sqlite3* Connection::handle() const
{
    if (!handle_)
        raiseError(err::ObjectClosed, u"Operation is not allowed when the object is closed.");
    return handle_;
}

com::Ref<Recordset> Connection::Execute(std::u16string_view commandText, const Parameters& params,
                                        int32_t* recordsAffected)
{
    sqlite3* db = handle();
    Statement statement(db, commandText);
    statement.bind(params);

    auto result = com::make<Recordset>();
    if (statement.columnCount() > 0) {
        result->fill(statement, com::Ref<Connection>(this));
        if (recordsAffected)
            *recordsAffected = -1;
        return result;
    }

    const int32_t changed = runToEnd(db, statement);
    if (recordsAffected)
        *recordsAffected = changed;
    return result;
}

int32_t Connection::ExecuteTexts(std::u16string_view commandText, std::span<const std::string_view> values)
{
    sqlite3* db = handle();
    auto at = kept_.find(commandText);
    if (at == kept_.end())
        at = kept_.emplace(std::u16string(commandText), std::make_unique<Statement>(db, commandText)).first;
    Statement& statement = *at->second;
    // Ready for the next run however this one ends; the bound texts are the caller's, valid only now.
    struct ResetAfterRun {
        Statement& statement;
        ~ResetAfterRun() { statement.reset(); }
    } resetAfterRun{statement};
    statement.bindTexts(values);
    return runToEnd(db, statement);
}

void Connection::runFixed(const char16_t* text)
{
    Statement statement(handle(), text);
    while (statement.step()) {
    }
}

void Connection::forgetEndedTransaction()
{
    // The engine ends a transaction by itself after some failures (a full disk, an interrupted write), and
    // a COMMIT or ROLLBACK may have come through Execute; start counting again then.
    if (sqlite3_get_autocommit(handle()) != 0)
        transactionLevel_ = 0;
}

int32_t Connection::BeginTrans()
{
    forgetEndedTransaction();
    if (transactionLevel_ == 0)
        runFixed(u"BEGIN");
    else
        runFixed((u"SAVEPOINT level" + com::fromUtf8(std::to_string(transactionLevel_ + 1))).c_str());
    return ++transactionLevel_;
}

void Connection::CommitTrans()
{
    forgetEndedTransaction();
    if (transactionLevel_ == 0)
        raiseError(err::NoTransaction, u"No transaction is active.");
    if (transactionLevel_ == 1)
        runFixed(u"COMMIT");
    else
        runFixed((u"RELEASE level" + com::fromUtf8(std::to_string(transactionLevel_))).c_str());
    --transactionLevel_;
}

void Connection::RollbackTrans()
{
    forgetEndedTransaction();
    if (transactionLevel_ == 0)
        raiseError(err::NoTransaction, u"No transaction is active.");
    if (transactionLevel_ == 1) {
        runFixed(u"ROLLBACK");
    } else {
        std::u16string name = u"level" + com::fromUtf8(std::to_string(transactionLevel_));
        runFixed((u"ROLLBACK TO " + name).c_str());
        runFixed((u"RELEASE " + name).c_str());
    }
    --transactionLevel_;
}

} // namespace db
