// Who may do what. A spy object belongs to the connection that made it: only that connection may set its
// mirrored values, Active or ProcessID, post to it, make children of it and answer its commands. The
// registry's own bookkeeping (Add, Remove, Clear, Changed, MsgCol.Add) is the server's alone. The server's
// own work and in-process use run with no peer and may do everything.
#pragma once

#include "platform/com/Dispatch.h"
#include "platform/rpc/Peer.h"

namespace VocarySpy {

class SpyObject;

inline constexpr int32_t kPermissionDenied = 70;

// The connection of the peer whose call runs now; 0 when there is none.
uint64_t callingConnection();

void requireOwner(const SpyObject& object);
void requireNoPeer();

// Whether a subscriber's answers to an event of `source` (what it writes into by-reference arguments) are
// taken: only the owner of a spy object answers its commands.
bool mayAnswer(com::Object& source, int32_t dispid, const rpc::Peer& subscriber);

// Member-table entries guarded by the rules above.
template <class T, class F>
auto ownerOnly(F fn)
{
    com::Invoker inner = com::detail::adapt<T>(fn);
    return [inner](T& self, com::Args& args) -> com::Variant {
        requireOwner(self);
        return inner(self, args);
    };
}

template <class T, class F>
auto notForPeers(F fn)
{
    com::Invoker inner = com::detail::adapt<T>(fn);
    return [inner](T& self, com::Args& args) -> com::Variant {
        requireNoPeer();
        return inner(self, args);
    };
}

// A member of a base class, seen as a member of T, so that a member table of T can take it.
template <class T, class B, class R, class... P>
auto as(R (B::*fn)(P...) const)
{
    return static_cast<R (T::*)(P...) const>(fn);
}
template <class T, class B, class R, class... P>
auto as(R (B::*fn)(P...))
{
    return static_cast<R (T::*)(P...)>(fn);
}

} // namespace VocarySpy
