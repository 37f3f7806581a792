// A handle on another process that tells when it has ended: a pidfd, which becomes readable at the
// process's end. It stands for the process handle whose exit code the still-active test reads.
#pragma once

#include <cstdint>
#include <utility>

namespace VocarySpy {

class ProcessHandle {
public:
    ProcessHandle() = default;
    // Opens a handle on process `pid`; an invalid handle when there is no such process.
    static ProcessHandle open(int32_t pid);
    ProcessHandle(ProcessHandle&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    ProcessHandle& operator=(ProcessHandle&& o) noexcept;
    ~ProcessHandle() { close(); }
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;

    bool valid() const { return fd_ >= 0; }
    // True when the process has ended; false while it runs or when there is no handle.
    bool ended() const;
    void close();

private:
    explicit ProcessHandle(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace VocarySpy
