#include "platform/locale/LangID.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include <unicode/uloc.h>

namespace locale {
namespace {

// -1: not set through the API and not read from the environment yet.
constexpr int32_t kUnset = -1;
std::atomic<int32_t> gUserDefault{kUnset};
std::atomic<int32_t> gSystemDefault{kUnset};
thread_local int32_t tThreadLangID = kUnset;

uint16_t lcidOf(const std::string& icuLocale)
{
    if (icuLocale.empty())
        return 0;
    // The bits above 16 carry a sort order, which is not part of a language id.
    return static_cast<uint16_t>(uloc_getLCID(icuLocale.c_str()) & 0xFFFF);
}

// glibc names the script of a few languages by a modifier ("sr_RS@latin"); ICU puts it in the locale id.
std::string scriptOfModifier(std::string_view modifier)
{
    if (modifier == "latin")
        return "Latn";
    if (modifier == "cyrillic")
        return "Cyrl";
    return {};
}

uint16_t langIDFromVariables(std::initializer_list<const char*> variables)
{
    for (const char* variable : variables) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return langIDFromPosixLocale(value);
    }
    return kEnglishUnitedStates;
}

uint16_t cached(std::atomic<int32_t>& slot, std::initializer_list<const char*> variables)
{
    const int32_t value = slot.load(std::memory_order_relaxed);
    if (value != kUnset)
        return static_cast<uint16_t>(value);
    const uint16_t id = langIDFromVariables(variables);
    slot.store(id, std::memory_order_relaxed);
    return id;
}

} // namespace

uint16_t langIDFromPosixLocale(std::string_view name)
{
    // language[_territory][.codeset][@modifier]
    const size_t at = name.find('@');
    const std::string_view modifier = at == std::string_view::npos ? std::string_view() : name.substr(at + 1);
    name = name.substr(0, at);
    name = name.substr(0, name.find('.'));
    if (name.empty() || name == "C" || name == "POSIX")
        return kEnglishUnitedStates;

    const size_t underscore = name.find('_');
    const std::string language(name.substr(0, underscore));
    const std::string territory(underscore == std::string_view::npos ? std::string_view()
                                                                     : name.substr(underscore + 1));
    const std::string script = scriptOfModifier(modifier);

    std::string icuLocale = language;
    if (!script.empty())
        icuLocale += "_" + script;
    if (!territory.empty())
        icuLocale += "_" + territory;

    if (const uint16_t id = lcidOf(icuLocale))
        return id;
    // A territory that ICU does not pair with the language still names the language.
    if (const uint16_t id = lcidOf(language))
        return id;
    return kEnglishUnitedStates;
}

uint16_t userDefaultLangID() { return cached(gUserDefault, {"LC_ALL", "LC_MESSAGES", "LANG"}); }

uint16_t systemDefaultLangID() { return cached(gSystemDefault, {"LC_ALL", "LANG"}); }

uint16_t threadLangID()
{
    if (tThreadLangID != kUnset)
        return static_cast<uint16_t>(tThreadLangID);
    return userDefaultLangID();
}

void setUserDefaultLangID(uint16_t id) { gUserDefault.store(id, std::memory_order_relaxed); }

void setSystemDefaultLangID(uint16_t id) { gSystemDefault.store(id, std::memory_order_relaxed); }

void setThreadLangID(uint16_t id) { tThreadLangID = id; }

void resetLangIDs()
{
    gUserDefault.store(kUnset, std::memory_order_relaxed);
    gSystemDefault.store(kUnset, std::memory_order_relaxed);
    tThreadLangID = kUnset;
}

} // namespace locale
