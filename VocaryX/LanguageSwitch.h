// Switching the process's language: every dictionary reloads, every translator retranslates its windows
// and menus, then every translator raises Translate so that the host sets its remaining texts. All of it
// runs inside the call that asked for the switch.
#pragma once

#include <cstdint>

namespace VocaryX {

// Makes the low 16 bits of langID the user language and switches to it. Used by the UserLanguage put,
// a pick in a language popup and the spy server's command.
void SetUserLanguage(int32_t langID);

// Finds the dictionary files again (languages added since are listed), reloads every dictionary and
// raises Translate on every translator; windows and menus keep their texts.
void RefreshLanguages();

} // namespace VocaryX
