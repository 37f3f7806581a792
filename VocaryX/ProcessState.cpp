#include "VocaryX/ProcessState.h"

#include <stdexcept>

namespace VocaryX {

ProcessState::ProcessState()
    : dictionaries_(std::make_unique<DictionaryRegistry>()), translators_(std::make_unique<TranslatorRegistry>())
{
}

ProcessState& ProcessState::instance()
{
    static ProcessState state;
    return state;
}

LanguageList& ProcessState::languageList()
{
    if (!languageList_)
        languageList_ = std::make_unique<LanguageList>();
    return *languageList_;
}

void ProcessState::reset()
{
    if (dictionaries_->count() != 0 || translators_->count() != 0)
        throw std::logic_error("the process state is reset while dictionaries or translators live");
    spy_.disconnect();
    spy_ = SpyLink();
    languageList_.reset();
    dictionaries_ = std::make_unique<DictionaryRegistry>();
    translators_ = std::make_unique<TranslatorRegistry>();
    userLanguage_ = kAllLanguages;
    debugMessage_ = true;
    remoteControl_ = true;
    application_.clear();
}

} // namespace VocaryX
