#include "VocarySpy/ProcessHandle.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace VocarySpy {

ProcessHandle ProcessHandle::open(int32_t pid)
{
    if (pid <= 0)
        return {};
    int fd = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    return ProcessHandle(fd >= 0 ? fd : -1);
}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& o) noexcept
{
    if (this != &o) {
        close();
        fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
}

bool ProcessHandle::ended() const
{
    if (fd_ < 0)
        return false;
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

void ProcessHandle::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

} // namespace VocarySpy
