/*
 * Guards for the spy server's member calls, all keyed on the connection of the peer whose call is
 * running, with no peer meaning the server itself. requireOwner and requireNoPeer raise
 * kPermissionDenied to refuse a call, and mayAnswer decides whether a subscriber's event answers
 * count.
 */
#include "VocarySpy/Access.h"

#include "VocarySpy/SpyObject.h"

namespace VocarySpy {

namespace {
[[noreturn]] void denied() { com::raise(kPermissionDenied, u"Permission denied"); }
} // namespace

uint64_t callingConnection()
{
    auto caller = rpc::currentCaller();
    // With no peer the result is 0, which the checks below treat as the server itself.
    return caller ? caller->connection : 0;
}

void requireOwner(const SpyObject& object)
{
    uint64_t caller = callingConnection();
    // A peer passes only when its connection equals the owner. An object whose owner differs from
    // every peer's connection, such as 0, accepts no peer.
    if (caller != 0 && caller != object.owner())
        denied();
}

void requireNoPeer()
{
    if (callingConnection() != 0)
        denied();
}

bool mayAnswer(com::Object& source, int32_t, const rpc::Peer& subscriber)
{
    auto* spy = dynamic_cast<SpyObject*>(&source);
    // An owner of 0 never matches, so a spy object with no owning connection takes no subscriber's
    // answers; any other source takes none either.
    return spy && spy->owner() != 0 && spy->owner() == subscriber.connection;
}

} // namespace VocarySpy
