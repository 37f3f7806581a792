// The studio's way into the server: the current registry.
#pragma once

#include "VocarySpy/AppProcesses.h"

namespace VocarySpy {

class VocarySpyHelper : public com::Object {
public:
    // The current registry; null when it has been released and no process has registered since.
    com::Ref<AppProcesses> GetAppProcesses() const;
    const com::MemberTable* members() const override;
};

} // namespace VocarySpy
