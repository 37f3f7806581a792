// The server's end of one client connection: non-blocking input and queued output, the objects handed to
// the client, and the client's event subscriptions.
#pragma once

#include "platform/com/Event.h"
#include "platform/rpc/Endpoint.h"
#include "platform/rpc/Peer.h"
#include "platform/rpc/Socket.h"

#include <chrono>
#include <map>

namespace rpc {

class ServerConnection : public Endpoint {
public:
    ServerConnection(UniqueFd fd, Peer peer);

    const Peer& peer() const { return peer_; }
    int descriptor() const { return fd_.get(); }

    // Queues a frame and writes what the socket takes now. A client that lets too much pile up is dropped.
    void send(const std::string& frame);
    // Writes queued output; false when the connection broke.
    bool flush();
    bool wantsOutput() const { return outPos_ < out_.size(); }
    // Reads what has arrived; false at the end of the stream or on an error.
    bool readAvailable();
    FrameBuffer& input() { return in_; }
    bool broken() const { return broken_; }
    void markBroken() { broken_ = true; }
    // A client that let an event go unanswered is passed over until it is heard from again.
    bool unresponsive() const { return unresponsive_; }
    void setUnresponsive(bool v) { unresponsive_ = v; }

    // Subscriptions of this client, by the id it chose.
    bool hasSubscription(uint32_t id) const { return subscriptions_.count(id) != 0; }
    size_t subscriptionCount() const { return subscriptions_.size(); }
    void addSubscription(uint32_t id, com::Connection c, com::Ref<com::Object> source);
    void removeSubscription(uint32_t id);
    // Ends a subscription on the server's side and tells the client, which lets its sink go.
    void dropSubscription(uint32_t id);
    void removeAllSubscriptions();

    // Calls of this client whose replies wait for events to be delivered.
    size_t pendingCalls = 0;
    // The input's bytes in a frame not yet complete, as counted when input was last read.
    size_t incompleteInput = 0;

    // When the client was last heard from (or connected).
    std::chrono::steady_clock::time_point lastHeard = std::chrono::steady_clock::now();
    // Whether the connection holds nothing for its client: no objects, subscriptions, calls or output.
    bool holdsNothing() const
    {
        return exportCount() == 0 && subscriptions_.empty() && pendingCalls == 0 && !wantsOutput();
    }

    // The server never waits on a client, so it cannot call a client's objects; it only hands them back.
    com::Variant invokeRemote(Proxy& proxy, int32_t dispid, uint8_t kind, com::Args& args) override;
    // The connection ended: every object handed to the client is let go.
    void close();

protected:
    void sendNotice(std::string& frame) override { send(frame); }

private:
    struct Subscription {
        com::Connection connection;
        com::Ref<com::Object> source;
    };
    UniqueFd fd_;
    Peer peer_;
    FrameBuffer in_;
    std::string out_;
    size_t outPos_ = 0;
    bool broken_ = false;
    bool unresponsive_ = false;
    std::map<uint32_t, Subscription> subscriptions_;
};

} // namespace rpc
