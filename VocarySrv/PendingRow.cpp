#include "VocarySrv/PendingRow.h"

#include <exception>

namespace VocarySrv {

bool PendingRow::commit() noexcept
{
    if (!recordset_)
        return false;
    com::Ref<db::Recordset> recordset = std::move(recordset_);
    try {
        recordset->Update();
        recordset->Close();
        return true;
    } catch (const std::exception&) {
        recordset->CancelUpdate();
        recordset->Close();
        return false;
    }
}

} // namespace VocarySrv
