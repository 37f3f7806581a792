#include "VocarySpy/Module.h"

#include "VocarySpy/AppProcesses.h"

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
    if (!registry_)
        return;
    for (const com::Ref<AppProcess>& p : registry_->processes())
        if (p->get_Active())
            return;
    registry_.reset();
}

std::u16string Module::newUniqueID()
{
    return u"spy__" + com::fromUtf8(std::to_string(++counter_));
}

void Module::track(AppProcess& process)
{
    if (process.owner() == 0)
        return;
    auto& list = byConnection_[process.owner()];
    std::erase_if(list, [](const com::WeakRef<AppProcess>& w) { return w.expired(); });
    list.emplace_back(&process);
}

size_t Module::activeProcessesOf(uint64_t connection)
{
    auto found = byConnection_.find(connection);
    if (found == byConnection_.end())
        return 0;
    size_t n = 0;
    for (const auto& w : found->second)
        if (com::Ref<AppProcess> p = w.lock(); p && p->get_Active())
            ++n;
    return n;
}

void Module::objectGone(uint64_t connection)
{
    auto found = objects_.find(connection);
    if (found == objects_.end())
        return;
    if (--found->second == 0)
        objects_.erase(found);
}

size_t Module::objectsOf(uint64_t connection) const
{
    auto found = objects_.find(connection);
    return found == objects_.end() ? 0 : found->second;
}

void Module::connectionClosed(uint64_t connection)
{
    auto found = byConnection_.find(connection);
    if (found == byConnection_.end())
        return;
    auto list = std::move(found->second);
    byConnection_.erase(found);
    for (const auto& w : list)
        if (com::Ref<AppProcess> p = w.lock(); p && p->get_Active())
            p->put_Active(false);
}

} // namespace VocarySpy
