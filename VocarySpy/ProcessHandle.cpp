#include "VocarySpy/ProcessHandle.h"

#include <map>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace VocarySpy {

namespace {

bool hasEnded(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

size_t openCount = 0;

} // namespace

struct ProcessHandle::Descriptor {
    explicit Descriptor(int f) : fd(f) { ++openCount; }
    ~Descriptor()
    {
        ::close(fd);
        --openCount;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd;
};

ProcessHandle ProcessHandle::open(int32_t pid)
{
    if (pid <= 0)
        return {};
    // The registry runs on one thread: the table needs no lock.
    static std::map<int32_t, std::weak_ptr<Descriptor>> shared;
    ProcessHandle h;
    auto found = shared.find(pid);
    if (found != shared.end()) {
        // A descriptor on a process that has ended may not be reused: the id may be another process's now.
        if (auto fd = found->second.lock(); fd && !hasEnded(fd->fd)) {
            h.fd_ = std::move(fd);
            return h;
        }
        shared.erase(found);
    }
    int fd = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    if (fd < 0)
        return h;
    h.fd_ = std::make_shared<Descriptor>(fd);
    shared[pid] = h.fd_;
    if (shared.size() > 2 * openCount + 64)
        std::erase_if(shared, [](const auto& entry) { return entry.second.expired(); });
    return h;
}

bool ProcessHandle::ended() const { return fd_ && hasEnded(fd_->fd); }

size_t ProcessHandle::openDescriptors() { return openCount; }

} // namespace VocarySpy
