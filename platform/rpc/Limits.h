// Caps on what one peer may send. A frame that breaks one of them is malformed: the connection that sent it
// is closed and every other connection goes on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rpc::limits {

inline constexpr uint32_t kMaxFrame = 16u << 20;         // bytes of one frame, header excluded
inline constexpr uint32_t kMaxStringUnits = 4u << 20;    // UTF-16 code units of one string
inline constexpr uint32_t kMaxArrayLength = 1u << 20;    // elements of one array
inline constexpr int kMaxNesting = 32;                   // arrays within arrays
inline constexpr uint32_t kMaxArguments = 64;            // arguments of one call or event
inline constexpr uint32_t kMaxMembers = 1024;            // members in one described member table
inline constexpr uint32_t kMaxNameLength = 255;          // bytes of one member name

inline constexpr int kMaxCallDepth = 16;                 // nested calls on one thread
inline constexpr size_t kMaxQueuedOutput = 64u << 20;    // bytes waiting to be written to one peer
inline constexpr size_t kMaxConnections = 256;           // peers of one server
inline constexpr size_t kMaxSubscriptions = 4096;        // event subscriptions of one peer
inline constexpr size_t kMaxPendingCalls = 64;           // calls of one peer waiting for their events

} // namespace rpc::limits
