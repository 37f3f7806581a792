// Every bound of the protocol and of the server, in one place. A frame that breaks one of the frame caps is
// malformed: the connection that sent it is closed and every other connection goes on. The server-side
// bounds keep one client from degrading the others: all clients are the same user, so they are about
// robustness rather than trust.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace rpc::limits {

// ---- frames ----
inline constexpr uint32_t kMaxFrame = 16u << 20;         // bytes of one frame, header excluded
inline constexpr uint32_t kMaxStringUnits = 4u << 20;    // UTF-16 code units of one string
inline constexpr uint32_t kMaxArrayLength = 1u << 20;    // elements of one array
inline constexpr int kMaxNesting = 32;                   // arrays within arrays
inline constexpr uint32_t kMaxArguments = 64;            // arguments of one call or event
inline constexpr uint32_t kMaxMembers = 1024;            // members in one described member table
inline constexpr uint32_t kMaxNameLength = 255;          // bytes of one member name

// ---- calls ----
inline constexpr int kMaxCallDepth = 16;                 // nested calls on one thread

// ---- the server: what one connection may hold ----
inline constexpr size_t kMaxQueuedOutput = 64u << 20;    // bytes waiting to be written to one peer
inline constexpr size_t kMaxSubscriptions = 4096;        // event subscriptions of one peer
inline constexpr size_t kMaxPendingCalls = 64;           // calls of one peer waiting for their events
// The memory one connection may make the server hold: the member tables its peer described, and the
// values of the frame being decoded (each value counts as a variant, a string also its characters). A
// request past it is refused with an error; the connection goes on.
inline constexpr size_t kConnectionBytes = 64u << 20;
// Objects handed to one peer and kept alive for it. Calls are refused while the peer holds this many.
inline constexpr size_t kConnectionObjects = 65536;

// ---- the server: all connections together ----
// Bytes that the frames not yet complete of all connections together may make the server hold. A frame
// counts for its whole length, header included, from the moment its header has arrived, as the server will
// hold that much once the rest comes. A connection whose frame takes the total past the budget is closed, as
// one that breaks a frame cap; the others go on.
inline constexpr size_t kIncompleteFrameBytes = 48u << 20;

// ---- the server: connections and turns ----
inline constexpr size_t kMaxConnections = 256;           // peers of one server
inline constexpr size_t kMaxConnectionsPerProcess = 16;  // connections from one client process
// A connection that holds nothing (no objects, subscriptions or calls under way) is closed after this long.
inline constexpr std::chrono::milliseconds kIdleTimeout{10000};
// Frames of one connection handled before the server turns to the others.
inline constexpr size_t kFramesPerTurn = 4;
// Descriptors the server keeps free: a client whose connection would leave fewer is refused (accepted and
// closed at once), so the server never runs out while it serves the others.
inline constexpr int kDescriptorHeadroom = 4;
// How long the server stops accepting when it has no descriptor left even to refuse a client with.
inline constexpr std::chrono::milliseconds kAcceptPause{100};

} // namespace rpc::limits
