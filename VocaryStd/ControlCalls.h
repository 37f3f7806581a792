// Late calls on the editing controls that the studio places on its forms: each member is reached through the
// dispatch id that the control library's type library gives it.
#pragma once

#include "interfaces/TypeLib.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Error.h"

#include <string_view>

namespace VocaryStd {

// The dispatch id of a member of a control's interface; a name the interface lacks is a fault of the caller.
inline int32_t dispidOf(const typelib::InterfaceDef& iface, std::string_view member)
{
    const typelib::MemberDef* def = iface.find(member);
    if (!def)
        com::raise(438, u"Object doesn't support this property or method");
    return def->dispid;
}

inline com::Variant controlGet(com::Object& control, const typelib::InterfaceDef& iface, std::string_view member)
{
    com::Args none;
    return com::invoke(control, dispidOf(iface, member), typelib::Get, none);
}

inline void controlPut(com::Object& control, const typelib::InterfaceDef& iface, std::string_view member,
                       com::Variant value)
{
    com::Args args{std::move(value)};
    com::invoke(control, dispidOf(iface, member), typelib::Put, args);
}

inline void controlPutRef(com::Object& control, const typelib::InterfaceDef& iface, std::string_view member,
                          com::Variant value)
{
    com::Args args{std::move(value)};
    com::invoke(control, dispidOf(iface, member), typelib::PutRef, args);
}

inline com::Variant controlCall(com::Object& control, const typelib::InterfaceDef& iface, std::string_view member,
                                com::Args args = {})
{
    return com::invoke(control, dispidOf(iface, member), typelib::Method, args);
}

} // namespace VocaryStd
