/*
 * Wraps an event subscription as an undo callable together with a reference to its source, so one
 * handle works for local objects and for proxies. subscribe picks the path: a local object
 * connects the sink to its own event hub, and a proxy asks its Channel to subscribe on the server.
 * Destruction, move-assignment and disconnect each run the undo at most once.
 */
#include "platform/rpc/Subscription.h"

#include "platform/com/Error.h"
#include "platform/rpc/Channel.h"
#include "platform/rpc/Errors.h"
#include "platform/rpc/Proxy.h"

namespace rpc {

Subscription& Subscription::operator=(Subscription&& o) noexcept
{
    if (this != &o) {
        disconnect();
        undo_ = std::move(o.undo_);
        source_ = std::move(o.source_);
        // A moved-from std::function is in an unspecified state, so it is cleared to keep o from
        // running the undo again.
        o.undo_ = nullptr;
    }
    return *this;
}

void Subscription::disconnect()
{
    if (auto undo = std::exchange(undo_, nullptr))
        undo();
    source_.reset();
}

Subscription subscribe(const com::Ref<com::Object>& source, com::EventHub::Sink sink)
{
    if (!source)
        com::raise(com::err::ObjectRequired, u"Object required");
    auto* proxy = dynamic_cast<Proxy*>(source.get());
    if (!proxy) {
        // The connection sits behind a shared_ptr because std::function needs a copyable callable.
        auto connection = std::make_shared<com::Connection>(source->eventHub().connect(std::move(sink)));
        return Subscription([connection] { connection->disconnect(); }, source);
    }
    auto* channel = dynamic_cast<Channel*>(&proxy->endpoint());
    if (!channel)
        com::raise(err::NotReachable, u"The object cannot be reached from here");
    uint32_t id = channel->subscribe(*proxy, std::move(sink));
    // The reference keeps the channel alive until the undo runs, even after the proxy is gone.
    com::Ref<Channel> hold(channel);
    return Subscription([hold, id] { hold->unsubscribe(id); }, source);
}

} // namespace rpc
