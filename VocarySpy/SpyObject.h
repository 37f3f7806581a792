// What the three kinds of spy object (a process, a dictionary, a translator) share: identity, start and end,
// the active flag, the message log, the relay of messages and commands, and change notification.
#pragma once

#include "VocarySpy/Access.h"
#include "VocarySpy/MsgCol.h"
#include "interfaces/VocarySpy.h"
#include "platform/com/Dispatch.h"

namespace VocarySpy {

class SpyObject : public com::Object {
public:
    com::Event<std::u16string> ChangedEvent{this, tlb::kChangedEvent};
    com::Event<com::Variant> RemoteCommandEvent{this, tlb::kRemoteCommandEvent};
    com::Event<com::Variant> RemoteUpdateEvent{this, tlb::kRemoteUpdateEvent};

    std::u16string get_UniqueID() const { return uniqueID_; }
    com::Variant get_StartTime() const { return com::Variant::date(startTime_); }
    com::Variant get_EndTime() const { return com::Variant::date(endTime_); }
    bool get_Active() const { return active_; }
    com::Ref<MsgCol> get_MsgCol() const { return log_; }

    // The studio's command: the host's subscriber answers it in place; nothing is logged.
    void RemoteCommand(com::Variant& cmd);
    // A host's message: the sender element is set to this object, subscribers hear it, then it is logged.
    void RemoteUpdate(com::Variant& upt);

    // Raises this object's Changed(method), then, while attached, the current registry's
    // Changed(this, method).
    void Notify(const std::u16string& method);
    virtual bool attached() const = 0;

    uint64_t owner() const { return owner_; }
    // Once, right after creation: the connection the object belongs to, and the peer process behind it,
    // which it counts against.
    void setOwner(uint64_t connection, pid_t process);
    pid_t ownerProcess() const { return ownerProcess_; }
    ~SpyObject() override;

protected:
    SpyObject();
    // Stores the flag; becoming inactive also stamps EndTime and notifies "UPDATE".
    void setActive(bool active);

    // The members every kind of spy object carries, for its member table.
    template <class T>
    static void addCommonMembers(com::MemberTableBuilder<T>& b)
    {
        b.get("UniqueID", as<T>(&SpyObject::get_UniqueID))
            .get("StartTime", as<T>(&SpyObject::get_StartTime))
            .get("EndTime", as<T>(&SpyObject::get_EndTime))
            .get("Active", as<T>(&SpyObject::get_Active))
            .get("MsgCol", as<T>(&SpyObject::get_MsgCol))
            .method("RemoteCommand", as<T>(&SpyObject::RemoteCommand))
            .method("RemoteUpdate", ownerOnly<T>(as<T>(&SpyObject::RemoteUpdate)));
    }

private:
    std::u16string uniqueID_;
    double startTime_;
    double endTime_ = 0;
    bool active_ = true;
    com::Ref<MsgCol> log_;
    uint64_t owner_ = 0;
    pid_t ownerProcess_ = 0;
};

} // namespace VocarySpy
