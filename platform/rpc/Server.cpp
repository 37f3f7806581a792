/*
 * Runs the server in one thread. listen takes a lock file beside the socket and binds it; run then
 * polls the listener and every connection until none remain and the linger time has passed. Each
 * pass flushes output, gives each connection one turn of a few frames, accepts clients, fires
 * event timeouts, breaks idle connections and finally sweeps broken ones into closeConnection.
 * Each request builds an EventRelay::Batch that relay.finish answers. Calls run inside an
 * EventRelay::Scope and a CallerScope, so their events and currentCaller() belong to the calling
 * peer.
 */
#include "platform/rpc/Server.h"

#include "platform/com/Dispatch.h"
#include "platform/com/Error.h"
#include "platform/rpc/Errors.h"
#include "platform/rpc/Limits.h"
#include "platform/rpc/Protocol.h"
#include "platform/rpc/ServerConnection.h"
#include "platform/rpc/Socket.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace rpc {

namespace {

using Clock = std::chrono::steady_clock;
// How long listen keeps retrying the lock while its holder answers at neither the socket nor as
// busy.
constexpr auto kLockWait = std::chrono::seconds(5);
constexpr const char16_t* kBytesSpent = u"Out of memory: the connection holds all the memory it may";
constexpr const char16_t* kObjectsSpent = u"Out of memory: the connection holds all the objects it may";

// Folds only ASCII letters, so class ids match case-insensitively in that range: "abc" and "ABC"
// both become "ABC", while other characters stay as they are.
std::u16string upper(std::u16string s)
{
    for (char16_t& c : s)
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - 32);
    return s;
}

// The default socket name: the last path component of this executable, such as "srv" for
// "/opt/x/srv", or "server" when readlink fails.
std::string programName()
{
    char buf[4096];
    // readlink writes no terminator, so the length it returns builds the string; one byte is kept
    // spare.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return "server";
    std::string path(buf, size_t(n));
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Accepts only a whole decimal text with no trailing characters and no minus sign: "12" gives 12,
// while "12ms" and "-3" return false and leave `out` unchanged.
bool parseCount(const char* text, size_t& out)
{
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (!end || *end || v < 0)
        return false;
    out = size_t(v);
    return true;
}

bool parseMs(const char* text, std::chrono::milliseconds& out)
{
    size_t v = 0;
    if (!parseCount(text, v))
        return false;
    out = std::chrono::milliseconds(v);
    return true;
}

// Descriptors are what a server runs out of first: take all that the hard limit allows.
void raiseDescriptorLimit()
{
    // Only the soft limit is raised, up to the hard one; a failure is ignored and the server runs
    // under the old limit.
    rlimit lim{};
    if (::getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
        lim.rlim_cur = lim.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &lim);
    }
}

// Reports INT32_MAX when the limit cannot be read or does not fit an int, which leaves acceptAll's
// headroom check with nothing to refuse.
int descriptorLimit()
{
    rlimit lim{};
    if (::getrlimit(RLIMIT_NOFILE, &lim) != 0 || lim.rlim_cur > rlim_t(INT32_MAX))
        return INT32_MAX;
    return int(lim.rlim_cur);
}

// A spare descriptor on /dev/null, closed only to free one slot for refusing a client.
UniqueFd openReserve() { return UniqueFd(::open("/dev/null", O_RDONLY | O_CLOEXEC)); }

} // namespace

// A flag whose value is missing or does not parse is not consumed: with "--linger-ms abc", both
// "--linger-ms" and then "abc" go to `rest`, and linger keeps its default. --rpc-folder takes any
// next argument. argv[0] is skipped.
ServerOptions ServerOptions::fromArguments(int argc, char** argv, std::vector<std::string>* rest)
{
    ServerOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--rpc-folder" && hasValue) {
            o.folder = argv[++i];
        } else if (a == "--linger-ms" && hasValue && parseMs(argv[i + 1], o.linger)) {
            ++i;
        } else if (a == "--event-timeout-ms" && hasValue && parseMs(argv[i + 1], o.eventTimeout)) {
            ++i;
        } else if (a == "--idle-timeout-ms" && hasValue && parseMs(argv[i + 1], o.idleTimeout)) {
            ++i;
        } else if (a == "--connection-bytes" && hasValue && parseCount(argv[i + 1], o.connectionBytes)) {
            ++i;
        } else if (a == "--connection-objects" && hasValue && parseCount(argv[i + 1], o.connectionObjects)) {
            ++i;
        } else if (rest) {
            rest->push_back(a);
        }
    }
    return o;
}

struct Server::State {
    // options is declared before relay, so it is already filled when relay reads eventTimeout from
    // it.
    explicit State(ServerOptions o) : options(std::move(o)), relay(options.eventTimeout) {}

    ServerOptions options;
    EventRelay relay;
    std::map<std::u16string, Factory> classes;
    std::function<void(const Peer&)> onDisconnect;
    UniqueFd lock;
    UniqueFd listener;
    // Held in reserve so that a client can still be accepted and refused when descriptors run out.
    UniqueFd reserve;
    // The zero time point lies in the past, so accepting starts at once.
    Clock::time_point acceptPausedUntil{};
    std::string socketPath;
    std::vector<com::Ref<ServerConnection>> connections;
    // Starts at 1 so that no real peer gets the connection number 0.
    uint64_t nextConnection = 1;
    // The bytes of frames not yet complete that all open connections hold (limits::kIncompleteFrameBytes).
    size_t incompleteInput = 0;

    void acceptAll();
    bool refuseWithReserve();
    size_t connectionsOf(pid_t pid) const;
    // Takes note of what `c` holds of frames not yet complete; false when that takes all connections
    // together past their budget.
    bool noteIncompleteInput(ServerConnection& c, size_t bytes);
    // Handles up to limits::kFramesPerTurn frames of `c`; true when more wait.
    bool serve(ServerConnection& c);
    void handleFrame(ServerConnection& c, std::string_view payload);
    void handleRequest(ServerConnection& c, Reader& r);
    void handleNotice(ServerConnection& c, Reader& r);
    void refuse(ServerConnection& c, uint64_t id, int32_t number, const char16_t* description);
    void closeConnection(ServerConnection& c);
    void sweep();
    void closeIdle(Clock::time_point now);
    bool accepting(Clock::time_point now) const { return now >= acceptPausedUntil; }
    int pollTimeout(Clock::time_point idleSince, bool moreWaiting) const;
    void leave();
};

Server::Server(ServerOptions options) : s_(std::make_unique<State>(std::move(options)))
{
    if (s_->options.folder.empty())
        s_->options.folder = socketFolder();
    if (s_->options.name.empty())
        s_->options.name = programName();
}

// leave does nothing when listen never succeeded or run has already left.
Server::~Server() { s_->leave(); }

// Registering the same id twice, in any ASCII case, replaces the earlier factory.
void Server::addClass(std::u16string clsid, Factory factory) { s_->classes[upper(std::move(clsid))] = std::move(factory); }

void Server::setDisconnectHandler(std::function<void(const Peer&)> handler) { s_->onDisconnect = std::move(handler); }

void Server::setAnswerFilter(AnswerFilter filter) { s_->relay.setAnswerFilter(std::move(filter)); }

bool Server::listen(std::string& why)
{
    const ServerOptions& o = s_->options;
    if (!ensurePrivateFolder(o.folder, why))
        return false;
    const std::string path = rpc::socketPath(o.folder, o.name);
    const std::string lockFile = o.folder + "/" + o.name + ".lock";
    // The lock file is private to the user and never followed through a symbolic link.
    UniqueFd lock(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock) {
        why = "cannot open " + lockFile + ": " + std::strerror(errno);
        return false;
    }
    // A server that is leaving still holds the lock for a moment; one that serves answers at the socket.
    const auto deadline = Clock::now() + kLockWait;
    // While the lock is held, the socket is probed: a connection, or a busy answer, means a server
    // serves there; otherwise the holder is leaving, so the loop retries every 10 ms for up to
    // kLockWait.
    while (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        UniqueFd probe;
        std::string ignored;
        ConnectResult probed = connectTo(path, probe, ignored);
        if (probed == ConnectResult::Connected || probed == ConnectResult::Busy || Clock::now() >= deadline) {
            why = "another server runs at " + path;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Raised before any client is accepted, so descriptorLimit in acceptAll sees the new limit.
    raiseDescriptorLimit();
    UniqueFd listener = listenAt(path, why);
    if (!listener)
        return false;
    // The members are set only once everything succeeded, so a failed listen leaves no listener
    // and leave stays a no-op.
    s_->reserve = openReserve();
    s_->lock = std::move(lock);
    s_->listener = std::move(listener);
    s_->socketPath = path;
    return true;
}

void Server::run()
{
    State& s = *s_;
    auto idleSince = Clock::now();
    for (;;) {
        // idleSince moves forward on each pass that has a client, so linger is counted from the
        // last pass that had one.
        if (!s.connections.empty())
            idleSince = Clock::now();
        else if (Clock::now() - idleSince >= s.options.linger)
            break;

        // Connections with frames left from their last turn are served without waiting for input.
        bool moreWaiting = false;
        std::vector<pollfd> fds;
        // poll ignores a negative descriptor, so the listener goes unwatched while accepting is
        // paused.
        fds.push_back({s.accepting(Clock::now()) ? s.listener.get() : -1, POLLIN, 0});
        for (auto& c : s.connections) {
            fds.push_back({c->descriptor(), short(POLLIN | (c->wantsOutput() ? POLLOUT : 0)), 0});
            moreWaiting = moreWaiting || c->input().hasFrame();
        }
        // fds[i + 1] matches connections[i]: nothing changes the list between building fds and the
        // copy into `polled` below.
        int rc = ::poll(fds.data(), fds.size(), s.pollTimeout(idleSince, moreWaiting));
        // An interrupted poll starts the next pass; any other failure ends the server.
        if (rc < 0 && errno != EINTR)
            break;

        // Each connection gets one turn of a bounded number of frames, so a burst from one client waits
        // behind the others' calls rather than the other way round. The list may grow while it is served;
        // only the connections polled are looked at.
        std::vector<com::Ref<ServerConnection>> polled = s.connections;
        for (size_t i = 0; i < polled.size(); ++i) {
            // On a timeout no events are reported, yet a connection with buffered frames is still
            // served.
            short ev = rc > 0 ? fds[i + 1].revents : 0;
            ServerConnection& c = *polled[i];
            if (!c.isOpen())
                continue;
            if (ev & POLLOUT)
                c.flush();
            if ((ev & (POLLIN | POLLHUP | POLLERR)) || c.input().hasFrame())
                s.serve(c);
        }
        // New clients are accepted after the turns, so they are first polled, and served, on the
        // next pass.
        if (rc > 0 && (fds[0].revents & POLLIN))
            s.acceptAll();
        // Sweep comes last, so connections broken in this pass by timeouts, idleness or their own
        // frames are closed in the same pass.
        s.relay.onTimeouts(Clock::now());
        s.closeIdle(Clock::now());
        s.sweep();
    }
    s.leave();
}

// Zero when frames wait. Otherwise the earliest of one second, the end of an accept pause, the
// relay's next deadline and the end of lingering. The extra millisecond keeps truncation from
// waking early: 250.7 ms becomes 250, then 251.
int Server::State::pollTimeout(Clock::time_point idleSince, bool moreWaiting) const
{
    if (moreWaiting)
        return 0;
    auto now = Clock::now();
    Clock::time_point wake = now + std::chrono::seconds(1);
    if (!accepting(now))
        wake = std::min(wake, acceptPausedUntil);
    if (auto next = relay.nextDeadline())
        wake = std::min(wake, *next);
    if (connections.empty())
        wake = std::min(wake, idleSince + options.linger);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count();
    return int(std::clamp<int64_t>(ms + 1, 0, 1000));
}

void Server::State::acceptAll()
{
    for (;;) {
        // Takes clients until accept4 fails; each is non-blocking and not inherited by child
        // processes.
        UniqueFd fd(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!fd) {
            if (errno == EMFILE || errno == ENFILE) {
                // Out of descriptors: refuse the waiting clients rather than leave the listener readable,
                // which would spin the loop; without even a reserve, stop listening for a moment.
                if (refuseWithReserve())
                    continue;
                // Not even the reserve could be had, so the listener is left out of poll for
                // kAcceptPause.
                acceptPausedUntil = Clock::now() + limits::kAcceptPause;
            }
            return;
        }
        Peer peer;
        // Only the user's own processes are served; anyone else is dropped before a byte is read. So is a
        // client over the caps, which finds its connection closed at once. Descriptors come lowest number
        // first, so a high one means few are left.
        if (!peerOf(fd.get(), peer) || peer.uid != ::geteuid() || connections.size() >= limits::kMaxConnections ||
            connectionsOf(peer.pid) >= limits::kMaxConnectionsPerProcess ||
            fd.get() >= descriptorLimit() - limits::kDescriptorHeadroom)
            continue;
        peer.connection = nextConnection++;
        auto c = com::make<ServerConnection>(std::move(fd), peer);
        // Each connection gets the byte budget from the options, so tests can narrow it.
        c->setByteBudget(options.connectionBytes);
        connections.push_back(std::move(c));
    }
}

bool Server::State::refuseWithReserve()
{
    if (!reserve)
        reserve = openReserve();
    if (!reserve)
        return false;
    // Frees the one spare slot so accept4 can succeed, closes the client at once, then takes the
    // slot back. False when no client was taken, which makes acceptAll pause.
    reserve.reset();
    UniqueFd refused(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
    bool any = bool(refused);
    refused.reset();
    reserve = openReserve();
    return any;
}

size_t Server::State::connectionsOf(pid_t pid) const
{
    size_t n = 0;
    // Connections already broken or closed but not yet swept do not count against the process.
    for (const auto& c : connections)
        if (c->peer().pid == pid && c->isOpen() && !c->broken())
            ++n;
    return n;
}

bool Server::State::noteIncompleteInput(ServerConnection& c, size_t bytes)
{
    // Replaces this connection's earlier share in the total: with 10 MiB in all, of which `c` held
    // 2, a new share of 5 makes 13 MiB.
    incompleteInput = incompleteInput - c.incompleteInput + bytes;
    c.incompleteInput = bytes;
    return incompleteInput <= limits::kIncompleteFrameBytes;
}

bool Server::State::serve(ServerConnection& c)
{
    // Input is read only once what was read before has been handled: a client that sends faster than it
    // is served waits in its socket, not in the server's memory.
    const bool ended = !c.input().hasFrame() && !c.readAvailable();
    // Measured before frames are handled, from what was read into the input.
    if (!noteIncompleteInput(c, c.input().incompleteBytes())) {
        // Its share goes at once, so that the others read in this turn are measured without it.
        noteIncompleteInput(c, 0);
        c.markBroken();
        return false;
    }
    std::string_view payload;
    try {
        // Stops early when a handled frame broke or closed the connection, so nothing more is read
        // from it.
        for (size_t n = 0; n < limits::kFramesPerTurn && c.isOpen() && !c.broken() && c.input().next(payload); ++n)
            handleFrame(c, payload);
    } catch (const ProtocolError&) {
        c.markBroken();
    }
    if (ended && !c.input().hasFrame())
        c.markBroken();
    // True when frames are still buffered; run also checks hasFrame itself on the next pass.
    return c.isOpen() && !c.broken() && c.input().hasFrame();
}

void Server::State::closeIdle(Clock::time_point now)
{
    for (auto& c : connections)
        if (c->holdsNothing() && now - c->lastHeard >= options.idleTimeout)
            c->markBroken();
}

void Server::State::handleFrame(ServerConnection& c, std::string_view payload)
{
    // Any frame counts as a sign of life, even one that later proves malformed.
    c.setUnresponsive(false);
    c.lastHeard = Clock::now();
    // Runs before any value of the frame is read.
    c.beginFrame();
    Reader r(payload);
    switch (r.u8()) {
    case proto::Request:
        handleRequest(c, r);
        return;
    // Replies answer events the server sent, so the relay matches them by call id.
    case proto::Reply: {
        uint64_t id = r.u64();
        relay.onReply(c, id, r);
        return;
    }
    case proto::Notice:
        handleNotice(c, r);
        return;
    default:
        // Caught by serve, which breaks the connection.
        throw ProtocolError("unknown message kind");
    }
}

// A reply of failure only, for requests refused without decoding past their call id.
void Server::State::refuse(ServerConnection& c, uint64_t id, int32_t number, const char16_t* description)
{
    auto batch = std::make_unique<EventRelay::Batch>();
    batch->caller = com::Ref<ServerConnection>(&c);
    batch->callId = id;
    batch->fail(number, description);
    relay.finish(std::move(batch));
}

void Server::State::handleRequest(ServerConnection& c, Reader& r)
{
    uint64_t id = r.u64();
    uint8_t op = r.u8();
    // Each request gets a batch tied to its caller and call id; relay.finish sends its reply.
    auto batch = std::make_unique<EventRelay::Batch>();
    batch->caller = com::Ref<ServerConnection>(&c);
    batch->callId = id;

    if (op == proto::Create) {
        // Uppercased as addClass did, so the lookup matches any ASCII case.
        std::u16string clsid = upper(r.string());
        r.expectEnd();
        auto found = classes.find(clsid);
        // The checks run in order: an unknown class, then too many calls under way, then too many
        // objects held.
        if (found == classes.end()) {
            batch->fail(err::ClassNotAvailable, u"Class not available");
        } else if (c.pendingCalls >= limits::kMaxPendingCalls) {
            batch->fail(err::Busy, u"Too many calls under way");
        } else if (c.exportCount() >= options.connectionObjects) {
            batch->fail(err::OverBudget, kObjectsSpent);
        } else {
            // Events the factory raises are collected in this batch, and the factory sees the
            // creating peer as currentCaller().
            EventRelay::Scope scope(*batch);
            CallerScope caller(c.peer());
            try {
                batch->result = com::Variant(found->second());
            } catch (const com::Error& e) {
                batch->fail(e.number(), e.description(), e.source());
            } catch (const std::exception& e) {
                // Any other exception becomes a failure with a fixed number and its message
                // converted from UTF-8.
                batch->fail(int32_t(0x80004005), com::fromUtf8(e.what()));
            }
        }
        relay.finish(std::move(batch));
        return;
    }

    if (op == proto::Invoke) {
        com::Ref<com::Object> object = c.exported(r.u64());
        int32_t dispid = r.i32();
        uint8_t kind = r.u8();
        try {
            c.readArgs(r, batch->holders, batch->byRef);
        } catch (const OverBudget&) {
            // The frame is whole: the request alone is refused.
            batch->holders.clear();
            batch->byRef.clear();
            batch->fail(err::OverBudget, kBytesSpent);
            relay.finish(std::move(batch));
            return;
        }
        // Trailing bytes after the arguments make the frame malformed and break the connection.
        r.expectEnd();
        // Checked after decoding; when both bounds are reached, Busy is reported.
        if (c.pendingCalls >= limits::kMaxPendingCalls || c.exportCount() >= options.connectionObjects) {
            bool busy = c.pendingCalls >= limits::kMaxPendingCalls;
            batch->fail(busy ? err::Busy : err::OverBudget, busy ? u"Too many calls under way" : kObjectsSpent);
            relay.finish(std::move(batch));
            return;
        }
        com::Args args;
        args.reserve(batch->holders.size());
        // By-reference arguments point into holders, which is not resized afterwards, so the
        // invoked method writes values the reply sends back; the others are moved.
        for (size_t i = 0; i < batch->holders.size(); ++i)
            if (batch->byRef[i])
                args.push_back(com::Variant::byRef(&batch->holders[i]));
            else
                args.push_back(std::move(batch->holders[i]));
        {
            EventRelay::Scope scope(*batch);
            CallerScope caller(c.peer());
            try {
                batch->result = com::invoke(*object, dispid, kind, args);
            } catch (const com::Error& e) {
                batch->fail(e.number(), e.description(), e.source());
            } catch (const std::exception& e) {
                batch->fail(int32_t(0x80004005), com::fromUtf8(e.what()));
            }
        }
        relay.finish(std::move(batch));
        return;
    }

    if (op == proto::Subscribe) {
        com::Ref<com::Object> object = c.exported(r.u64());
        uint32_t sub = r.u32();
        r.expectEnd();
        // A subscription id already in use, or one past kMaxSubscriptions, is refused; otherwise
        // the reply is an empty success.
        if (c.hasSubscription(sub) || c.subscriptionCount() >= limits::kMaxSubscriptions) {
            batch->fail(err::Busy, u"Cannot subscribe");
        } else {
            com::WeakRef<ServerConnection> to(&c);
            EventRelay* events = &relay;
            com::Object* source = object.get();
            com::Connection connection = object->eventHub().connect(
                [events, to, sub, source](int32_t dispid, com::Args& args) { events->collect(to, sub, *source, dispid, args); });
            // The subscription keeps the object's reference together with the hub connection.
            c.addSubscription(sub, std::move(connection), object);
        }
        relay.finish(std::move(batch));
        return;
    }

    if (op == proto::Event) {
        // Requests need no more decoding to be refused.
        refuse(c, id, err::NotReachable, u"The server takes no events");
        return;
    }
    // An unknown op breaks the connection.
    throw ProtocolError("unknown request");
}

void Server::State::handleNotice(ServerConnection& c, Reader& r)
{
    uint8_t op = r.u8();
    if (op == proto::Release) {
        uint64_t id = r.u64();
        uint64_t count = r.u64();
        r.expectEnd();
        auto batch = std::make_unique<EventRelay::Batch>();
        {
            // Events raised while references are let go are collected in a batch with no caller or
            // call id; notices get no reply.
            EventRelay::Scope scope(*batch);
            c.release(id, count);
        }
        relay.finish(std::move(batch));
        return;
    }
    if (op == proto::Unsubscribe) {
        uint32_t sub = r.u32();
        r.expectEnd();
        c.removeSubscription(sub);
        return;
    }
    throw ProtocolError("unknown notice");
}

void Server::State::closeConnection(ServerConnection& c)
{
    // The connection's share of incomplete frames leaves the total first.
    noteIncompleteInput(c, 0);
    // Nothing more goes to it, then the owner learns it has gone while its objects still live.
    c.removeAllSubscriptions();
    c.markBroken();
    relay.onClosed(c);
    auto batch = std::make_unique<EventRelay::Batch>();
    {
        EventRelay::Scope scope(*batch);
        // The disconnect handler runs with no current caller, and any std::exception it throws is
        // dropped, so closing always goes on to close().
        CallerScope nobody(std::nullopt);
        if (onDisconnect) {
            try {
                onDisconnect(c.peer());
            } catch (const std::exception&) {
            }
        }
        c.close();
    }
    relay.finish(std::move(batch));
}

void Server::State::sweep()
{
    // Removes each broken or closed connection before closing it, and starts over from the first.
    for (size_t i = 0; i < connections.size();) {
        com::Ref<ServerConnection> c = connections[i];
        if (!c->broken() && c->isOpen()) {
            ++i;
            continue;
        }
        connections.erase(connections.begin() + long(i));
        closeConnection(*c);
        i = 0;  // closing may have broken others (a full output queue)
    }
}

void Server::State::leave()
{
    if (!listener)
        return;
    // The socket goes first, so no client connects to a server that is leaving; the lock last.
    ::unlink(socketPath.c_str());
    listener.reset();
    // The list is emptied before any connection closes, so nothing closed here is visited twice,
    // and a second call returns early as listener is gone.
    auto all = std::move(connections);
    connections.clear();
    for (auto& c : all)
        closeConnection(*c);
    lock.reset();
}

} // namespace rpc
