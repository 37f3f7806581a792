// GUIDs and their one textual form in the whole system: 38 characters, braces, groups of 8, 4, 4, 4 and 12
// hexadecimal digits joined by hyphens, letters upper case ("{0A1B2C3D-...}").
//
// Whether a text is a GUID text is decided by a round trip: parse it, write the result again, and compare
// with the text ignoring letter case. A text that does not parse becomes the all-zero GUID, so only the
// all-zero GUID text itself survives that case.
#pragma once

#include "platform/com/Guid.h"

#include <optional>
#include <string>
#include <string_view>

namespace KelbID {

using GUID = com::Guid;

// The GUID a text names; the all-zero GUID when the text cannot be parsed. Never raises.
GUID StringToGUID(std::u16string_view text);

// The GUID text of a GUID, upper case.
std::u16string GUIDToString(const GUID& guid);

// A new random GUID.
GUID CreateGUID();

// The GUID text of a new GUID.
std::u16string NewGUIDString();

// The stored form of a GUID text (upper case) when `text` passes the round trip; nothing otherwise.
// The text is taken as it stands: blanks around it make it fail.
std::optional<std::u16string> FormattedGUIDText(std::u16string_view text);

// True when the two texts are equal ignoring the letter case of A to Z, which is how GUID texts compare
// everywhere in the project service.
bool SameGUIDText(std::u16string_view a, std::u16string_view b) noexcept;

} // namespace KelbID
