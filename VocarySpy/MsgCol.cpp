#include "VocarySpy/MsgCol.h"

#include "VocarySpy/Access.h"
#include "VocarySpy/Limits.h"

namespace VocarySpy {

namespace {
constexpr size_t kSenderIndex = 2;  // element of a SpyMessage that names its sender
}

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

void MsgCol::Add(com::Variant& v)
{
    com::Ref<MsgCol> self(this);
    Entry e;
    e.message = v.deref();
    if (e.message.isArray() && e.message.array().size() > kSenderIndex) {
        com::Variant& sender = e.message.array()[kSenderIndex];
        const com::Object* own = sender_.peek();
        if (own && sender.isObject() && sender.obj().get() == own) {
            sender = com::Variant();
            e.fromOwner = true;
        }
    }
    e.bytes = approximateSize(e.message);
    bytes_ += e.bytes;
    entries_.push_back(std::move(e));
    while (entries_.size() > 1 && (entries_.size() > limits::kMaxMessages || bytes_ > limits::kMaxLogBytes)) {
        bytes_ -= entries_.front().bytes;
        entries_.pop_front();
    }
    AddEvent.raise(com::Variant::byRef(&v.deref()));
}

com::Variant MsgCol::restore(const Entry& e) const
{
    com::Variant m = e.message;
    if (e.fromOwner) {
        com::Ref<com::Object> sender = sender_.lock();
        m.array()[kSenderIndex] = com::Variant(sender);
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
