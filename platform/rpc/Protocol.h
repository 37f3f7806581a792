// The messages of the protocol. Every frame starts with its kind; requests and replies carry a call id
// chosen by the side that makes the call, so each side matches replies to its own calls.
//
//   Request  u8 kind=1, u64 call, u8 op, then by op:
//     Create     string class id
//     Invoke     u64 object (an object of the receiver), i32 dispatch id, u8 invocation kind, arguments
//     Subscribe  u64 object (of the receiver), u32 subscription (chosen by the caller)
//     Event      u32 subscription (of the receiver), i32 dispatch id, arguments
//   Reply    u8 kind=2, u64 call, u8 status; status 0: variant result, u8 n, n times (u8 index, variant)
//            for the by-reference arguments; status 1: i32 number, string description, string source
//   Notice   u8 kind=3, u8 op, then by op:
//     Release      u64 object (of the receiver), u64 count of references the sender lets go
//     Unsubscribe  u32 subscription
//
// Arguments: u8 n, then n times (u8 flags: 1 = by reference, variant).
#pragma once

#include <cstdint>

namespace rpc::proto {

enum Kind : uint8_t { Request = 1, Reply = 2, Notice = 3 };
enum Op : uint8_t { Create = 1, Invoke = 2, Subscribe = 3, Event = 4, Release = 5, Unsubscribe = 6 };
enum Status : uint8_t { Ok = 0, Failed = 1 };
inline constexpr uint8_t kByRef = 1;

} // namespace rpc::proto
