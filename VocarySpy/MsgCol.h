// A spy object's message log: the messages its host posted, oldest first. It keeps the newest
// limits::kMaxMessages messages and stays within limits::kMaxLogBytes, and all logs together stay within
// limits::kMaxLogBytesTotal (the oldest messages of the server go first), so hosts cannot exhaust it.
// The log belongs to its object and names it as the sender of every message it holds without holding it,
// so object and log do not keep each other alive.
#pragma once

#include "interfaces/VocarySpy.h"
#include "platform/com/Dispatch.h"

#include <deque>

namespace VocarySpy {

class MsgCol : public com::Object {
public:
    // `sender` is the object the log belongs to (may be null).
    explicit MsgCol(com::Object* sender = nullptr);
    ~MsgCol() override;

    com::Event<com::Variant> AddEvent{this, tlb::kMsgColAddEvent};
    com::Event<> ClearEvent{this, tlb::kMsgColClearEvent};

    // Appends a copy of `v`, then raises Add(v) with `v` by reference.
    void Add(com::Variant& v);
    // The message at 1-based `Idx`; raises "Subscript out of range" outside the log.
    com::Variant get_Item(int32_t Idx) const;
    com::Ref<com::Enumerator> get_NewEnum() const;
    // Empties the log, then raises Clear.
    void Clear();

    size_t count() const { return entries_.size(); }
    // About how much memory the messages of every log take now.
    static size_t totalBytes();
    const com::MemberTable* members() const override;

private:
    struct Entry {
        com::Variant message;  // with its sender element emptied when the sender is the owner
        bool fromOwner = false;
        size_t bytes = 0;
        uint64_t serial = 0;  // order of arrival among the messages of every log
    };
    friend class LogLedger;
    com::Variant restore(const Entry& e) const;
    void dropOldest();
    // Whether the message that arrived as `serial` is still here.
    bool holds(uint64_t serial) const { return !entries_.empty() && serial >= entries_.front().serial; }

    com::WeakRef<com::Object> sender_;
    std::deque<Entry> entries_;
    size_t bytes_ = 0;
};

// About how much memory a value takes.
size_t approximateSize(const com::Variant& v);

} // namespace VocarySpy
