/*
 * Sends one command through the target's RemoteCommand, passing the packet by reference so the
 * host can write into it, and reads its Status and Result back.
 */
#include "VocaryStd/CallRemoteCommand.h"

#include "interfaces/VocaryX.h"
#include "platform/com/Dispatch.h"

namespace VocaryStd {

void CallRemoteCommand(int32_t Command, const com::Variant& Argument, int32_t& Status, com::Variant& Result,
                       com::Object& Target)
{
    namespace Field = VocaryX::RemoteCommandField;
    // deref passes the argument's and result's values, not references; Status carries its current
    // value in.
    com::Variant packet(com::Array{com::Variant(Command), Argument.deref(), com::Variant(Status), Result.deref()});
    com::Args args{com::Variant::byRef(&packet)};
    com::invoke(Target, u"RemoteCommand", typelib::Method, args);
    const com::Variant& answer = packet.deref();
    if (!answer.isArray() || answer.array().size() < size_t(Field::Size))
        return;  // a packet that came back mangled answers nothing
    // Status and Result change only when the packet came back an array of at least Field::Size
    // elements.
    Status = answer.array()[Field::Status].toI4();
    Result = answer.array()[Field::Result];
}

} // namespace VocaryStd
