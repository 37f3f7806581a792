// The settings and shared objects that exist once per host process: the user language every dictionary and
// translator follows, the two switches of the spy link, the application's name, the language list, the
// registries of live dictionaries and translators with the process text store, the table of subclassed
// windows, and the spy link.
//
// Hosts use the component from their one user-interface thread, so nothing here takes a lock.
#pragma once

#include "VocaryX/DictionaryRegistry.h"
#include "VocaryX/LanguageList.h"
#include "VocaryX/SpyLink.h"
#include "VocaryX/TranslatorRegistry.h"
#include "VocaryX/WindowTable.h"

#include <memory>
#include <string>

namespace VocaryX {

class ProcessState {
public:
    static ProcessState& instance();
    // False once the state has been torn down as the library unloads: a window procedure of ours that
    // someone else's still calls then only forwards.
    static bool exists();
    ~ProcessState();

    // 0xFFFF: all languages; 0: the user's default language; else a language id.
    uint16_t userLanguage() const { return userLanguage_; }
    // Stores the value only; SetUserLanguage (LanguageSwitch.h) is the switch that reloads and retranslates.
    void setUserLanguage(uint16_t langID) { userLanguage_ = langID; }

    bool debugMessage() const { return debugMessage_; }
    void setDebugMessage(bool on) { debugMessage_ = on; }
    bool remoteControl() const { return remoteControl_; }
    void setRemoteControl(bool on) { remoteControl_ = on; }

    const std::u16string& application() const { return application_; }
    void setApplication(std::u16string name) { application_ = std::move(name); }

    // Made on first use, whether or not the spy server can be reached.
    LanguageList& languageList();
    // The list when it has been made; null otherwise.
    const LanguageList* languageListIfAny() const { return languageList_.get(); }
    DictionaryRegistry& dictionaries() { return *dictionaries_; }
    TranslatorRegistry& translators() { return *translators_; }
    TextStore& textStore() { return dictionaries_->store(); }
    WindowTable& windowTable() { return *windows_; }
    SpyLink& spy() { return spy_; }

    // Back to the state of a freshly loaded library, as an unload would leave it: the spy object is told it
    // is inactive and released, subclassed windows get their own procedures back, and the language list,
    // the text store and the registries are freed. Only while no dictionary or
    // translator lives, since they point into the store.
    void reset();

private:
    ProcessState();

    uint16_t userLanguage_ = kAllLanguages;
    bool debugMessage_ = true;
    bool remoteControl_ = true;
    std::u16string application_;
    std::unique_ptr<LanguageList> languageList_;
    std::unique_ptr<DictionaryRegistry> dictionaries_;
    std::unique_ptr<TranslatorRegistry> translators_;
    std::unique_ptr<WindowTable> windows_;
    SpyLink spy_;
};

} // namespace VocaryX
