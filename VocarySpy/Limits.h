// Every bound of the spy server's registry, in one place: together with the connection bounds of the rpc
// layer (platform/rpc/Limits.h) they keep one peer from exhausting the server or stalling the others.
// Past a bound a request fails with "Out of memory" (error 7) and every other client is served as before.
#pragma once

#include <cstddef>

namespace VocarySpy::limits {

inline constexpr size_t kMaxMessages = 100000;          // newest messages one log keeps
inline constexpr size_t kMaxLogBytes = 32u << 20;       // about how much memory one log may take
// About how much memory all logs together may take; past it the oldest messages of the whole server go
// first, whichever log holds them.
inline constexpr size_t kMaxLogBytesTotal = 128u << 20;
inline constexpr size_t kMaxProcesses = 4096;           // processes in the registry, inactive ones included
// Active processes that one peer process may register, over all its connections together: a peer may open
// several connections, and the registry must hold many peers' share before it is full.
inline constexpr size_t kMaxProcessesPerPeerProcess = 64;
inline constexpr size_t kMaxChildrenPerProcess = 65536; // dictionaries and translators of one process
// Spy objects (processes, dictionaries, translators) made by one peer process, over all its connections,
// and still alive.
inline constexpr size_t kMaxObjectsPerPeerProcess = 65536;

} // namespace VocarySpy::limits
