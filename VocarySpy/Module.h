// The program's state: the current registry, which new processes join, and the counter behind every
// UniqueID. The registry is made at start, released when no registered process is active any more, and
// made again by the next process.
#pragma once

#include "platform/com/Object.h"

#include <cstdint>
#include <map>
#include <sys/types.h>
#include <string>
#include <vector>

namespace VocarySpy {

class AppProcess;
class AppProcesses;

class Module {
public:
    static Module& instance();

    // The state at program start: the counter at `counter` (0 for a real start) and a new current registry.
    void start(int64_t counter = 0);

    com::Ref<AppProcesses> currentRegistry() const;
    com::Ref<AppProcesses> ensureRegistry();
    // Releases the current registry when none of its processes is active (an empty one included).
    void releaseRegistryIfIdle();

    // "spy__" and the next value of a 64-bit counter: distinct for the life of the program.
    std::u16string newUniqueID();

    // The processes each connection and each peer process registered.
    void track(AppProcess& process);
    size_t activeProcessesOf(pid_t peerProcess);
    // Spy objects made by a peer process and still alive.
    void objectMade(pid_t peerProcess) { ++objects_[peerProcess]; }
    void objectGone(pid_t peerProcess);
    size_t objectsOf(pid_t peerProcess) const;
    // A peer's connection ended: its processes become inactive, so crashed hosts do not stay active. A
    // peer process left with no active process is forgotten.
    void connectionClosed(uint64_t connection);
    // The peer processes that have active processes, or had them when their last connection ended.
    size_t trackedPeerProcesses() const { return byPeerProcess_.size(); }

private:
    struct Tracked {
        std::vector<com::WeakRef<AppProcess>> list;
        size_t sweepAt = 16;
    };
    static void add(Tracked& tracked, AppProcess& process);

    com::Ref<AppProcesses> registry_;
    int64_t counter_ = 0;
    std::map<uint64_t, Tracked> byConnection_;
    std::map<pid_t, Tracked> byPeerProcess_;
    std::map<pid_t, size_t> objects_;
};

inline std::u16string NewUniqueID() { return Module::instance().newUniqueID(); }

} // namespace VocarySpy
