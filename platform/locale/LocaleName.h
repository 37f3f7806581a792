#pragma once

#include <cstdint>
#include <string>

// Internal to vocary_locale: the ICU locale id of a language id.
namespace locale {

// "de_DE" for 0x0407; empty when ICU does not know the id exactly. ICU answers an unknown id with the
// locale of its primary language, or with the root locale, so the answer counts only when it maps back.
std::string icuLocaleOf(uint16_t id);

} // namespace locale
