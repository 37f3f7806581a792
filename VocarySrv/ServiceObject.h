// The base of every class of the library: an automation object that the library counts while it lives, so
// that the library can tell its host whether it may be unloaded.
#pragma once

#include "platform/com/Object.h"

namespace VocarySrv {

class ServiceObject : public com::Object {
public:
    // Makes the thread's state first when this is the thread's first object of the library.
    ServiceObject();
    ~ServiceObject() override;

    // The number of the library's objects alive in the process.
    static long liveCount() noexcept;
};

} // namespace VocarySrv
