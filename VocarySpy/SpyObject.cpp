/*
 * Each spy object takes a fresh UniqueID and start time and owns a log that names it as sender. It
 * counts against the peer process that made it from setOwner until it is destroyed. A posted
 * message is stamped with this object as sender, heard by subscribers, then logged. A change is
 * raised on the object and, while attached, on the current registry.
 */
#include "VocarySpy/SpyObject.h"

#include "VocarySpy/AppProcesses.h"
#include "VocarySpy/Clock.h"
#include "VocarySpy/Module.h"

#include <utility>

namespace VocarySpy {

namespace {
constexpr size_t kSenderIndex = 2;
}

SpyObject::SpyObject() : uniqueID_(NewUniqueID()), startTime_(now()), log_(com::make<MsgCol>(this)) {}

SpyObject::~SpyObject()
{
    // Only an object given a connection was counted by setOwner, so only such an object is
    // uncounted here.
    if (owner_ != 0)
        Module::instance().objectGone(ownerProcess_);
}

void SpyObject::setOwner(uint64_t connection, pid_t process)
{
    owner_ = connection;
    ownerProcess_ = process;
    if (owner_ != 0)
        Module::instance().objectMade(ownerProcess_);
}

void SpyObject::RemoteCommand(com::Variant& cmd)
{
    // Keeps this object alive until the event has been raised, whatever its handlers release.
    com::Ref<SpyObject> self(this);
    RemoteCommandEvent.raise(com::Variant::byRef(&cmd.deref()));
}

void SpyObject::RemoteUpdate(com::Variant& upt)
{
    com::Ref<SpyObject> self(this);
    com::Variant& message = upt.deref();
    // The sender is the object posted to, whatever the host wrote there.
    if (message.isArray() && std::as_const(message).array().size() > kSenderIndex)
        message.setElement(kSenderIndex, com::Variant(com::Ref<com::Object>(this)));
    RemoteUpdateEvent.raise(com::Variant::byRef(&message));
    log_->Add(message);
}

void SpyObject::Notify(const std::u16string& method)
{
    com::Ref<SpyObject> self(this);
    ChangedEvent.raise(method);
    if (!attached())
        return;
    if (com::Ref<AppProcesses> registry = Module::instance().currentRegistry())
        registry->RaiseChanged(*this, method);
}

void SpyObject::setActive(bool active)
{
    active_ = active;
    if (active)
        return;
    endTime_ = now();
    Notify(u"UPDATE");
}

} // namespace VocarySpy
