// One section of the dictionary files (a volume) in one language: its keys and their texts, narrow text in
// the system ANSI code page. Keys are held folded; values as read.
//
// The lines that a dictionary image holds for the section are stored when the table is first read or
// written, not when the image is read: a host that looks texts up in a few of its sections does not pay
// for the others. Until then the table keeps the image and where the section's lines are in it; what the
// table gives is the same either way. Lookups from several threads may store the lines at once: one stores
// them and the others wait.
#pragma once

#include "VocaryX/FoldedTextMap.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace VocaryX {

class SectionTable {
public:
    SectionTable(std::string name, uint16_t langID)
        : name_(std::move(name)), langID_(langID), version_(firstVersion())
    {
    }
    SectionTable(const SectionTable&) = delete;
    SectionTable& operator=(const SectionTable&) = delete;

    const std::string& name() const noexcept { return name_; }
    uint16_t langID() const noexcept { return langID_; }
    size_t size() const
    {
        settle();
        return entries_.size();
    }

    // The stored text of a key (compared through the fold), or null when the key is missing. An entry
    // with an empty text is found.
    std::optional<std::string_view> FindKey(std::string_view key) const { return FindKey(FoldedKey(key).view()); }
    std::optional<std::string_view> FindKey(const FoldedView& key) const
    {
        // Every translated text comes here: storing the lines stays out of the way of the lookup.
        if (deferred_.load(std::memory_order_acquire)) [[unlikely]]
            return settleAndFind(key);
        return entries_.find(key);
    }

    // Inserts the pair or overwrites the text of an existing key; true when the key existed.
    bool SetKey(std::string_view key, std::string_view value)
    {
        settle();
        ++version_;
        return entries_.set(key, value);
    }

    // The entry lines of a dictionary image, stored in order as SetKey would store them; the table views
    // their keys and texts in the image, and keeps it while it does.
    void SetLines(const std::shared_ptr<const DictionaryImage>& image, std::span<const ImageLine> lines,
                  std::span<const std::string> texts)
    {
        settle();
        version_ += lines.size();
        entries_.setLines(image, lines, texts);
    }

    // The lines of the image from begin up to end (the section's lines between its header and the next
    // header or the image's end), stored as a dictionary parser would store them, in their turn after what
    // the table holds, but only when the table is next read or written.
    void DeferLines(const std::shared_ptr<const DictionaryImage>& image, size_t begin, size_t end);
    // How many parts of images wait to be stored.
    size_t waitingReads() const;

    // Room for this many more keys and bytes of keys and texts (a hint).
    void reserve(size_t moreEntries, size_t moreBytes)
    {
        settle();
        entries_.reserve(moreEntries, moreBytes);
    }

    // Counts the writes: a reader that remembers it knows whether the table changed since. Each table
    // counts from a start of its own, so that no two tables of the process (those of a store made since
    // included) ever show the same version.
    uint64_t version() const noexcept { return version_; }

private:
    // Lines of an image not stored yet.
    struct DeferredLines {
        std::shared_ptr<const DictionaryImage> image;
        size_t begin = 0;
        size_t end = 0;
    };

    // Stores the deferred lines, if any.
    void settle() const
    {
        if (deferred_.load(std::memory_order_acquire))
            storeDeferred();
    }
    void storeDeferred() const;
    std::optional<std::string_view> settleAndFind(const FoldedView& key) const;

    static uint64_t firstVersion() noexcept
    {
        static std::atomic<uint64_t> tables{0};
        return (tables.fetch_add(1, std::memory_order_relaxed) + 1) << 32;
    }

    std::string name_;
    uint16_t langID_;
    uint64_t version_;
    mutable std::atomic<bool> deferred_{false};  // whether deferredLines_ holds any
    mutable std::vector<DeferredLines> deferredLines_;
    mutable FoldedTextMap entries_;
};

} // namespace VocaryX
