/*
 * Keeps the process's connection to the spy server's process object. It connects through a
 * replaceable connector, asks the server for its dictionary and translator objects, mirrors
 * properties and sends messages to spy objects, and disconnects. Each outgoing call goes through
 * attempt, which skips calls while the back-off pauses, bounds the wait for an answer and counts
 * only timeouts as failures. mirror and send always use the gate and back-off of the process
 * state's link, whichever link they are called on.
 */
#include "VocaryX/SpyLink.h"

#include "VocaryX/CommandAnswers.h"
#include "VocaryX/ProcessState.h"
#include "interfaces/VocarySpy.h"
#include "platform/com/Activation.h"
#include "platform/rpc/Activator.h"
#include "platform/rpc/Channel.h"
#include "platform/rpc/Errors.h"

#include <algorithm>

#include <unistd.h>

namespace VocaryX {

// The default connector creates the spy's "AppProcess" class; setConnector may replace it, or
// empty it to stop connecting.
SpyLink::SpyLink() : connector_(&SpyLink::connectToServer) {}

com::Ref<com::Object> SpyLink::connectToServer()
{
    rpc::installLocalActivator();
    // The class id is looked up in the spy's type library only on the first connection attempt.
    static const std::u16string clsid = com::fromUtf8(VocarySpy::tlb::kLibrary.findClass("AppProcess")->clsid);
    return com::createObject(clsid);
}

void SpyLink::setConnector(Connector connector)
{
    connector_ = std::move(connector);
    // A new connector clears the back-off, so the next EnsureSpyConnection tries it at once.
    backOff_.succeeded();
}

CommandGate& SpyLink::processGate() { return ProcessState::instance().spy().gate(); }

bool SpyLink::attempt(const std::function<void()>& call)
{
    // While the back-off pauses, the call is not made at all and counts as failed.
    if (backOff_.pausing())
        return false;
    try {
        rpc::WaitLimit limit(answerLimit_);
        call();
        backOff_.succeeded();
        return true;
    } catch (const com::Error& e) {
        // A server that does not answer is left alone for a while; any other failure is the call's own.
        if (e.number() == rpc::err::Timeout)
            backOff_.failed();
    } catch (...) {
    }
    return false;
}

bool SpyLink::attemptOnProcessLink(const std::function<void()>& call)
{
    return ProcessState::instance().spy().attempt(call);
}

void SpyLink::EnsureSpyConnection()
{
    // Nothing happens when already connected, when the connector is empty, or while the back-off
    // pauses.
    if (process_ || !connector_ || backOff_.pausing())
        return;
    CommandGate::Hold hold(gate_);
    com::Ref<com::Object> process;
    try {
        rpc::WaitLimit limit(answerLimit_);
        // A connector that throws counts the same as one that returns no object: both feed the
        // back-off.
        process = connector_();
    } catch (...) {
    }
    if (!process) {
        backOff_.failed();
        return;
    }
    backOff_.succeeded();
    process_ = process;
    // Each property goes in a call of its own, so one that fails does not keep the other or the
    // sink from being set up.
    attempt([&] { com::putProperty(*process_, u"ProcessID", com::Variant(int32_t(::getpid()))); });
    attempt([&] { com::putProperty(*process_, u"Application", com::Variant(ProcessState::instance().application())); });
    // Commands the server sends through the sink are answered by answerProcessCommand.
    sink_ = SpySink(process_, [](CommandPacket& packet) { answerProcessCommand(packet); });
}

com::Ref<com::Object> SpyLink::createAppDictionary() { return create(u"CreateAppDictionary"); }

com::Ref<com::Object> SpyLink::createAppTranslator() { return create(u"CreateAppTranslator"); }

com::Ref<com::Object> SpyLink::create(std::u16string_view method)
{
    // Without a connection this gives an empty object and does not try to connect.
    if (!process_)
        return {};
    CommandGate::Hold hold(gate_);
    com::Ref<com::Object> made;
    // A failed or skipped call leaves made empty.
    attempt([&] { made = com::callMethod(*process_, method).toObject(); });
    return made;
}

void SpyLink::disconnect()
{
    // This also runs as the process state goes, so it reaches nothing but its own members: the studio's
    // commands stop first, and an action that a leftover object's sink still took in is dropped.
    sink_.disconnect();
    if (process_) {
        CommandGate::Hold hold(gate_);
        attempt([&] { com::putProperty(*process_, u"Active", com::Variant(false)); });
        // After the server hears the process is inactive, commands still waiting at the gate are
        // dropped.
        gate_.dropWaiting();
    }
    // The object is released even when telling it "Active" failed.
    process_.reset();
}

void SpyLink::mirror(const com::Ref<com::Object>& target, std::u16string_view property, com::Variant value)
{
    if (!target)
        return;
    // The gate and back-off are the process state's, not this link's.
    CommandGate::Hold hold(processGate());
    attemptOnProcessLink([&] { com::putProperty(*target, property, std::move(value)); });
}

com::Variant SpyLink::lookupRecord(const std::u16string& key, const std::u16string& volume, int32_t langID,
                                   bool success, const std::u16string& text)
{
    com::Array record(TextLookupField::Size);
    record[TextLookupField::Key] = com::Variant(key);
    record[TextLookupField::VolumeGUID] = com::Variant(volume);
    record[TextLookupField::LangID] = com::Variant(langID);
    // Success goes as a 16-bit 1 or 0.
    record[TextLookupField::Success] = com::Variant(int16_t(success ? 1 : 0));
    record[TextLookupField::String] = com::Variant(text);
    return com::Variant(std::move(record));
}

void SpyLink::send(const com::Ref<com::Object>& target, SpyCode code, com::Variant data)
{
    com::Variant message{com::Array(SpyMessageField::Size)};
    com::Array& fields = message.array();
    fields[SpyMessageField::Code] = com::Variant(int32_t(code));
    fields[SpyMessageField::Data] = std::move(data);
    fields[SpyMessageField::Sender] = com::Variant(target);
    CommandGate::Hold hold(processGate());
    attemptOnProcessLink([&] {
        // The message goes by reference, as the single argument of "RemoteUpdate".
        com::Args args{com::Variant::byRef(&message)};
        com::invoke(*target, u"RemoteUpdate", typelib::Method, args);
    });
}

} // namespace VocaryX
