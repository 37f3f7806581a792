/*
 * Passes the registry's operations to its set of live dictionaries: add and remove go straight to
 * that set, and each other call runs one action on every dictionary the set holds.
 */
#include "VocaryX/DictionaryRegistry.h"

#include "VocaryX/Dictionary.h"

namespace VocaryX {

uint32_t DictionaryRegistry::add(Dictionary& dictionary) { return live_.add(dictionary); }

void DictionaryRegistry::remove(uint32_t instance) { live_.remove(instance); }

void DictionaryRegistry::ReloadAllDictionaries()
{
    live_.forEach([](Dictionary& dictionary) { dictionary.Load(); });
}

void DictionaryRegistry::RefreshAllDictionaries()
{
    live_.forEach([](Dictionary& dictionary) {
        // The file is set again before Load, so the load reads whatever file the refresh finds.
        dictionary.RefreshDictionaryFile();
        dictionary.Load();
    });
}

void DictionaryRegistry::copyDebugSwitch(bool on)
{
    live_.forEach([on](Dictionary& dictionary) { dictionary.setDebugSwitch(on); });
}

void DictionaryRegistry::copyRemoteControlSwitch(bool on)
{
    live_.forEach([on](Dictionary& dictionary) { dictionary.setRemoteControlSwitch(on); });
}

} // namespace VocaryX
