// Texts by key, the keys compared through the fold of a to z: the entries of one section table.
//
// Every translated text costs one lookup here and every dictionary line one store, so the map is an
// open-addressing table of small slots (a part of the key's hash and the entry's position) over a vector
// of entries, whose keys and texts lie one after another in one block of bytes: no allocation per entry,
// and entries read from one file sit together. A key is folded once, then hashed and compared eight bytes
// at a time; an entry is touched only when its slot's hash part matches. A text that outgrows its place
// moves to the end of the block; the place it leaves stays unused until the map goes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace VocaryX {

// A key as the map compares it: its bytes folded and their hash.
struct FoldedView {
    std::string_view folded;
    uint64_t hash = 0;
};

// A key folded once, with its hash, for the lookups that follow (the bound table, then the fallback's
// tables). Short keys are folded on the stack; a caller that looks one key up again and again (a recorded
// window text) keeps the folded bytes and the hash itself.
class FoldedKey {
public:
    explicit FoldedKey(std::string_view key);
    FoldedKey(const FoldedKey&) = delete;
    FoldedKey& operator=(const FoldedKey&) = delete;

    std::string_view folded() const noexcept { return folded_; }
    uint64_t hash() const noexcept { return hash_; }
    FoldedView view() const noexcept { return {folded_, hash_}; }
    operator FoldedView() const noexcept { return view(); }

private:
    char inline_[128];
    std::string long_;
    std::string_view folded_;
    uint64_t hash_ = 0;
};

class FoldedTextMap {
public:
    size_t size() const noexcept { return entries_.size(); }

    // The text of the key, or nothing when the key is missing. The view lasts until the next set.
    std::optional<std::string_view> find(std::string_view key) const { return find(FoldedKey(key).view()); }
    std::optional<std::string_view> find(FoldedView key) const;
    // Stores the text under the key, folded; true when the key was there already (its text is replaced).
    // Neither may be a view into this map.
    bool set(std::string_view key, std::string_view text) { return set(FoldedKey(key).view(), text); }
    bool set(FoldedView key, std::string_view text);

    // Makes room for this many more new keys and bytes of keys and texts, so that storing them moves
    // nothing: a section read in one go is stored without growing the map step by step.
    void reserve(size_t moreEntries, size_t moreBytes);

private:
    // Positions in bytes_ are 32-bit: one section of one language stays far below 4 GB.
    struct Entry {
        uint32_t hashLow = 0;   // the slot keeps the high half
        uint32_t key = 0;       // where the folded key starts in bytes_
        uint32_t text = 0;      // where the text starts in bytes_
        uint32_t keySize = 0;
        uint32_t textSize = 0;
        uint32_t textRoom = 0;  // bytes reserved for the text where it is
    };
    struct Slot {
        uint32_t hash = 0;
        uint32_t entry = 0;  // position + 1; 0 marks an empty slot
    };

    std::string_view keyOf(const Entry& e) const noexcept { return std::string_view(bytes_).substr(e.key, e.keySize); }
    std::string_view textOf(const Entry& e) const noexcept { return std::string_view(bytes_).substr(e.text, e.textSize); }

    // The slot that holds the key, or the empty slot where it would go.
    size_t slotOf(FoldedView key) const noexcept;
    // Spreads the entries over a slot array of this size (a power of two).
    void rehash(size_t slotCount);

    std::vector<Entry> entries_;
    std::string bytes_;
    std::vector<Slot> slots_;  // a power of two in size, at most three quarters full
};

} // namespace VocaryX
