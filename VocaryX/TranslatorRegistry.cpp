/*
 * Broadcasts each process-wide event to every live translator held in the LiveObjects list, which
 * preserves creation order. add returns the number the translator later removes itself with; every
 * other method calls one translator method on each, and TranslateAllTranslators does a
 * translator's menus before its windows.
 */
#include "VocaryX/TranslatorRegistry.h"

#include "VocaryX/Translator.h"

namespace VocaryX {

uint32_t TranslatorRegistry::add(Translator& translator) { return live_.add(translator); }

void TranslatorRegistry::remove(uint32_t number) { live_.remove(number); }

[[gnu::hot]] void TranslatorRegistry::RefreshTranslators(std::optional<uint16_t> loadedDefault)
{
    // Each translator rebinds with the same loaded default language.
    live_.forEach([loadedDefault](Translator& translator) { translator.RefreshTranslator(loadedDefault); });
}

void TranslatorRegistry::TranslateAllTranslators()
{
    live_.forEach([](Translator& translator) {
        translator.TranslateAllMenu();
        translator.TranslateAllWindow();
    });
}

void TranslatorRegistry::FireTranslateAll()
{
    live_.forEach([](Translator& translator) { translator.FireTranslate(); });
}

void TranslatorRegistry::copyDebugSwitch(bool on)
{
    live_.forEach([on](Translator& translator) { translator.setDebugSwitch(on); });
}

void TranslatorRegistry::copyRemoteControlSwitch(bool on)
{
    live_.forEach([on](Translator& translator) { translator.setRemoteControlSwitch(on); });
}

} // namespace VocaryX
