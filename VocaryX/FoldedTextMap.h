// Texts by key, the keys compared through the fold of a to z: the entries of one section table.
//
// Every translated text costs one lookup here and every dictionary line one store, so the map is an
// open-addressing table of eight-byte slots: a part of the key's hash, and where the entry is. An entry read
// from a dictionary file is its line in the file's image: the slot holds where the line starts, the key runs
// to the line's first "=" and the text from there to the line end, so reading a file copies no key and no
// text, and a first read touches little memory besides the image. The map views one image at a time. Other
// entries (a text set by key, a block of lines, what an earlier image held when the map moves on to the
// next) are copied into the map's own bytes, keys folded; a copied text that outgrows its place moves to the
// end, and the place it leaves stays unused until the map moves on to another image.
//
// A key is folded once, then hashed and compared sixteen bytes at a time; a line or entry is touched only
// when its slot's hash part matches.
#pragma once

#include "VocaryX/DictionaryImage.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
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

// An entry line of an image as the map takes it: where its key starts and the key's size; the key's "="
// follows, and the text runs from there to the line end (LF, a CR right before it dropped, or the end of
// the image). With kOwnText in keySize the text is instead the next of the texts given with the lines.
struct ImageLine {
    static constexpr uint32_t kOwnText = 0x80000000u;
    uint32_t keyAt = 0;
    uint32_t keySize = 0;
};

class FoldedTextMap {
public:
    size_t size() const noexcept { return count_; }

    // The text of the key, or nothing when the key is missing. The view lasts until the next store.
    std::optional<std::string_view> find(std::string_view key) const { return find(FoldedKey(key).view()); }
    std::optional<std::string_view> find(const FoldedView& key) const;
    // Stores a copy of the text under the key, folded; true when the key was there already (its text is
    // replaced). Neither may be a view into this map.
    bool set(std::string_view key, std::string_view text) { return set(FoldedKey(key).view(), text); }
    bool set(FoldedView key, std::string_view text);

    // Stores the entry lines of an image in their order, as one set after another would (a later line
    // overwrites an earlier one of the same key), viewing the image instead of copying. A map that holds
    // entries of no image or of another one moves to this image: what the lines do not overwrite is
    // copied, and the earlier image is let go.
    void setLines(const std::shared_ptr<const DictionaryImage>& image, std::span<const ImageLine> lines,
                  std::span<const std::string> texts);

    // Makes room for this many more new keys and bytes of copied keys and texts (a hint).
    void reserve(size_t moreEntries, size_t moreBytes);

private:
    // An entry of the map's own: where its folded key and its text are in bytes_.
    struct Entry {
        uint32_t key = 0;
        uint32_t keySize = 0;
        uint32_t text = 0;
        uint32_t textSize = 0;
        uint32_t textRoom = 0;  // bytes reserved for the text where it is
    };
    // ref: 0 for an empty slot; kOwnEntry and the position in entries_; or where the line's key starts in
    // the image, plus 1.
    struct Slot {
        uint32_t hash = 0;
        uint32_t ref = 0;
    };
    static constexpr uint32_t kOwnEntry = 0x80000000u;
    // Lines starting from here on are copied.
    static constexpr size_t kLastLineAt = kOwnEntry - 2;

    std::string_view keyOf(const Entry& e) const noexcept { return std::string_view(bytes_).substr(e.key, e.keySize); }
    std::string_view textOf(const Entry& e) const noexcept { return std::string_view(bytes_).substr(e.text, e.textSize); }
    // The key and text of an occupied slot, as stored (an image's key unfolded).
    std::string_view keyAt(Slot slot) const noexcept;
    std::string_view textAt(Slot slot, size_t keySize) const noexcept;
    bool holds(Slot slot, FoldedView key) const noexcept;

    size_t firstSlot(uint64_t hash) const noexcept { return size_t((hash & 0xFFFFFFFFu) * slots_.size() >> 32); }
    size_t nextSlot(size_t i) const noexcept { return i + 1 == slots_.size() ? 0 : i + 1; }
    // The slot that holds the key, or the empty slot where it would go.
    size_t slotOf(FoldedView key) const noexcept;
    // The same for an unfolded key whose hash is known: it is folded only when a slot's hash part matches.
    size_t slotOf(std::string_view rawKey, uint64_t hash) const;
    // Room for one more key.
    void makeRoom();
    // Spreads the entries over a slot array of this size.
    void rehash(size_t slotCount);
    // Points the slot at an entry of the map's own with this text; the slot holds the key already or is
    // empty.
    void store(Slot& slot, FoldedView key, std::string_view text);
    void viewImage(const std::shared_ptr<const DictionaryImage>& image);

    std::vector<Slot> slots_;
    std::vector<Entry> entries_;
    std::string bytes_;
    std::shared_ptr<const DictionaryImage> image_;
    const char* imageData_ = nullptr;
    size_t imageSize_ = 0;
    size_t count_ = 0;
};

} // namespace VocaryX
