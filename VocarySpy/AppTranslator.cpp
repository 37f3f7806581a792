/*
 * Member table and removal for a translator. Removal erases it from its process's translator list
 * by UniqueID, and the table adds the language and volume properties to the shared child members.
 */
#include "VocarySpy/AppTranslator.h"

#include "VocarySpy/AppProcess.h"

namespace VocarySpy {

// False when the process lists no translator under this UniqueID.
bool AppTranslator::leaveQuietly(AppProcess& process) { return process.translators().erase(get_UniqueID()); }

const com::MemberTable* AppTranslator::members() const
{
    // Built once, on first call, and shared by every translator; the child members come first,
    // then the translator's own.
    static const com::MemberTable table = [] {
        com::MemberTableBuilder<AppTranslator> b(&tlb::kAppTranslator);
        addChildMembers(b);
        b.get("LangID", &AppTranslator::get_LangID)
            .put("LangID", ownerOnly<AppTranslator>(&AppTranslator::put_LangID))
            .get("VolumeGUID", &AppTranslator::get_VolumeGUID)
            .put("VolumeGUID", ownerOnly<AppTranslator>(&AppTranslator::put_VolumeGUID));
        return b.build();
    }();
    return &table;
}

} // namespace VocarySpy
