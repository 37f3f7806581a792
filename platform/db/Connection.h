// An open database: the engine's handle, statements run on it, and its transactions.
#pragma once

#include "platform/com/Object.h"
#include "platform/db/Statement.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;

namespace db {

class Recordset;

enum class ObjectState : int32_t { Closed = 0, Open = 1 };

class Connection : public com::Object {
public:
    Connection() = default;
    ~Connection() override;

    // Opens the existing database file that the connection string's "Data Source" names, for reading and
    // writing. The file is never created: a missing file is an error. "Provider" is not looked at.
    // The engine has no password, so "Password" (or any other key) is accepted and dropped; it never
    // appears in an error text. Raises err::ObjectOpen when the connection is already open.
    void Open(std::u16string_view connectionString);
    // Closes the connection, rolling back an unfinished transaction. Closing a closed connection does
    // nothing.
    void Close() noexcept;
    ObjectState get_State() const noexcept { return handle_ ? ObjectState::Open : ObjectState::Closed; }
    // The database file of the open connection.
    const std::u16string& get_DataSource() const noexcept { return dataSource_; }

    // Runs one statement with `params` bound to its "?" markers in order. A statement that yields rows
    // gives an open read-only recordset holding all of them (and *recordsAffected = -1); any other
    // gives a closed recordset and the number of rows it inserted, updated or deleted.
    com::Ref<Recordset> Execute(std::u16string_view commandText, const Parameters& params = {},
                                int32_t* recordsAffected = nullptr);

    // Runs a statement that yields no rows with the UTF-8 texts `values` bound to its "?" markers in order;
    // the number of rows it inserted, updated or deleted. The texts are bound as they are, not copied. The
    // prepared statement stays with the connection for the next run of the same text, so that work running
    // one statement many times (a restore's inserts) prepares it once.
    int32_t ExecuteTexts(std::u16string_view commandText, std::span<const std::string_view> values);

    // Transactions nest; BeginTrans returns the new level (1 for the outermost). Committing or rolling
    // back an inner level affects only the work done since its BeginTrans.
    int32_t BeginTrans();
    void CommitTrans();
    void RollbackTrans();

    // The engine's handle; raises err::ObjectClosed when the connection is closed.
    sqlite3* handle() const;

private:
    void openFile(std::u16string source);
    void runFixed(const char16_t* text);
    void forgetEndedTransaction();

    sqlite3* handle_ = nullptr;
    std::u16string dataSource_;
    int32_t transactionLevel_ = 0;
    // The kept statements by their command text, found by the text as the caller gives it, without a copy of
    // the text per run.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::u16string_view text) const noexcept { return std::hash<std::u16string_view>{}(text); }
    };
    std::unordered_map<std::u16string, std::unique_ptr<Statement>, TextHash, std::equal_to<>> kept_;
};

} // namespace db
