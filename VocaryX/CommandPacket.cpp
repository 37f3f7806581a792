/*
 * Wraps the event's argument array as a command: the code is read once at creation, and the
 * argument, status and result are read or written in place. The packet keeps a pointer into that
 * array, so it must not outlive the event's arguments.
 */
#include "VocaryX/CommandPacket.h"

namespace VocaryX {

std::optional<CommandPacket> CommandPacket::from(com::Args& args)
{
    if (args.empty())
        return std::nullopt;
    // A by-reference argument is followed to the variant it refers to.
    com::Variant& packet = args[0].deref();
    if (!packet.isArray() || packet.array().size() != size_t(RemoteCommandField::Size))
        return std::nullopt;
    com::Array& fields = packet.array();
    try {
        // toI4 throws on a non-numeric code, which is caught below.
        return CommandPacket(fields, fields[RemoteCommandField::Command].toI4());
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<int32_t> CommandPacket::argument() const
{
    try {
        return (*fields_)[RemoteCommandField::Argument].toI4();
    } catch (...) {
        return std::nullopt;
    }
}

void CommandPacket::answer() { (*fields_)[RemoteCommandField::Status] = com::Variant(int32_t(-1)); }

void CommandPacket::answer(com::Variant result)
{
    answer();
    (*fields_)[RemoteCommandField::Result] = std::move(result);
}

} // namespace VocaryX
