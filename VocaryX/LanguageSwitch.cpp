#include "VocaryX/LanguageSwitch.h"

#include "VocaryX/ProcessState.h"

namespace VocaryX {

void SetUserLanguage(int32_t langID)
{
    ProcessState& state = ProcessState::instance();
    CommandGate::Hold hold(state.spy().gate());
    state.setUserLanguage(uint16_t(langID));
    // Each step walks the objects that live when it starts; a handler that opens or closes a form meanwhile
    // (or switches again) changes what the next step sees, never the walk under way.
    state.dictionaries().ReloadAllDictionaries();
    state.translators().TranslateAllTranslators();
    state.translators().FireTranslateAll();
}

void RefreshLanguages()
{
    ProcessState& state = ProcessState::instance();
    CommandGate::Hold hold(state.spy().gate());
    state.dictionaries().RefreshAllDictionaries();
    state.translators().FireTranslateAll();
}

} // namespace VocaryX
