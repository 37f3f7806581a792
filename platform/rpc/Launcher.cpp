/*
 * Connects a client to the RPC server's socket, starting the server when none listens. It first
 * retries a busy socket until a deadline. Then it takes a file lock so one client at a time may
 * start the server, and connects once more under the lock. Only then does it spawn the server
 * detached and poll the socket until it accepts or the deadline passes. Every failure is raised as
 * ServerUnavailable.
 */
#include "platform/rpc/Launcher.h"

#include "platform/com/Error.h"
#include "platform/rpc/Channel.h"
#include "platform/rpc/Errors.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace rpc {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kStartTimeout = std::chrono::seconds(10);
constexpr auto kRetryPause = std::chrono::milliseconds(5);

// Guards launchArguments, which setLaunchArguments may replace while another thread spawns.
std::mutex argumentsMutex;
std::vector<std::string> launchArguments;

[[noreturn]] void unavailable(const std::string& why)
{
    com::raise(err::ServerUnavailable, u"The RPC server is unavailable: " + com::fromUtf8(why));
}

// Starts the server detached from this process (its own session, no zombie left behind).
bool spawn(const std::string& serverPath, const std::string& folder)
{
    // Copied under the lock before fork, so the child never touches the mutex; argv points into
    // args, which lives up to execv.
    std::vector<std::string> args{serverPath, "--rpc-folder", folder};
    {
        std::lock_guard lock(argumentsMutex);
        args.insert(args.end(), launchArguments.begin(), launchArguments.end());
    }
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t child = ::fork();
    if (child < 0)
        return false;
    // The intermediate child starts a new session and exits at once. The grandchild runs the
    // server and is adopted by init, and the parent reaps the intermediate child below.
    if (child == 0) {
        ::setsid();
        if (::fork() != 0)
            ::_exit(0);
        int devnull = ::open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            ::dup2(devnull, 0);
            ::dup2(devnull, 1);
        }
        ::syscall(SYS_close_range, 3u, ~0u, 0u);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // A true result means only that the fork happened; whether the server runs is learned by
    // connecting.
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

class StartLock {
public:
    // Retries a non-blocking flock every kRetryPause; at the deadline the descriptor is dropped,
    // so the lock tests false.
    StartLock(const std::string& file, Clock::time_point deadline)
        : fd_(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
        if (!fd_)
            return;
        while (::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) {
            if (Clock::now() >= deadline) {
                fd_.reset();
                return;
            }
            std::this_thread::sleep_for(kRetryPause);
        }
    }
    ~StartLock()
    {
        if (fd_)
            ::flock(fd_.get(), LOCK_UN);
    }
    explicit operator bool() const { return bool(fd_); }

private:
    UniqueFd fd_;
};

} // namespace

// The last path component: "/opt/app/server" gives "server", and a path without a slash is
// returned whole.
std::string serverName(const std::string& serverPath)
{
    size_t slash = serverPath.find_last_of('/');
    return slash == std::string::npos ? serverPath : serverPath.substr(slash + 1);
}

void setLaunchArguments(std::vector<std::string> arguments)
{
    std::lock_guard lock(argumentsMutex);
    launchArguments = std::move(arguments);
}

UniqueFd connectOrStart(const std::string& serverPath)
{
    if (serverPath.empty() || serverPath.front() != '/')
        unavailable("the server path is not absolute");
    std::string why;
    const std::string folder = socketFolder();
    if (!ensurePrivateFolder(folder, why))
        unavailable(why);
    const std::string name = serverName(serverPath);
    const std::string path = socketPath(folder, name);

    // One deadline covers waiting on a busy server, the start lock and the start itself.
    const auto deadline = Clock::now() + WaitLimit::cut(kStartTimeout);
    UniqueFd fd;
    ConnectResult r = connectTo(path, fd, why);
    // A server whose queue of new connections is full (one that has stopped) is waited for, not replaced.
    while (r == ConnectResult::Busy && Clock::now() < deadline) {
        std::this_thread::sleep_for(kRetryPause);
        r = connectTo(path, fd, why);
    }
    if (r == ConnectResult::Connected)
        return fd;
    if (r != ConnectResult::NoServer)
        unavailable(why);

    StartLock lock(folder + "/" + name + ".start", deadline);
    if (!lock)
        unavailable("cannot take the start lock");
    // Another client may have started the server while this one waited for the lock.
    r = connectTo(path, fd, why);
    if (r == ConnectResult::Connected)
        return fd;
    if (r != ConnectResult::NoServer)
        unavailable(why);
    // The executable check comes first, so a missing server fails without a fork.
    if (::access(serverPath.c_str(), X_OK) != 0 || !spawn(serverPath, folder))
        unavailable("cannot start " + serverPath);
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(kRetryPause);
        r = connectTo(path, fd, why);
        if (r == ConnectResult::Connected)
            return fd;
        // Refused ends the wait at once, while NoServer keeps polling, as the new server may not
        // have bound yet.
        if (r == ConnectResult::Refused)
            unavailable(why);
    }
    unavailable(r == ConnectResult::Busy ? why : "the server did not start in time");
}

} // namespace rpc
