/*
 * A per-thread current caller that each CallerScope sets and restores when destroyed, so scopes
 * nest.
 */
#include "platform/rpc/Peer.h"

namespace rpc {

namespace {
thread_local std::optional<Peer> caller;
}

std::optional<Peer> currentCaller() { return caller; }

CallerScope::CallerScope(std::optional<Peer> peer) : saved_(caller) { caller = peer; }

CallerScope::~CallerScope() { caller = saved_; }

} // namespace rpc
