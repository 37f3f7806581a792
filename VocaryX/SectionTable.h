// One section of the dictionary files (a volume) in one language: its keys and their texts, narrow text in
// the system ANSI code page. Keys are held folded; values as read.
#pragma once

#include "VocaryX/Fold.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace VocaryX {

class SectionTable {
public:
    SectionTable(std::string name, uint16_t langID) : name_(std::move(name)), langID_(langID) {}
    SectionTable(const SectionTable&) = delete;
    SectionTable& operator=(const SectionTable&) = delete;

    const std::string& name() const noexcept { return name_; }
    uint16_t langID() const noexcept { return langID_; }
    size_t size() const noexcept { return entries_.size(); }

    // The stored text of a key (compared through the fold), or null when the key is missing. An entry
    // with an empty text is found.
    const std::string* FindKey(std::string_view key) const
    {
        auto it = entries_.find(key);
        return it == entries_.end() ? nullptr : &it->second;
    }

    // Inserts the pair or overwrites the text of an existing key; true when the key existed.
    bool SetKey(std::string_view key, std::string_view value);

private:
    std::string name_;
    uint16_t langID_;
    // Nothing walks the entries in order, so a hash map serves lookups, which every translated text costs.
    std::unordered_map<std::string, std::string, FoldedHash, FoldedEqual> entries_;
};

} // namespace VocaryX
