// The error numbers that out-of-process calls raise, as automation callers know them.
#pragma once

#include <cstdint>

namespace rpc::err {

inline constexpr int32_t ServerUnavailable = int32_t(0x800706BA);  // the server ended or cannot be reached
inline constexpr int32_t Timeout = int32_t(0x8001011F);            // no answer within the call's timeout
inline constexpr int32_t WrongThread = int32_t(0x8001010E);        // called from a thread that does not own it
inline constexpr int32_t TooDeep = int32_t(0x800703E9);            // nested calls over the depth limit
inline constexpr int32_t NotReachable = int32_t(0x80010108);       // an object the server cannot call back
inline constexpr int32_t Busy = int32_t(0x8001010A);               // too many calls of one peer under way
inline constexpr int32_t TooLarge = int32_t(0x80070057);           // a value over the protocol's caps
inline constexpr int32_t ClassNotAvailable = int32_t(0x80040111);
inline constexpr int32_t CallFailed = int32_t(0x800706BE);         // a subscriber answered with a broken frame
inline constexpr int32_t OverBudget = int32_t(0x8007000E);         // the connection holds all it may

} // namespace rpc::err
