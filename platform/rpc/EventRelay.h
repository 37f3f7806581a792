// Delivery of events to remote subscribers without ever waiting on one. The events that a call raises are
// gathered while it runs; they then go out one at a time in the order they were raised (each event to its
// subscribers in subscription order), and the call is answered once the last has been answered. A
// subscriber's answers to by-reference arguments flow into the call's own arguments, and so to the next
// subscriber and back to the caller. A subscriber that has gone is skipped. One that does not answer in
// time loses that subscription for good (it may subscribe again), and is passed over for its others until
// it sends anything again. A subscriber whose answer is not well formed ends the call at once with an
// error, and its connection is closed.
#pragma once

#include "platform/rpc/Peer.h"
#include "platform/rpc/ServerConnection.h"

#include <chrono>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>

namespace rpc {

// Decides whether a subscriber's answers (by-reference arguments it wrote) are taken.
using AnswerFilter = std::function<bool(com::Object& source, int32_t dispid, const Peer& subscriber)>;

class EventRelay {
public:
    using Clock = std::chrono::steady_clock;

    // One call (or one piece of the server's own work) and the events it raised.
    struct Batch {
        com::Ref<ServerConnection> caller;  // null: nobody waits for an answer
        uint64_t callId = 0;
        std::vector<com::Variant> holders;  // the call's arguments; by-reference ones are written back
        std::vector<bool> byRef;
        bool ok = true;
        com::Variant result;
        int32_t number = 0;
        std::u16string description;
        std::u16string source;

        void fail(int32_t n, std::u16string d, std::u16string s = {});

        Batch() = default;
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // A call that ends without its answer still leaves its caller's count of calls under way.
        ~Batch();

    private:
        friend class EventRelay;
        struct Delivery {
            com::WeakRef<ServerConnection> to;
            uint32_t subscription = 0;
            com::Ref<com::Object> source;
            int32_t dispid = 0;
            std::vector<com::Variant> values;  // taken when the event was raised
            std::vector<int> holder;           // the call argument an argument refers to, or -1
            std::vector<bool> byRef;
        };
        std::deque<Delivery> queue;
        uint64_t waitingFor = 0;
        com::Ref<ServerConnection> waitingOn;
        Clock::time_point deadline;
        bool counted = false;  // in the caller's count of calls under way

        void uncount();
    };

    // Gathers the events raised while it lives into `batch`.
    class Scope {
    public:
        explicit Scope(Batch& batch);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Batch* saved_;
    };

    explicit EventRelay(std::chrono::milliseconds timeout) : timeout_(timeout) {}
    void setAnswerFilter(AnswerFilter filter) { filter_ = std::move(filter); }

    // The sink of one remote subscription.
    void collect(const com::WeakRef<ServerConnection>& to, uint32_t subscription, com::Object& source,
                 int32_t dispid, com::Args& args);
    // The batch's work is done: deliver its events, then answer its caller.
    void finish(std::unique_ptr<Batch> batch);
    // A reply from a subscriber; false when it answers no call of the relay. A reply that is not well formed
    // answers the call it belongs to with an error, then raises ProtocolError.
    bool onReply(ServerConnection& from, uint64_t id, Reader& r);
    // A subscriber's connection ended.
    void onClosed(ServerConnection& connection);
    void onTimeouts(Clock::time_point now);
    std::optional<Clock::time_point> nextDeadline() const;
    size_t pending() const { return waiting_.size(); }

private:
    void advance(std::unique_ptr<Batch> batch);
    void answer(Batch& batch);
    void takeAnswer(Batch& batch, ServerConnection& from, Reader& r);

    std::chrono::milliseconds timeout_;
    AnswerFilter filter_;
    uint64_t nextCall_ = 1;
    std::map<uint64_t, std::unique_ptr<Batch>> waiting_;  // by the id of the event call sent
    static thread_local Batch* collecting_;
};

} // namespace rpc
