// Bounds that keep one peer from exhausting the server's memory.
#pragma once

#include <cstddef>

namespace VocarySpy::limits {

inline constexpr size_t kMaxMessages = 100000;          // newest messages a log keeps
inline constexpr size_t kMaxLogBytes = 128u << 20;      // about how much memory one log may take
inline constexpr size_t kMaxProcesses = 4096;           // processes in the registry, inactive ones included
inline constexpr size_t kMaxProcessesPerPeer = 64;      // active processes one connection may register
inline constexpr size_t kMaxChildrenPerProcess = 65536; // dictionaries and translators of one process

} // namespace VocarySpy::limits
