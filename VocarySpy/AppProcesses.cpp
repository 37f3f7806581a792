/*
 * The registry of processes. Add and Remove keep the keyed list and make each process notify
 * "INSERT" or "DELETE". Clear, Spy, ClearInactiveObjects and dropOldestInactive each walk a
 * snapshot, so that removals made during the walk, by this code or by event handlers, do not
 * disturb it. RaiseChanged passes each object's notification on to the registry's Changed
 * subscribers.
 */
#include "VocarySpy/AppProcesses.h"

#include "VocarySpy/Module.h"

namespace VocarySpy {

AppProcesses::AppProcesses() : uniqueID_(NewUniqueID()) {}

bool AppProcesses::Add(com::Variant prc)
{
    try {
        com::Ref<AppProcesses> self(this);
        // A variant that does not hold an AppProcess converts to null or throws com::Error; either
        // way Add returns false.
        com::Ref<AppProcess> process = prc.toObjectOf<AppProcess>();
        if (!process || !processes_.add(process))
            return false;
        process->Changed(u"INSERT");
        return true;
    } catch (const com::Error&) {
        return false;
    }
}

bool AppProcesses::Remove(com::Variant vI)
{
    try {
        com::Ref<AppProcesses> self(this);
        // An object is used as given; a text or number goes through the list's key and position
        // lookup.
        com::Ref<AppProcess> process = vI.deref().isObject() ? vI.toObjectOf<AppProcess>() : processes_.lookup(vI);
        if (!process || !processes_.erase(process->get_UniqueID()))
            return false;
        process->Changed(u"DELETE");
        return true;
    } catch (const com::Error&) {
        return false;
    }
}

void AppProcesses::Clear()
{
    com::Ref<AppProcesses> self(this);
    // First to last, and again for any that a handler added meanwhile.
    for (bool removed = true; removed && processes_.size() > 0;) {
        removed = false;
        for (const com::Ref<AppProcess>& p : processes_.snapshot())
            removed = Remove(com::Variant(p)) || removed;
    }
}

void AppProcesses::Spy()
{
    com::Ref<AppProcesses> self(this);
    // Spy may set a process inactive, whose handlers can change the registry during the walk.
    for (const com::Ref<AppProcess>& p : processes_.snapshot())
        p->Spy();
}

void AppProcesses::ClearInactiveObjects()
{
    com::Ref<AppProcesses> self(this);
    for (const com::Ref<AppProcess>& p : processes_.snapshot()) {
        // Children are cleared first, so an active process also loses its inactive children; only
        // an inactive process is then removed.
        p->ClearInactiveObjects();
        if (!p->get_Active())
            Remove(com::Variant(p));
    }
}

bool AppProcesses::dropOldestInactive()
{
    // Snapshots come in registration order, so the first inactive one found is the oldest; only
    // that one is removed.
    for (const com::Ref<AppProcess>& p : processes_.snapshot())
        if (!p->get_Active())
            return Remove(com::Variant(p));
    return false;
}

void AppProcesses::RaiseChanged(com::Object& obj, const std::u16string& method)
{
    // Keeps the registry alive while subscribers run, since a handler may release it.
    com::Ref<AppProcesses> self(this);
    Changed.raise(com::Ref<com::Object>(&obj), method);
}

const com::MemberTable* AppProcesses::members() const
{
    // Add, Remove and Clear are for the server alone, while peers may read the registry and call
    // Spy and ClearInactiveObjects.
    static const com::MemberTable table = com::MemberTableBuilder<AppProcesses>(&tlb::kAppProcesses)
                                              .get("UniqueID", &AppProcesses::get_UniqueID)
                                              .method("Add", notForPeers<AppProcesses>(&AppProcesses::Add))
                                              .method("Remove", notForPeers<AppProcesses>(&AppProcesses::Remove))
                                              .get("Item", &AppProcesses::get_Item)
                                              .get("NewEnum", &AppProcesses::get_NewEnum)
                                              .get("Count", &AppProcesses::get_Count)
                                              .method("Clear", notForPeers<AppProcesses>(&AppProcesses::Clear))
                                              .method("Spy", &AppProcesses::Spy)
                                              .method("ClearInactiveObjects", &AppProcesses::ClearInactiveObjects)
                                              .build();
    return &table;
}

} // namespace VocarySpy
