#include "VocarySpy/MsgCol.h"

#include "VocarySpy/Access.h"
#include "VocarySpy/Limits.h"

#include <algorithm>
#include <deque>

namespace VocarySpy {

namespace {
constexpr size_t kSenderIndex = 2;  // element of a SpyMessage that names its sender
}

// The messages of every log in order of arrival, so that past the bound of the whole server the oldest go
// first, whichever log holds them. A log drops its own oldest too (its own bounds, Clear, its end); the
// ledger then keeps a stale line, skipped when reached and squeezed out when they pile up.
class LogLedger {
public:
    static LogLedger& instance()
    {
        static LogLedger ledger;
        return ledger;
    }

    uint64_t arrived(MsgCol& log, size_t bytes)
    {
        bytes_ += bytes;
        ++live_;
        order_.emplace_back(com::WeakRef<MsgCol>(&log), nextSerial_);
        return nextSerial_++;
    }
    void left(size_t bytes)
    {
        bytes_ -= std::min(bytes, bytes_);
        live_ -= std::min<size_t>(1, live_);
    }
    // Drops the oldest messages of the server until all fit.
    void trim()
    {
        while (bytes_ > limits::kMaxLogBytesTotal && !order_.empty()) {
            auto [weak, serial] = std::move(order_.front());
            order_.pop_front();
            com::Ref<MsgCol> log = weak.lock();
            if (log && log->holds(serial) && log->entries_.front().serial == serial)
                log->dropOldest();
        }
        if (order_.size() > 2 * live_ + 4096)
            std::erase_if(order_, [](const auto& line) {
                com::Ref<MsgCol> log = line.first.lock();
                return !log || !log->holds(line.second);
            });
    }
    size_t bytes() const { return bytes_; }

private:
    std::deque<std::pair<com::WeakRef<MsgCol>, uint64_t>> order_;
    size_t bytes_ = 0;
    size_t live_ = 0;
    uint64_t nextSerial_ = 1;
};

size_t approximateSize(const com::Variant& value)
{
    const com::Variant& v = value.deref();
    size_t n = sizeof(com::Variant);
    if (v.isString())
        n += 2 * v.str().size();
    if (v.isArray())
        for (const com::Variant& e : v.array())
            n += approximateSize(e);
    return n;
}

MsgCol::MsgCol(com::Object* sender) : sender_(sender) {}

MsgCol::~MsgCol()
{
    for (const Entry& e : entries_)
        LogLedger::instance().left(e.bytes);
}

size_t MsgCol::totalBytes() { return LogLedger::instance().bytes(); }

void MsgCol::dropOldest()
{
    bytes_ -= entries_.front().bytes;
    LogLedger::instance().left(entries_.front().bytes);
    entries_.pop_front();
}

void MsgCol::Add(com::Variant& v)
{
    com::Ref<MsgCol> self(this);
    Entry e;
    e.message = v.deref();
    // The message shares its elements with `v`; only a message from the owner gets an array of its own.
    const com::Variant& message = e.message;
    if (message.isArray() && message.array().size() > kSenderIndex) {
        const com::Variant& sender = message.array()[kSenderIndex];
        const com::Object* own = sender_.peek();
        if (own && sender.isObject() && sender.obj().get() == own) {
            e.message.setElement(kSenderIndex, com::Variant());
            e.fromOwner = true;
        }
    }
    e.bytes = approximateSize(e.message);
    e.serial = LogLedger::instance().arrived(*this, e.bytes);
    bytes_ += e.bytes;
    entries_.push_back(std::move(e));
    while (entries_.size() > 1 && (entries_.size() > limits::kMaxMessages || bytes_ > limits::kMaxLogBytes))
        dropOldest();
    LogLedger::instance().trim();
    AddEvent.raise(com::Variant::byRef(&v.deref()));
}

com::Variant MsgCol::restore(const Entry& e) const
{
    com::Variant m = e.message;
    if (e.fromOwner) {
        com::Ref<com::Object> sender = sender_.lock();
        m.setElement(kSenderIndex, com::Variant(sender));
    }
    return m;
}

com::Variant MsgCol::get_Item(int32_t Idx) const
{
    if (Idx < 1 || size_t(Idx) > entries_.size())
        com::raise(com::err::SubscriptOutOfRange, u"Subscript out of range");
    return restore(entries_[size_t(Idx) - 1]);
}

com::Ref<com::Enumerator> MsgCol::get_NewEnum() const
{
    com::Array all;
    all.reserve(entries_.size());
    for (const Entry& e : entries_)
        all.push_back(restore(e));
    return com::make<com::Enumerator>(std::move(all));
}

void MsgCol::Clear()
{
    com::Ref<MsgCol> self(this);
    for (const Entry& e : entries_)
        LogLedger::instance().left(e.bytes);
    entries_.clear();
    bytes_ = 0;
    ClearEvent.raise();
}

const com::MemberTable* MsgCol::members() const
{
    static const com::MemberTable table = com::MemberTableBuilder<MsgCol>(&tlb::kMsgCol)
                                              .method("Add", notForPeers<MsgCol>(&MsgCol::Add))
                                              .get("Item", &MsgCol::get_Item)
                                              .get("NewEnum", &MsgCol::get_NewEnum)
                                              .method("Clear", &MsgCol::Clear)
                                              .build();
    return &table;
}

} // namespace VocarySpy
