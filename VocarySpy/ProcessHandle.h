// A handle on another process that tells when it has ended: a pidfd, which becomes readable at the
// process's end. It stands for the process handle whose exit code the still-active test reads.
//
// Handles on the same running process share one descriptor, so a client that registers its process many
// times holds one descriptor of the server, not one per registration.
#pragma once

#include <cstdint>
#include <memory>

namespace VocarySpy {

class ProcessHandle {
public:
    ProcessHandle() = default;
    // Opens a handle on process `pid`; an invalid handle when there is no such process.
    static ProcessHandle open(int32_t pid);

    bool valid() const { return bool(fd_); }
    // True when the process has ended; false while it runs or when there is no handle.
    bool ended() const;
    void close() { fd_.reset(); }

    // Descriptors open for handles now (for tests).
    static size_t openDescriptors();

private:
    struct Descriptor;
    std::shared_ptr<Descriptor> fd_;
};

} // namespace VocarySpy
