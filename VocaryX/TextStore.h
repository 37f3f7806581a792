// Texts by section and language. The process store owns every section table that the dictionaries of the
// process read or wrote and keeps them until the library unloads; a dictionary's index is a store of its
// own that points at tables of the process store and owns none.
#pragma once

#include "VocaryX/LanguageNode.h"
#include "VocaryX/SectionTable.h"
#include "VocaryX/VolumeNode.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace VocaryX {

class TextStore {
public:
    TextStore() = default;
    TextStore(const TextStore&) = delete;
    TextStore& operator=(const TextStore&) = delete;

    // The table of (name, language), created and indexed when missing. The name is folded already.
    SectionTable& GetOrCreateSection(std::string_view name, uint16_t langID);
    // Indexes a table that another store owns; it replaces an entry of the same name and language.
    void AddSection(SectionTable& table);

    // Lookups by folded section name.
    SectionTable* FindSection(std::string_view name, uint16_t langID) const;
    const VolumeNode* FindVolume(std::string_view name) const;

    // The first table of the language, in section-name order, that holds the key gives its text. When
    // none holds it the result is the key itself, not found; a language without tables gives the empty
    // text, not found.
    bool FindText(uint16_t langID, std::string_view key, std::string& text) const;
    // The same with the key folded already.
    bool FindText(uint16_t langID, std::string_view key, FoldedView folded, std::string& text) const;

    size_t tableCount() const noexcept { return byBoth_.size(); }
    size_t languageCount() const noexcept { return byLanguage_.size(); }

private:
    using Key = std::pair<uint16_t, std::string>;
    struct KeyLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const
        {
            if (a.first != b.first)
                return a.first < b.first;
            return std::string_view(a.second) < std::string_view(b.second);
        }
    };

    std::vector<std::unique_ptr<SectionTable>> owned_;
    std::map<std::string, VolumeNode, std::less<>> byVolume_;
    std::map<uint16_t, LanguageNode> byLanguage_;
    std::map<Key, SectionTable*, KeyLess> byBoth_;
};

} // namespace VocaryX
