// A fresh program state for each test, a clock that moves one second per reading, and a recorder of the
// registry's Changed events as "METHOD name" lines.
#pragma once

#include "VocarySpy/AppProcesses.h"
#include "VocarySpy/Clock.h"
#include "VocarySpy/Module.h"
#include "VocarySpy/VocarySpyHelper.h"
#include "platform/rpc/Subscription.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace VocarySpy::testing {

class SpyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setClock([this] { return clock_ += 1.0 / 86400; });
        Module::instance().start();
    }
    void TearDown() override
    {
        watch_.disconnect();
        Module::instance().start();
        setClock({});
    }

    com::Ref<AppProcesses> registry() { return Module::instance().currentRegistry(); }

    // Names an object for the recorded lines.
    template <class T>
    com::Ref<T> name(const std::string& n, com::Ref<T> o)
    {
        names_[o.get()] = n;
        return o;
    }
    std::string nameOf(const com::Object* o) const
    {
        auto found = names_.find(o);
        return found == names_.end() ? "?" : found->second;
    }

    // Records the Changed events of the current registry, as a remote subscriber hears them.
    void watchRegistry()
    {
        watch_ = rpc::subscribe(com::Ref<com::Object>(registry()), [this](int32_t dispid, com::Args& args) {
            if (dispid == tlb::kAppProcessesChangedEvent)
                heard_.emplace_back(com::toUtf8(args[1].toString()), args[0].obj());
        });
    }
    // The lines heard since the last call; objects are named here, so they may be named after the event.
    std::vector<std::string> takeHeard()
    {
        std::vector<std::string> lines;
        for (auto& [method, object] : std::exchange(heard_, {}))
            lines.push_back(method + " " + nameOf(object.get()));
        return lines;
    }

    double clock_ = 45000.0;
    std::map<const com::Object*, std::string> names_;
    std::vector<std::pair<std::string, com::Ref<com::Object>>> heard_;
    rpc::Subscription watch_;
};

} // namespace VocarySpy::testing
