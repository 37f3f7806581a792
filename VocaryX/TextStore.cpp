/*
 * Creates section tables, each owned through owned_, and indexes every table three ways: byBoth_
 * by (language, name), byVolume_ by name then language, and byLanguage_ by language then name.
 * FindSection and FindVolume read the first two maps, and FindText walks the third.
 */
#include "VocaryX/TextStore.h"

namespace VocaryX {

[[gnu::hot]] SectionTable& TextStore::GetOrCreateSection(std::string_view name, uint16_t langID)
{
    if (SectionTable* existing = FindSection(name, langID))
        return *existing;
    // Held by unique_ptr so a table keeps its address as owned_ grows, because the indexes keep
    // raw pointers to it.
    owned_.push_back(std::make_unique<SectionTable>(std::string(name), langID));
    SectionTable& table = *owned_.back();
    AddSection(table);
    return table;
}

[[gnu::hot]] void TextStore::AddSection(SectionTable& table)
{
    const std::string& name = table.name();
    const uint16_t langID = table.langID();
    // Assignment, not insert: a later table of the same name and language replaces the earlier one
    // in every index.
    byBoth_[Key(langID, name)] = &table;

    auto volume = byVolume_.find(name);
    if (volume == byVolume_.end()) {
        volume = byVolume_.emplace(name, VolumeNode{}).first;
        volume->second.name = name;
    }
    volume->second.tables[langID] = &table;

    LanguageNode& language = byLanguage_[langID];
    language.langID = langID;
    language.tables[name] = &table;
}

SectionTable* TextStore::FindSection(std::string_view name, uint16_t langID) const
{
    // KeyLess is transparent, so the pair of views is compared without building a string.
    auto it = byBoth_.find(std::pair<uint16_t, std::string_view>(langID, name));
    return it == byBoth_.end() ? nullptr : it->second;
}

const VolumeNode* TextStore::FindVolume(std::string_view name) const
{
    auto it = byVolume_.find(name);
    return it == byVolume_.end() ? nullptr : &it->second;
}

bool TextStore::FindText(uint16_t langID, std::string_view key, std::string& text) const
{
    return FindText(langID, key, FoldedKey(key), text);
}

bool TextStore::FindText(uint16_t langID, std::string_view key, FoldedView folded, std::string& text) const
{
    auto language = byLanguage_.find(langID);
    if (language == byLanguage_.end()) {
        text.clear();
        return false;
    }
    for (const auto& [name, table] : language->second.tables) {
        // The first table that holds the folded key ends the walk, and later tables are not asked.
        if (const std::optional<std::string_view> found = table->FindKey(folded)) {
            text = *found;
            return true;
        }
    }
    text.assign(key);
    return false;
}

} // namespace VocaryX
