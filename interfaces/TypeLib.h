// The form of a type-library definition: the ids, names and member tables that a deliverable publishes.
// Each library's definition lives in a header of its own beside this one; the object model's member tables
// take their dispatch ids from here so that a member's id is written down exactly once.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace typelib {

// Invocation kinds, combinable (a read-write property is Get | Put).
enum Kind : uint8_t {
    Method = 1,
    Get = 2,
    Put = 4,
    PutRef = 8,
};

struct MemberDef {
    std::string_view name;
    int32_t dispid;
    uint8_t kinds;
};

struct InterfaceDef {
    std::string_view name;
    std::string_view iid;              // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
    std::span<const MemberDef> members;
    bool events = false;               // a dispatch-only event interface

    const MemberDef* find(std::string_view memberName) const;
    const MemberDef* find(int32_t dispid) const;
};

enum class Threading : uint8_t { Apartment, Both, Free };

struct ClassDef {
    std::string_view name;
    std::string_view clsid;
    std::string_view description;
    Threading threading = Threading::Apartment;
    const InterfaceDef* defaultInterface = nullptr;
    const InterfaceDef* eventInterface = nullptr;
    bool control = false;             // an ActiveX-style control
    bool safeForScripting = false;    // registers the two "safe for" categories
    int toolboxBitmap = 0;            // resource number of a control's toolbox bitmap
};

struct LibraryDef {
    std::string_view name;            // e.g. "VOCARYX"
    std::string_view progIdPrefix;    // e.g. "VocaryX"
    std::string_view libid;
    uint16_t majorVersion = 1;
    uint16_t minorVersion = 0;
    uint32_t lcid = 1033;
    std::span<const InterfaceDef* const> interfaces;
    std::span<const ClassDef> classes;

    const ClassDef* findClass(std::string_view className) const;
};

// ASCII letters compared without regard to case; member and class names are ASCII.
constexpr bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = char(x - 32);
        if (y >= 'a' && y <= 'z') y = char(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

inline const MemberDef* InterfaceDef::find(std::string_view memberName) const
{
    for (const MemberDef& m : members)
        if (equalsNoCase(m.name, memberName))
            return &m;
    return nullptr;
}

inline const MemberDef* InterfaceDef::find(int32_t dispid) const
{
    for (const MemberDef& m : members)
        if (m.dispid == dispid)
            return &m;
    return nullptr;
}

inline const ClassDef* LibraryDef::findClass(std::string_view className) const
{
    for (const ClassDef& c : classes)
        if (equalsNoCase(c.name, className))
            return &c;
    return nullptr;
}

// Dispatch ids numbered by slot in the usual Basic style, for members whose id no peer fixes.
constexpr int32_t propertyId(int32_t slot) { return 0x68030000 + slot; }
constexpr int32_t methodId(int32_t slot) { return 0x60030000 + slot; }

// Standard dispatch ids.
inline constexpr int32_t DISPID_VALUE = 0;
inline constexpr int32_t DISPID_NEWENUM = -4;

} // namespace typelib
