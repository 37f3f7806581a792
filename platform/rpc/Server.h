// The server side: one thread running a non-blocking poll loop over a listening socket and its clients. It
// never waits on a client: the events a call raises are delivered by the EventRelay, and the call is
// answered after them. Exactly one server of a name runs at a time (a lock file beside the socket), and it
// leaves a short while after its last client.
#pragma once

#include "platform/com/Object.h"
#include "platform/rpc/EventRelay.h"
#include "platform/rpc/Limits.h"
#include "platform/rpc/Peer.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rpc {

struct ServerOptions {
    std::string folder;                        // "" = socketFolder()
    std::string name;                          // "" = the file name of this program
    std::chrono::milliseconds linger{3000};    // how long to stay once the last client has gone
    std::chrono::milliseconds eventTimeout{5000};  // how long a subscriber may take to answer an event
    // The bounds of one connection (Limits.h); tests narrow them.
    std::chrono::milliseconds idleTimeout = limits::kIdleTimeout;
    size_t connectionBytes = limits::kConnectionBytes;
    size_t connectionObjects = limits::kConnectionObjects;

    // Reads --rpc-folder DIR, --linger-ms N, --event-timeout-ms N, --idle-timeout-ms N, --connection-bytes N
    // and --connection-objects N; other arguments go to `rest`.
    static ServerOptions fromArguments(int argc, char** argv, std::vector<std::string>* rest = nullptr);
};

class Server {
public:
    using Factory = std::function<com::Ref<com::Object>()>;

    explicit Server(ServerOptions options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // A class that clients may create by its class id. The factory runs with the creating client as the
    // current caller (currentCaller()).
    void addClass(std::u16string clsid, Factory factory);
    // Runs, on the server's own behalf, when a client's connection has ended and before its objects are
    // let go.
    void setDisconnectHandler(std::function<void(const Peer&)> handler);
    void setAnswerFilter(AnswerFilter filter);

    // Takes the server lock and listens. False, with the reason, when another server of the name runs or
    // the socket cannot be made.
    bool listen(std::string& why);
    // Serves until the last client has gone and the linger time has passed.
    void run();

private:
    struct State;
    std::unique_ptr<State> s_;
};

} // namespace rpc
