/*
 * Hands clients the current registry, looked up on each call. A client gets null after the
 * registry is released and gets the newly made one once a process registers again.
 */
#include "VocarySpy/VocarySpyHelper.h"

#include "VocarySpy/Module.h"

namespace VocarySpy {

com::Ref<AppProcesses> VocarySpyHelper::GetAppProcesses() const { return Module::instance().currentRegistry(); }

const com::MemberTable* VocarySpyHelper::members() const
{
    static const com::MemberTable table = com::MemberTableBuilder<VocarySpyHelper>(&tlb::kVocarySpyHelper)
                                              .method("GetAppProcesses", &VocarySpyHelper::GetAppProcesses)
                                              .build();
    return &table;
}

} // namespace VocarySpy
