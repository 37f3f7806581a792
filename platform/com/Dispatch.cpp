/*
 * Resolves late-bound calls against an object's member table. invoke finds a member by dispatch
 * id, or by a name that ignores case, together with a call kind, holds a reference to the object
 * and runs the member's invoker. The property and method helpers only build the argument list and
 * pick the kind. An object with no table, or with no matching member, raises 438.
 */
#include "platform/com/Dispatch.h"

#include <stdexcept>

namespace com {

namespace {

// The lengths must match in code units first. Each byte of the member name is widened on its own,
// and only a to z are folded to upper case, so "Caption" matches u"CAPTION".
bool sameName(std::string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = char16_t(static_cast<unsigned char>(a[i]));
        char16_t y = b[i];
        if (x >= u'a' && x <= u'z') x = char16_t(x - 32);
        if (y >= u'a' && y <= u'z') y = char16_t(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

[[noreturn]] void notSupported() { raise(err::NotSupported, u"Object doesn't support this property or method"); }

// A null table from members() means the object cannot be driven late, which raises 438 like an
// unknown member.
const MemberTable& tableOf(const Object& object)
{
    const MemberTable* t = object.members();
    if (!t)
        notSupported();
    return *t;
}

} // namespace

// Every member is searched for the exact kind before any member is searched for the alternative.
// If a Get "Value" is listed before a Method "Value", a Method call still reaches the Method.
// Kinds without an alternative just repeat the first pass.
const Member* MemberTable::lookup(auto&& matches, uint8_t kind) const
{
    // The exact kind first, then the kinds that automation callers treat as the same call.
    uint8_t alternative = kind;
    if (kind == typelib::Method)
        alternative = typelib::Get;
    else if (kind == typelib::Get)
        alternative = typelib::Method;
    else if (kind == typelib::Put)
        alternative = typelib::PutRef;
    else if (kind == typelib::PutRef)
        alternative = typelib::Put;
    for (uint8_t k : {kind, alternative})
        for (const Member& m : members_)
            if (m.kind == k && matches(m))
                return &m;
    return nullptr;
}

const Member* MemberTable::find(int32_t dispid, uint8_t kind) const
{
    return lookup([dispid](const Member& m) { return m.dispid == dispid; }, kind);
}

const Member* MemberTable::find(std::u16string_view name, uint8_t kind) const
{
    return lookup([name](const Member& m) { return sameName(m.name, name); }, kind);
}

// Ignores kind and returns the first member with that name in table order.
bool MemberTable::dispidOf(std::u16string_view name, int32_t& dispid) const
{
    for (const Member& m : members_)
        if (sameName(m.name, name)) {
            dispid = m.dispid;
            return true;
        }
    return false;
}

// This is a C++ logic_error, not an automation Error: it flags a table built with a name that its
// interface definition lacks.
void missingDispatchId(std::string_view name)
{
    throw std::logic_error("member without a dispatch id in its interface: " + std::string(name));
}

Variant invoke(Object& object, int32_t dispid, uint8_t kind, Args& args)
{
    const Member* m = tableOf(object).find(dispid, kind);
    if (!m)
        notSupported();
    Ref<Object> hold(&object);  // the member may drop the caller's last reference
    return m->invoke(object, args);
}

Variant invoke(Object& object, std::u16string_view name, uint8_t kind, Args& args)
{
    const Member* m = tableOf(object).find(name, kind);
    if (!m)
        notSupported();
    Ref<Object> hold(&object);
    return m->invoke(object, args);
}

int32_t dispidOf(const Object& object, std::u16string_view name)
{
    int32_t id = 0;
    if (!tableOf(object).dispidOf(name, id))
        notSupported();
    return id;
}

Variant getProperty(Object& object, std::u16string_view name, Args args)
{
    return invoke(object, name, typelib::Get, args);
}

// The value goes after the index arguments, so the setter sees the indices first and the value
// last: index {2} with value "x" gives {2, "x"}.
void putProperty(Object& object, std::u16string_view name, Variant value, Args index)
{
    index.push_back(std::move(value));
    invoke(object, name, typelib::Put, index);
}

void putRefProperty(Object& object, std::u16string_view name, Variant value)
{
    Args args{std::move(value)};
    invoke(object, name, typelib::PutRef, args);
}

Variant callMethod(Object& object, std::u16string_view name, Args args)
{
    return invoke(object, name, typelib::Method, args);
}

// At the end it returns false and leaves item as it was.
bool Enumerator::Next(Variant& item)
{
    if (pos_ >= items_.size())
        return false;
    item = items_[pos_++];
    return true;
}

const MemberTable* Enumerator::members() const
{
    // The table is built once, on first use. The dispatch ids are given explicitly because the
    // builder has no interface definition, and a name-only entry would throw from idOf.
    static const MemberTable table = MemberTableBuilder<Enumerator>()
                                         .method("Next", 1, &Enumerator::Next)
                                         .method("Reset", 2, &Enumerator::Reset)
                                         .method("Skip", 3, &Enumerator::Skip)
                                         .build();
    return &table;
}

} // namespace com
