/*
 * Puts the socket files in a per-user folder and opens Unix stream sockets on both ends. The
 * folder is one set by setSocketFolder under a mutex, or else a runtime or home path derived from
 * the environment. ensurePrivateFolder creates it and checks it through a descriptor opened
 * without following links. connectTo and listenAt share fillAddress and open close-on-exec,
 * non-blocking sockets. connectTo also reads the peer's credentials and refuses a server whose
 * user id differs from this process's.
 */
#include "platform/rpc/Socket.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace rpc {

namespace {

// Guards chosenFolder, which setSocketFolder writes and socketFolder reads from any thread.
std::mutex folderMutex;
// Empty means no folder was chosen and the default applies.
std::string chosenFolder;

std::string errnoText(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

bool fillAddress(const std::string& path, sockaddr_un& addr, std::string& why)
{
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // sun_path needs room for the terminating NUL, so a path of exactly sizeof sun_path characters
    // is refused as well.
    if (path.size() >= sizeof addr.sun_path) {
        why = "socket path too long: " + path;
        return false;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

std::string homeFolder()
{
    // A relative or empty HOME is ignored, and the password database is asked instead.
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    // With no usable home, a path that is not expected to exist makes the later folder checks
    // fail.
    return "/nonexistent";
}

// Makes the missing folders above `folder`, each private to the user; existing ones are left as they are.
void makeParents(const std::string& folder)
{
    // Searching from index 1 skips the leading slash; for "/a/b/c" this makes "/a" and then
    // "/a/b", and the folder itself is left to the caller. mkdir errors are ignored here.
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
        ::mkdir(folder.substr(0, slash).c_str(), 0700);
}

} // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& o) noexcept
{
    // A self-move would otherwise close the descriptor it is about to keep.
    if (this != &o)
        reset(std::exchange(o.fd_, -1));
    return *this;
}

void UniqueFd::reset(int fd)
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

std::string socketFolder()
{
    {
        // The lock covers only the read of chosenFolder, since the defaults depend on the
        // environment alone.
        std::lock_guard lock(folderMutex);
        if (!chosenFolder.empty())
            return chosenFolder;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/')
        return std::string(runtime) + "/vocary";
    // Under the user's home rather than under a guessable name in a folder that everyone may write to,
    // where another user could take the name first.
    return homeFolder() + "/.cache/vocary/run";
}

void setSocketFolder(std::string folder)
{
    std::lock_guard lock(folderMutex);
    chosenFolder = std::move(folder);
}

bool ensurePrivateFolder(const std::string& folder, std::string& why)
{
    makeParents(folder);
    // A folder that already exists passes here; the checks below decide whether it may be used.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        why = errnoText(("cannot make " + folder).c_str());
        return false;
    }
    // Open without following a link, then judge what was opened, so the check and the use are one object.
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) {
        why = errnoText(("cannot open " + folder).c_str());
        return false;
    }
    struct stat st{};
    // O_NOFOLLOW makes open fail on a symbolic link, so only a real folder reaches fstat.
    if (::fstat(fd.get(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        why = folder + " is not a folder";
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        why = folder + " belongs to another user";
        return false;
    }
    // The mode is narrowed only when group or other bits are set, and through the opened
    // descriptor rather than the path.
    if ((st.st_mode & 077) != 0 && ::fchmod(fd.get(), 0700) != 0) {
        why = errnoText(("cannot narrow the mode of " + folder).c_str());
        return false;
    }
    return true;
}

std::string socketPath(const std::string& folder, const std::string& name)
{
    return folder + "/" + name + ".sock";
}

bool peerOf(int fd, Peer& peer)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    // A short length would leave cred partly filled, so it counts as a failure.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
        return false;
    peer.pid = cred.pid;
    peer.uid = cred.uid;
    return true;
}

void setNonBlocking(int fd)
{
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

ConnectResult connectTo(const std::string& path, UniqueFd& out, std::string& why)
{
    sockaddr_un addr;
    if (!fillAddress(path, addr, why))
        return ConnectResult::Refused;
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd) {
        why = errnoText("socket");
        return ConnectResult::Refused;
    }
    int rc;
    // connect is retried only while a signal interrupts it.
    do
        rc = ::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // errno is saved before errnoText and string building run, since they may change it.
        int e = errno;
        why = errnoText(("cannot connect to " + path).c_str());
        // On a non-blocking Unix socket EAGAIN means the listener's backlog is full, so the caller
        // may try again.
        if (e == EAGAIN || e == EWOULDBLOCK)
            return ConnectResult::Busy;
        return e == ENOENT || e == ECONNREFUSED ? ConnectResult::NoServer : ConnectResult::Refused;
    }
    Peer peer;
    if (!peerOf(fd.get(), peer)) {
        why = errnoText("cannot read the server's credentials");
        return ConnectResult::Refused;
    }
    if (peer.uid != ::geteuid()) {
        why = "the server at " + path + " runs under another user id";
        return ConnectResult::Refused;
    }
    out = std::move(fd);
    return ConnectResult::Connected;
}

UniqueFd listenAt(const std::string& path, std::string& why)
{
    sockaddr_un addr;
    if (!fillAddress(path, addr, why))
        return {};
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd) {
        why = errnoText("socket");
        return {};
    }
    ::unlink(path.c_str());
    // With umask 077 bind creates the socket file without group or other permissions; the old mask
    // is restored right after.
    mode_t old = ::umask(077);
    int rc = ::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::umask(old);
    if (rc != 0) {
        why = errnoText(("cannot bind " + path).c_str());
        return {};
    }
    if (::listen(fd.get(), 64) != 0) {
        why = errnoText("listen");
        return {};
    }
    return fd;
}

} // namespace rpc
