// The settings the demonstration forms keep for their run-time controls, and how a form gives them to
// its controls when it is made (in the order the controls stand on the form).
//
// Every language list has both spy switches on, user language 0 and no application name; the program's
// command identifiers differ. Every dictionary has an empty description and gets its template in code.
// Translators are bound to the volume "{FORM1}", except those of the second forms, which stay unbound.
#pragma once

#include "VocaryX/Dictionary.h"
#include "VocaryX/Languages.h"
#include "VocaryX/Translator.h"

#include <cstdint>
#include <optional>
#include <string>

namespace VocaryDemo {

inline constexpr char16_t kFormVolume[] = u"{FORM1}";

struct LanguagesSettings {
    int32_t sysCmdID = 0;
    int32_t menuCmdID = 0;
};

// A full language switch to user language 0, as a restored language list does.
void restoreLanguages(VocaryX::Languages& languages, const LanguagesSettings& settings);
// Loads (and so raises Update): a restored dictionary loads whatever its template names, which is
// nothing yet.
void restoreDictionary(VocaryX::Dictionary& dictionary);
// volume: none leaves the translator without a volume.
void restoreTranslator(VocaryX::Translator& translator, const std::optional<std::u16string>& volume);

} // namespace VocaryDemo
