// The program's state: the current registry, which new processes join, and the counter behind every
// UniqueID. The registry is made at start, released when no registered process is active any more, and
// made again by the next process.
#pragma once

#include "platform/com/Object.h"

#include <cstdint>
#include <map>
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

    // Connections and the processes they registered.
    void track(AppProcess& process);
    size_t activeProcessesOf(uint64_t connection);
    // Spy objects made by a connection and still alive.
    void objectMade(uint64_t connection) { ++objects_[connection]; }
    void objectGone(uint64_t connection);
    size_t objectsOf(uint64_t connection) const;
    // A peer's connection ended: its processes become inactive, so crashed hosts do not stay active.
    void connectionClosed(uint64_t connection);

private:
    com::Ref<AppProcesses> registry_;
    int64_t counter_ = 0;
    std::map<uint64_t, std::vector<com::WeakRef<AppProcess>>> byConnection_;
    std::map<uint64_t, size_t> objects_;
};

inline std::u16string NewUniqueID() { return Module::instance().newUniqueID(); }

} // namespace VocarySpy
