// The client end of a connection to one server program, owned by the thread that opened it. A call waits
// for its reply and, while it waits, serves the calls that come in (events of the objects it subscribed to),
// so a call chain that comes back into its caller completes. Calls nest up to a depth limit, each has a
// timeout, and a lost connection makes every later call fail at once.
//
// A main loop keeps events flowing between calls: it watches descriptor() for input and calls
// dispatchIncoming(), which never blocks.
#pragma once

#include "platform/com/Event.h"
#include "platform/rpc/Endpoint.h"
#include "platform/rpc/Socket.h"

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <thread>

namespace rpc {

class Channel : public Endpoint {
public:
    // This thread's connection to the server program at `serverPath`; the server is started when none
    // runs. Raises com::Error when no server can be reached.
    static com::Ref<Channel> forServer(const std::string& serverPath);
    // Every connection of this thread that is still open.
    static std::vector<com::Ref<Channel>> ofThisThread();
    // Told when a connection of this thread opens (true) or ends (false), so a main loop can watch it.
    static void setWatcher(std::function<void(Channel&, bool opened)> watcher);

    Channel(UniqueFd fd, std::string key);
    ~Channel() override;

    com::Ref<com::Object> create(std::u16string_view clsid);
    com::Variant invokeRemote(Proxy& proxy, int32_t dispid, uint8_t kind, com::Args& args) override;
    uint32_t subscribe(Proxy& source, com::EventHub::Sink sink);
    void unsubscribe(uint32_t id);

    int descriptor() const { return fd_.get(); }
    // Serves whatever has arrived without waiting; false once the connection is lost.
    bool dispatchIncoming();
    bool alive() const { return isOpen(); }
    // Whether any reply ever came on this connection (a server that was leaving answers nothing).
    bool everAnswered() const { return everAnswered_; }
    pid_t serverPid() const { return server_.pid; }

protected:
    void sendNotice(std::string& frame) override;
    bool onOwnerThread() const override { return std::this_thread::get_id() == owner_; }

private:
    struct Reply {
        bool ok = false;
        com::Variant result;
        std::vector<std::pair<uint8_t, com::Variant>> byRef;
        int32_t number = 0;
        std::u16string description;
        std::u16string source;
    };
    using Clock = std::chrono::steady_clock;

    void checkUsable() const;
    Reply call(Writer& request, uint64_t id);
    void sendFrame(const std::string& frame, Clock::time_point deadline);
    bool waitAndRead(Clock::time_point deadline);
    bool readAvailable();
    bool processOneFrame();
    void serveLeftovers();
    void handleReply(Reader& r);
    void handleRequest(Reader& r);
    void handleNotice(Reader& r);
    Reply readReply(Reader& r);
    void lose();

    UniqueFd fd_;
    std::string key_;
    Peer server_;
    std::thread::id owner_;
    FrameBuffer in_;
    uint64_t nextCall_ = 1;
    uint32_t nextSubscription_ = 1;
    int depth_ = 0;
    bool everAnswered_ = false;
    std::set<uint64_t> awaiting_;
    std::set<uint64_t> abandoned_;
    std::map<uint64_t, Reply> replies_;
    std::map<uint32_t, com::EventHub::Sink> sinks_;
};

// The timeout of every synchronous call of this process (30 seconds unless set).
void setCallTimeout(std::chrono::milliseconds timeout);
std::chrono::milliseconds callTimeout();

// While it lives, no call of this thread waits longer than `limit` for its answer, and reaching or starting
// a server takes no longer either; the shortest of nested limits holds. For callers that would rather give
// up than wait on a server that may have stopped answering.
class WaitLimit {
public:
    explicit WaitLimit(std::chrono::milliseconds limit);
    ~WaitLimit();
    WaitLimit(const WaitLimit&) = delete;
    WaitLimit& operator=(const WaitLimit&) = delete;

    // The limit in force on this thread, if any.
    static std::optional<std::chrono::milliseconds> current();
    // `wait`, cut to the limit in force.
    static std::chrono::milliseconds cut(std::chrono::milliseconds wait);

private:
    std::optional<std::chrono::milliseconds> saved_;
};

} // namespace rpc

namespace rpc {

// For threads without a main loop (headless hosts, tests): waits up to `wait` for incoming calls on this
// thread's connections and serves them. True when something was served.
bool serveIncoming(std::chrono::milliseconds wait);

} // namespace rpc
