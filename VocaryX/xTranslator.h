// The translator control of a host form (class "VocaryX.xTranslator"): one Translator inside, every member
// of the translator interface forwarded to it and its Translate event relayed. The form saves the volume
// and the description with the control.
#pragma once

#include "VocaryX/ControlPictures.h"
#include "VocaryX/ModuleLock.h"
#include "VocaryX/Translator.h"
#include "platform/com/Control.h"

namespace VocaryX {

class xTranslator : public com::Control {
public:
    xTranslator();
    ~xTranslator() override;

    std::u16string get_Text(const std::u16string& key) { return inner_->get_Text(key); }
    bool Find(const std::u16string& key, std::u16string& value) { return inner_->Find(key, value); }

    std::u16string get_VolumeGUID() const { return inner_->get_VolumeGUID(); }
    // Binds the volume, then marks the control changed, tells the site and asks for a redraw.
    void put_VolumeGUID(const std::u16string& value);
    // Only forwarded: the description does not make the form's copy out of date.
    std::u16string get_Description() const { return inner_->get_Description(); }
    void put_Description(const std::u16string& value) { inner_->put_Description(value); }
    int32_t get_LangID() const { return inner_->get_LangID(); }
    void put_LangID(int32_t value) { inner_->put_LangID(value); }

    bool RegisterWindow(int32_t hWnd, bool bTranslate) { return inner_->RegisterWindow(hWnd, bTranslate); }
    bool UnregisterWindow(int32_t hWnd) { return inner_->UnregisterWindow(hWnd); }
    bool TranslateWindow(int32_t hWnd) { return inner_->TranslateWindow(hWnd); }
    bool RegisterMenu(int32_t hMenu, int32_t hWnd, bool bTranslate)
    {
        return inner_->RegisterMenu(hMenu, hWnd, bTranslate);
    }
    bool UnregisterMenu(int32_t hMenu) { return inner_->UnregisterMenu(hMenu); }
    bool TranslateMenu(int32_t hMenu) { return inner_->TranslateMenu(hMenu); }
    void TranslateAllMenu() { inner_->TranslateAllMenu(); }
    void TranslateAllWindow() { inner_->TranslateAllWindow(); }

    // Raised whenever the inner translator raises its own.
    com::Event<> Translate{this, 1};

    // Persistence: VolumeGUID (as stored) and Description, each a text record.
    void Load(com::ByteStream& stream) override;
    void Save(com::ByteStream& stream) const override;
    int designBitmap() const override { return 202; }
    std::span<const unsigned char> designPicture() const override { return controlPicture(designBitmap()); }

    const com::MemberTable* members() const override;

private:
    com::Ref<Translator> inner_;
    com::ScopedConnection sink_;
    ModuleReference module_;
};

} // namespace VocaryX
