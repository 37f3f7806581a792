#include "platform/locale/CodePage.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <clocale>
#include <langinfo.h>
#include <locale.h>
#include <string>

#include "platform/locale/Converter.h"
#include "platform/locale/LanguageNames.h"

namespace locale {
namespace {

struct LanguageCodePage {
    uint16_t id;
    uint32_t codePage;
};

// Default ANSI code page by primary language (the low 10 bits of a language id). A language that is
// missing here has none (0): it is written in Unicode only.
constexpr LanguageCodePage kByPrimaryLanguage[] = {
    {0x01, 1256}, // Arabic
    {0x02, 1251}, // Bulgarian
    {0x03, 1252}, // Catalan
    {0x04, 936},  // Chinese (the neutral id is Simplified; Traditional ids are exceptions)
    {0x05, 1250}, // Czech
    {0x06, 1252}, // Danish
    {0x07, 1252}, // German
    {0x08, 1253}, // Greek
    {0x09, 1252}, // English
    {0x0A, 1252}, // Spanish
    {0x0B, 1252}, // Finnish
    {0x0C, 1252}, // French
    {0x0D, 1255}, // Hebrew
    {0x0E, 1250}, // Hungarian
    {0x0F, 1252}, // Icelandic
    {0x10, 1252}, // Italian
    {0x11, 932},  // Japanese
    {0x12, 949},  // Korean
    {0x13, 1252}, // Dutch
    {0x14, 1252}, // Norwegian
    {0x15, 1250}, // Polish
    {0x16, 1252}, // Portuguese
    {0x17, 1252}, // Romansh
    {0x18, 1250}, // Romanian
    {0x19, 1251}, // Russian
    {0x1A, 1250}, // Croatian, Serbian and Bosnian in Latin script; Cyrillic ids are exceptions
    {0x1B, 1250}, // Slovak
    {0x1C, 1250}, // Albanian
    {0x1D, 1252}, // Swedish
    {0x1E, 874},  // Thai
    {0x1F, 1254}, // Turkish
    {0x20, 1256}, // Urdu
    {0x21, 1252}, // Indonesian
    {0x22, 1251}, // Ukrainian
    {0x23, 1251}, // Belarusian
    {0x24, 1250}, // Slovenian
    {0x25, 1257}, // Estonian
    {0x26, 1257}, // Latvian
    {0x27, 1257}, // Lithuanian
    {0x28, 1251}, // Tajik
    {0x29, 1256}, // Farsi
    {0x2A, 1258}, // Vietnamese
    {0x2C, 1254}, // Azeri in Latin script; Cyrillic ids are exceptions
    {0x2D, 1252}, // Basque
    {0x2E, 1252}, // Sorbian
    {0x2F, 1251}, // Macedonian
    {0x32, 1252}, // Tswana
    {0x34, 1252}, // Xhosa
    {0x35, 1252}, // Zulu
    {0x36, 1252}, // Afrikaans
    {0x38, 1252}, // Faeroese
    {0x3B, 1252}, // Sami
    {0x3C, 1252}, // Irish
    {0x3E, 1252}, // Malay
    {0x3F, 1251}, // Kazakh
    {0x40, 1251}, // Kyrgyz
    {0x41, 1252}, // Swahili
    {0x42, 1250}, // Turkmen
    {0x43, 1254}, // Uzbek in Latin script; Cyrillic ids are exceptions
    {0x44, 1251}, // Tatar
    {0x50, 1251}, // Mongolian in Cyrillic script; the traditional script is an exception
    {0x52, 1252}, // Welsh
    {0x56, 1252}, // Galician
    {0x62, 1252}, // Frisian
    {0x64, 1252}, // Filipino
    {0x68, 1252}, // Hausa
    {0x6A, 1252}, // Yoruba
    {0x6B, 1252}, // Quechua
    {0x6C, 1252}, // Sesotho sa Leboa
    {0x6D, 1251}, // Bashkir
    {0x6E, 1252}, // Luxembourgish
    {0x6F, 1252}, // Greenlandic
    {0x70, 1252}, // Igbo
    {0x7A, 1252}, // Mapudungun
    {0x7C, 1252}, // Mohawk
    {0x7E, 1252}, // Breton
    {0x80, 1256}, // Uyghur
    {0x82, 1252}, // Occitan
    {0x83, 1252}, // Corsican
    {0x84, 1252}, // Alsatian
    {0x85, 1251}, // Yakut
    {0x87, 1252}, // Kinyarwanda
    {0x88, 1252}, // Wolof
    {0x8C, 1256}, // Dari
    {0x91, 1252}, // Scottish Gaelic
    {0x92, 1256}, // Central Kurdish
};

// Full ids whose script differs from that of their primary language.
constexpr LanguageCodePage kExceptions[] = {
    {0x0404, 950},  {0x0C04, 950},  {0x1404, 950},  {0x7C04, 950},  // Chinese (Traditional)
    {0x0C1A, 1251}, {0x1C1A, 1251}, {0x201A, 1251}, {0x281A, 1251}, // Serbian and Bosnian (Cyrillic)
    {0x301A, 1251}, {0x641A, 1251}, {0x6C1A, 1251},
    {0x082C, 1251}, {0x742C, 1251},                                 // Azeri (Cyrillic)
    {0x0843, 1251}, {0x7843, 1251},                                 // Uzbek (Cyrillic)
    {0x0850, 0},    {0x7C50, 0},                                    // Mongolian (traditional script)
};

struct CodesetCodePage {
    const char* codeset;
    uint32_t codePage;
};

// Character sets of POSIX locales, by the names nl_langinfo gives, compared without case, "-" and "_".
// ISO-8859-1 counts as 1252, its Windows superset, as Windows machines in Western Europe use; the other
// ISO sets keep their own code pages because their Windows neighbours place letters differently.
constexpr CodesetCodePage kCodesets[] = {
    {"UTF8", 65001},       {"ISO88591", 1252},     {"CP1252", 1252},     {"ISO885915", 28605},
    {"ISO88592", 28592},   {"ISO88593", 28593},    {"ISO88594", 28594},  {"ISO88595", 28595},
    {"ISO88596", 28596},   {"ISO88597", 28597},    {"ISO88598", 28598},  {"ISO88599", 28599},
    {"ISO885913", 28603},  {"CP1250", 1250},       {"CP1251", 1251},     {"CP1253", 1253},
    {"CP1254", 1254},      {"CP1255", 1255},       {"CP1256", 1256},     {"CP1257", 1257},
    {"CP1258", 1258},      {"KOI8R", 20866},       {"KOI8U", 21866},     {"TIS620", 874},
    {"SHIFTJIS", 932},     {"SJIS", 932},          {"EUCJP", 20932},     {"GB2312", 936},
    {"GBK", 936},          {"GB18030", 54936},     {"EUCKR", 51949},     {"BIG5", 950},
    {"BIG5HKSCS", 950},
    // The C locale's ASCII: UTF-8 reads every ASCII text alike and loses nothing beyond it.
    {"ANSIX3.41968", 65001}, {"ASCII", 65001},
};

std::string normalizedCodeset(std::string_view codeset)
{
    std::string out;
    for (char c : codeset) {
        if (c == '-' || c == '_')
            continue;
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

uint32_t codePageOfEnvironment()
{
    // A locale object of our own, so the host's global C locale stays as the host set it.
    locale_t posixLocale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (!posixLocale)
        return kUtf8CodePage;
    const uint32_t codePage = codePageOfCodeset(nl_langinfo_l(CODESET, posixLocale));
    freelocale(posixLocale);
    return codePage;
}

// 0: not read yet, nor set.
std::atomic<uint32_t> gSystemCodePage{0};

} // namespace

uint32_t defaultAnsiCodePage(uint16_t id)
{
    if (!isKnownLangID(id))
        return 0;
    for (const LanguageCodePage& exception : kExceptions) {
        if (exception.id == id)
            return exception.codePage;
    }
    const uint16_t primary = id & 0x3FF;
    for (const LanguageCodePage& language : kByPrimaryLanguage) {
        if (language.id == primary)
            return language.codePage;
    }
    return 0;
}

uint32_t codePageOfCodeset(std::string_view codeset)
{
    const std::string name = normalizedCodeset(codeset);
    for (const CodesetCodePage& entry : kCodesets) {
        if (name == entry.codeset)
            return entry.codePage;
    }
    return kUtf8CodePage;
}

uint32_t systemAnsiCodePage()
{
    uint32_t codePage = gSystemCodePage.load(std::memory_order_relaxed);
    if (codePage != 0)
        return codePage;
    codePage = codePageOfEnvironment();
    if (!isSupportedCodePage(codePage))
        codePage = kUtf8CodePage;
    gSystemCodePage.store(codePage, std::memory_order_relaxed);
    return codePage;
}

bool setSystemAnsiCodePage(uint32_t codePage)
{
    if (codePage != 0 && !isSupportedCodePage(codePage))
        return false;
    gSystemCodePage.store(codePage, std::memory_order_relaxed);
    return true;
}

bool isSupportedCodePage(uint32_t codePage)
{
    return codePage != 0 && Converter::exists(codePage);
}

} // namespace locale
