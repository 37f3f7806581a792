/*
 * A Proxy keeps its Endpoint alive and, when destroyed, reports its remote id through proxyGone.
 */
#include "platform/rpc/Proxy.h"

namespace rpc {

Proxy::Proxy(Endpoint& endpoint, uint64_t id, std::shared_ptr<const com::MemberTable> table)
    : endpoint_(&endpoint), id_(id), table_(std::move(table))
{
}

Proxy::~Proxy() { endpoint_->proxyGone(id_); }

} // namespace rpc
