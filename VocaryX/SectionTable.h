// One section of the dictionary files (a volume) in one language: its keys and their texts, narrow text in
// the system ANSI code page. Keys are held folded; values as read.
#pragma once

#include "VocaryX/FoldedTextMap.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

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
    size_t size() const noexcept { return entries_.size(); }

    // The stored text of a key (compared through the fold), or null when the key is missing. An entry
    // with an empty text is found.
    std::optional<std::string_view> FindKey(std::string_view key) const { return entries_.find(key); }
    std::optional<std::string_view> FindKey(FoldedView key) const { return entries_.find(key); }

    // Inserts the pair or overwrites the text of an existing key; true when the key existed.
    bool SetKey(std::string_view key, std::string_view value)
    {
        ++version_;
        return entries_.set(key, value);
    }

    // The entry lines of a dictionary image, stored in order as SetKey would store them; the table views
    // their keys and texts in the image, and keeps it while it does.
    void SetLines(const std::shared_ptr<const DictionaryImage>& image, std::span<const ImageLine> lines,
                  std::span<const std::string> texts)
    {
        version_ += lines.size();
        entries_.setLines(image, lines, texts);
    }

    // Room for this many more keys and bytes of keys and texts (a hint).
    void reserve(size_t moreEntries, size_t moreBytes) { entries_.reserve(moreEntries, moreBytes); }

    // Counts the writes: a reader that remembers it knows whether the table changed since. Each table
    // counts from a start of its own, so that no two tables of the process (those of a store made since
    // included) ever show the same version.
    uint64_t version() const noexcept { return version_; }

private:
    static uint64_t firstVersion() noexcept
    {
        static std::atomic<uint64_t> tables{0};
        return (tables.fetch_add(1, std::memory_order_relaxed) + 1) << 32;
    }

    std::string name_;
    uint16_t langID_;
    uint64_t version_;
    FoldedTextMap entries_;
};

} // namespace VocaryX
