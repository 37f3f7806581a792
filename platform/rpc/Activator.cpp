#include "platform/rpc/Activator.h"

#include "platform/com/Activation.h"
#include "platform/com/Error.h"
#include "platform/rpc/Channel.h"

namespace rpc {

com::Ref<com::Object> activate(const std::u16string& clsid, const std::string& serverPath)
{
    for (int attempt = 0;; ++attempt) {
        com::Ref<Channel> channel = Channel::forServer(serverPath);
        try {
            return channel->create(clsid);
        } catch (const com::Error&) {
            // A server that was leaving as this client connected drops it unanswered; the next attempt
            // finds no server and starts a new one.
            if (attempt > 0 || channel->alive() || channel->everAnswered())
                throw;
        }
    }
}

void installLocalActivator() { com::setLocalActivator(&activate); }

namespace {
[[maybe_unused]] const bool installed = (installLocalActivator(), true);
}

} // namespace rpc
