// Late-bound event subscriptions that work alike on local objects and on proxies of remote ones. The sink
// hears every event of the source as its dispatch id and arguments; it may write into by-reference
// arguments, and the source (the server, for a remote one) receives what it wrote.
#pragma once

#include "platform/com/Event.h"

#include <functional>

namespace rpc {

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> undo, com::Ref<com::Object> source)
        : undo_(std::move(undo)), source_(std::move(source))
    {
    }
    Subscription(Subscription&& o) noexcept = default;
    Subscription& operator=(Subscription&& o) noexcept;
    ~Subscription() { disconnect(); }

    void disconnect();
    explicit operator bool() const { return bool(undo_); }

private:
    std::function<void()> undo_;
    com::Ref<com::Object> source_;  // the source lives while someone listens to it
};

// Subscribes `sink` to the events of `source`. For a proxy this is a call to its server (raises com::Error
// when it fails).
Subscription subscribe(const com::Ref<com::Object>& source, com::EventHub::Sink sink);

} // namespace rpc
