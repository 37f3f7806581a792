#include "VocarySpy/Module.h"

#include "VocarySpy/AppProcesses.h"

#include <set>

namespace VocarySpy {

Module& Module::instance()
{
    static Module module;
    return module;
}

void Module::start(int64_t counter)
{
    registry_.reset();
    byConnection_.clear();
    byPeerProcess_.clear();
    objects_.clear();
    counter_ = counter;
    registry_ = com::make<AppProcesses>();
}

com::Ref<AppProcesses> Module::currentRegistry() const { return registry_; }

com::Ref<AppProcesses> Module::ensureRegistry()
{
    if (!registry_)
        registry_ = com::make<AppProcesses>();
    return registry_;
}

void Module::releaseRegistryIfIdle()
{
    if (registry_ && !registry_->anyActive())
        registry_.reset();
}

std::u16string Module::newUniqueID()
{
    return u"spy__" + com::fromUtf8(std::to_string(++counter_));
}

void Module::add(Tracked& tracked, AppProcess& process)
{
    // Entries of processes that have gone are dropped whenever the list has doubled since it was last swept,
    // so that a list costs time and memory in the processes that live.
    if (tracked.list.size() >= tracked.sweepAt) {
        std::erase_if(tracked.list, [](const com::WeakRef<AppProcess>& w) { return w.expired(); });
        tracked.sweepAt = std::max<size_t>(16, 2 * tracked.list.size());
    }
    tracked.list.emplace_back(&process);
}

void Module::track(AppProcess& process)
{
    if (process.owner() == 0)
        return;
    add(byConnection_[process.owner()], process);
    add(byPeerProcess_[process.ownerProcess()], process);
}

size_t Module::activeProcessesOf(pid_t peerProcess)
{
    auto found = byPeerProcess_.find(peerProcess);
    if (found == byPeerProcess_.end())
        return 0;
    size_t n = 0;
    for (const auto& w : found->second.list)
        if (com::Ref<AppProcess> p = w.lock(); p && p->get_Active())
            ++n;
    return n;
}

void Module::objectGone(pid_t peerProcess)
{
    auto found = objects_.find(peerProcess);
    if (found == objects_.end())
        return;
    if (--found->second == 0)
        objects_.erase(found);
}

size_t Module::objectsOf(pid_t peerProcess) const
{
    auto found = objects_.find(peerProcess);
    return found == objects_.end() ? 0 : found->second;
}

void Module::connectionClosed(uint64_t connection)
{
    auto found = byConnection_.find(connection);
    if (found == byConnection_.end())
        return;
    auto list = std::move(found->second.list);
    byConnection_.erase(found);
    // The registry is released, if it is idle now, once for all of them rather than after each.
    std::set<pid_t> peers;
    for (const auto& w : list) {
        com::Ref<AppProcess> p = w.lock();
        if (!p)
            continue;
        peers.insert(p->ownerProcess());
        if (p->get_Active())
            p->end();
    }
    // A server outlives the many hosts that come and go: a peer process keeps an entry only while it has
    // an active process.
    for (pid_t peer : peers) {
        auto tracked = byPeerProcess_.find(peer);
        if (tracked == byPeerProcess_.end())
            continue;
        std::erase_if(tracked->second.list, [](const com::WeakRef<AppProcess>& w) {
            com::Ref<AppProcess> p = w.lock();
            return !p || !p->get_Active();
        });
        if (tracked->second.list.empty())
            byPeerProcess_.erase(tracked);
    }
    releaseRegistryIfIdle();
}

} // namespace VocarySpy
