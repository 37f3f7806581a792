// A stand-in for the spy server's objects (AppProcess, AppDictionary and AppTranslator alike): it hands out
// further stand-ins, keeps the messages posted to it and the values set on it.
#pragma once

#include "TestSupport.h"
#include "interfaces/VocaryX.h"
#include "platform/com/Dispatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace VocaryX::test {

struct PostedMessage {
    int32_t code;
    com::Variant data;
};

class FakeSpy : public com::Object {
public:
    com::Ref<FakeSpy> CreateAppDictionary() { return made(); }
    com::Ref<FakeSpy> CreateAppTranslator() { return made(); }
    void RemoteUpdate(com::Variant& message)
    {
        const com::Array& fields = message.array();
        EXPECT_EQ(fields.size(), 5u);
        EXPECT_EQ(fields[SpyMessageField::Sender].obj().get(), this);
        messages.push_back({fields[SpyMessageField::Code].toI4(), fields[SpyMessageField::Data]});
        if (onMessage) {
            auto hook = onMessage;                  // the hook may replace itself
            const PostedMessage m = messages.back();  // and post further messages
            hook(m);
        }
    }

    // Sends a command as the spy server relays the studio's: the RemoteCommand event (dispatch id 2) with
    // the packet by reference. Gives the packet as the host left it.
    com::Variant command(int32_t code, com::Variant argument = com::Variant(int16_t(0)))
    {
        com::Variant packet(com::Array{com::Variant(code), std::move(argument), com::Variant(int32_t(0)), com::Variant()});
        return raw(std::move(packet));
    }
    // Any first argument, well formed or not.
    com::Variant raw(com::Variant packet)
    {
        std::vector<com::Variant> args{com::Variant::byRef(&packet)};
        eventHub().raise(kRemoteCommand, args);
        return packet;
    }
    static constexpr int32_t kRemoteCommand = 2;

    const com::MemberTable* members() const override
    {
        static const com::MemberTable table = [] {
            com::MemberTableBuilder<FakeSpy> b;
            b.method("CreateAppDictionary", 10, &FakeSpy::CreateAppDictionary)
                .method("CreateAppTranslator", 11, &FakeSpy::CreateAppTranslator)
                .method("RemoteUpdate", 12, &FakeSpy::RemoteUpdate);
            int32_t id = 20;
            for (const char* name : {"ProcessID", "Application", "ProjectGUID", "DictionaryFile", "Name", "Active",
                                     "VolumeGUID", "LangID", "UserLanguage"}) {
                const std::u16string key = u16(name);
                b.put(name, id++, [key](FakeSpy& self, com::Args& args) {
                    self.values[key] = args.at(0);
                    return com::Variant();
                });
            }
            return b.build();
        }();
        return &table;
    }

    std::vector<com::Ref<FakeSpy>> children;
    std::vector<PostedMessage> messages;
    // Runs after each message was kept: what a spy server's answer could set off in the host.
    std::function<void(const PostedMessage&)> onMessage;
    std::map<std::u16string, com::Variant> values;

private:
    com::Ref<FakeSpy> made()
    {
        children.push_back(com::make<FakeSpy>());
        return children.back();
    }
};

} // namespace VocaryX::test
