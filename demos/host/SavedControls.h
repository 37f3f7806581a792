// The run-time controls as the demonstration forms save them: the bytes a form restores each control
// from when it is made. Integers are little-endian; a text is a 32-bit byte count followed by its UTF-16
// characters and a two-byte terminator (a null text has the count 0 and no bytes).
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

// One text record.
void writeText(com::ByteStream& stream, const std::optional<std::u16string>& text);

} // namespace VocaryDemo
