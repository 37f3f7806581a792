// What the library keeps for each thread that uses it: the catalogue, the set of all catalogue languages
// with the system's default language, the application object and the counter behind UniqueID. Each piece is
// made on first use on its thread and never shared with another thread.
#pragma once

#include "platform/com/Object.h"

#include <cstdint>
#include <string>

namespace KelbVocary {

class KelbVocaryHelper;
class LangStubs;
class Language;
class Languages;

// The thread's catalogue.
const LangStubs& threadCatalogue();

// The thread's set of all 67 catalogue languages in catalogue order (the shared object, not a copy); its
// default is the system's default language, or its first member when the catalogue lacks that language.
com::Ref<Languages> SystemLanguages();

// The catalogue language that matches the system's default language id, or its primary language id; null
// when none does. It is in no set.
com::Ref<Language> SystemDefaultLanguage();

// The thread's application object.
com::Ref<KelbVocaryHelper> GetVocaryHelper();

// "vcy__" and the thread's next counter value, starting at 1; raises 6 (overflow) after the largest 32-bit
// number.
std::u16string NewUniqueID();
// The same in two steps, for objects made by the thousand (the texts of a volume's strings): they keep the
// number, which costs no block of memory of its own, and write the id when it is asked for.
int32_t NewUniqueNumber();
std::u16string UniqueIDText(int32_t number);

} // namespace KelbVocary
