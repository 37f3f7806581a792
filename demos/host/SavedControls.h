// The run-time controls as the demonstration forms save them: the bytes a form restores each control
// from when it is made (the controls' own stream form: little-endian integers and text records).
#pragma once

#include "platform/com/Control.h"

#include <cstdint>
#include <optional>
#include <string>

namespace VocaryDemo {

// Both spy switches on, user language 0, no application name, and the program's command identifiers.
com::ByteStream savedLanguages(int32_t sysCmdID, int32_t menuCmdID);
// No project, an empty description, no path template (the form sets it in code).
com::ByteStream savedDictionary();
// The volume (none for a null one) and an empty description.
com::ByteStream savedTranslator(const std::optional<std::u16string>& volume);

} // namespace VocaryDemo
