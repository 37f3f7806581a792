// The language settings of the host process (class "VocaryX.Languages"; the xLanguages control forwards to
// one): the user language, the switches of the spy link, the application's name, the language list and
// the "Languages" popups. It holds nothing of its own, so every Languages object of a process reads and
// changes the same settings. Setting UserLanguage switches the language of the whole process.
#pragma once

#include "VocaryX/Language.h"
#include "VocaryX/ModuleLock.h"
#include "platform/com/Dispatch.h"

#include <cstdint>
#include <string>

namespace VocaryX {

class Languages : public com::Object {
public:
    // Makes sure of the language list and of the spy connection.
    Languages();

    // The language list: copies of the languages, the language at a position from 1 (1 or less gives the
    // first, beyond the count none), the count.
    com::Ref<com::Enumerator> get__NewEnum() const;
    com::Ref<Language> get_Item(int32_t index) const;
    int32_t get_Count() const;

    // 0 to 65535. The put reloads every dictionary, retranslates every translator and raises Translate on
    // each, before it returns.
    int32_t get_UserLanguage() const;
    void put_UserLanguage(int32_t value);
    // Copied into every live dictionary and translator.
    bool get_DebugMessage() const;
    void put_DebugMessage(bool value);
    // Existing dictionaries and translators keep the spy objects they have.
    bool get_RemoteControl() const;
    void put_RemoteControl(bool value);
    std::u16string get_Application() const;
    void put_Application(const std::u16string& value);

    // The first argument is the host window in both, whatever the interface calls it: a popup in the
    // window's system menu, or one more popup in the menu hWnd.
    void AppendSystemMenu(int32_t hMenu, bool bSep);
    void AppendMenu(int32_t hMenu, int32_t hWnd, bool bSep);
    // The first identifiers of the language items; they apply the next time a popup is filled.
    int32_t get_MenuCmdID() const;
    void put_MenuCmdID(int32_t value);
    int32_t get_SysCmdID() const;
    void put_SysCmdID(int32_t value);

    // Finds the dictionary files again, reloads and raises Translate; windows keep their texts.
    void Refresh();

    const com::MemberTable* members() const override;

private:
    ModuleReference module_;
};

} // namespace VocaryX
