// The kinds of the spy server's objects, told apart late by the members they carry (the studio reaches
// them through the spy channel by name), and the walk over a late-bound collection.
#pragma once

#include "platform/com/Variant.h"

#include <functional>

namespace VocaryStd {

enum class SpyKind { None, Process, Dictionary, Translator };

// The kind of a spy object; None for no object or an object of another kind.
SpyKind spyKindOf(const com::Ref<com::Object>& object);
SpyKind spyKindOf(const com::Variant& value);

// Calls fn with every item of a collection, through its enumerator (dispatch id -4), in collection order.
// Raises what the calls raise.
void forEachItem(com::Object& collection, const std::function<void(const com::Variant&)>& fn);

} // namespace VocaryStd
