/*
 * Gathers the events that remote subscriptions receive during a call into a batch, then sends them
 * one delivery at a time. Each sent delivery parks the batch in waiting_ under its call id until
 * onReply, onClosed or onTimeouts moves it on. advance is the one loop that either sends the next
 * live delivery or, once the queue is empty, answers the caller. Batches pass by unique_ptr
 * between finish, waiting_ and advance. The thread-local collecting_, set by Scope, decides
 * whether collect joins a running call's batch or sends its own.
 */
#include "platform/rpc/EventRelay.h"

#include "platform/com/Error.h"
#include "platform/rpc/Errors.h"
#include "platform/rpc/Limits.h"
#include "platform/rpc/Protocol.h"

namespace rpc {

// Per thread, so events raised on one thread never land in a batch gathered on another; null when
// no Scope is active.
thread_local EventRelay::Batch* EventRelay::collecting_ = nullptr;

void EventRelay::Batch::fail(int32_t n, std::u16string d, std::u16string s)
{
    ok = false;
    number = n;
    description = std::move(d);
    source = std::move(s);
}

EventRelay::Batch::~Batch() { uncount(); }

// Safe to call twice through counted: answer calls it before replying and the destructor again,
// yet the caller's count drops once, and never below zero.
void EventRelay::Batch::uncount()
{
    if (!counted)
        return;
    counted = false;
    if (caller && caller->pendingCalls > 0)
        --caller->pendingCalls;
}

// Keeps the batch gathered before, so a nested Scope restores it on exit instead of clearing it.
EventRelay::Scope::Scope(Batch& batch) : saved_(collecting_) { collecting_ = &batch; }

EventRelay::Scope::~Scope() { collecting_ = saved_; }

void EventRelay::collect(const com::WeakRef<ServerConnection>& to, uint32_t subscription, com::Object& source,
                         int32_t dispid, com::Args& args)
{
    com::Ref<ServerConnection> target = to.lock();
    if (!target || !target->isOpen() || target->broken())
        return;
    // Without an enclosing Scope the event is its own batch, with no caller, sent at once through
    // advance.
    std::unique_ptr<Batch> own;
    Batch* batch = collecting_;
    if (!batch) {
        own = std::make_unique<Batch>();
        batch = own.get();
    }
    Batch::Delivery d;
    d.to = to;
    d.subscription = subscription;
    d.source = com::Ref<com::Object>(&source);
    d.dispid = dispid;
    // An argument counts as the call's own when what it refers to lies inside the holders. For
    // example, with three holders, an argument referring to holders[1] records holder 1 and an
    // empty value, so the delivery later reads whatever holders[1] holds then.
    const com::Variant* first = batch->holders.data();
    const com::Variant* last = first + batch->holders.size();
    for (com::Variant& a : args) {
        // A by-reference argument that is one of the call's own is written back when subscribers answer;
        // any other is taken by value now, as it may not outlive the raise.
        const com::Variant* referred = a.isByRef() ? &a.deref() : nullptr;
        bool ours = referred && referred >= first && referred < last;
        d.holder.push_back(ours ? int(referred - first) : -1);
        d.values.push_back(ours ? com::Variant() : a.deref());
        d.byRef.push_back(a.isByRef());
    }
    batch->queue.push_back(std::move(d));
    if (own)
        advance(std::move(own));
}

void EventRelay::finish(std::unique_ptr<Batch> batch)
{
    if (batch->caller && !batch->counted) {
        ++batch->caller->pendingCalls;
        batch->counted = true;
    }
    advance(std::move(batch));
}

// One delivery that cannot go out is dropped and the loop goes on. One that can is sent, and the
// batch moves into waiting_, so each batch has at most one event out at a time. With nothing left,
// the caller is answered and the batch is destroyed on return.
void EventRelay::advance(std::unique_ptr<Batch> batch)
{
    while (!batch->queue.empty()) {
        Batch::Delivery& d = batch->queue.front();
        com::Ref<ServerConnection> to = d.to.lock();
        if (!to || !to->isOpen() || to->broken() || to->unresponsive() || !to->hasSubscription(d.subscription)) {
            batch->queue.pop_front();
            continue;
        }
        com::Args args;
        // Arguments are rebuilt now, not when raised, so values written back by earlier
        // subscribers reach this one.
        for (size_t i = 0; i < d.values.size(); ++i)
            args.push_back(d.holder[i] >= 0 ? batch->holders[size_t(d.holder[i])] : d.values[i]);
        try {
            // A value over the caps skips only this subscriber, and the connection's tables stay
            // untouched.
            Endpoint::checkSendable(args);
        } catch (const com::Error&) {
            batch->queue.pop_front();
            continue;
        }
        uint64_t id = nextCall_++;
        Writer w;
        w.u8(proto::Request);
        w.u64(id);
        w.u8(proto::Event);
        w.u32(d.subscription);
        w.i32(d.dispid);
        w.u8(uint8_t(args.size()));
        for (size_t i = 0; i < args.size(); ++i) {
            w.u8(d.byRef[i] ? proto::kByRef : 0);
            to->writeVariant(w, args[i]);
        }
        to->send(w.finish());
        batch->waitingFor = id;
        batch->waitingOn = to;
        batch->deadline = Clock::now() + timeout_;
        waiting_.emplace(id, std::move(batch));
        return;
    }
    answer(*batch);
}

void EventRelay::answer(Batch& batch)
{
    if (!batch.caller)
        return;
    ServerConnection& to = *batch.caller;
    batch.uncount();
    if (!to.isOpen() || to.broken())
        return;
    std::vector<uint8_t> indexes;
    for (size_t i = 0; i < batch.byRef.size(); ++i)
        if (batch.byRef[i])
            indexes.push_back(uint8_t(i));
    if (batch.ok) {
        // The result and written-back arguments are checked before writing, so an unsendable value
        // turns the reply into a failure.
        try {
            Endpoint::checkSendable(batch.result);
            com::Args written;
            for (uint8_t i : indexes)
                written.push_back(batch.holders[i]);
            Endpoint::checkSendable(written);
        } catch (const com::Error& e) {
            batch.fail(e.number(), e.description(), e.source());
        }
    }
    Writer w;
    w.u8(proto::Reply);
    w.u64(batch.callId);
    if (batch.ok) {
        w.u8(proto::Ok);
        to.writeVariant(w, batch.result);
        w.u8(uint8_t(indexes.size()));
        for (uint8_t i : indexes) {
            w.u8(i);
            to.writeVariant(w, batch.holders[i]);
        }
    } else {
        w.u8(proto::Failed);
        w.i32(batch.number);
        w.string(batch.description);
        w.string(batch.source);
    }
    to.send(w.finish());
}

bool EventRelay::onReply(ServerConnection& from, uint64_t id, Reader& r)
{
    auto found = waiting_.find(id);
    // An id answered by a different connection than the one waited on is treated as late.
    if (found == waiting_.end() || found->second->waitingOn.get() != &from) {
        // A late answer: decoded all the same, so the references it carries are counted and let go.
        Batch none;
        // The one empty delivery has no source, so takeAnswer decodes and checks the frame but
        // writes nothing back.
        none.queue.emplace_back();
        takeAnswer(none, from, r);
        return false;
    }
    std::unique_ptr<Batch> batch = std::move(found->second);
    waiting_.erase(found);
    // Decode in full before anything else: a malformed answer closes its connection, and the call it
    // belongs to ends at once, with an error, rather than wait for answers that will not come.
    try {
        takeAnswer(*batch, from, r);
    } catch (const ProtocolError&) {
        batch->waitingOn.reset();
        batch->queue.clear();
        batch->fail(err::CallFailed, u"A subscriber answered the event with a malformed reply");
        answer(*batch);
        throw;
    }
    batch->waitingOn.reset();
    batch->queue.pop_front();
    advance(std::move(batch));
    return true;
}

// The whole frame is read and its end checked before any holder changes, so a ProtocolError leaves
// the holders as they were.
void EventRelay::takeAnswer(Batch& batch, ServerConnection& from, Reader& r)
{
    Batch::Delivery& d = batch.queue.front();
    uint8_t status = r.u8();
    if (status == proto::Failed) {
        r.i32();
        r.string();
        r.string();
        r.expectEnd();
        return;  // a subscriber's failure is its own; the others still hear the event
    }
    if (status != proto::Ok)
        throw ProtocolError("unknown reply status");
    from.readVariant(r);
    uint8_t n = r.u8();
    if (n > limits::kMaxArguments)
        throw ProtocolError("too many by-reference values");
    std::vector<std::pair<uint8_t, com::Variant>> written;
    for (uint8_t i = 0; i < n; ++i) {
        uint8_t index = r.u8();
        written.emplace_back(index, from.readVariant(r));
    }
    r.expectEnd();
    if (!d.source || (filter_ && !filter_(*d.source, d.dispid, from.peer())))
        return;
    // Indexes past the delivery's arguments, or arguments taken by value, are ignored.
    for (auto& [index, value] : written)
        if (index < d.holder.size() && d.holder[index] >= 0)
            batch.holders[size_t(d.holder[index])] = std::move(value);
}

void EventRelay::onClosed(ServerConnection& connection)
{
    // Batches are taken out first and resumed after, because advance inserts into waiting_ and
    // would disturb the walk over it.
    std::vector<std::unique_ptr<Batch>> resume;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (it->second->waitingOn.get() == &connection) {
            resume.push_back(std::move(it->second));
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& batch : resume) {
        batch->waitingOn.reset();
        batch->queue.pop_front();
        advance(std::move(batch));
    }
}

void EventRelay::onTimeouts(Clock::time_point now)
{
    std::vector<std::unique_ptr<Batch>> late;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (it->second->deadline <= now) {
            late.push_back(std::move(it->second));
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& batch : late) {
        // A subscriber that does not answer in time hears this event no more (it is told so), and its other
        // subscriptions are passed over until it is heard from again, so it cannot hold up everyone else
        // once more.
        if (ServerConnection* late = batch->waitingOn.get()) {
            late->setUnresponsive(true);
            late->dropSubscription(batch->queue.front().subscription);
        }
        batch->waitingOn.reset();
        batch->queue.pop_front();
        advance(std::move(batch));
    }
}

// A linear scan of the waiting batches; empty when none wait.
std::optional<EventRelay::Clock::time_point> EventRelay::nextDeadline() const
{
    std::optional<Clock::time_point> next;
    for (auto& [id, batch] : waiting_)
        if (!next || batch->deadline < *next)
            next = batch->deadline;
    return next;
}

} // namespace rpc
