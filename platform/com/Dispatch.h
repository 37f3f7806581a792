// Late binding: member tables that let any object be driven by name (without regard to case) or by
// dispatch id with variants, as peers and the spy channel do.
#pragma once

#include "interfaces/TypeLib.h"
#include "platform/com/Convert.h"
#include "platform/com/Event.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace com {

using Args = std::vector<Variant>;
using Invoker = std::function<Variant(Object&, Args&)>;

struct Member {
    std::string name;
    int32_t dispid;
    uint8_t kind;  // one typelib::Kind
    Invoker invoke;
};

class MemberTable {
public:
    void add(Member m) { members_.push_back(std::move(m)); }
    const Member* find(int32_t dispid, uint8_t kind) const;
    const Member* find(std::u16string_view name, uint8_t kind) const;
    // The dispatch id of a name, or false when no member has it.
    bool dispidOf(std::u16string_view name, int32_t& dispid) const;
    const std::vector<Member>& all() const { return members_; }

private:
    const Member* lookup(auto&& matches, uint8_t kind) const;
    std::vector<Member> members_;
};

namespace detail {

template <class P>
decltype(auto) argumentAt(Args& args, size_t i, Variant& scratch)
{
    using V = std::remove_cvref_t<P>;
    if constexpr (std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>) {
        static_assert(std::is_same_v<V, Variant>, "by-reference arguments are variants");
        if (i < args.size())
            return static_cast<Variant&>(args[i].deref());
        scratch = Variant::missing();
        return static_cast<Variant&>(scratch);
    } else if constexpr (std::is_same_v<V, Variant>) {
        return i < args.size() ? Variant(args[i].deref()) : Variant::missing();
    } else {
        if (i < args.size() && !args[i].isMissing())
            return fromVariant<V>(args[i]);
        return V();
    }
}

template <class T, class R, class Fn, class... P, size_t... I>
Variant callWith(T& self, Fn fn, Args& args, std::index_sequence<I...>)
{
    if (args.size() > sizeof...(P))
        raise(err::WrongArgCount, u"Wrong number of arguments or invalid property assignment");
    Variant scratch[sizeof...(P) + 1];
    if constexpr (std::is_void_v<R>) {
        (self.*fn)(argumentAt<P>(args, I, scratch[I])...);
        return Variant();
    } else {
        return toVariant((self.*fn)(argumentAt<P>(args, I, scratch[I])...));
    }
}

template <class T, class R, class... P>
Invoker adapt(R (T::*fn)(P...))
{
    return [fn](Object& o, Args& a) {
        return callWith<T, R, decltype(fn), P...>(static_cast<T&>(o), fn, a, std::index_sequence_for<P...>());
    };
}

template <class T, class R, class... P>
Invoker adapt(R (T::*fn)(P...) const)
{
    return [fn](Object& o, Args& a) {
        return callWith<T, R, decltype(fn), P...>(static_cast<T&>(o), fn, a, std::index_sequence_for<P...>());
    };
}

// A hand-written invoker: Variant (T&, Args&).
template <class T, class F>
    requires std::is_invocable_r_v<Variant, F, T&, Args&>
Invoker adapt(F fn)
{
    return [fn](Object& o, Args& a) { return fn(static_cast<T&>(o), a); };
}

} // namespace detail

// Builds the member table of class T; dispatch ids come from the interface definition unless given.
template <class T>
class MemberTableBuilder {
public:
    explicit MemberTableBuilder(const typelib::InterfaceDef* iface = nullptr) : iface_(iface) {}

    template <class F>
    MemberTableBuilder& get(std::string_view name, F fn) { return add(name, idOf(name), typelib::Get, fn); }
    template <class F>
    MemberTableBuilder& put(std::string_view name, F fn) { return add(name, idOf(name), typelib::Put, fn); }
    template <class F>
    MemberTableBuilder& putref(std::string_view name, F fn) { return add(name, idOf(name), typelib::PutRef, fn); }
    template <class F>
    MemberTableBuilder& method(std::string_view name, F fn) { return add(name, idOf(name), typelib::Method, fn); }

    template <class F>
    MemberTableBuilder& get(std::string_view name, int32_t id, F fn) { return add(name, id, typelib::Get, fn); }
    template <class F>
    MemberTableBuilder& put(std::string_view name, int32_t id, F fn) { return add(name, id, typelib::Put, fn); }
    template <class F>
    MemberTableBuilder& putref(std::string_view name, int32_t id, F fn) { return add(name, id, typelib::PutRef, fn); }
    template <class F>
    MemberTableBuilder& method(std::string_view name, int32_t id, F fn) { return add(name, id, typelib::Method, fn); }

    MemberTable build() { return std::move(table_); }

private:
    int32_t idOf(std::string_view name) const;

    template <class F>
    MemberTableBuilder& add(std::string_view name, int32_t id, uint8_t kind, F fn)
    {
        table_.add(Member{std::string(name), id, kind, detail::adapt<T>(fn)});
        return *this;
    }

    const typelib::InterfaceDef* iface_;
    MemberTable table_;
};

[[noreturn]] void missingDispatchId(std::string_view name);

template <class T>
int32_t MemberTableBuilder<T>::idOf(std::string_view name) const
{
    const typelib::MemberDef* m = iface_ ? iface_->find(name) : nullptr;
    if (!m)
        missingDispatchId(name);
    return m->dispid;
}

// Calls a member of an object. Kind is one typelib::Kind; a Method call also reaches a property get and a
// Put also reaches a PutRef, as automation callers expect. Unknown members raise 438.
Variant invoke(Object& object, int32_t dispid, uint8_t kind, Args& args);
Variant invoke(Object& object, std::u16string_view name, uint8_t kind, Args& args);
int32_t dispidOf(const Object& object, std::u16string_view name);

// Convenience forms for tests and the places that call late.
Variant getProperty(Object& object, std::u16string_view name, Args args = {});
void putProperty(Object& object, std::u16string_view name, Variant value, Args index = {});
void putRefProperty(Object& object, std::u16string_view name, Variant value);
Variant callMethod(Object& object, std::u16string_view name, Args args = {});

// The enumerator that a collection gives at dispatch id -4: a snapshot of its items.
class Enumerator : public Object {
public:
    explicit Enumerator(Array items) : items_(std::move(items)) {}
    bool Next(Variant& item);
    void Reset() { pos_ = 0; }
    void Skip(int32_t count) { pos_ = std::min(items_.size(), pos_ + size_t(std::max(0, count))); }
    const MemberTable* members() const override;

private:
    Array items_;
    size_t pos_ = 0;
};

} // namespace com
