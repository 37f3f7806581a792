#pragma once

#include <cstdint>
#include <string_view>

// The user default, system default and thread language ids.
//
// The user default comes from LC_ALL, LC_MESSAGES or LANG (the first that is set and not empty), the system
// default from LC_ALL or LANG; both are read on first use. The C and POSIX locales, an unset environment and
// a name that names no known language give English (United States), 0x0409, because Windows never reports
// "no language" here. The thread language is the user default until a thread sets its own.
//
// The process defaults may be read from any thread; setting them is meant for start-up and tests.
namespace locale {

inline constexpr uint16_t kEnglishUnitedStates = 0x0409;

uint16_t userDefaultLangID();
uint16_t systemDefaultLangID();
uint16_t threadLangID();

void setUserDefaultLangID(uint16_t id);
void setSystemDefaultLangID(uint16_t id);
// Sets the calling thread's language only.
void setThreadLangID(uint16_t id);

// Drops every setting made through the setters above (the thread's only for the calling thread), so the
// defaults are read from the environment again on next use.
void resetLangIDs();

// The language id of a POSIX locale name such as "de_DE.UTF-8", "sr_RS@latin" or "C".
uint16_t langIDFromPosixLocale(std::string_view name);

} // namespace locale
