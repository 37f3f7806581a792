// The registry of host processes, in order of registration and keyed by UniqueID. Every change of a spy
// object reaches the current registry's subscribers as Changed(object, Method).
#pragma once

#include "VocarySpy/AppProcess.h"
#include "VocarySpy/KeyedList.h"

namespace VocarySpy {

class AppProcesses : public com::Object {
public:
    AppProcesses();

    com::Event<com::Ref<com::Object>, std::u16string> Changed{this, tlb::kAppProcessesChangedEvent};

    std::u16string get_UniqueID() const { return uniqueID_; }
    // Appends an AppProcess under its UniqueID and lets it notify "INSERT"; false for anything else or
    // a key already present.
    bool Add(com::Variant prc);
    // Removes a process (given itself, its UniqueID or its position) and lets it notify "DELETE".
    bool Remove(com::Variant vI);
    com::Ref<AppProcess> get_Item(com::Variant vI) const { return processes_.lookup(vI); }
    com::Ref<com::Enumerator> get_NewEnum() const { return com::make<com::Enumerator>(processes_.asArray()); }
    int32_t get_Count() const { return int32_t(processes_.size()); }
    void Clear();
    void Spy();
    void ClearInactiveObjects();

    void RaiseChanged(com::Object& obj, const std::u16string& method);
    com::Ref<AppProcess> find(std::u16string_view uniqueID) const { return processes_.byKey(uniqueID); }
    std::vector<com::Ref<AppProcess>> processes() const { return processes_.snapshot(); }
    bool anyActive() const { return processes_.any([](const AppProcess& p) { return p.get_Active(); }); }
    // Makes room by removing the process that registered first among the inactive ones.
    bool dropOldestInactive();

    const com::MemberTable* members() const override;

private:
    std::u16string uniqueID_;
    KeyedList<AppProcess> processes_;
};

} // namespace VocarySpy
