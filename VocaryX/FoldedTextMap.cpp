#include "VocaryX/FoldedTextMap.h"

#include "VocaryX/Fold.h"

#include <algorithm>
#include <cstring>

namespace VocaryX {

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Folds the eight bytes of a word at once: every byte from a to z loses its 0x20 bit. Bytes with the high
// bit set are never letters here.
uint64_t foldWord(uint64_t w) noexcept
{
    const uint64_t low7 = w & ~kHighBits;
    const uint64_t atLeastA = low7 + (0x80 - 'a') * kOnes;
    const uint64_t aboveZ = low7 + (0x80 - 'z' - 1) * kOnes;
    const uint64_t isLetter = atLeastA & ~aboveZ & ~w & kHighBits;
    return w ^ (isLetter >> 2);
}

// The word at position i of text; the bytes beyond its end read as zero.
uint64_t wordAt(std::string_view text, size_t i) noexcept
{
    uint64_t w = 0;
    std::memcpy(&w, text.data() + i, std::min<size_t>(8, text.size() - i));
    return w;
}

// True when key, folded, is the stored (folded) key.
bool sameKey(std::string_view stored, std::string_view key) noexcept
{
    if (stored.size() != key.size())
        return false;
    for (size_t i = 0; i < key.size(); i += 8)
        if (foldWord(wordAt(key, i)) != wordAt(stored, i))
            return false;
    return true;
}

} // namespace

uint64_t FoldedTextMap::hashOf(std::string_view key) noexcept
{
    uint64_t h = key.size() * 0x9E3779B97F4A7C15ull;
    for (size_t i = 0; i < key.size(); i += 8) {
        h = (h ^ foldWord(wordAt(key, i))) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    return h ^ (h >> 29);
}

size_t FoldedTextMap::slotOf(std::string_view key, uint64_t hash) const noexcept
{
    const size_t mask = slots_.size() - 1;
    const uint32_t tag = uint32_t(hash >> 32);
    for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.entry == 0)
            return i;
        if (slot.hash == tag && sameKey(entries_[slot.entry - 1].key(), key))
            return i;
    }
}

std::optional<std::string_view> FoldedTextMap::find(std::string_view key) const
{
    if (entries_.empty())
        return std::nullopt;
    const Slot& slot = slots_[slotOf(key, hashOf(key))];
    if (slot.entry == 0)
        return std::nullopt;
    return entries_[slot.entry - 1].text();
}

bool FoldedTextMap::set(std::string_view key, std::string_view text)
{
    if ((entries_.size() + 1) * 4 > slots_.size() * 3)
        grow();
    const uint64_t hash = hashOf(key);
    Slot& slot = slots_[slotOf(key, hash)];
    if (slot.entry != 0) {
        Entry& entry = entries_[slot.entry - 1];
        entry.bytes.replace(entry.keySize, std::string::npos, text);
        return true;
    }
    Entry entry;
    entry.bytes.reserve(key.size() + text.size());
    for (char c : key)
        entry.bytes.push_back(foldChar(c));
    entry.bytes.append(text);
    entry.keySize = uint32_t(key.size());
    entry.hash = hash;
    entries_.push_back(std::move(entry));
    slot = {uint32_t(hash >> 32), uint32_t(entries_.size())};
    return false;
}

void FoldedTextMap::grow()
{
    std::vector<Slot> slots(slots_.empty() ? 16 : slots_.size() * 2);
    const size_t mask = slots.size() - 1;
    for (uint32_t n = 0; n < entries_.size(); ++n) {
        const uint64_t hash = entries_[n].hash;
        size_t i = size_t(hash) & mask;
        while (slots[i].entry != 0)
            i = (i + 1) & mask;
        slots[i] = {uint32_t(hash >> 32), n + 1};
    }
    slots_.swap(slots);
}

} // namespace VocaryX
