// What the tests of the spy pane and the message log share: a spy server's registry run in the test
// process (the panes reach its objects exactly as they reach a server's, by name and through their events),
// a host's answers to the studio's commands, and the messages a host posts.
#pragma once

#include "StudioTestSupport.h"

#include "VocaryStd/MainFrm.h"
#include "VocaryStd/SpyFrm.h"
#include "VocarySpy/AppDictionary.h"
#include "VocarySpy/AppProcess.h"
#include "VocarySpy/AppProcesses.h"
#include "VocarySpy/AppTranslator.h"
#include "VocarySpy/Module.h"
#include "platform/rpc/Subscription.h"

#include <map>

namespace studiotest {

class SpyStudioTest : public StudioTest {
protected:
    void SetUp() override
    {
        StudioTest::SetUp();
        VocarySpy::Module::instance().start();
        VocaryStd::SpyFrm::setRegistrySource([] { return com::Ref<com::Object>(registry()); });
    }
    void TearDown() override
    {
        main.reset();
        VocaryStd::SpyFrm::setRegistrySource(nullptr);
        VocarySpy::Module::instance().start();
        StudioTest::TearDown();
    }

    static com::Ref<VocarySpy::AppProcesses> registry() { return VocarySpy::Module::instance().currentRegistry(); }

    // A host process as the run-time component registers it.
    static com::Ref<VocarySpy::AppProcess> host(const std::u16string& application, int32_t processID)
    {
        com::Ref<VocarySpy::AppProcess> p = VocarySpy::AppProcess::create();
        p->put_ProcessID(processID);
        p->put_Application(application);
        return p;
    }

    // Answers the commands that reach a spy object from a table (command -> result), as a host's sink does.
    static rpc::Subscription answer(const com::Ref<com::Object>& target, std::map<int32_t, com::Variant> results)
    {
        return rpc::subscribe(target, [results](int32_t dispid, com::Args& args) {
            if (dispid != 2)  // RemoteCommand
                return;
            com::Array& packet = args[0].deref().array();
            auto found = results.find(packet[0].toI4());
            if (found == results.end())
                return;
            packet[2] = com::Variant(int32_t(-1));
            packet[3] = found->second;
        });
    }

    // Posts a message to a spy object, as a host does.
    static void post(const com::Ref<com::Object>& target, int32_t code, com::Variant data)
    {
        com::Variant message(com::Array{com::Variant(code), std::move(data), com::Variant(target), {}, {}});
        com::callMethod(*target, u"RemoteUpdate", {com::Variant::byRef(&message)});
    }
    static com::Variant record(const std::u16string& key, const std::u16string& guid, int32_t langID, int16_t success,
                               const std::u16string& text)
    {
        return com::Variant(com::Array{com::Variant(key), com::Variant(guid), com::Variant(langID),
                                       com::Variant(success), com::Variant(text)});
    }

    std::unique_ptr<VocaryStd::MainFrm> main;
};

} // namespace studiotest
