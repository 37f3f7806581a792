// The process's link to the spy server: the one seam through which the component reports to it and hears
// the studio's commands.
//
// Until a connection exists there are no spy objects, so nothing is posted, mirrored or answered; a host
// works the same with or without the server. A failed call to a spy object is ignored: the host's own
// operation always completes.
//
// The host never waits long on the spy server: each call (connecting and the first answer included) gives
// up after kAnswerLimit, and a failed connection or a call that went unanswered makes the link leave the
// server alone for a while, twice as long after each failure in a row, from kFirstBackOff up to
// kLongestBackOff. So a spy server that has stopped costs a host a few short waits, not one per object.
#pragma once

#include "VocaryX/CommandGate.h"
#include "VocaryX/SpySink.h"
#include "interfaces/VocaryX.h"
#include "platform/com/Dispatch.h"
#include "platform/rpc/BackOff.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace VocaryX {

class SpyLink {
public:
    // The longest a host waits on the spy server for one call.
    static constexpr std::chrono::milliseconds kAnswerLimit{200};
    // How long the link leaves the server alone after a failure, and the most it ever does.
    static constexpr std::chrono::milliseconds kFirstBackOff{1000};
    static constexpr std::chrono::milliseconds kLongestBackOff{60000};

    // Makes the process's AppProcess; raises or gives null when it cannot be had.
    using Connector = std::function<com::Ref<com::Object>()>;
    using Clock = rpc::BackOff::Clock;

    SpyLink();

    // Connects the process to the spy server unless it is connected already: makes its AppProcess, tells
    // it the process id and the application, and listens to its commands. When the server cannot be had
    // the process goes on without; a later construction tries again once the link's back-off has passed.
    void EnsureSpyConnection();
    bool connected() const { return bool(process_); }
    const com::Ref<com::Object>& process() const { return process_; }

    // The spy objects of a new Dictionary or Translator; none without a connection or on failure.
    com::Ref<com::Object> createAppDictionary();
    com::Ref<com::Object> createAppTranslator();

    // The way to the spy server. The default creates the spy server's AppProcess through the class
    // registry, which starts the server program when none runs; an empty one leaves the process
    // unconnected. Setting one allows a try at once.
    void setConnector(Connector connector);
    void setClock(Clock clock) { backOff_.setClock(std::move(clock)); }
    // Tests on slow builds widen the limit on each call (kAnswerLimit unless set).
    void setAnswerLimit(std::chrono::milliseconds limit) { answerLimit_ = limit; }
    // Lets the spy object go (the library unloads): it is told it is no longer active.
    void disconnect();

    // Runs `call`, a call to the spy server, unless the link is backing off, and within kAnswerLimit. False
    // when it was not made or failed; a failure to answer in time starts (or doubles) the back-off.
    bool attempt(const std::function<void()>& call);
    // The same on the process's link.
    static bool attemptOnProcessLink(const std::function<void()>& call);
    // How long the link leaves the server alone after its last failure; zero while all is well.
    std::chrono::milliseconds backOff() const { return backOff_.pause(); }

    // Holds back the studio's actions while the host works (CommandGate.h).
    CommandGate& gate() { return gate_; }
    // The gate of the process's link.
    static CommandGate& processGate();

    // Posts a message to a spy object while the sender's debug switch is on and the object exists. The
    // data is made only then, so that lookups pay nothing while no one listens.
    template <class MakeData>
    static void post(const com::Ref<com::Object>& target, bool debug, SpyCode code, MakeData&& makeData)
    {
        if (debug && target)
            send(target, code, makeData());
    }
    static void post(const com::Ref<com::Object>& target, bool debug, SpyCode code)
    {
        post(target, debug, code, [] { return com::Variant(); });
    }

    // Sets a property of a spy object when it exists.
    static void mirror(const com::Ref<com::Object>& target, std::u16string_view property, com::Variant value);

    // The data of a lookup message: key, volume, language, success (1 or 0) and the text.
    static com::Variant lookupRecord(const std::u16string& key, const std::u16string& volume, int32_t langID,
                                     bool success, const std::u16string& text);

    // The default connector.
    static com::Ref<com::Object> connectToServer();

private:
    static void send(const com::Ref<com::Object>& target, SpyCode code, com::Variant data);
    com::Ref<com::Object> create(std::u16string_view method);

    Connector connector_;
    std::chrono::milliseconds answerLimit_ = kAnswerLimit;
    rpc::BackOff backOff_{kFirstBackOff, kLongestBackOff};
    com::Ref<com::Object> process_;
    SpySink sink_;
    CommandGate gate_;
};

} // namespace VocaryX
