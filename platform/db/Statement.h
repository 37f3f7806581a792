// One prepared statement of the engine, owned for its lifetime. Internal to the database layer.
#pragma once

#include "platform/com/Variant.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

using Parameters = std::vector<com::Variant>;

class Statement {
public:
    // Prepares `text`, which must hold exactly one statement: a second statement behind the first is
    // refused rather than ignored, so that a value that slipped into a statement text cannot append one.
    Statement(sqlite3* handle, std::u16string_view text);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds `values` to the statement's "?" markers in order; their numbers must agree.
    void bind(const Parameters& values);
    // The same, with one more marker after them that takes the engine's row id `rowId`.
    void bind(const Parameters& values, int64_t rowId);
    // Binds the UTF-8 texts `values` to the statement's "?" markers in order; their numbers must agree.
    void bindTexts(std::span<const std::string_view> values);
    // Makes the statement ready to run again, with no values bound.
    void reset() noexcept;
    // Runs the statement to its next row; false when it has finished.
    bool step();

    int columnCount() const noexcept;
    std::u16string columnName(int index) const;
    // The table and column a result column comes from; empty for an expression.
    std::u16string columnTable(int index) const;
    std::u16string columnOrigin(int index) const;
    // The current row's value in `index`: Null for SQL NULL, I4 for integers that fit (R8 beyond),
    // R8, a string, or an array of UI1 for a blob.
    com::Variant column(int index) const;
    int64_t columnInt64(int index) const;

    // Raises a type-mismatch error for a value that cannot be stored (an object, an array, an error).
    static void checkStorable(const com::Variant& value);

private:
    void bindValues(const Parameters& values, int extraMarkers);

    sqlite3* handle_;
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace db
