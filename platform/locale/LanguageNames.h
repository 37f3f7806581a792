#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// English and native names of a language id, from ICU's display names.
namespace locale {

// Windows hands these names out through 50-character buffers, which leaves room for 49 characters.
inline constexpr size_t kLocaleItemChars = 49;

// True when ICU maps the id to a locale and that locale back to the same id. Language 0 and the special
// ids 0x0400, 0x0800 and 0x0C00 are not languages and are not known.
bool isKnownLangID(uint16_t id);

// The language's English name, without region ("German" for 0x0407); empty for an id that is not known.
// A name longer than maxChars is cut to maxChars UTF-16 units, never inside a surrogate pair.
std::u16string englishName(uint16_t id, size_t maxChars = std::u16string::npos);

// The name in the language itself, with the region and script when the id carries them
// ("Deutsch" for 0x0007, "Deutsch (Deutschland)" for 0x0407); empty for an id that is not known.
std::u16string nativeName(uint16_t id, size_t maxChars = std::u16string::npos);

} // namespace locale
