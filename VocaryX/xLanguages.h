// The language control of a host application (class "VocaryX.xLanguages"): one Languages inside, every
// member of the languages interface forwarded to it. The form saves the switches of the spy link, the user
// language, the application's name and the first command ids of the language items with the control.
//
// Placing the control switches the process to the user's default language (0) without reloading;
// restoring it switches to the saved language.
#pragma once

#include "VocaryX/Languages.h"
#include "VocaryX/ControlPictures.h"
#include "VocaryX/ModuleLock.h"
#include "platform/com/Control.h"

namespace VocaryX {

class xLanguages : public com::Control {
public:
    xLanguages();
    ~xLanguages() override;

    com::Ref<com::Enumerator> get__NewEnum() const { return inner_->get__NewEnum(); }
    com::Ref<Language> get_Item(int32_t index) const { return inner_->get_Item(index); }
    int32_t get_Count() const { return inner_->get_Count(); }

    // Only forwarded: the switch itself is the host's business.
    int32_t get_UserLanguage() const { return inner_->get_UserLanguage(); }
    void put_UserLanguage(int32_t value) { inner_->put_UserLanguage(value); }
    // These three mark the control changed and ask for a redraw before they forward.
    bool get_DebugMessage() const { return inner_->get_DebugMessage(); }
    void put_DebugMessage(bool value);
    bool get_RemoteControl() const { return inner_->get_RemoteControl(); }
    void put_RemoteControl(bool value);
    std::u16string get_Application() const { return inner_->get_Application(); }
    void put_Application(const std::u16string& value);

    void AppendSystemMenu(int32_t hMenu, bool bSep) { inner_->AppendSystemMenu(hMenu, bSep); }
    void AppendMenu(int32_t hMenu, int32_t hWnd, bool bSep) { inner_->AppendMenu(hMenu, hWnd, bSep); }
    int32_t get_MenuCmdID() const { return inner_->get_MenuCmdID(); }
    void put_MenuCmdID(int32_t value) { inner_->put_MenuCmdID(value); }
    int32_t get_SysCmdID() const { return inner_->get_SysCmdID(); }
    void put_SysCmdID(int32_t value) { inner_->put_SysCmdID(value); }
    void Refresh() { inner_->Refresh(); }

    // Persistence: RemoteControl and DebugMessage (16 bits, -1 or 0), UserLanguage (32 bits), Application
    // (a text record), SysCmdID and MenuCmdID (32 bits).
    void Load(com::ByteStream& stream) override;
    void Save(com::ByteStream& stream) const override;
    int designBitmap() const override { return 205; }
    std::span<const unsigned char> designPicture() const override { return controlPicture(designBitmap()); }

    const com::MemberTable* members() const override;

private:
    void changed();

    com::Ref<Languages> inner_;
    ModuleReference module_;
};

} // namespace VocaryX
