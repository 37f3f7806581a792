// Error numbers and texts of the database layer, in the form the automation callers expect.
#pragma once

#include <cstdint>
#include <string>

struct sqlite3;

namespace db {

namespace err {
// Errors of the data-access layer itself (the numbers data-access callers have always seen).
inline constexpr int32_t ObjectClosed = int32_t(0x800A0E78);     // operation needs an open object
inline constexpr int32_t ObjectOpen = int32_t(0x800A0E79);       // operation needs a closed object
inline constexpr int32_t ItemNotFound = int32_t(0x800A0CC1);     // no field of that name or position
inline constexpr int32_t NoCurrentRecord = int32_t(0x800A0BCD);  // BOF or EOF, no current row
inline constexpr int32_t NotUpdatable = int32_t(0x800A0CB3);     // the recordset is read-only
// Errors reported by the provider (the database engine).
inline constexpr int32_t ProviderFailure = int32_t(0x80004005);
inline constexpr int32_t MissingParameters = int32_t(0x80040E10);  // fewer or more values than markers
inline constexpr int32_t RowNotFound = int32_t(0x80040E38);        // the row to update is gone
inline constexpr int32_t NoTransaction = int32_t(0x8004D00E);
} // namespace err

// Raises com::Error with `number`, `description` and the layer's source name.
[[noreturn]] void raiseError(int32_t number, std::u16string description);

// Raises the engine's last error on `handle`. The engine's text names only statements and schema objects;
// connection strings (and so any password) never reach it.
[[noreturn]] void raiseEngineError(sqlite3* handle);

} // namespace db
