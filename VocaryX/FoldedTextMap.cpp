#include "VocaryX/FoldedTextMap.h"

#include "VocaryX/Fold.h"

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

uint64_t wordAt(const char* p) noexcept
{
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// The last bytes of a text, fewer than eight; the bytes beyond its end read as zero.
uint64_t tailAt(const char* p, size_t n) noexcept
{
    uint64_t w = 0;
    std::memcpy(&w, p, n);
    return w;
}

// True when key, folded, is the stored (folded) key.
bool sameKey(std::string_view stored, std::string_view key) noexcept
{
    if (stored.size() != key.size())
        return false;
    const size_t n = key.size();
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
        if (foldWord(wordAt(key.data() + i)) != wordAt(stored.data() + i))
            return false;
    return i == n || foldWord(tailAt(key.data() + i, n - i)) == tailAt(stored.data() + i, n - i);
}

uint64_t mix(uint64_t h, uint64_t word) noexcept
{
    h = (h ^ foldWord(word)) * 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 31);
}

} // namespace

uint64_t FoldedTextMap::hashOf(std::string_view key) noexcept
{
    const size_t n = key.size();
    uint64_t h = n * 0x9E3779B97F4A7C15ull;
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
        h = mix(h, wordAt(key.data() + i));
    if (i < n)
        h = mix(h, tailAt(key.data() + i, n - i));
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
        if (slot.hash == tag && sameKey(keyOf(entries_[slot.entry - 1]), key))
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
    return textOf(entries_[slot.entry - 1]);
}

bool FoldedTextMap::set(std::string_view key, std::string_view text)
{
    if ((entries_.size() + 1) * 4 > slots_.size() * 3)
        grow();
    const uint64_t hash = hashOf(key);
    Slot& slot = slots_[slotOf(key, hash)];
    if (slot.entry != 0) {
        Entry& entry = entries_[slot.entry - 1];
        if (text.size() > entry.textRoom) {
            entry.text = uint32_t(bytes_.size());
            entry.textRoom = uint32_t(text.size());
            bytes_.append(text);
        } else {
            if (!text.empty())
                std::memcpy(bytes_.data() + entry.text, text.data(), text.size());
        }
        entry.textSize = uint32_t(text.size());
        return true;
    }
    Entry entry;
    entry.hashLow = uint32_t(hash);
    entry.key = uint32_t(bytes_.size());
    entry.keySize = uint32_t(key.size());
    bytes_.append(key);
    char* folding = bytes_.data() + entry.key;
    size_t i = 0;
    for (; i + 8 <= key.size(); i += 8) {
        const uint64_t word = foldWord(wordAt(folding + i));
        std::memcpy(folding + i, &word, 8);
    }
    for (; i < key.size(); ++i)
        folding[i] = foldChar(folding[i]);
    entry.text = uint32_t(bytes_.size());
    entry.textSize = entry.textRoom = uint32_t(text.size());
    bytes_.append(text);
    entries_.push_back(entry);
    slot = {uint32_t(hash >> 32), uint32_t(entries_.size())};
    return false;
}

void FoldedTextMap::grow()
{
    std::vector<Slot> slots(slots_.empty() ? 16 : slots_.size() * 2);
    const size_t mask = slots.size() - 1;
    for (const Slot& old : slots_) {
        if (old.entry == 0)
            continue;
        const uint64_t hash = uint64_t(old.hash) << 32 | entries_[old.entry - 1].hashLow;
        size_t i = size_t(hash) & mask;
        while (slots[i].entry != 0)
            i = (i + 1) & mask;
        slots[i] = old;
    }
    slots_.swap(slots);
}

} // namespace VocaryX
