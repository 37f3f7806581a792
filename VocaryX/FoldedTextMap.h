// Texts by key, the keys compared through the fold of a to z: the entries of one section table.
//
// Every translated text costs one lookup here and every dictionary line one store, so the map is an
// open-addressing table of small slots (a part of the key's hash and the entry's position) over a vector
// of entries. Keys are hashed and compared eight bytes at a time, folding as they go; an entry is touched
// only when its slot's hash part matches, and its key and text share one allocation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace VocaryX {

class FoldedTextMap {
public:
    size_t size() const noexcept { return entries_.size(); }

    // The text of the key, or nothing when the key is missing. The view lasts until the next set.
    std::optional<std::string_view> find(std::string_view key) const;
    // Stores the text under the key, folded; true when the key was there already (its text is replaced).
    bool set(std::string_view key, std::string_view text);

    // The hash of a key as the map sees it (through the fold).
    static uint64_t hashOf(std::string_view key) noexcept;

private:
    struct Entry {
        std::string bytes;     // the folded key, then the text
        uint32_t keySize = 0;
        uint64_t hash = 0;

        std::string_view key() const noexcept { return std::string_view(bytes).substr(0, keySize); }
        std::string_view text() const noexcept { return std::string_view(bytes).substr(keySize); }
    };
    struct Slot {
        uint32_t hash = 0;
        uint32_t entry = 0;  // position + 1; 0 marks an empty slot
    };

    // The slot that holds the key, or the empty slot where it would go.
    size_t slotOf(std::string_view key, uint64_t hash) const noexcept;
    void grow();

    std::vector<Entry> entries_;
    std::vector<Slot> slots_;  // a power of two in size, at most three quarters full
};

} // namespace VocaryX
