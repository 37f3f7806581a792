// The languages for which dictionary files were found in this process, in ascending id order, and the first
// command ids of the language items that the language popups get. The list only grows.
#pragma once

#include "VocaryX/Language.h"

#include <map>

namespace VocaryX {

class LanguageList {
public:
    // The listed language of the id, added first when it is missing. Its names are the English name (our
    // own table first, then the locale services) and the name in the language itself; language 0, the
    // default dictionary, is "Default" in both.
    com::Ref<Language> GetLanguage(uint16_t langID);

    int32_t count() const { return int32_t(languages_.size()); }
    // The language at a position counted from 1; 1 or less gives the first, beyond the count none.
    com::Ref<Language> item(int32_t index) const;
    // Calls fn on every listed language, in ascending id order.
    template <class Fn>
    void forEach(Fn&& fn) const
    {
        for (const auto& [id, language] : languages_)
            fn(*language);
    }
    // Copies of every listed language, each an automation object, in ascending id order.
    com::Array enumerate() const;

    int32_t menuCmdID() const { return menuCmdID_; }
    void setMenuCmdID(int32_t id) { menuCmdID_ = id; }
    int32_t sysCmdID() const { return sysCmdID_; }
    void setSysCmdID(int32_t id) { sysCmdID_ = id; }

    // The English name the component gives an id before it asks the locale services; null when none.
    static const char16_t* tableName(uint16_t langID);

private:
    std::map<uint16_t, com::Ref<Language>> languages_;
    int32_t menuCmdID_ = 0;
    int32_t sysCmdID_ = 0;
};

} // namespace VocaryX
