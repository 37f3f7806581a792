// Helpers for tests that run a server program of their own: a private temporary socket folder, starting
// the program there, and stopping it by its process id. Every wait is bounded.
#pragma once

#include "platform/rpc/Socket.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace rpc::testing {

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vocary-t-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp");
        path_ = pattern;
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Servers that the activation starts are grandchildren; as a subreaper this process can reap them.
inline void becomeSubreaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }

// Waits until process `pid` has ended (and reaps it when it is ours).
inline bool waitExit(pid_t pid, std::chrono::milliseconds timeout)
{
    int fd = int(::syscall(SYS_pidfd_open, pid, 0));
    bool ended = true;
    if (fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        ended = ::poll(&p, 1, int(timeout.count())) > 0;
        ::close(fd);
    }
    if (ended)
        ::waitpid(pid, nullptr, WNOHANG);
    return ended;
}

// The exit code of child `pid`, or -1 when it did not end in time or was killed.
inline int exitCodeOf(pid_t pid, std::chrono::milliseconds timeout)
{
    int fd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        bool ended = ::poll(&p, 1, int(timeout.count())) > 0;
        ::close(fd);
        if (!ended)
            return -1;
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

inline void stopServer(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGKILL);
    waitExit(pid, std::chrono::seconds(5));
}

// Starts `program` serving in `folder` and waits until its socket answers.
inline pid_t startServer(const std::string& program, const std::string& folder, std::vector<std::string> extra = {})
{
    std::vector<std::string> args{program, "--rpc-folder", folder};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    std::string name = program.substr(program.find_last_of('/') + 1);
    std::string path = socketPath(folder, name);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        UniqueFd fd;
        std::string why;
        if (connectTo(path, fd, why) == ConnectResult::Connected)
            return pid;
        if (waitExit(pid, std::chrono::milliseconds(0)))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    stopServer(pid);
    throw std::runtime_error("the server did not start: " + program);
}

} // namespace rpc::testing
