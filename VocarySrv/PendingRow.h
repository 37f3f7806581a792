// A row set through an updatable recordset and not yet written: the "commit" step of an insert or update,
// which the classes trap separately from the steps before it.
#pragma once

#include "platform/com/Object.h"
#include "platform/db/Recordset.h"

#include <string>

namespace VocarySrv {

class PendingRow {
public:
    // A refused row: committing it writes nothing and gives false.
    PendingRow() = default;
    explicit PendingRow(com::Ref<db::Recordset> recordset) : recordset_(std::move(recordset)) {}

    // Writes the row and closes the recordset. False when the row was refused or the engine would not
    // write it, with the engine's reason in *why when asked; never raises.
    bool commit(std::u16string* why = nullptr) noexcept;
    // True for a row refused before anything was written (a row of that key exists already, or the row to
    // update is missing).
    bool refused() const noexcept { return !recordset_; }

private:
    com::Ref<db::Recordset> recordset_;
};

} // namespace VocarySrv
