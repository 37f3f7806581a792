/*
 * Carries one client's traffic on the server side. send appends each frame to an output string and
 * flushes at once with non-blocking sends, flush drains that string until the socket is full, and
 * readAvailable moves input into the frame buffer in bounded turns. A failed send, or a queue that
 * would pass limits::kMaxQueuedOutput, sets broken_, and after that send drops every frame.
 * Subscriptions map the ids the client chose to an event connection and a reference that keeps the
 * source alive. close disconnects them all before the endpoint's tables and then the descriptor
 * go.
 */
#include "platform/rpc/ServerConnection.h"

#include "platform/com/Error.h"
#include "platform/rpc/Errors.h"
#include "platform/rpc/Limits.h"
#include "platform/rpc/Protocol.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace rpc {

namespace {
constexpr size_t kReadChunk = 64 * 1024;
constexpr size_t kReadPerTurn = 1u << 20;  // so one busy client cannot starve the others
} // namespace

ServerConnection::ServerConnection(UniqueFd fd, Peer peer) : fd_(std::move(fd)), peer_(peer) {}

void ServerConnection::send(const std::string& frame)
{
    if (broken_ || !fd_)
        return;
    // Only unsent bytes count, which is out_.size() minus outPos_, so output the socket already
    // took does not press against the limit.
    if (out_.size() - outPos_ + frame.size() > limits::kMaxQueuedOutput) {
        broken_ = true;
        return;
    }
    out_.append(frame);
    flush();
}

bool ServerConnection::flush()
{
    while (outPos_ < out_.size()) {
        ssize_t n = ::send(fd_.get(), out_.data() + outPos_, out_.size() - outPos_, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            outPos_ += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // Zero or any other error means the peer is gone; the queue stays as it is, because send
        // no longer adds to it.
        broken_ = true;
        return false;
    }
    if (outPos_ == out_.size()) {
        out_.clear();
        outPos_ = 0;
    } else if (outPos_ > (1u << 20)) {
        out_.erase(0, outPos_);
        outPos_ = 0;
    }
    return true;
}

bool ServerConnection::readAvailable()
{
    size_t total = 0;
    while (total < kReadPerTurn) {
        ssize_t n = ::read(fd_.get(), in_.space(kReadChunk), kReadChunk);
        if (n > 0) {
            in_.commit(size_t(n));
            total += size_t(n);
            // A short read means the socket has nothing more for now, so no further read is tried
            // this turn.
            if (size_t(n) < kReadChunk)
                return true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        // A read of zero (end of stream) or any other error ends the connection.
        return false;
    }
    return true;
}

void ServerConnection::addSubscription(uint32_t id, com::Connection c, com::Ref<com::Object> source)
{
    subscriptions_[id] = Subscription{std::move(c), std::move(source)};
}

void ServerConnection::removeSubscription(uint32_t id)
{
    auto found = subscriptions_.find(id);
    if (found == subscriptions_.end())
        return;
    // The entry leaves the map before disconnect runs, so the map no longer lists it while the
    // event connection is torn down.
    Subscription s = std::move(found->second);
    subscriptions_.erase(found);
    s.connection.disconnect();
}

void ServerConnection::dropSubscription(uint32_t id)
{
    if (!hasSubscription(id))
        return;
    removeSubscription(id);
    Writer w;
    w.u8(proto::Notice);
    w.u8(proto::Unsubscribe);
    w.u32(id);
    send(w.finish());
}

void ServerConnection::removeAllSubscriptions()
{
    // The entries move out first, so subscriptions_ is already empty while each connection
    // disconnects; the clear gives the moved-from map a known state.
    auto all = std::move(subscriptions_);
    subscriptions_.clear();
    for (auto& [id, s] : all)
        s.connection.disconnect();
}

com::Variant ServerConnection::invokeRemote(Proxy&, int32_t, uint8_t, com::Args&)
{
    com::raise(err::NotReachable, u"The server does not call objects of its clients");
}

void ServerConnection::close()
{
    removeAllSubscriptions();
    closeTables();
    fd_.reset();
}

} // namespace rpc
