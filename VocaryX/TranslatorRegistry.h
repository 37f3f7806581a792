// The live translators of the process, in the order of their creation.
#pragma once

#include "VocaryX/LiveObjects.h"

#include <optional>

namespace VocaryX {

class Translator;

class TranslatorRegistry {
public:
    uint32_t add(Translator& translator);
    void remove(uint32_t number);
    size_t count() const { return live_.count(); }

    // After every Load of any dictionary: each translator follows the user language and binds its volume
    // again. loadedDefault is the language whose file a Load for the user's default language read.
    void RefreshTranslators(std::optional<uint16_t> loadedDefault);
    // After a language switch: each translator translates its menus, then its windows.
    void TranslateAllTranslators();
    // Each translator raises Translate.
    void FireTranslateAll();
    void copyDebugSwitch(bool on);
    void copyRemoteControlSwitch(bool on);

    template <class Fn>
    void forEach(Fn&& fn) const
    {
        live_.forEach(std::forward<Fn>(fn));
    }

private:
    LiveObjects<Translator> live_;
};

} // namespace VocaryX
