// Unix domain sockets in the user's private folder. Both ends check that the peer runs under their own user
// id; the folder is the user's alone.
#pragma once

#include "platform/rpc/Peer.h"

#include <string>
#include <utility>

namespace rpc {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& o) noexcept;
    ~UniqueFd() { reset(); }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void reset(int fd = -1);

private:
    int fd_ = -1;
};

// The folder of the sockets: the one set through setSocketFolder, else $XDG_RUNTIME_DIR/vocary, else
// ~/.cache/vocary/run.
std::string socketFolder();
// Points every later connection and server of this process at `folder` ("" restores the default).
void setSocketFolder(std::string folder);

// Makes `folder` and the folders above it when they are missing (mode 0700) and checks that it is a real folder of this user that no one
// else may enter; a folder of ours with a wider mode is narrowed. False, with the reason, otherwise.
bool ensurePrivateFolder(const std::string& folder, std::string& why);

// The socket of the server program `name` in `folder`.
std::string socketPath(const std::string& folder, const std::string& name);

// The credentials of the process on the other end.
bool peerOf(int fd, Peer& peer);

enum class ConnectResult { Connected, NoServer, Busy, Refused };
// Connects to the socket at `path` without waiting: Busy when the server's queue of new connections is full,
// Refused when the socket is served by another user or cannot be reached for another reason than a missing
// server. The descriptor is close-on-exec and non-blocking.
ConnectResult connectTo(const std::string& path, UniqueFd& out, std::string& why);

// Binds and listens at `path`, replacing a stale socket file there. Non-blocking, close-on-exec.
UniqueFd listenAt(const std::string& path, std::string& why);

void setNonBlocking(int fd);

} // namespace rpc
