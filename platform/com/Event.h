// Events (the stand-in for connection points): synchronous, subscribers called in the order they connected.
// A raise walks a snapshot, so a handler may connect, disconnect or destroy objects (the source included)
// while the event is raised; a subscriber that left before its turn is skipped.
// An event keeps its list of subscribers from its first connect on: most events of most objects are never
// connected, and then cost a null pointer and nothing to raise.
#pragma once

#include "platform/com/Convert.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace com {

namespace detail {

struct SlotBase {
    bool connected = true;
};

template <class Fn>
struct Slot : SlotBase {
    explicit Slot(Fn f) : fn(std::move(f)) {}
    Fn fn;
};

// The subscribers of one event in the order they connected. A disconnect only marks its slot; the departed
// are swept out together once they outnumber the connected, so that ending N subscribers (the texts of a
// large volume) costs time in N whatever order they leave in, and a raise under way keeps its snapshot.
struct SlotList {
    std::vector<std::shared_ptr<SlotBase>> slots;
    size_t departed = 0;

    bool empty() const { return slots.size() == departed; }
    void leave()
    {
        if (++departed * 2 <= slots.size())
            return;
        std::erase_if(slots, [](const std::shared_ptr<SlotBase>& s) { return !s->connected; });
        departed = 0;
    }
};

} // namespace detail

// A handle on one subscription; disconnecting twice or after the source died is harmless.
class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<detail::SlotList> list, std::weak_ptr<detail::SlotBase> slot)
        : list_(std::move(list)), slot_(std::move(slot)), attached_(true)
    {
    }
    void disconnect()
    {
        if (!attached_)
            return;
        attached_ = false;
        std::weak_ptr<detail::SlotList> list = std::move(list_);
        std::shared_ptr<detail::SlotBase> s = std::exchange(slot_, {}).lock();
        if (!s || !s->connected)
            return;
        s->connected = false;
        if (std::shared_ptr<detail::SlotList> l = list.lock())
            l->leave();
    }
    explicit operator bool() const { return attached_; }

private:
    std::weak_ptr<detail::SlotList> list_;
    std::weak_ptr<detail::SlotBase> slot_;
    bool attached_ = false;
};

// Disconnects when it goes out of scope (for GUI code and tests).
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : c_(std::move(c)) {}
    ScopedConnection(ScopedConnection&&) = default;
    ScopedConnection& operator=(ScopedConnection&& o)
    {
        if (this != &o) {
            c_.disconnect();
            c_ = std::move(o.c_);
        }
        return *this;
    }
    ~ScopedConnection() { c_.disconnect(); }
    void disconnect() { c_.disconnect(); }

private:
    Connection c_;
};

// Late-bound subscribers of one object: they receive every event as its dispatch id and its arguments.
class EventHub {
public:
    using Sink = std::function<void(int32_t dispid, std::vector<Variant>& args)>;
    Connection connect(Sink sink);
    void raise(int32_t dispid, std::vector<Variant>& args) const;
    bool empty() const { return list_->empty(); }

private:
    std::shared_ptr<detail::SlotList> list_ = std::make_shared<detail::SlotList>();
};


template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;

    Event() = default;
    // An event that late-bound subscribers of `owner` also hear, under `dispid`.
    Event(Object* owner, int32_t dispid) : owner_(owner), dispid_(dispid) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Connection connect(Fn fn)
    {
        auto slot = std::make_shared<detail::Slot<Fn>>(std::move(fn));
        if (!list_)
            list_ = std::make_shared<detail::SlotList>();
        list_->slots.push_back(slot);
        return Connection(list_, slot);
    }

    void raise(Args... args) const
    {
        Object* owner = owner_;
        int32_t dispid = dispid_;
        if (list_) {
            // Everything the walk needs is held locally: a handler may destroy the source and this event.
            auto list = list_;
            auto snapshot = list->slots;
            for (auto& slot : snapshot)
                if (slot->connected)
                    static_cast<detail::Slot<Fn>&>(*slot).fn(args...);
            // The event (and so its owner) still lives while its list is shared with it.
            if (list.use_count() < 2)
                return;
        }
        // Without a list no handler has run, so the owner is as alive as when the raise began.
        if (!owner)
            return;
        EventHub* hub = owner->eventHubIfAny();
        if (hub && !hub->empty()) {
            std::vector<Variant> vargs{toVariant(args)...};
            hub->raise(dispid, vargs);
        }
    }

    bool empty() const { return !list_ || list_->empty(); }
    int32_t dispid() const { return dispid_; }

private:
    // Made by the first connect; null until then.
    std::shared_ptr<detail::SlotList> list_;
    Object* owner_ = nullptr;
    int32_t dispid_ = 0;
};

} // namespace com
