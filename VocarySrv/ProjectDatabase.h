// Every statement that the project service issues on the project database, in one place.
//
// The statement texts hold only fixed words, table and column names; every value travels as a parameter.
// Rows are found by their GUID column, compared without regard to letter case. Names and descriptions are
// stored cut to their first 50 characters (the objects keep their full texts). Each statement stands alone:
// there are no transactions across statements. A value that is binary data where text belongs raises a
// type mismatch that names the table, the row's GUID and the column.
//
// Inserts and updates come back as a PendingRow so that each class can trap the writing of the row
// separately from the steps before it, as its operation requires.
#pragma once

#include "VocarySrv/PendingRow.h"
#include "platform/com/Error.h"
#include "platform/com/Object.h"
#include "platform/com/Variant.h"
#include "platform/db/Connection.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace VocarySrv {

// The columns of a volume row that a volume reads about itself (its string table is read separately).
struct VolumeRow {
    com::Variant name;         // column Volume
    com::Variant description;
    com::Variant languages;    // a LanguagesDocument, or Null
};

struct ProjectRow {
    com::Variant name;         // column Project
    com::Variant description;
};

struct PackageRow {
    com::Variant name;         // column Package
    com::Variant description;
    com::Variant xml;          // a PackageDocument, or Null
};

// One row of a list: its GUID (or, for membership rows, its volume's GUID) as read, or why that cannot be
// read as text, so that one damaged row keeps no other from being read.
struct ListedRow {
    com::Variant guid;
    std::u16string number;  // the row's number in its table, as text
    std::optional<com::Error> unreadable;

    // The GUID; raises the row's error where it cannot be read.
    const com::Variant& get() const
    {
        if (unreadable)
            throw *unreadable;
        return guid;
    }
};

// A row that loading left out, and why. Such a row stays in the database as it is: nothing rewrites or
// deletes it, and the memberships that name it stay too.
struct SkippedRow {
    std::u16string row;  // the table and the row's GUID, or its number where the GUID cannot be read
    std::u16string reason;
};

// Why a volume or project whose GUID is not well formed is not stored.
inline constexpr char16_t kGUIDNotWellFormed[] = u"its GUID is not well formed";

// How a skipped row is named: its table and its GUID, or its number where the GUID cannot be read.
std::u16string skippedRowName(std::u16string_view table, const ListedRow& row);

class ProjectDatabase {
public:
    static constexpr size_t kTextLength = 50;

    explicit ProjectDatabase(com::Ref<db::Connection> connection) : connection_(std::move(connection)) {}
    // The database on the calling thread's connection (open or not: a closed one raises on first use).
    static ProjectDatabase forThread();

    // The first 50 characters of a name or description. A character outside the basic plane is kept whole
    // or left out whole, so the stored text is always valid.
    static std::u16string cutToLength(std::u16string_view text);
    // The text of a name column read by a query; Null raises invalid use of Null naming the table, the row
    // and the column.
    static std::u16string nameText(const com::Variant& value, std::u16string_view table, std::u16string_view row,
                                   std::u16string_view column);

    // ---- table Volume ---------------------------------------------------------------------------------

    // The GUID of every volume row, in the order the rows were made.
    std::vector<ListedRow> volumeList();
    // Name, description and languages of the row; nothing when there is no such row.
    std::optional<VolumeRow> volumeQuery(std::u16string_view guid);
    // A new row with GUID, name, description and languages. Refused (nothing written) when a row with that
    // GUID exists already. Errors before the row is written reach the caller.
    PendingRow volumeInsert(std::u16string_view guid, std::u16string_view name, std::u16string_view description,
                            std::u16string_view languages);
    // The same row with its string table too, in one statement that writes all of it or nothing. A row with
    // that GUID, as every other failure, raises the engine's error. The documents come in UTF-8, as they are
    // written and stored, and are bound as they are.
    void volumeInsert(std::u16string_view guid, std::u16string_view name, std::u16string_view description,
                      std::string_view languages, std::string_view document);
    // Name, description and languages of the row. A missing row raises the data layer's no-current-record
    // error, as does every error before the row is written.
    PendingRow volumeUpdate(std::u16string_view guid, std::u16string_view name, std::u16string_view description,
                            std::u16string_view languages);
    // Deletes the rows of that GUID; the number deleted.
    int32_t volumeDelete(std::u16string_view guid);
    // The TranslationTable column of the row (Null before the first save); nothing when there is no row.
    std::optional<com::Variant> stringTableRead(std::u16string_view guid);
    // The TranslationTable column of the row, and its Languages column when languages are given. A missing
    // row raises, as in volumeUpdate.
    PendingRow stringTableSave(std::u16string_view guid, std::u16string_view document,
                               const std::optional<std::u16string>& languages = std::nullopt);

    // ---- tables project and projectVolume -----------------------------------------------------------

    // The GUID of every project row, in the order the rows were made.
    std::vector<ListedRow> projectList();
    std::optional<ProjectRow> projectQuery(std::u16string_view guid);
    // The GUID of every package row whose project is `guid`.
    std::vector<ListedRow> projectPackages(std::u16string_view guid);
    // A new row with name, GUID and description; refused when a row with that GUID exists already.
    PendingRow projectInsert(std::u16string_view guid, std::u16string_view name, std::u16string_view description);
    // Name, description and packages document of the row. An error while opening the row reaches the
    // caller; a missing row, or a column that cannot be set, gives a refused row.
    PendingRow projectUpdate(std::u16string_view guid, std::u16string_view name, std::u16string_view description,
                             std::u16string_view packages);
    int32_t projectDelete(std::u16string_view guid);
    // The volume GUID of every membership row of the project, in the order the rows were made.
    std::vector<ListedRow> memberList(std::u16string_view projectGuid);
    // Deletes the membership rows of that project and volume; how many were deleted is not reported.
    void memberDelete(std::u16string_view projectGuid, std::u16string_view volumeGuid);
    void memberInsert(std::u16string_view projectGuid, std::u16string_view volumeGuid);

    // ---- table package --------------------------------------------------------------------------------

    std::optional<PackageRow> packageQuery(std::u16string_view guid);
    // A new row with GUID, name, description, project and package document; refused when a row with that
    // GUID exists already.
    PendingRow packageInsert(std::u16string_view guid, std::u16string_view name, std::u16string_view description,
                             std::u16string_view projectGuid, std::u16string_view document);
    // Package document, name and description of the row. False on any failure, a missing row included;
    // never raises.
    bool packageUpdate(std::u16string_view guid, std::u16string_view name, std::u16string_view description,
                       std::u16string_view document) noexcept;
    int32_t packageDelete(std::u16string_view guid);

private:
    // The GUIDs of the rows `statement` selects (column `column`, the row number last); a GUID that is no
    // text gives its row an error naming the table, the row and the column.
    std::vector<ListedRow> guidList(std::u16string_view statement, const std::vector<com::Variant>& params,
                                    std::u16string_view table, std::u16string_view column);
    int32_t execute(std::u16string_view statement, const std::vector<com::Variant>& params);
    // The row of `guid` in an updatable recordset over `select`; raises as the data layer does.
    com::Ref<db::Recordset> openRow(std::u16string_view select, std::u16string_view guid);
    // The same recordset with a new row added, or null when the row of `guid` exists already.
    com::Ref<db::Recordset> openNewRow(std::u16string_view select, std::u16string_view guid);

    com::Ref<db::Connection> connection_;
};

} // namespace VocarySrv
