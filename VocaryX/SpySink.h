// A component object's ear on its spy object: of all the spy object's events it hears only RemoteCommand
// (dispatch id 2), and hands on the packets that are well formed. A spy object it cannot subscribe to
// leaves it deaf; the host works the same.
#pragma once

#include "VocaryX/CommandPacket.h"
#include "platform/rpc/Subscription.h"

#include <functional>

namespace VocaryX {

class SpySink {
public:
    using Handler = std::function<void(CommandPacket&)>;

    SpySink() = default;
    SpySink(const com::Ref<com::Object>& source, Handler handler);

    bool connected() const { return bool(subscription_); }
    void disconnect() { subscription_.disconnect(); }

private:
    rpc::Subscription subscription_;
};

} // namespace VocaryX
