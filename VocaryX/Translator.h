// The translator of a host form (class "VocaryX.Translator"): bound to one volume, a section of the
// dictionary files named by VolumeGUID, in one language, it looks texts up. Every live translator is known
// to the process's translator registry, so that each dictionary load rebinds it.
#pragma once

#include "VocaryX/TextStore.h"
#include "platform/com/Dispatch.h"

#include <optional>
#include <string>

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

    com::Event<> Translate{this, 1};

    // Inside the component.
    // After every Load of any dictionary: follow the user language, or the language a load for the
    // user's default language read, and bind the volume again.
    void RefreshTranslator(std::optional<uint16_t> loadedDefault);
    // Raises Translate, holding a reference meanwhile.
    void FireTranslate();

    bool isBound() const { return table_ != nullptr; }
    const SectionTable* boundTable() const { return table_; }
    bool debugSwitch() const { return debug_; }
    void setDebugSwitch(bool on) { debug_ = on; }
    bool remoteControlSwitch() const { return remoteControl_; }
    void setRemoteControlSwitch(bool on) { remoteControl_ = on; }
    const com::Ref<com::Object>& spyObject() const { return spy_; }

    const com::MemberTable* members() const override;

private:
    bool lookup(const std::u16string& key, std::u16string& result);
    void BindVolume(const std::u16string& value);
    void ChooseLanguageTable(int32_t langID);

    std::u16string volumeGUID_;
    std::string sectionName_;  // the volume as the store names it
    std::u16string description_;
    uint16_t langID_ = 0;
    const VolumeNode* volume_ = nullptr;
    const SectionTable* table_ = nullptr;
    uint32_t number_ = 0;
    bool debug_ = true;
    bool remoteControl_ = true;
    com::Ref<com::Object> spy_;
};

} // namespace VocaryX
