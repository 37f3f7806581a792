/*
 * Creates a new SQLite database from a schema compiled into the program. It refuses any existing
 * path, makes missing parent folders, and runs the whole schema in one transaction. On any failure
 * it closes and deletes the file, then throws.
 */
#include "tools/MakeDatabase.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace tools {

namespace {

// The included file supplies this array's initializer, so the schema is fixed when the tools are
// built.
constexpr char kSchema[] =
#include "SchemaText.inc"
    ;

} // namespace

std::string_view schemaText() noexcept
{
    return kSchema;
}

void makeDatabase(const std::filesystem::path& path)
{
    std::error_code ec;
    // symlink_status does not follow links, so even a dangling link at `path` counts as existing.
    if (std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
        throw std::runtime_error("'" + path.string() + "' already exists");
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec)
            throw std::runtime_error("cannot make folder '" + path.parent_path().string() + "': " + ec.message());
    }

    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string failure;
    if (rc != SQLITE_OK) {
        // A null handle here means SQLite could not allocate one; otherwise the handle holds the
        // error text.
        failure = handle ? sqlite3_errmsg(handle) : "out of memory";
    } else {
        // One transaction: the file holds either every table or, after a failure, is removed.
        std::string script = "BEGIN;\n" + std::string(schemaText()) + "\nCOMMIT;\n";
        char* message = nullptr;
        if (sqlite3_exec(handle, script.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            failure = message ? message : "unknown error";
            sqlite3_free(message);
        }
    }
    // Runs on every path, including a null handle. A close failure is reported only if nothing
    // failed earlier, so the first cause is kept.
    if (sqlite3_close(handle) != SQLITE_OK && failure.empty())
        failure = "cannot close the new database";
    if (failure.empty())
        return;
    std::filesystem::remove(path, ec);
    throw std::runtime_error("cannot make database '" + path.string() + "': " + failure);
}

} // namespace tools
