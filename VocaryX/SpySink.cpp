#include "VocaryX/SpySink.h"

#include "VocaryX/CommandGate.h"
#include "VocaryX/ProcessState.h"
#include "VocaryX/SpyLink.h"
#include "interfaces/VocarySpy.h"

namespace VocaryX {

SpySink::SpySink(const com::Ref<com::Object>& source, Handler handler)
{
    if (!source)
        return;
    auto sink = [handler = std::move(handler)](int32_t dispid, com::Args& args) {
        if (dispid != VocarySpy::tlb::kRemoteCommandEvent)
            return;
        std::optional<CommandPacket> packet = CommandPacket::from(args);
        if (!packet)
            return;
        // Whatever goes wrong in the host while it answers stays in the host: the studio finds the packet
        // as far as it was answered.
        try {
            handler(*packet);
        } catch (...) {
        }
    };
    CommandGate::Hold hold(SpyLink::processGate());
    SpyLink::attemptOnProcessLink([&] { subscription_ = rpc::subscribe(source, std::move(sink)); });
}

} // namespace VocaryX
