// The local stand-in for an object of the peer. Its member table mirrors the remote object's, so callers
// reach it by name or dispatch id exactly as they reach a local object; every call goes to the peer.
#pragma once

#include "platform/rpc/Endpoint.h"

#include <memory>

namespace rpc {

class Proxy : public com::Object {
public:
    Proxy(Endpoint& endpoint, uint64_t id, std::shared_ptr<const com::MemberTable> table);
    ~Proxy() override;

    const com::MemberTable* members() const override { return table_.get(); }
    Endpoint& endpoint() const { return *endpoint_; }
    uint64_t remoteId() const { return id_; }

private:
    com::Ref<Endpoint> endpoint_;
    uint64_t id_;
    std::shared_ptr<const com::MemberTable> table_;
};

} // namespace rpc
