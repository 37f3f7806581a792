// The ids that identify the library's objects while their thread runs.
#pragma once

#include <string>

namespace VocarySrv {

// "str__" and the thread's next counter value: "str__1" for the first object made on a thread. The counter
// belongs to the thread, only grows and is never stored; past the largest 32-bit number it raises 6
// (overflow).
std::u16string NewUniqueID();

} // namespace VocarySrv
