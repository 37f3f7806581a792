// Sends one command to a spy object: the packet [Command, Argument, Status, Result] goes through the
// object's RemoteCommand, and the host that owns the object writes its answer into it (Status -1 when it
// answered). Raises what the call raises.
#pragma once

#include "platform/com/Variant.h"

namespace VocaryStd {

void CallRemoteCommand(int32_t Command, const com::Variant& Argument, int32_t& Status, com::Variant& Result,
                       com::Object& Target);

} // namespace VocaryStd
