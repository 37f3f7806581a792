#include "platform/com/Object.h"

#include "platform/com/Event.h"

namespace com {

namespace {

// Marks the object's weak block ended and lets it go, and ends its subscribers: out of line, as most objects
// have neither, and end by the thousand (the items of a tree).
[[gnu::noinline]] void endLinks(Object::WeakBlock* weak, EventHub* hub) noexcept
{
    if (weak) {
        // Not while a weak reference is taking a reference (which finds the count 0 by now).
        weak->hold();
        weak->alive.store(false);
        weak->letGo();
        WeakAccess::drop(weak);
    }
    delete hub;
}

} // namespace

Object::~Object()
{
    if (weak_ || hub_) [[unlikely]]
        endLinks(weak_, hub_);
}

EventHub& Object::eventHub()
{
    if (!hub_)
        hub_ = new EventHub();
    return *hub_;
}

bool Object::tryAddRef() const noexcept
{
    long n = refs_.load();
    while (n > 0)
        if (refs_.compare_exchange_weak(n, n + 1))
            return true;
    return false;
}

Object::WeakBlock* Object::weakBlock() const
{
    if (!weak_)
        weak_ = new WeakBlock();
    return weak_;
}

Connection EventHub::connect(Sink sink)
{
    auto slot = std::make_shared<detail::Slot<Sink>>(std::move(sink));
    list_->slots.push_back(slot);
    return Connection(list_, slot);
}

void EventHub::raise(int32_t dispid, std::vector<Variant>& args) const
{
    auto list = list_;
    auto snapshot = list->slots;
    for (auto& slot : snapshot)
        if (slot->connected)
            static_cast<detail::Slot<Sink>&>(*slot).fn(dispid, args);
}

} // namespace com
