// The rows a statement selected, read forward by a cursor, and the editing of a table's rows through them.
#pragma once

#include "platform/com/Object.h"
#include "platform/com/Variant.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace db {

// Cursor kinds are not modelled: every recordset holds all its rows from the moment it opens, which
// gives what a keyset cursor gives to the one operation that uses it.
enum class LockType : int32_t { ReadOnly = 1, Optimistic = 3 };
enum class EditMode : int32_t { None = 0, InProgress = 1, Add = 2 };

class Recordset : public com::Object {
public:
    Recordset() = default;

    // Opens the rows of `source` on `connection`: either a SELECT statement whose "?" markers take
    // `params` in order, or the bare name of a table (all its columns). With LockType::Optimistic the
    // recordset can change and add rows; that needs a plain "SELECT columns FROM table ..." whose every
    // column is a column of that one table, and raises err::NotUpdatable otherwise.
    void Open(const com::Ref<Connection>& connection, std::u16string_view source, const Parameters& params = {},
              LockType lock = LockType::ReadOnly);
    // Drops the rows and any change not committed by Update. Closing a closed recordset does nothing.
    void Close() noexcept;
    ObjectState get_State() const noexcept { return open_ ? ObjectState::Open : ObjectState::Closed; }
    LockType get_LockType() const noexcept { return updatable_ ? LockType::Optimistic : LockType::ReadOnly; }
    EditMode get_EditMode() const noexcept { return mode_; }

    // True when there is no current row: past the last row, or no rows at all. A row being added is current.
    bool get_EOF() const;
    int32_t get_RecordCount() const;
    // Moving commits a pending change first (as Update does).
    void MoveFirst();
    void MoveNext();

    int32_t FieldCount() const;
    // The field's name as the statement gives it.
    std::u16string FieldName(int32_t index) const;
    // The current row's value of a field, by name without regard to letter case or by position from 0.
    // SQL NULL gives a Null variant. Raises err::ItemNotFound for an unknown field and
    // err::NoCurrentRecord when there is no current row.
    com::Variant Field(std::u16string_view name) const;
    com::Variant Field(int32_t index) const;

    // Sets a field of the current row (starting an edit) or of the row being added. The row is written
    // by Update. Raises err::NotUpdatable on a read-only recordset and err::NoCurrentRecord without a row.
    void SetField(std::u16string_view name, com::Variant value);
    void SetField(int32_t index, com::Variant value);

    // Starts a new row whose fields are all Null until set; it becomes the current row.
    void AddNew();
    // Writes the pending change: inserts the added row or updates the edited one, then reads the row back
    // as stored. Raises the engine's error (the change stays pending) or err::RowNotFound when the edited
    // row no longer exists. Without a pending change it does nothing.
    void Update();
    // Drops the pending change.
    void CancelUpdate() noexcept;

private:
    friend class Connection;
    // Takes every row of an executed statement as a read-only recordset.
    void fill(Statement& statement, com::Ref<Connection> connection);

    void openUpdatable(std::u16string_view selectText, const Parameters& params);
    int32_t indexOf(std::u16string_view name) const;
    void checkIndex(int32_t index) const;
    void checkOpen() const;
    void readBack(int64_t rowId, std::vector<com::Variant>& row);

    com::Ref<Connection> connection_;
    bool open_ = false;
    bool updatable_ = false;
    std::u16string table_;                     // the table an updatable recordset writes to
    std::vector<std::u16string> names_;        // field names as the statement gave them
    std::vector<std::u16string> columns_;      // the table column behind each field (updatable only)
    std::vector<std::vector<com::Variant>> rows_;
    std::vector<int64_t> rowIds_;              // the engine's row id of each row (updatable only)
    size_t position_ = 0;                      // index of the current row; rows_.size() means EOF

    EditMode mode_ = EditMode::None;
    std::vector<com::Variant> pending_;        // the row being edited or added
    std::vector<bool> changed_;                // which of its fields were set
};

} // namespace db
