/*
 * Implements the client connection that each thread keeps per server, with one Channel per socket
 * key held in a thread-local map. A request (create, invoke, subscribe) is framed by a Writer and
 * handed to call(), which sends it and then reads and handles frames until the reply with its own
 * id arrives. While it waits, processOneFrame files replies in replies_, runs event requests
 * through the sinks in sinks_ and applies release and unsubscribe notices, so calls that come back
 * in nest on depth_. A protocol error or a failed send goes through lose(), which tells the
 * watcher, empties the tables and closes the descriptor; after that checkUsable makes each later
 * call raise at once. Each wait is bounded by the process-wide call timeout, cut by any WaitLimit
 * alive on the thread.
 */
#include "platform/rpc/Channel.h"

#include "platform/com/Error.h"
#include "platform/rpc/Errors.h"
#include "platform/rpc/Launcher.h"
#include "platform/rpc/Limits.h"
#include "platform/rpc/Protocol.h"
#include "platform/rpc/Proxy.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rpc {

namespace {

// Atomic so the process-wide value can be set and read from different threads; the default is
// 30000 ms.
std::atomic<int64_t> timeoutMs{30000};
constexpr size_t kReadChunk = 64 * 1024;

// The map holds raw pointers, so it keeps no channel alive; a Channel removes its own entry in its
// destructor.
struct ThreadChannels {
    std::map<std::string, Channel*> byKey;
    std::function<void(Channel&, bool)> watcher;
};

ThreadChannels& threadChannels()
{
    thread_local ThreadChannels channels;
    return channels;
}

[[noreturn]] void lost()
{
    com::raise(err::ServerUnavailable, u"The RPC server is unavailable");
}

// Lowers depth_ again on scope exit, even when a nested call or a sink throws.
class DepthGuard {
public:
    explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
    ~DepthGuard() { --depth_; }

private:
    int& depth_;
};

} // namespace

void setCallTimeout(std::chrono::milliseconds timeout) { timeoutMs = timeout.count(); }

namespace {
// Empty while no WaitLimit lives on this thread.
thread_local std::optional<std::chrono::milliseconds> waitLimit;
}

// Nested limits keep the shorter one: with 5000 ms saved, a new 10000 ms limit leaves 5000 ms in
// force, and the destructor puts the saved value back.
WaitLimit::WaitLimit(std::chrono::milliseconds limit) : saved_(waitLimit)
{
    waitLimit = saved_ ? std::min(*saved_, limit) : limit;
}

WaitLimit::~WaitLimit() { waitLimit = saved_; }

std::optional<std::chrono::milliseconds> WaitLimit::current() { return waitLimit; }

// For example, under a 2000 ms limit a 30000 ms call timeout is cut to 2000 ms; with no limit it
// stays 30000 ms.
std::chrono::milliseconds WaitLimit::cut(std::chrono::milliseconds wait)
{
    return waitLimit ? std::min(wait, *waitLimit) : wait;
}

std::chrono::milliseconds callTimeout() { return std::chrono::milliseconds(timeoutMs.load()); }

com::Ref<Channel> Channel::forServer(const std::string& serverPath)
{
    // The key is the socket path built from the server's name, so different serverPaths that give
    // the same name share one channel.
    const std::string key = socketPath(socketFolder(), serverName(serverPath));
    ThreadChannels& mine = threadChannels();
    auto found = mine.byKey.find(key);
    // A closed entry is not reused. The new connection below overwrites its map slot, and when the
    // old Channel is destroyed it sees a pointer other than itself and leaves the new entry in
    // place.
    if (found != mine.byKey.end() && found->second->alive())
        return com::Ref<Channel>(found->second);
    // Connects to the server, starting it when none runs; this raises com::Error when no server
    // can be reached.
    com::Ref<Channel> channel = com::make<Channel>(connectOrStart(serverPath), key);
    mine.byKey[key] = channel.get();
    if (mine.watcher)
        mine.watcher(*channel, true);
    return channel;
}

// The Refs keep each open channel alive while the caller polls them.
std::vector<com::Ref<Channel>> Channel::ofThisThread()
{
    std::vector<com::Ref<Channel>> out;
    for (auto& [key, channel] : threadChannels().byKey)
        if (channel->alive())
            out.emplace_back(channel);
    return out;
}

void Channel::setWatcher(std::function<void(Channel&, bool)> watcher) { threadChannels().watcher = std::move(watcher); }

Channel::Channel(UniqueFd fd, std::string key) : fd_(std::move(fd)), key_(std::move(key)), owner_(std::this_thread::get_id())
{
    peerOf(fd_.get(), server_);
}

Channel::~Channel()
{
    ThreadChannels& mine = threadChannels();
    auto found = mine.byKey.find(key_);
    // The pointer check keeps a channel from erasing a newer channel stored under the same key.
    if (found != mine.byKey.end() && found->second == this)
        mine.byKey.erase(found);
    // The watcher hears of the end here only if the channel is still open; otherwise lose()
    // already told it, so each end is reported once.
    if (isOpen() && mine.watcher)
        mine.watcher(*this, false);
    open_ = false;
}

// The thread is checked first, so a call from a foreign thread raises WrongThread even on a lost
// connection; the depth check stops nesting at kMaxCallDepth.
void Channel::checkUsable() const
{
    if (!onOwnerThread())
        com::raise(err::WrongThread, u"The application called an interface that was marshalled for a different thread");
    if (!isOpen())
        lost();
    if (depth_ >= limits::kMaxCallDepth)
        com::raise(err::TooDeep, u"Calls between processes are nested too deeply");
}

com::Ref<com::Object> Channel::create(std::u16string_view clsid)
{
    checkUsable();
    // Ids start at 1 and rise per channel, and each reply is matched to its caller by this id.
    uint64_t id = nextCall_++;
    Writer w;
    w.u8(proto::Request);
    w.u64(id);
    w.u8(proto::Create);
    w.string(clsid);
    Reply r = call(w, id);
    if (!r.ok)
        throw com::Error(r.number, r.description, r.source);
    return r.result.toObject();
}

com::Variant Channel::invokeRemote(Proxy& proxy, int32_t dispid, uint8_t kind, com::Args& args)
{
    checkUsable();
    checkSendable(args);
    uint64_t id = nextCall_++;
    Writer w;
    w.u8(proto::Request);
    w.u64(id);
    w.u8(proto::Invoke);
    w.u64(proxy.remoteId());
    w.i32(dispid);
    w.u8(kind);
    writeArgs(w, args);
    Reply r = call(w, id);
    if (!r.ok)
        throw com::Error(r.number, r.description, r.source);
    // By-reference values are written back only into arguments that are still by-reference and
    // within range; any other index in the reply is ignored.
    for (auto& [index, value] : r.byRef)
        if (index < args.size() && args[index].isByRef())
            args[index].deref() = std::move(value);
    return std::move(r.result);
}

uint32_t Channel::subscribe(Proxy& source, com::EventHub::Sink sink)
{
    checkUsable();
    uint32_t sub = nextSubscription_++;
    // The sink is in place before the server learns of it: events may come before the reply.
    sinks_[sub] = std::move(sink);
    uint64_t id = nextCall_++;
    Writer w;
    w.u8(proto::Request);
    w.u64(id);
    w.u8(proto::Subscribe);
    w.u64(source.remoteId());
    w.u32(sub);
    try {
        Reply r = call(w, id);
        if (!r.ok)
            throw com::Error(r.number, r.description, r.source);
    } catch (...) {
        // On a failure or timeout the sink goes again, so no events reach a subscription whose id
        // the caller never received.
        sinks_.erase(sub);
        throw;
    }
    return sub;
}

void Channel::unsubscribe(uint32_t id)
{
    // The sink is erased locally first. An event already on its way for it finds no sink, and
    // handleRequest answers it Ok with nothing written back.
    sinks_.erase(id);
    // On a closed connection or a foreign thread only the local entry goes.
    if (!isOpen() || !onOwnerThread())
        return;
    Writer w;
    w.u8(proto::Notice);
    w.u8(proto::Unsubscribe);
    w.u32(id);
    sendNotice(w.finish());
}

void Channel::sendNotice(std::string& frame)
{
    try {
        sendFrame(frame, Clock::now() + WaitLimit::cut(callTimeout()));
    } catch (const com::Error&) {
        // A notice to a server that has gone needs no delivery.
    }
}

Channel::Reply Channel::call(Writer& request, uint64_t id)
{
    // A single deadline covers both the send and the wait for the reply.
    const auto deadline = Clock::now() + WaitLimit::cut(callTimeout());
    sendFrame(request.finish(), deadline);
    // Frames are read only by this thread inside the loop below, so registering the id after the
    // send cannot miss its reply.
    awaiting_.insert(id);
    Reply reply;
    {
        DepthGuard depth(depth_);
        for (;;) {
            // The reply is looked for first on each round, because a nested call's loop may
            // already have read and filed it.
            auto found = replies_.find(id);
            if (found != replies_.end()) {
                reply = std::move(found->second);
                replies_.erase(found);
                break;
            }
            if (!isOpen()) {
                awaiting_.erase(id);
                lost();
            }
            // Frames that are already buffered are handled before the deadline is checked, so a
            // reply that has been read is still taken after the deadline passes.
            if (processOneFrame())
                continue;
            if (Clock::now() >= deadline) {
                awaiting_.erase(id);
                // Marking the id abandoned lets a late reply be decoded and dropped in
                // handleReply.
                abandoned_.insert(id);
                com::raise(err::Timeout, u"This operation returned because the timeout period expired");
            }
            waitAndRead(deadline);
        }
    }
    awaiting_.erase(id);
    // Only the outermost call drains leftover frames; a nested call leaves them to the loop that
    // called it.
    if (depth_ == 0)
        serveLeftovers();
    return reply;
}

void Channel::serveLeftovers()
{
    // Frames already read would never wake a main loop that watches the descriptor.
    while (isOpen() && processOneFrame()) {
    }
}

bool Channel::dispatchIncoming()
{
    // On a foreign thread it only reports the state and reads nothing.
    if (!isOpen() || !onOwnerThread())
        return isOpen();
    readAvailable();
    serveLeftovers();
    return isOpen();
}

void Channel::sendFrame(const std::string& frame, Clock::time_point deadline)
{
    if (!isOpen())
        lost();
    size_t done = 0;
    while (done < frame.size()) {
        // MSG_NOSIGNAL makes a closed peer show up as an error return instead of raising SIGPIPE.
        ssize_t n = ::send(fd_.get(), frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            pollfd p{fd_.get(), POLLOUT, 0};
            // Each poll waits at most 1000 ms, so the deadline is looked at again at least once a
            // second.
            if (left > 0 && ::poll(&p, 1, int(std::min<int64_t>(left, 1000))) >= 0)
                continue;
            if (left > 0)
                continue;
        }
        // A frame cut short leaves the stream unusable.
        lose();
        lost();
    }
}

bool Channel::waitAndRead(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{fd_.get(), POLLIN, 0};
    // With 250 ms left it polls 251 ms; at or past the deadline the clamp gives 0, which only
    // checks for input without waiting; the longest poll is 1000 ms.
    int rc = ::poll(&p, 1, int(std::clamp<int64_t>(left + 1, 0, 1000)));
    if (rc <= 0)
        return false;
    return readAvailable();
}

bool Channel::readAvailable()
{
    bool any = false;
    for (;;) {
        ssize_t n = ::read(fd_.get(), in_.space(kReadChunk), kReadChunk);
        if (n > 0) {
            in_.commit(size_t(n));
            any = true;
            // A short read means the socket has nothing more for now; a full chunk may have more
            // behind it, so it reads again.
            if (size_t(n) < kReadChunk)
                return any;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return any;
        // A read of 0 bytes (the peer closed) or any other error loses the connection.
        lose();
        return any;
    }
}

bool Channel::processOneFrame()
{
    std::string_view payload;
    try {
        // next() gives false when no complete frame is buffered.
        if (!in_.next(payload))
            return false;
        Reader r(payload);
        switch (r.u8()) {
        case proto::Reply:
            handleReply(r);
            break;
        case proto::Request:
            handleRequest(r);
            break;
        case proto::Notice:
            handleNotice(r);
            break;
        default:
            throw ProtocolError("unknown message kind");
        }
    } catch (const ProtocolError&) {
        lose();
    } catch (const com::Error&) {
        // An answer that could not be sent: the connection is already marked lost.
    }
    // It returns true whenever a frame was taken, even if handling it lost the connection; call()
    // then sees the closed state on its next round.
    return true;
}

Channel::Reply Channel::readReply(Reader& r)
{
    Reply reply;
    uint8_t status = r.u8();
    if (status == proto::Ok) {
        reply.ok = true;
        reply.result = readVariant(r);
        uint8_t n = r.u8();
        // The count is capped before any value is decoded.
        if (n > limits::kMaxArguments)
            throw ProtocolError("too many by-reference values");
        for (uint8_t i = 0; i < n; ++i) {
            uint8_t index = r.u8();
            reply.byRef.emplace_back(index, readVariant(r));
        }
    } else if (status == proto::Failed) {
        reply.number = r.i32();
        reply.description = r.string();
        reply.source = r.string();
    } else {
        throw ProtocolError("unknown reply status");
    }
    // Trailing bytes after the reply make it a protocol error.
    r.expectEnd();
    return reply;
}

void Channel::handleReply(Reader& r)
{
    uint64_t id = r.u64();
    // Decoded even when nobody waits for it any more, so the references it carries are counted and let go.
    Reply reply = readReply(r);
    // Set for every reply, including abandoned ones.
    everAnswered_ = true;
    if (awaiting_.count(id)) {
        replies_[id] = std::move(reply);
        return;
    }
    // A reply that is neither awaited nor abandoned is dropped without error.
    abandoned_.erase(id);
}

void Channel::handleRequest(Reader& r)
{
    uint64_t id = r.u64();
    uint8_t op = r.u8();
    Writer w;
    w.u8(proto::Reply);
    w.u64(id);
    // Only Event requests are served. Any other operation gets a failure reply, and the rest of
    // its frame is not read.
    if (op != proto::Event) {
        w.u8(proto::Failed);
        w.i32(err::NotReachable);
        w.string(u"This client serves events only");
        w.string(u"");
        sendFrame(w.finish(), Clock::now() + callTimeout());
        return;
    }
    uint32_t sub = r.u32();
    int32_t dispid = r.i32();
    std::vector<com::Variant> values;
    std::vector<bool> byRef;
    readArgs(r, values, byRef);
    r.expectEnd();

    com::Args args;
    args.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        args.push_back(byRef[i] ? com::Variant::byRef(&values[i]) : values[i]);

    bool failed = false;
    int32_t number = 0;
    std::u16string description, source;
    auto sink = sinks_.find(sub);
    // An event that arrives at the depth limit is refused with TooDeep instead of nesting further.
    // An event for an unknown subscription is answered Ok with no values.
    if (depth_ >= limits::kMaxCallDepth) {
        failed = true;
        number = err::TooDeep;
        description = u"Calls between processes are nested too deeply";
    } else if (sink != sinks_.end()) {
        com::EventHub::Sink fn = sink->second;  // the handler may unsubscribe itself
        DepthGuard depth(depth_);
        try {
            fn(dispid, args);
        } catch (const com::Error& e) {
            failed = true;
            number = e.number();
            description = e.description();
            source = e.source();
        } catch (const std::exception& e) {
            failed = true;
            number = int32_t(0x80004005);
            description = com::fromUtf8(e.what());
        }
    }
    // If the sink's work lost the connection, no reply is sent.
    if (!isOpen())
        return;
    if (failed) {
        w.u8(proto::Failed);
        w.i32(number);
        w.string(description);
        w.string(source);
    } else {
        com::Array written;
        std::vector<uint8_t> indexes;
        for (size_t i = 0; i < values.size(); ++i)
            if (byRef[i]) {
                indexes.push_back(uint8_t(i));
                written.push_back(values[i]);
            }
        try {
            // All written-back values are measured together as one array; if they are too large,
            // the reply still says Ok but carries none of them.
            checkSendable(com::Variant(written));
        } catch (const com::Error&) {
            indexes.clear();  // an answer too large to send is not sent
        }
        w.u8(proto::Ok);
        // The result of an event reply is always Empty.
        writeVariant(w, com::Variant());
        w.u8(uint8_t(indexes.size()));
        for (size_t i = 0; i < indexes.size(); ++i) {
            w.u8(indexes[i]);
            writeVariant(w, values[indexes[i]]);
        }
    }
    try {
        sendFrame(w.finish(), Clock::now() + callTimeout());
    } catch (const com::Error&) {
    }
}

void Channel::handleNotice(Reader& r)
{
    uint8_t op = r.u8();
    if (op == proto::Release) {
        uint64_t id = r.u64();
        uint64_t count = r.u64();
        r.expectEnd();
        release(id, count);
        return;
    }
    if (op == proto::Unsubscribe) {
        // The server ended the subscription (its event went unanswered for too long).
        uint32_t sub = r.u32();
        r.expectEnd();
        // Erasing an id that is not present does nothing.
        sinks_.erase(sub);
        return;
    }
    throw ProtocolError("unknown notice");
}

void Channel::lose()
{
    // Returns at once when already closed, so a connection is lost only once.
    if (!isOpen())
        return;
    ThreadChannels& mine = threadChannels();
    if (mine.watcher)
        mine.watcher(*this, false);
    // closeTables clears open_ and empties the object tables before the descriptor is closed.
    closeTables();
    sinks_.clear();
    fd_.reset();
}

} // namespace rpc

namespace rpc {

bool serveIncoming(std::chrono::milliseconds wait)
{
    // Works on a snapshot of the open channels held by Ref.
    std::vector<com::Ref<Channel>> channels = Channel::ofThisThread();
    if (channels.empty()) {
        // With no connection it just sleeps for the wait, so a caller that loops on it does not
        // spin.
        std::this_thread::sleep_for(wait);
        return false;
    }
    std::vector<pollfd> fds;
    for (auto& c : channels)
        fds.push_back({c->descriptor(), POLLIN, 0});
    // A timeout (0) or an error (negative) means nothing was served.
    if (::poll(fds.data(), fds.size(), int(wait.count())) <= 0)
        return false;
    for (size_t i = 0; i < channels.size(); ++i)
        if (fds[i].revents)
            channels[i]->dispatchIncoming();
    return true;
}

} // namespace rpc
