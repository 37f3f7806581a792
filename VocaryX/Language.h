// One language of the run-time component's language list (class "VocaryX.Language"): an id and its English
// and native names. Its puts only store the values.
#pragma once

#include "VocaryX/ModuleLock.h"
#include "platform/com/Dispatch.h"

#include <cstdint>
#include <string>

namespace VocaryX {

class Language : public com::Object {
public:
    Language() = default;
    Language(uint16_t langID, std::u16string name, std::u16string nativeName)
        : langID_(langID), name_(std::move(name)), nativeName_(std::move(nativeName))
    {
    }

    // The id is a 16-bit value carried as a 32-bit number; it reads back unsigned.
    int32_t get_LangID() const { return langID_; }
    void put_LangID(int32_t value) { langID_ = uint16_t(value); }
    std::u16string get_NativeName() const { return nativeName_; }
    void put_NativeName(const std::u16string& value) { nativeName_ = value; }
    std::u16string get_Name() const { return name_; }
    void put_Name(const std::u16string& value) { name_ = value; }

    uint16_t langID() const noexcept { return langID_; }
    com::Ref<Language> copy() const { return com::make<Language>(langID_, name_, nativeName_); }

    const com::MemberTable* members() const override;

private:
    uint16_t langID_ = 0;
    std::u16string name_;
    std::u16string nativeName_;
    ModuleReference module_;
};

} // namespace VocaryX
