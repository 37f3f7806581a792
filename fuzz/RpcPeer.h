// A peer that is never reached: values and references read or written through it stay in its tables.
#pragma once

#include "platform/com/Error.h"
#include "platform/rpc/Endpoint.h"

namespace fuzz {

class UnreachablePeer : public rpc::Endpoint {
public:
    com::Variant invokeRemote(rpc::Proxy&, int32_t, uint8_t, com::Args&) override
    {
        com::raise(int32_t(0x800706BA), u"The peer cannot be reached.");
    }

protected:
    void sendNotice(std::string&) override {}
};

} // namespace fuzz
