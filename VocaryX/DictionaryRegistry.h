// The live dictionaries of the process, in the order of their creation, and the process text store, which
// owns every section table that any dictionary read or wrote.
#pragma once

#include "VocaryX/LiveObjects.h"
#include "VocaryX/TextStore.h"

namespace VocaryX {

class Dictionary;

class DictionaryRegistry {
public:
    uint32_t add(Dictionary& dictionary);
    void remove(uint32_t instance);
    size_t count() const { return live_.count(); }

    TextStore& store() { return store_; }

    // Every live dictionary runs Load (a language switch).
    void ReloadAllDictionaries();
    // Every live dictionary sets its own DictionaryFile again, which finds files added since, and runs Load.
    void RefreshAllDictionaries();
    void copyDebugSwitch(bool on);
    void copyRemoteControlSwitch(bool on);

    template <class Fn>
    void forEach(Fn&& fn) const
    {
        live_.forEach(std::forward<Fn>(fn));
    }

private:
    LiveObjects<Dictionary> live_;
    TextStore store_;
};

} // namespace VocaryX
