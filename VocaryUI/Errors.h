// The error numbers that the library's lists, combos and image lists raise, with the texts callers know.
#pragma once

#include "platform/com/Error.h"

#include <cstdint>

namespace VocaryUI::err {

inline constexpr int32_t ObjectNotSet = 91;          // object variable not set
inline constexpr int32_t IndexOutOfBounds = 35600;   // a position beyond the rows or columns
inline constexpr int32_t ElementNotFound = 35601;    // no row, entry or image under that key or index
inline constexpr int32_t KeyNotUnique = 35602;       // a key that the collection holds already

[[noreturn]] inline void objectNotSet()
{
    com::raise(ObjectNotSet, u"Object variable or With block variable not set");
}
[[noreturn]] inline void indexOutOfBounds()
{
    com::raise(IndexOutOfBounds, u"Index out of bounds");
}
[[noreturn]] inline void elementNotFound()
{
    com::raise(ElementNotFound, u"Element not found");
}
[[noreturn]] inline void keyNotUnique()
{
    com::raise(KeyNotUnique, u"Key is not unique in collection");
}

} // namespace VocaryUI::err
