/*
 * Writes or abandons a row prepared on an updatable recordset, turning every outcome into true or
 * false plus an optional reason.
 */
#include "VocarySrv/PendingRow.h"

#include "platform/com/Error.h"

#include <exception>

namespace VocarySrv {

bool PendingRow::commit(std::u16string* why) noexcept
{
    if (!recordset_) {
        if (why)
            *why = u"a row of that GUID exists already";
        return false;
    }
    com::Ref<db::Recordset> recordset = std::move(recordset_);
    try {
        recordset->Update();
        recordset->Close();
        return true;
    } catch (const std::exception& e) {
        if (why)
            *why = com::descriptionOf(e);
        // CancelUpdate drops the pending field values before the recordset is closed.
        recordset->CancelUpdate();
        recordset->Close();
        return false;
    }
}

} // namespace VocarySrv
