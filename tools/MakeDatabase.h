// Making an empty project database from the schema built into the tools.
#pragma once

#include <filesystem>
#include <string_view>

namespace tools {

// The text of schema.sql as it was when the tools were built.
std::string_view schemaText() noexcept;

// Makes a new database file at `path` holding the schema's tables, creating missing parent folders.
// Throws std::runtime_error when `path` already exists (an existing database is never touched) or the
// file cannot be made; a half-made file is removed.
void makeDatabase(const std::filesystem::path& path);

} // namespace tools
