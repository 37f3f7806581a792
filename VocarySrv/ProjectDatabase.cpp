/*
 * Wraps the thread's database connection, with one method per statement on tables Volume, project,
 * projectVolume and package. Reads execute a bound statement and copy the current row into a plain
 * struct, checking that text columns do not hold binary data. Inserts and updates open an
 * updatable recordset, set its fields and hand back a PendingRow for the caller to commit, while
 * deletes return the affected row count. List queries return ListedRow entries in rowid order,
 * keeping unreadable rows with their error. Names and descriptions are cut to kTextLength before
 * they are stored.
 */
#include "VocarySrv/ProjectDatabase.h"

#include "VocarySrv/ThreadState.h"
#include "platform/com/Error.h"
#include "platform/db/Recordset.h"

#include <exception>

namespace VocarySrv {

namespace {

using Params = std::vector<com::Variant>;

// text passes a value as it is; cut, used for the name and description columns, shortens it first.
// GUIDs, languages and documents go uncut.
com::Variant text(std::u16string_view s)
{
    return com::Variant(std::u16string(s));
}

com::Variant cut(std::u16string_view s)
{
    return com::Variant(ProjectDatabase::cutToLength(s));
}

// Where a faulty value lies, as the errors about stored rows name it.
std::u16string cellName(std::u16string_view table, std::u16string_view row, std::u16string_view column)
{
    return u"table \"" + std::u16string(table) + u"\", row " + std::u16string(row) + u", column \"" +
           std::u16string(column) + u"\"";
}

// A value read from a text column. Binary data there (written by another program, or damaged) cannot be
// read as text: the error names the table, the row and the column, so that the row can be found and mended.
com::Variant textField(const com::Variant& value, std::u16string_view table, std::u16string_view row,
                       std::u16string_view column)
{
    // The value is dereferenced first, so a value held by reference is checked for binary data
    // too. A message then reads, for instance: table "project", row number 3, column "GUID".
    if (value.deref().isArray())
        com::raise(com::err::TypeMismatch,
                   u"Type mismatch: " + cellName(table, row, column) + u" holds binary data where text belongs",
                   u"VocarySrv");
    return value;
}

com::Variant textField(db::Recordset& rs, std::u16string_view table, std::u16string_view row,
                       std::u16string_view column)
{
    return textField(rs.Field(column), table, row, column);
}

bool isHighSurrogate(char16_t c)
{
    // UTF-16 high surrogates, the first unit of a pair.
    return c >= 0xD800 && c <= 0xDBFF;
}

// Statement texts. GUID columns compare without letter case; the explicit collation keeps that true even
// on a database whose columns were declared without it.
constexpr char16_t kVolumeList[] = u"SELECT GUID, _rowid_ FROM Volume ORDER BY _rowid_";
constexpr char16_t kVolumeQuery[] =
    u"SELECT GUID, Volume, Description, Languages FROM Volume WHERE GUID = ? COLLATE NOCASE";
constexpr char16_t kVolumeInsert[] =
    u"INSERT INTO Volume (GUID, Volume, Description, Languages, TranslationTable) VALUES (?, ?, ?, ?, ?)";
constexpr char16_t kVolumeDelete[] = u"DELETE FROM Volume WHERE GUID = ? COLLATE NOCASE";
constexpr char16_t kStringTable[] = u"SELECT TranslationTable FROM Volume WHERE GUID = ? COLLATE NOCASE";
constexpr char16_t kStringTableAndLanguages[] =
    u"SELECT TranslationTable, Languages FROM Volume WHERE GUID = ? COLLATE NOCASE";

// Every list statement selects the GUID as column 0 and _rowid_ as column 1, the layout guidList
// reads.
constexpr char16_t kProjectList[] = u"SELECT GUID, _rowid_ FROM project ORDER BY _rowid_";
constexpr char16_t kProjectQuery[] = u"SELECT GUID, Project, Description FROM project WHERE GUID = ? COLLATE NOCASE";
// Unlike kProjectQuery, this includes the xml column, so projectUpdate can set the packages
// document on the opened row.
constexpr char16_t kProjectRow[] =
    u"SELECT GUID, Project, Description, xml FROM project WHERE GUID = ? COLLATE NOCASE";
// A project's packages are found by the projectGUID column of table package.
constexpr char16_t kProjectPackages[] =
    u"SELECT GUID, _rowid_ FROM package WHERE projectGUID = ? COLLATE NOCASE ORDER BY _rowid_";
constexpr char16_t kProjectDelete[] = u"DELETE FROM project WHERE GUID = ? COLLATE NOCASE";
constexpr char16_t kMemberList[] =
    u"SELECT Volume, _rowid_ FROM projectVolume WHERE project = ? COLLATE NOCASE ORDER BY _rowid_";
constexpr char16_t kMemberDelete[] =
    u"DELETE FROM projectVolume WHERE project = ? COLLATE NOCASE AND Volume = ? COLLATE NOCASE";
constexpr char16_t kMemberInsert[] = u"INSERT INTO projectVolume (project, Volume) VALUES (?, ?)";

// The package statement includes projectguid and xml, so the same select serves packageInsert and
// packageUpdate.
constexpr char16_t kPackageQuery[] =
    u"SELECT GUID, Package, Description, projectguid, xml FROM package WHERE GUID = ? COLLATE NOCASE";
constexpr char16_t kPackageDelete[] = u"DELETE FROM package WHERE GUID = ? COLLATE NOCASE";

} // namespace

std::u16string skippedRowName(std::u16string_view table, const ListedRow& row)
{
    // A row is named by its number when its GUID could not be read or is not text, e.g. "package
    // row number 7"; otherwise by its GUID in quotes.
    if (row.unreadable || !row.guid.isString())
        return std::u16string(table) + u" row number " + row.number;
    return std::u16string(table) + u" \"" + row.guid.str() + u"\"";
}

ProjectDatabase ProjectDatabase::forThread()
{
    // Each call wraps the connection that ThreadState holds for the current thread.
    return ProjectDatabase(ThreadState::current().connection());
}

std::u16string ProjectDatabase::cutToLength(std::u16string_view s)
{
    // With N as kTextLength, a text of N or fewer units is kept whole; a longer one is cut to N
    // units, or to N−1 when unit N−1 is a high surrogate, so a pair is never split.
    if (s.size() <= kTextLength)
        return std::u16string(s);
    size_t length = kTextLength;
    if (isHighSurrogate(s[length - 1]))
        --length;
    return std::u16string(s.substr(0, length));
}

std::u16string ProjectDatabase::nameText(const com::Variant& value, std::u16string_view table, std::u16string_view row,
                                         std::u16string_view column)
{
    // A null cell raises InvalidUseOfNull, naming the cell; any other value is turned into text.
    if (value.deref().isNull())
        com::raise(com::err::InvalidUseOfNull,
                   u"Invalid use of Null: " + cellName(table, row, column) + u" holds no name",
                   u"VocarySrv");
    return value.toString();
}

// ---- helpers ---------------------------------------------------------------------------------------------

std::vector<ListedRow> ProjectDatabase::guidList(std::u16string_view statement, const Params& params,
                                                 std::u16string_view table, std::u16string_view column)
{
    com::Ref<db::Recordset> rs = connection_->Execute(statement, params);
    std::vector<ListedRow> rows;
    for (; !rs->get_EOF(); rs->MoveNext()) {
        ListedRow& row = rows.emplace_back();
        // The row number is read before the GUID, so a row can still be named when its GUID cannot
        // be read.
        row.number = rs->Field(1).toString();
        // A row whose GUID cannot be read is named by its number.
        try {
            row.guid = textField(rs->Field(0), table, u"number " + row.number, column);
        } catch (const com::Error& e) {
            row.unreadable = e;
        }
    }
    return rows;
}

int32_t ProjectDatabase::execute(std::u16string_view statement, const Params& params)
{
    int32_t affected = 0;
    // The engine reports the affected row count through the out parameter.
    connection_->Execute(statement, params, &affected);
    return affected;
}

com::Ref<db::Recordset> ProjectDatabase::openRow(std::u16string_view select, std::u16string_view guid)
{
    auto rs = com::make<db::Recordset>();
    // The optimistic lock type opens the recordset for update; the GUID is bound as the
    // statement's one parameter.
    rs->Open(connection_, select, {text(guid)}, db::LockType::Optimistic);
    return rs;
}

com::Ref<db::Recordset> ProjectDatabase::openNewRow(std::u16string_view select, std::u16string_view guid)
{
    com::Ref<db::Recordset> rs = openRow(select, guid);
    // An existing row gives an empty Ref, which the callers turn into a refused PendingRow.
    if (!rs->get_EOF()) {
        // A second row under the same GUID would make every later delete of it fail.
        rs->Close();
        return {};
    }
    // AddNew starts a new row on the recordset opened for that GUID, so the fields set next belong
    // to the new row.
    rs->AddNew();
    return rs;
}

// ---- table Volume -------------------------------------------------------------------------------------

std::vector<ListedRow> ProjectDatabase::volumeList()
{
    return guidList(kVolumeList, {}, u"Volume", u"GUID");
}

std::optional<VolumeRow> ProjectDatabase::volumeQuery(std::u16string_view guid)
{
    com::Ref<db::Recordset> rs = connection_->Execute(kVolumeQuery, {text(guid)});
    if (rs->get_EOF())
        return std::nullopt;
    // The GUID names the row in errors about its columns.
    const std::u16string row(guid);
    return VolumeRow{textField(*rs, u"Volume", row, u"Volume"), textField(*rs, u"Volume", row, u"Description"),
                     textField(*rs, u"Volume", row, u"Languages")};
}

PendingRow ProjectDatabase::volumeInsert(std::u16string_view guid, std::u16string_view name,
                                         std::u16string_view description, std::u16string_view languages)
{
    com::Ref<db::Recordset> rs = openNewRow(kVolumeQuery, guid);
    if (!rs)
        return {};
    rs->SetField(u"GUID", text(guid));
    rs->SetField(u"Volume", cut(name));
    rs->SetField(u"Description", cut(description));
    rs->SetField(u"Languages", text(languages));
    return PendingRow(rs);
}

void ProjectDatabase::volumeInsert(std::u16string_view guid, std::u16string_view name,
                                   std::u16string_view description, std::string_view languages,
                                   std::string_view document)
{
    const std::string guidText = com::toUtf8(guid);
    const std::string nameText = com::toUtf8(cutToLength(name));
    const std::string descriptionText = com::toUtf8(cutToLength(description));
    const std::string_view values[] = {guidText, nameText, descriptionText, languages, document};
    // Writes the row in one statement from UTF-8 texts, without the existing-row check of the
    // other overload and without a PendingRow.
    connection_->ExecuteTexts(kVolumeInsert, values);
}

PendingRow ProjectDatabase::volumeUpdate(std::u16string_view guid, std::u16string_view name,
                                         std::u16string_view description, std::u16string_view languages)
{
    // The existing row is opened for update; the fields set here are written only when the
    // PendingRow is committed.
    com::Ref<db::Recordset> rs = openRow(kVolumeQuery, guid);
    rs->SetField(u"Volume", cut(name));
    rs->SetField(u"Description", cut(description));
    rs->SetField(u"Languages", text(languages));
    return PendingRow(rs);
}

int32_t ProjectDatabase::volumeDelete(std::u16string_view guid)
{
    return execute(kVolumeDelete, {text(guid)});
}

std::optional<com::Variant> ProjectDatabase::stringTableRead(std::u16string_view guid)
{
    com::Ref<db::Recordset> rs = connection_->Execute(kStringTable, {text(guid)});
    if (rs->get_EOF())
        return std::nullopt;
    return textField(*rs, u"Volume", guid, u"TranslationTable");
}

PendingRow ProjectDatabase::stringTableSave(std::u16string_view guid, std::u16string_view document,
                                            const std::optional<std::u16string>& languages)
{
    // The statement with Languages is chosen only when languages is given, so that column is on
    // the recordset only when it is set.
    com::Ref<db::Recordset> rs = openRow(languages ? kStringTableAndLanguages : kStringTable, guid);
    rs->SetField(u"TranslationTable", text(document));
    if (languages)
        rs->SetField(u"Languages", text(*languages));
    return PendingRow(rs);
}

// ---- tables project and projectVolume -------------------------------------------------------------------

std::vector<ListedRow> ProjectDatabase::projectList()
{
    return guidList(kProjectList, {}, u"project", u"GUID");
}

std::optional<ProjectRow> ProjectDatabase::projectQuery(std::u16string_view guid)
{
    com::Ref<db::Recordset> rs = connection_->Execute(kProjectQuery, {text(guid)});
    if (rs->get_EOF())
        return std::nullopt;
    const std::u16string row(guid);
    return ProjectRow{textField(*rs, u"project", row, u"Project"), textField(*rs, u"project", row, u"Description")};
}

std::vector<ListedRow> ProjectDatabase::projectPackages(std::u16string_view guid)
{
    return guidList(kProjectPackages, {text(guid)}, u"package", u"GUID");
}

PendingRow ProjectDatabase::projectInsert(std::u16string_view guid, std::u16string_view name,
                                          std::u16string_view description)
{
    com::Ref<db::Recordset> rs = openNewRow(kProjectQuery, guid);
    if (!rs)
        return {};
    rs->SetField(u"Project", cut(name));
    rs->SetField(u"GUID", text(guid));
    rs->SetField(u"Description", cut(description));
    return PendingRow(rs);
}

PendingRow ProjectDatabase::projectUpdate(std::u16string_view guid, std::u16string_view name,
                                          std::u16string_view description, std::u16string_view packages)
{
    com::Ref<db::Recordset> rs = openRow(kProjectRow, guid);
    // If a field cannot be set, for instance on a recordset with no current row, the edit is
    // cancelled and a refused row is returned.
    try {
        rs->SetField(u"Project", cut(name));
        rs->SetField(u"Description", cut(description));
        rs->SetField(u"xml", text(packages));
    } catch (const std::exception&) {
        rs->CancelUpdate();
        return {};
    }
    return PendingRow(rs);
}

int32_t ProjectDatabase::projectDelete(std::u16string_view guid)
{
    return execute(kProjectDelete, {text(guid)});
}

std::vector<ListedRow> ProjectDatabase::memberList(std::u16string_view projectGuid)
{
    return guidList(kMemberList, {text(projectGuid)}, u"projectVolume", u"Volume");
}

void ProjectDatabase::memberDelete(std::u16string_view projectGuid, std::u16string_view volumeGuid)
{
    // The affected count is not used; deleting a membership that is not stored is not an error
    // here.
    execute(kMemberDelete, {text(projectGuid), text(volumeGuid)});
}

void ProjectDatabase::memberInsert(std::u16string_view projectGuid, std::u16string_view volumeGuid)
{
    execute(kMemberInsert, {text(projectGuid), text(volumeGuid)});
}

// ---- table package ------------------------------------------------------------------------------------

std::optional<PackageRow> ProjectDatabase::packageQuery(std::u16string_view guid)
{
    com::Ref<db::Recordset> rs = connection_->Execute(kPackageQuery, {text(guid)});
    if (rs->get_EOF())
        return std::nullopt;
    const std::u16string row(guid);
    return PackageRow{textField(*rs, u"package", row, u"Package"), textField(*rs, u"package", row, u"Description"),
                      textField(*rs, u"package", row, u"xml")};
}

PendingRow ProjectDatabase::packageInsert(std::u16string_view guid, std::u16string_view name,
                                          std::u16string_view description, std::u16string_view projectGuid,
                                          std::u16string_view document)
{
    com::Ref<db::Recordset> rs = openNewRow(kPackageQuery, guid);
    if (!rs)
        return {};
    rs->SetField(u"GUID", text(guid));
    rs->SetField(u"Package", cut(name));
    rs->SetField(u"Description", cut(description));
    rs->SetField(u"projectguid", text(projectGuid));
    rs->SetField(u"xml", text(document));
    return PendingRow(rs);
}

bool ProjectDatabase::packageUpdate(std::u16string_view guid, std::u16string_view name,
                                    std::u16string_view description, std::u16string_view document) noexcept
{
    // Any error, whether opening, setting or committing, gives false; the commit's reason is not
    // kept.
    try {
        com::Ref<db::Recordset> rs = openRow(kPackageQuery, guid);
        rs->SetField(u"xml", text(document));
        rs->SetField(u"Package", cut(name));
        rs->SetField(u"Description", cut(description));
        return PendingRow(rs).commit();
    } catch (const std::exception&) {
        return false;
    }
}

int32_t ProjectDatabase::packageDelete(std::u16string_view guid)
{
    return execute(kPackageDelete, {text(guid)});
}

} // namespace VocarySrv
