// Conversions between C++ values and variants, used by late binding and by events that late-bound
// subscribers hear.
#pragma once

#include "platform/com/Error.h"
#include "platform/com/Variant.h"

#include <type_traits>

namespace com {

// Tells a Ref<T> apart from other types and exposes T, so both conversions can handle a reference
// to any object class.
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using element = T;
};

// Picks the variant form at compile time from the type with cv and reference stripped. int and
// uint16_t fit the 32-bit form. int64_t, uint32_t and floating types go to double, since a
// uint32_t such as 4000000000 exceeds the 32-bit range. Any other type fails to compile because
// the static_assert condition depends on V.
template <class T>
Variant toVariant(T&& value)
{
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<V, Variant>)
        return value;
    else if constexpr (std::is_same_v<V, bool>)
        return Variant(bool(value));
    else if constexpr (std::is_same_v<V, uint8_t>)
        return Variant(uint8_t(value));
    else if constexpr (std::is_same_v<V, int16_t>)
        return Variant(int16_t(value));
    else if constexpr (std::is_same_v<V, int32_t> || std::is_same_v<V, uint16_t> || std::is_same_v<V, int>)
        return Variant(int32_t(value));
    else if constexpr (std::is_same_v<V, int64_t> || std::is_same_v<V, uint32_t> || std::is_floating_point_v<V>)
        return Variant(double(value));
    else if constexpr (std::is_same_v<V, std::u16string> || std::is_same_v<V, std::u16string_view>)
        return Variant(std::u16string(value));
    else if constexpr (std::is_same_v<V, const char16_t*>)
        return Variant(std::u16string(value));
    else if constexpr (IsRef<V>::value)
        return Variant(Ref<Object>(value));
    else if constexpr (std::is_pointer_v<V> && std::is_base_of_v<Object, std::remove_pointer_t<V>>)
        return Variant(Ref<Object>(value));
    else if constexpr (std::is_same_v<V, Array>)
        return Variant(Array(value));
    else
        static_assert(sizeof(V) == 0, "no variant form for this type");
}

// A Variant target gets deref(), so a variant holding a reference yields the value it refers to. A
// uint16_t is read as 32 bits and then truncated: 70000 becomes 4464.
template <class T>
T fromVariant(const Variant& v)
{
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<V, Variant>)
        return v.deref();
    else if constexpr (std::is_same_v<V, bool>)
        return v.toBool();
    else if constexpr (std::is_same_v<V, uint8_t>)
        return v.toUI1();
    else if constexpr (std::is_same_v<V, int16_t>)
        return v.toI2();
    else if constexpr (std::is_same_v<V, int32_t> || std::is_same_v<V, int>)
        return v.toI4();
    else if constexpr (std::is_same_v<V, uint16_t>)
        return uint16_t(v.toI4());
    else if constexpr (std::is_same_v<V, double>)
        return v.toR8();
    else if constexpr (std::is_same_v<V, std::u16string>)
        return v.toString();
    else if constexpr (IsRef<V>::value) {
        // When toObject gives an empty Ref, the result is an empty Ref rather than an error. Only
        // a non-empty object of the wrong class raises TypeMismatch.
        Ref<Object> o = v.toObject();
        if (!o)
            return V();
        V r = cast<typename IsRef<V>::element>(o);
        if (!r)
            raise(err::TypeMismatch, u"Type mismatch");
        return r;
    } else if constexpr (std::is_same_v<V, Array>)
        return v.array();
    else
        static_assert(sizeof(V) == 0, "no conversion from a variant to this type");
}

} // namespace com
