#include "VocaryX/FoldedTextMap.h"

#include "VocaryX/Fold.h"

#include <algorithm>
#include <cstring>

#include <emmintrin.h>

namespace VocaryX {

namespace {

uint64_t wordAt(const char* p) noexcept
{
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// The last bytes of a text, one to seven; the bytes beyond its end read as zero. Overlapping loads of fixed
// size, as a copy of a variable size would cost a call on every key.
uint64_t tailAt(const char* p, size_t n) noexcept
{
    if (n >= 4) {
        uint32_t low, high;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + n - 4, 4);
        return uint64_t(low) | uint64_t(high) << ((n - 4) * 8);
    }
    const uint64_t first = uint8_t(p[0]), middle = uint8_t(p[n / 2]), last = uint8_t(p[n - 1]);
    return first | middle << (n / 2 * 8) | last << ((n - 1) * 8);
}

bool sameBytes(std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    const size_t n = a.size();
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
        if (wordAt(a.data() + i) != wordAt(b.data() + i))
            return false;
    return i == n || tailAt(a.data() + i, n - i) == tailAt(b.data() + i, n - i);
}

// The bytes of a block of sixteen or fewer, zeros past the end.
__m128i blockAt(const char* p, size_t n) noexcept
{
    if (n >= 16)
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if (n > 8)
        return _mm_set_epi64x(int64_t(tailAt(p + 8, n - 8)), int64_t(wordAt(p)));
    return _mm_set_epi64x(0, int64_t(n == 8 ? wordAt(p) : tailAt(p, n)));
}

} // namespace

FoldedKey::FoldedKey(std::string_view key)
{
    // Folded and hashed sixteen bytes at a time; the folded blocks are stored whole (zeros past the end)
    // for the compares that follow.
    const size_t n = key.size();
    const size_t blocks = (n + 15) / 16;
    char* out = inline_;
    if (blocks * 16 > sizeof inline_) {
        long_.resize(blocks * 16);
        out = long_.data();
    }
    const __m128i beforeA = _mm_set1_epi8('a' - 1);
    const __m128i afterZ = _mm_set1_epi8('z' + 1);
    const __m128i caseBit = _mm_set1_epi8(0x20);
    uint64_t h = n * 0x9E3779B97F4A7C15ull;
    for (size_t i = 0; i < n; i += 16) {
        const __m128i bytes = blockAt(key.data() + i, n - i);
        // Signed compares: bytes from 0x80 up count as negative and are never letters.
        const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(bytes, beforeA), _mm_cmplt_epi8(bytes, afterZ));
        const __m128i folded = _mm_xor_si128(bytes, _mm_and_si128(letters, caseBit));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), folded);
        const uint64_t low = uint64_t(_mm_cvtsi128_si64(folded));
        const uint64_t high = uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(folded, folded)));
        h = (h ^ low) * 0xBF58476D1CE4E5B9ull;
        h = (h ^ (h >> 31) ^ high) * 0x94D049BB133111EBull;
    }
    folded_ = std::string_view(out, n);
    hash_ = h ^ (h >> 29);
}

size_t FoldedTextMap::slotOf(FoldedView key) const noexcept
{
    const size_t mask = slots_.size() - 1;
    const uint32_t tag = uint32_t(key.hash >> 32);
    for (size_t i = size_t(key.hash) & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.entry == 0)
            return i;
        if (slot.hash == tag && sameBytes(keyOf(entries_[slot.entry - 1]), key.folded))
            return i;
    }
}

std::optional<std::string_view> FoldedTextMap::find(FoldedView key) const
{
    if (entries_.empty())
        return std::nullopt;
    const Slot& slot = slots_[slotOf(key)];
    if (slot.entry == 0)
        return std::nullopt;
    return textOf(entries_[slot.entry - 1]);
}

bool FoldedTextMap::set(FoldedView key, std::string_view text)
{
    if ((entries_.size() + 1) * 4 > slots_.size() * 3)
        rehash(slots_.empty() ? 16 : slots_.size() * 2);
    Slot& slot = slots_[slotOf(key)];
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
    entry.hashLow = uint32_t(key.hash);
    entry.key = uint32_t(bytes_.size());
    entry.keySize = uint32_t(key.folded.size());
    bytes_.append(key.folded);
    entry.text = uint32_t(bytes_.size());
    entry.textSize = entry.textRoom = uint32_t(text.size());
    bytes_.append(text);
    entries_.push_back(entry);
    slot = {uint32_t(key.hash >> 32), uint32_t(entries_.size())};
    return false;
}

void FoldedTextMap::reserve(size_t moreEntries, size_t moreBytes)
{
    // Reserving is a hint, so repeated small hints still grow the storage geometrically.
    const size_t entries = entries_.size() + moreEntries;
    if (entries > entries_.capacity())
        entries_.reserve(std::max(entries, entries_.capacity() * 2));
    const size_t bytes = bytes_.size() + moreBytes;
    if (bytes > bytes_.capacity())
        bytes_.reserve(std::max(bytes, bytes_.capacity() * 2));
    size_t slotCount = slots_.empty() ? 16 : slots_.size();
    while (entries * 4 > slotCount * 3)
        slotCount *= 2;
    if (slotCount != slots_.size())
        rehash(slotCount);
}

void FoldedTextMap::rehash(size_t slotCount)
{
    std::vector<Slot> slots(slotCount);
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
