#include "VocaryX/ProcessState.h"

#include "platform/win/WindowSystem.h"

#include <stdexcept>

namespace VocaryX {

namespace {

bool torn = false;  // plain data: still readable while static objects are being destroyed

} // namespace

ProcessState::ProcessState()
    : dictionaries_(std::make_unique<DictionaryRegistry>()), translators_(std::make_unique<TranslatorRegistry>()),
      windows_(std::make_unique<WindowTable>())
{
    // The window services are made first, so that they are still there when this state goes at exit and
    // gives the subclassed windows their procedures back.
    win::system();
}

ProcessState::~ProcessState()
{
    // The library unloads (or the process ends): the spy server hears that this process is gone, and the
    // windows we subclassed must not call into code that is about to leave.
    spy_.disconnect();
    windows_->RestoreSubclassedWindows();
    torn = true;
}

bool ProcessState::exists() { return !torn; }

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
    windows_->RestoreSubclassedWindows();
    windows_ = std::make_unique<WindowTable>();
    languageList_.reset();
    dictionaries_ = std::make_unique<DictionaryRegistry>();
    translators_ = std::make_unique<TranslatorRegistry>();
    userLanguage_ = kAllLanguages;
    debugMessage_ = true;
    remoteControl_ = true;
    application_.clear();
}

} // namespace VocaryX
