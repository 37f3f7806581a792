// One entry of the language catalogue: plain fields, made once per thread by the catalogue.
#pragma once

#include <cstdint>
#include <string>

namespace KelbVocary {

struct LangStub {
    int32_t LangID = 0;
    std::u16string ID;          // LangID in upper-case hexadecimal, 2 digits up to 255, else 4
    std::u16string LangName;    // English name
    std::u16string NativeName;  // the locale service's name for the id; empty when it knows none
    std::u16string Alias;       // ISO 639-1 code
    std::u16string CodePage;    // default ANSI code page in decimal; empty when the id is unknown
    bool RightToLeft = false;
    std::u16string Key;         // "L" and the decimal LangID
};

// The key of a language id in the catalogue and in every language set: "L9" for English.
std::u16string keyOfLangID(int32_t langID);

} // namespace KelbVocary
