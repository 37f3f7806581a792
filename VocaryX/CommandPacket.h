// A command from the studio as it reaches a sink: four elements, the code, an argument, and the status and
// result that the host writes back into the same array. Anything else that arrives is not a command.
#pragma once

#include "interfaces/VocaryX.h"
#include "platform/com/Dispatch.h"

#include <optional>

namespace VocaryX {

class CommandPacket {
public:
    // The packet the event's first argument holds (by reference or not); none when it is not a
    // four-element array or its code is not a number.
    static std::optional<CommandPacket> from(com::Args& args);

    int32_t code() const { return code_; }
    // Read as a 32-bit value; none when the argument is not a number.
    std::optional<int32_t> argument() const;

    // Status -1: the host answered.
    void answer();
    // Status -1, then the result.
    void answer(com::Variant result);

private:
    CommandPacket(com::Array& fields, int32_t code) : fields_(&fields), code_(code) {}

    com::Array* fields_;
    int32_t code_;
};

} // namespace VocaryX
