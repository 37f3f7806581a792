// The translator of a host form (class "VocaryX.Translator"): bound to one volume, a section of the
// dictionary files named by VolumeGUID, in one language, it looks texts up and translates the windows and
// menus the form registers with it. Every live translator is known to the process's translator registry,
// so that each dictionary load rebinds it and each language switch retranslates it.
#pragma once

#include "VocaryX/ModuleLock.h"
#include "VocaryX/SpySink.h"
#include "VocaryX/TextStore.h"
#include "VocaryX/TranslationEntry.h"
#include "platform/com/Dispatch.h"
#include "platform/win/Types.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace VocaryX {

class Translator : public com::Object {
public:
    Translator();
    ~Translator() override;

    // The text of a key: the bound table's, else the first of the language's sections that has the key,
    // else the key itself.
    std::u16string get_Text(const std::u16string& key);
    // Sets value like Text; true only when the bound table holds the key.
    bool Find(const std::u16string& key, std::u16string& value);

    // Stored upper-cased by the locale's rules; the spy server is told the value as passed.
    std::u16string get_VolumeGUID() const { return volumeGUID_; }
    void put_VolumeGUID(const std::u16string& value);
    std::u16string get_Description() const { return description_; }
    void put_Description(const std::u16string& value);
    // The language whose table is bound; asking for one the volume lacks may leave it unchanged.
    int32_t get_LangID() const { return langID_; }
    void put_LangID(int32_t value);

    // Windows and menus. A registration records the texts of a root window and its descendants, or of a
    // menu and its submenus; every translation looks the recorded texts up again, so that a language
    // without an entry brings the recorded text back. Handles are 32-bit; the results are Booleans.
    // True when a new root window was registered; a handle that is not a window also drops an earlier
    // registration under it.
    bool RegisterWindow(int32_t hWnd, bool bTranslate);
    // Always false.
    bool UnregisterWindow(int32_t hWnd);
    // False when hWnd is not registered.
    bool TranslateWindow(int32_t hWnd);
    // hWnd is the window whose menu bar shows the menu (0 for none); TranslateMenu and TranslateAllMenu
    // redraw its menu bar, a translation at registration does not.
    bool RegisterMenu(int32_t hMenu, int32_t hWnd, bool bTranslate);
    bool UnregisterMenu(int32_t hMenu);
    bool TranslateMenu(int32_t hMenu);
    // Every registered menu, then (for TranslateAllWindow) every registered window, in handle order.
    void TranslateAllMenu();
    void TranslateAllWindow();

    com::Event<> Translate{this, 1};

    // Inside the component.
    // After every Load of any dictionary: follow the user language, or the language a load for the
    // user's default language read, and bind the volume again.
    void RefreshTranslator(std::optional<uint16_t> loadedDefault);
    // Raises Translate, holding a reference meanwhile.
    void FireTranslate();

    // The lookup that translations use, on narrow text: like Find, without the round trip through UTF-16.
    bool lookupAnsi(std::string_view key, std::string& result);
    // The same with the key folded already; memo, when given, remembers what the bound table gave.
    bool lookupAnsi(std::string_view key, FoldedView folded, std::string& result, LookupMemo* memo = nullptr);

    size_t windowCount() const { return windows_.size(); }
    size_t menuCount() const { return menus_.size(); }
    const TranslationEntry* windowEntry(win::HWND hWnd) const;
    const TranslationEntry* menuEntry(win::HMENU hMenu) const;

    bool isBound() const { return table_ != nullptr; }
    const SectionTable* boundTable() const { return table_; }
    bool debugSwitch() const { return debug_; }
    void setDebugSwitch(bool on) { debug_ = on; }
    bool remoteControlSwitch() const { return remoteControl_; }
    void setRemoteControlSwitch(bool on) { remoteControl_ = on; }
    const com::Ref<com::Object>& spyObject() const { return spy_; }
    // The texts as stored; null until they are first set (a control saves null and empty apart).
    std::optional<std::u16string> storedVolumeGUID() const;
    std::optional<std::u16string> storedDescription() const;

    const com::MemberTable* members() const override;

private:
    // Where a lookup found its text: the bound table, another section of the language, nowhere.
    enum class Hit { Bound, Fallback, None };
    // text: the bound table's text, the fallback's (held in buffer) or the key; valid until the store
    // changes.
    Hit find(std::string_view key, FoldedView folded, std::string_view& text, std::string& buffer,
             LookupMemo* memo = nullptr) const;
    bool lookup(const std::u16string& key, std::u16string& result);
    // What the translations of windows and menus look their recorded texts up with.
    auto entryLookup();
    void translateMenuEntry(win::HMENU hMenu, const std::shared_ptr<TranslationEntry>& entry);
    void BindVolume(const std::u16string& value);
    void ChooseLanguageTable(int32_t langID);

    ModuleReference module_;  // the library stays loaded while this object lives
    std::u16string volumeGUID_;
    std::string sectionName_;  // the volume as the store names it
    std::u16string description_;
    bool volumeGUIDSet_ = false;
    bool descriptionSet_ = false;
    uint16_t langID_ = 0;
    const VolumeNode* volume_ = nullptr;
    const SectionTable* table_ = nullptr;
    uint32_t number_ = 0;
    bool debug_ = true;
    bool remoteControl_ = true;
    com::Ref<com::Object> spy_;
    SpySink sink_;
    // By handle, so that walks run in handle order. Entries are shared so that one stays alive while it is
    // walked, whatever the host does meanwhile.
    using Entries = std::map<win::HWND, std::shared_ptr<TranslationEntry>>;
    Entries windows_;
    Entries menus_;
};

} // namespace VocaryX
