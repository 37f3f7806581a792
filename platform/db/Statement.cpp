/*
 * Wraps one prepared engine statement: the constructor compiles the text and refuses any second
 * statement behind it, the bind methods fill the "?" markers by position after checking their
 * count, step runs it row by row, and the column methods turn the current row into variants.
 * Engine failures become com errors through raiseEngineError on the same handle the statement was
 * prepared on.
 */
#include "platform/db/Statement.h"

#include "platform/com/Error.h"
#include "platform/db/Errors.h"

#include <sqlite3.h>

#include <limits>

namespace db {

namespace {

// The engine gives a null pointer, for instance as the table or origin of an expression column,
// and that becomes an empty string.
std::u16string textOf(const char* s)
{
    return s ? com::fromUtf8(s) : std::u16string();
}

// Skips blanks, comments and empty statements after the first statement; true when nothing else is left.
bool onlyEmptyStatementsIn(sqlite3* handle, const char* tail, const char* end)
{
    // Prepares each remaining piece in turn; a piece that compiles to a statement or fails to
    // compile ends the check as false, while blanks and comments compile to nothing and are
    // skipped.
    while (tail < end) {
        sqlite3_stmt* next = nullptr;
        const char* rest = nullptr;
        if (sqlite3_prepare_v2(handle, tail, int(end - tail), &next, &rest) != SQLITE_OK)
            return false;
        if (next) {
            sqlite3_finalize(next);
            return false;
        }
        // If the engine consumed nothing the loop could not advance, so it stops with false.
        if (rest == tail)
            return false;
        tail = rest;
    }
    return true;
}

} // namespace

Statement::Statement(sqlite3* handle, std::u16string_view text) : handle_(handle)
{
    // The engine reads UTF-8, so the text is converted once and every length below is in bytes.
    std::string utf8 = com::toUtf8(text);
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(handle, utf8.data(), int(utf8.size()), &stmt_, &tail) != SQLITE_OK)
        raiseEngineError(handle);
    // An empty or comment-only text prepares without error but yields no statement.
    if (!stmt_)
        raiseError(err::ProviderFailure, u"The command text holds no statement.");
    if (!onlyEmptyStatementsIn(handle, tail, utf8.data() + utf8.size())) {
        // The destructor does not run when a constructor raises, so the prepared statement is
        // finalized here first.
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        raiseError(err::ProviderFailure, u"A command text may hold only one statement.");
    }
}

Statement::~Statement()
{
    // sqlite3_finalize accepts a null statement.
    sqlite3_finalize(stmt_);
}

// Accepts exactly the scalar types bindValues can store, after following a reference.
void Statement::checkStorable(const com::Variant& value)
{
    switch (value.deref().type()) {
    case com::VarType::Empty:
    case com::VarType::Null:
    case com::VarType::Bool:
    case com::VarType::UI1:
    case com::VarType::I2:
    case com::VarType::I4:
    case com::VarType::R8:
    case com::VarType::Date:
    case com::VarType::String:
        return;
    default:
        com::raise(com::err::TypeMismatch, u"Type mismatch");
    }
}

void Statement::bind(const Parameters& values)
{
    bindValues(values, 0);
}

// The row-id marker comes after the values: with two values it is marker 3.
void Statement::bind(const Parameters& values, int64_t rowId)
{
    bindValues(values, 1);
    if (sqlite3_bind_int64(stmt_, int(values.size()) + 1, rowId) != SQLITE_OK)
        raiseEngineError(handle_);
}

void Statement::bindValues(const Parameters& values, int extraMarkers)
{
    // Counts must match exactly; extraMarkers reserves trailing markers bound separately. Example:
    // an UPDATE with two SET markers and a WHERE marker has 3, so two values plus a row id pass.
    if (int(values.size()) + extraMarkers != sqlite3_bind_parameter_count(stmt_))
        raiseError(err::MissingParameters, u"The number of values does not match the parameters of the statement.");
    for (size_t i = 0; i < values.size(); ++i) {
        const com::Variant& v = values[i].deref();
        checkStorable(v);
        int at = int(i) + 1;
        int rc = SQLITE_OK;
        switch (v.type()) {
        // Bool and the small integer types bind as 32-bit integers through toI4.
        case com::VarType::Bool:
        case com::VarType::UI1:
        case com::VarType::I2:
        case com::VarType::I4:
            rc = sqlite3_bind_int(stmt_, at, v.toI4());
            break;
        case com::VarType::R8:
            rc = sqlite3_bind_double(stmt_, at, v.toR8());
            break;
        case com::VarType::Date:
            // A date is stored as its numeric date value, so column() reads it back as R8, not
            // Date.
            rc = sqlite3_bind_double(stmt_, at, v.dateValue());
            break;
        case com::VarType::String: {
            std::string utf8 = com::toUtf8(v.str());
            // SQLITE_TRANSIENT makes the engine copy the bytes, needed because utf8 is destroyed
            // when this case ends.
            rc = sqlite3_bind_text(stmt_, at, utf8.data(), int(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        default:  // Empty and Null store SQL NULL
            rc = sqlite3_bind_null(stmt_, at);
            break;
        }
        if (rc != SQLITE_OK)
            raiseEngineError(handle_);
    }
}

void Statement::bindTexts(std::span<const std::string_view> values)
{
    if (int(values.size()) != sqlite3_bind_parameter_count(stmt_))
        raiseError(err::MissingParameters, u"The number of values does not match the parameters of the statement.");
    for (size_t i = 0; i < values.size(); ++i) {
        // SQLITE_STATIC binds without copying, so the caller's texts must stay alive while the
        // statement uses them.
        if (sqlite3_bind_text(stmt_, int(i) + 1, values[i].data(), int(values[i].size()), SQLITE_STATIC) != SQLITE_OK)
            raiseEngineError(handle_);
    }
}

void Statement::reset() noexcept
{
    sqlite3_reset(stmt_);
    // After clearing, every marker is NULL, so a rerun without new binds stores NULLs.
    sqlite3_clear_bindings(stmt_);
}

bool Statement::step()
{
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any other result, such as a constraint failure, raises the engine's message.
    raiseEngineError(handle_);
}

int Statement::columnCount() const noexcept
{
    return sqlite3_column_count(stmt_);
}

std::u16string Statement::columnName(int index) const
{
    return textOf(sqlite3_column_name(stmt_, index));
}

std::u16string Statement::columnTable(int index) const
{
    return textOf(sqlite3_column_table_name(stmt_, index));
}

std::u16string Statement::columnOrigin(int index) const
{
    return textOf(sqlite3_column_origin_name(stmt_, index));
}

int64_t Statement::columnInt64(int index) const
{
    return sqlite3_column_int64(stmt_, index);
}

com::Variant Statement::column(int index) const
{
    switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER: {
        // Example: 5 comes back as I4 and 3000000000 as R8; beyond 2^53 the double loses
        // precision.
        int64_t n = sqlite3_column_int64(stmt_, index);
        if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max())
            return com::Variant(int32_t(n));
        return com::Variant(double(n));
    }
    case SQLITE_FLOAT:
        return com::Variant(sqlite3_column_double(stmt_, index));
    case SQLITE_TEXT: {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
        int size = sqlite3_column_bytes(stmt_, index);
        // The engine can give a null pointer for an empty text, which becomes an empty view.
        return com::Variant(com::fromUtf8(std::string_view(bytes ? bytes : "", size_t(size))));
    }
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, index));
        int size = sqlite3_column_bytes(stmt_, index);
        // Each blob byte becomes one array element.
        com::Array out;
        out.reserve(size_t(size));
        for (int i = 0; i < size; ++i)
            out.emplace_back(bytes[i]);
        return com::Variant(std::move(out));
    }
    default:
        return com::Variant::null();
    }
}

} // namespace db
