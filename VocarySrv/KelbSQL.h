// Reading fields of the project database as text.
#pragma once

#include "platform/com/Variant.h"

#include <string>

namespace VocarySrv {

// The value of a field as text; the empty text for Null.
std::u16string FieldText(const com::Variant& field);

} // namespace VocarySrv
