/*
 * Holds every row a statement selected in memory and walks them with a position index, where a
 * position equal to the row count is EOF. Open either fills the rows read-only or, for an
 * optimistic lock, checks that each field is a plain column of one table and also records each
 * row's engine row id. Edits go to a pending copy of the row with a changed flag per field. Update
 * turns the changed fields into an INSERT or an UPDATE by row id and then rereads the stored row.
 * Moving the cursor and starting a new row commit any pending edit first.
 */
#include "platform/db/Recordset.h"

#include "platform/com/Error.h"
#include "platform/db/Errors.h"
#include "platform/db/Names.h"

#include <sqlite3.h>

#include <memory>

namespace db {

namespace {

// Only ASCII letters, digits and underscores make a table name, so "Orders" becomes a SELECT while
// "SELECT 1" or a name with blanks inside is kept as statement text.
bool isTableName(std::u16string_view s)
{
    if (s.empty())
        return false;
    for (char16_t c : s) {
        bool word = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
        if (!word)
            return false;
    }
    return true;
}

// Doubles every double quote inside, so a"b becomes "a""b" and cannot close the identifier early.
std::u16string quoteIdentifier(std::u16string_view name)
{
    std::u16string out = u"\"";
    for (char16_t c : name) {
        out += c;
        if (c == u'"')
            out += u'"';
    }
    out += u'"';
    return out;
}

// Reads the word at `pos` (letters only) and steps over it and the blanks behind it.
std::u16string_view nextWord(std::u16string_view text, size_t& pos)
{
    // Only ASCII letters count, so with no letter at pos the word is empty and pos only skips
    // blanks. Example: at 0 in "SELECT  a" it returns "SELECT" and leaves pos at 8.
    size_t start = pos;
    while (pos < text.size() && ((text[pos] >= u'a' && text[pos] <= u'z') || (text[pos] >= u'A' && text[pos] <= u'Z')))
        ++pos;
    std::u16string_view word = text.substr(start, pos - start);
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    return word;
}

[[noreturn]] void raiseNotUpdatable()
{
    raiseError(err::NotUpdatable, u"Current Recordset does not support updating. This may be a limitation of "
                                  u"the provider, or of the selected locktype.");
}

[[noreturn]] void raiseNoCurrentRecord()
{
    raiseError(err::NoCurrentRecord, u"Either BOF or EOF is True, or the current record has been deleted. "
                                     u"Requested operation requires a current record.");
}

} // namespace

void Recordset::checkOpen() const
{
    if (!open_)
        raiseError(err::ObjectClosed, u"Operation is not allowed when the object is closed.");
}

void Recordset::Open(const com::Ref<Connection>& connection, std::u16string_view source, const Parameters& params,
                     LockType lock)
{
    if (open_)
        raiseError(err::ObjectOpen, u"Operation is not allowed when the object is open.");
    if (!connection)
        raiseError(err::ObjectClosed, u"Operation is not allowed when the object is closed.");

    // Trimming first lets a table name with blanks around it still qualify.
    std::u16string text(trimBlanks(source));
    if (isTableName(text))
        text = u"SELECT * FROM " + quoteIdentifier(text);

    // Set before the branch because openUpdatable reads the connection from this member.
    connection_ = connection;
    try {
        if (lock == LockType::Optimistic) {
            openUpdatable(text, params);
            return;
        }
        Statement statement(connection->handle(), text);
        // A statement without result columns is refused before it is bound or stepped, so this
        // path never runs it.
        if (statement.columnCount() == 0)
            raiseError(err::ProviderFailure, u"The command text does not select rows.");
        statement.bind(params);
        fill(statement, connection);
    } catch (...) {
        // Close clears whatever the failed open had already filled, such as field names, so the
        // recordset stays closed and can be opened again.
        Close();
        throw;
    }
}

// Steps the statement to its end and copies every row into memory, so nothing is read from the
// engine after opening.
void Recordset::fill(Statement& statement, com::Ref<Connection> connection)
{
    connection_ = std::move(connection);
    int count = statement.columnCount();
    for (int i = 0; i < count; ++i)
        names_.push_back(statement.columnName(i));
    while (statement.step()) {
        std::vector<com::Variant> row;
        row.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            row.push_back(statement.column(i));
        rows_.push_back(std::move(row));
    }
    position_ = 0;
    open_ = true;
}

// Prepares the text twice: once as given, to learn the table and column behind each field, and
// once with the row id in front, to read the rows.
void Recordset::openUpdatable(std::u16string_view selectText, const Parameters& params)
{
    sqlite3* handle = connection_->handle();

    // Every field must be a plain column of one table, so that a change has one place to go.
    {
        Statement probe(handle, selectText);
        int count = probe.columnCount();
        if (count == 0)
            raiseNotUpdatable();
        // Every other field must come from the first field's table; an expression field has an
        // empty origin and refuses the recordset.
        table_ = probe.columnTable(0);
        for (int i = 0; i < count; ++i) {
            std::u16string origin = probe.columnOrigin(i);
            if (origin.empty() || !sameName(probe.columnTable(i), table_))
                raiseNotUpdatable();
            names_.push_back(probe.columnName(i));
            columns_.push_back(std::move(origin));
        }
    }

    // The engine's row id, selected in front of the fields, says which row a change goes to.
    size_t pos = 0;
    // The row-id text is built by splicing: the text must start with SELECT, and everything after
    // that keyword is kept as it is.
    if (!sameName(nextWord(selectText, pos), u"SELECT"))
        raiseNotUpdatable();
    size_t columnsAt = pos;
    // A quantifier is refused because the row id would be spliced in front of it, giving "SELECT
    // _rowid_, DISTINCT ...".
    std::u16string_view quantifier = nextWord(selectText, pos);
    if (sameName(quantifier, u"DISTINCT") || sameName(quantifier, u"ALL"))
        raiseNotUpdatable();
    // Example: "SELECT a, b FROM t WHERE x = ?" becomes "SELECT _rowid_, a, b FROM t WHERE x = ?";
    // the markers keep their order, so params still fit.
    std::u16string withRowId = u"SELECT _rowid_, " + std::u16string(selectText.substr(columnsAt));

    std::unique_ptr<Statement> statement;
    // Any preparation error of the spliced text is reported as not updatable instead of as the
    // engine's message.
    try {
        statement = std::make_unique<Statement>(handle, withRowId);
    } catch (const com::Error&) {
        raiseNotUpdatable();  // a join, a view or a sub-select: no single row behind each row
    }
    // The row id must come from the same table as the fields.
    if (!sameName(statement->columnTable(0), table_))
        raiseNotUpdatable();
    statement->bind(params);
    int count = int(names_.size());
    while (statement->step()) {
        rowIds_.push_back(statement->columnInt64(0));
        std::vector<com::Variant> row;
        row.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            row.push_back(statement->column(i + 1));
        rows_.push_back(std::move(row));
    }
    updatable_ = true;
    position_ = 0;
    open_ = true;
}

// Resets every member to the unopened state; being noexcept, it also serves as the cleanup after a
// failed Open.
void Recordset::Close() noexcept
{
    connection_.reset();
    open_ = false;
    updatable_ = false;
    table_.clear();
    names_.clear();
    columns_.clear();
    rows_.clear();
    rowIds_.clear();
    position_ = 0;
    // Dropping the pending edit last leaves get_EditMode at None.
    CancelUpdate();
}

bool Recordset::get_EOF() const
{
    checkOpen();
    // A row being added counts as current even while position_ is at EOF.
    if (mode_ == EditMode::Add)
        return false;
    return position_ >= rows_.size();
}

int32_t Recordset::get_RecordCount() const
{
    checkOpen();
    return int32_t(rows_.size());
}

void Recordset::MoveFirst()
{
    checkOpen();
    // A pending edit is committed before the cursor leaves the row; if Update raises, position_ is
    // unchanged.
    Update();
    position_ = 0;
}

void Recordset::MoveNext()
{
    checkOpen();
    Update();
    // Moving onto EOF from the last row is allowed, moving past it raises. Example: with 2 rows,
    // position 1 moves to 2, and a further MoveNext raises.
    if (position_ >= rows_.size())
        raiseNoCurrentRecord();
    ++position_;
}

int32_t Recordset::FieldCount() const
{
    checkOpen();
    return int32_t(names_.size());
}

std::u16string Recordset::FieldName(int32_t index) const
{
    checkIndex(index);
    return names_[size_t(index)];
}

// Returns the first matching position, so duplicate field names resolve to the earliest one.
int32_t Recordset::indexOf(std::u16string_view name) const
{
    checkOpen();
    for (size_t i = 0; i < names_.size(); ++i) {
        if (sameName(names_[i], name))
            return int32_t(i);
    }
    raiseError(err::ItemNotFound,
               u"Item cannot be found in the collection corresponding to the requested name or ordinal.");
}

void Recordset::checkIndex(int32_t index) const
{
    checkOpen();
    if (index < 0 || size_t(index) >= names_.size())
        raiseError(err::ItemNotFound,
                   u"Item cannot be found in the collection corresponding to the requested name or ordinal.");
}

com::Variant Recordset::Field(std::u16string_view name) const
{
    return Field(indexOf(name));
}

com::Variant Recordset::Field(int32_t index) const
{
    checkIndex(index);
    // While an edit or addition is pending the pending copy answers, so a value just set reads
    // back before Update.
    if (mode_ != EditMode::None)
        return pending_[size_t(index)];
    if (position_ >= rows_.size())
        raiseNoCurrentRecord();
    return rows_[position_][size_t(index)];
}

void Recordset::SetField(std::u16string_view name, com::Variant value)
{
    SetField(indexOf(name), std::move(value));
}

void Recordset::SetField(int32_t index, com::Variant value)
{
    checkIndex(index);
    if (!updatable_)
        raiseNotUpdatable();
    Statement::checkStorable(value);
    // The first set on an existing row copies that row into pending_ and later sets change only
    // the copy; after AddNew the mode is Add and no copy is taken.
    if (mode_ == EditMode::None) {
        if (position_ >= rows_.size())
            raiseNoCurrentRecord();
        pending_ = rows_[position_];
        changed_.assign(names_.size(), false);
        mode_ = EditMode::InProgress;
    }
    pending_[size_t(index)] = com::Variant(value.deref());
    changed_[size_t(index)] = true;
}

void Recordset::AddNew()
{
    checkOpen();
    if (!updatable_)
        raiseNotUpdatable();
    // An edit pending on another row is committed before the new row starts.
    Update();
    // changed_ starts all false, so fields left unset are left out of the INSERT and the table's
    // defaults apply.
    pending_.assign(names_.size(), com::Variant::null());
    changed_.assign(names_.size(), false);
    mode_ = EditMode::Add;
}

void Recordset::CancelUpdate() noexcept
{
    mode_ = EditMode::None;
    pending_.clear();
    changed_.clear();
}

// Rereads one row by row id so that defaults, triggers and type conversions show in the cached
// row; the columns are selected in field order.
void Recordset::readBack(int64_t rowId, std::vector<com::Variant>& row)
{
    std::u16string text = u"SELECT ";
    for (size_t i = 0; i < columns_.size(); ++i)
        text += (i ? u", " : u"") + quoteIdentifier(columns_[i]);
    text += u" FROM " + quoteIdentifier(table_) + u" WHERE _rowid_ = ?";
    Statement statement(connection_->handle(), text);
    // No values plus the row id fill the single WHERE marker.
    statement.bind({}, rowId);
    if (!statement.step())
        return;  // gone already (a trigger, another program): keep what was written
    for (size_t i = 0; i < columns_.size(); ++i)
        row[i] = statement.column(int(i));
}

void Recordset::Update()
{
    checkOpen();
    if (mode_ == EditMode::None)
        return;
    sqlite3* handle = connection_->handle();

    Parameters values;
    std::u16string columnList;
    // Only changed fields enter the statement, so untouched columns keep what the table holds.
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (!changed_[i])
            continue;
        if (!values.empty())
            columnList += u", ";
        // Example: changes to fields 0 and 2 give "a" = ?, "c" = ? with two values for an update,
        // or the bare names "a", "c" for an insert.
        columnList += quoteIdentifier(columns_[i]) + (mode_ == EditMode::Add ? u"" : u" = ?");
        values.push_back(pending_[i]);
    }

    if (mode_ == EditMode::Add) {
        std::u16string text = u"INSERT INTO " + quoteIdentifier(table_);
        // With no field set every column takes its default.
        if (values.empty()) {
            text += u" DEFAULT VALUES";
        } else {
            text += u" (" + columnList + u") VALUES (?";
            for (size_t i = 1; i < values.size(); ++i)
                text += u", ?";
            text += u")";
        }
        Statement statement(handle, text);
        statement.bind(values);
        // A failing insert raises here, before mode_ or pending_ change, so the addition stays
        // pending.
        statement.step();
        // The row is written: record it before reading back what the table made of it.
        int64_t rowId = sqlite3_last_insert_rowid(handle);
        rows_.push_back(std::move(pending_));
        rowIds_.push_back(rowId);
        // The added row goes to the end of the cached rows and becomes current, whatever order the
        // opening statement gave.
        position_ = rows_.size() - 1;
        CancelUpdate();
        readBack(rowId, rows_.back());
        return;
    }

    if (values.empty()) {
        CancelUpdate();
        return;
    }
    Statement statement(handle, u"UPDATE " + quoteIdentifier(table_) + u" SET " + columnList + u" WHERE _rowid_ = ?");
    // The values fill the SET markers in order and the row id fills the last marker.
    statement.bind(values, rowIds_[position_]);
    statement.step();
    // No changed row means no row with that id remains; raising before CancelUpdate keeps the edit
    // pending.
    if (sqlite3_changes(handle) == 0)
        raiseError(err::RowNotFound,
                   u"Row cannot be located for updating. Some values may have been changed since it was last read.");
    // The edited copy replaces the cached row, and readBack then corrects it to what the table
    // stored.
    rows_[position_] = std::move(pending_);
    CancelUpdate();
    readBack(rowIds_[position_], rows_[position_]);
}

} // namespace db
