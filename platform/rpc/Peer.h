// Who is on the other end of a connection, and who made the call that the server is running now.
#pragma once

#include <cstdint>
#include <optional>
#include <sys/types.h>

namespace rpc {

struct Peer {
    uint64_t connection = 0;  // unique for the life of the server; never 0 for a real peer
    pid_t pid = 0;            // from the socket's credentials, not from anything the peer says
    uid_t uid = 0;
};

// The peer whose call is running on this thread; empty for code that runs on the server's own behalf
// (and in-process use of the objects).
std::optional<Peer> currentCaller();

// Marks the calls made inside its scope as made by `peer` (the server around each dispatch; tests too).
class CallerScope {
public:
    explicit CallerScope(std::optional<Peer> peer);
    ~CallerScope();
    CallerScope(const CallerScope&) = delete;
    CallerScope& operator=(const CallerScope&) = delete;

private:
    std::optional<Peer> saved_;
};

} // namespace rpc
