/*
 * Member table and removal for a dictionary. Removal erases it from its process's dictionary list
 * by UniqueID, and the table adds the project and file properties to the shared child members.
 */
#include "VocarySpy/AppDictionary.h"

#include "VocarySpy/AppProcess.h"

namespace VocarySpy {

// Removes by this object's UniqueID only, so it returns false when the process lists no dictionary
// under that key.
bool AppDictionary::leaveQuietly(AppProcess& process) { return process.dictionaries().erase(get_UniqueID()); }

const com::MemberTable* AppDictionary::members() const
{
    // Built once, on first call, and shared by every dictionary.
    static const com::MemberTable table = [] {
        com::MemberTableBuilder<AppDictionary> b(&tlb::kAppDictionary);
        // The common and child members go in first, then the owner-only setters for the two
        // dictionary values.
        addChildMembers(b);
        b.get("ProjectGUID", &AppDictionary::get_ProjectGUID)
            .put("ProjectGUID", ownerOnly<AppDictionary>(&AppDictionary::put_ProjectGUID))
            .get("DictionaryFile", &AppDictionary::get_DictionaryFile)
            .put("DictionaryFile", ownerOnly<AppDictionary>(&AppDictionary::put_DictionaryFile));
        return b.build();
    }();
    return &table;
}

} // namespace VocarySpy
