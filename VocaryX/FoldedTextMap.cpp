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

// The letters a to z of a block made upper case. Signed compares: bytes from 0x80 up count as negative and
// are never letters.
__m128i foldBlock(__m128i bytes) noexcept
{
    const __m128i beforeA = _mm_set1_epi8('a' - 1);
    const __m128i afterZ = _mm_set1_epi8('z' + 1);
    const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(bytes, beforeA), _mm_cmplt_epi8(bytes, afterZ));
    return _mm_xor_si128(bytes, _mm_and_si128(letters, _mm_set1_epi8(0x20)));
}

// Whether the image line at raw, with room bytes from there to the image's end, has the folded key as its
// key: the key's bytes folded, then "=". A line's key ends at its first "=", so a key that holds one is
// never a line's. Blocks of the line are read sixteen bytes at a time where the image goes on that far.
inline bool lineKeyIs(const char* raw, size_t room, std::string_view folded) noexcept
{
    const size_t n = folded.size();
    if (n >= room || raw[n] != '=')
        return false;
    const __m128i equals = _mm_set1_epi8('=');
    for (size_t i = 0; i < n; i += 16) {
        const size_t left = n - i;
        const __m128i key = blockAt(folded.data() + i, left);
        const __m128i line = foldBlock(room - i >= 16 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(raw + i))
                                                      : blockAt(raw + i, left));
        uint32_t wrong = uint32_t(~_mm_movemask_epi8(_mm_cmpeq_epi8(line, key)) |
                                  _mm_movemask_epi8(_mm_cmpeq_epi8(key, equals)));
        if (left < 16)
            wrong &= (1u << left) - 1;
        if (wrong & 0xFFFF)
            return false;
    }
    return true;
}

// The text from at to the end of its line: up to the next LF, a CR right before it dropped, or to the end.
// Texts are short: sixteen bytes are looked at a time in line, and only the last few by a call.
inline std::string_view restOfLine(const char* data, size_t size, size_t at) noexcept
{
    const char* const start = data + at;
    const char* const end = data + size;
    const char* p = start;
    const __m128i lf = _mm_set1_epi8('\n');
    const char* found = nullptr;
    for (; end - p >= 16; p += 16) {
        if (const uint32_t hits = uint32_t(_mm_movemask_epi8(
                _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), lf)))) {
            found = p + __builtin_ctz(hits);
            break;
        }
    }
    if (!found && p < end)
        found = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
    if (!found)
        return {start, size - at};
    size_t n = size_t(found - start);
    if (n > 0 && start[n - 1] == '\r')
        --n;
    return {start, n};
}

// The first n bytes of a block kept, the rest zero (n from 1 to 15).
__m128i firstBytes(__m128i bytes, size_t n) noexcept
{
    const __m128i positions = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    return _mm_and_si128(bytes, _mm_cmpgt_epi8(_mm_set1_epi8(char(n)), positions));
}

uint64_t startHash(size_t n) noexcept { return n * 0x9E3779B97F4A7C15ull; }

uint64_t mixBlock(uint64_t h, __m128i folded) noexcept
{
    const uint64_t low = uint64_t(_mm_cvtsi128_si64(folded));
    const uint64_t high = uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(folded, folded)));
    h = (h ^ low) * 0xBF58476D1CE4E5B9ull;
    return (h ^ (h >> 31) ^ high) * 0x94D049BB133111EBull;
}

uint64_t endHash(uint64_t h) noexcept { return h ^ (h >> 29); }

// The hash of a key as FoldedKey has it, without keeping the folded bytes. The bytes from the key up to end
// may be read (never beyond it): a key of an image is read sixteen bytes at a time.
uint64_t foldedHash(const char* key, size_t size, const char* end) noexcept
{
    uint64_t h = startHash(size);
    size_t i = 0;
    for (; i + 16 <= size; i += 16)
        h = mixBlock(h, foldBlock(_mm_loadu_si128(reinterpret_cast<const __m128i*>(key + i))));
    if (i < size) {
        // The last block as blockAt gives it: zeros past the key.
        const size_t rest = size - i;
        const __m128i last = size_t(end - (key + i)) >= 16
                                 ? firstBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(key + i)), rest)
                                 : blockAt(key + i, rest);
        h = mixBlock(h, foldBlock(last));
    }
    return endHash(h);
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
    uint64_t h = startHash(n);
    for (size_t i = 0; i < n; i += 16) {
        const __m128i folded = foldBlock(blockAt(key.data() + i, n - i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), folded);
        h = mixBlock(h, folded);
    }
    folded_ = std::string_view(out, n);
    hash_ = endHash(h);
}

bool FoldedTextMap::holds(Slot slot, FoldedView key) const noexcept
{
    if (slot.ref & kOwnEntry)
        return sameBytes(keyOf(entries_[slot.ref & ~kOwnEntry]), key.folded);
    const size_t at = slot.ref - 1;
    return lineKeyIs(imageData_ + at, imageSize_ - at, key.folded);
}

std::string_view FoldedTextMap::keyAt(Slot slot) const noexcept
{
    if (slot.ref & kOwnEntry)
        return keyOf(entries_[slot.ref & ~kOwnEntry]);
    const size_t at = slot.ref - 1;
    const char* key = imageData_ + at;
    return {key, size_t(static_cast<const char*>(std::memchr(key, '=', imageSize_ - at)) - key)};
}

std::string_view FoldedTextMap::textAt(Slot slot, size_t keySize) const noexcept
{
    if (slot.ref & kOwnEntry)
        return textOf(entries_[slot.ref & ~kOwnEntry]);
    return restOfLine(imageData_, imageSize_, slot.ref - 1 + keySize + 1);
}

size_t FoldedTextMap::slotOf(FoldedView key) const noexcept
{
    const uint32_t tag = uint32_t(key.hash >> 32);
    for (size_t i = firstSlot(key.hash);; i = nextSlot(i)) {
        const Slot slot = slots_[i];
        if (slot.ref == 0 || (slot.hash == tag && holds(slot, key)))
            return i;
    }
}

size_t FoldedTextMap::slotOf(std::string_view rawKey, uint64_t hash) const
{
    const uint32_t tag = uint32_t(hash >> 32);
    for (size_t i = firstSlot(hash);; i = nextSlot(i)) {
        const Slot slot = slots_[i];
        if (slot.ref == 0)
            return i;
        if (slot.hash == tag) {
            const FoldedKey key(rawKey);
            if (holds(slot, key))
                return i;
        }
    }
}

std::optional<std::string_view> FoldedTextMap::find(const FoldedView& key) const
{
    // The probe of slotOf with the line's compare and its text in line: every translated text comes here.
    if (count_ == 0)
        return std::nullopt;
    const uint32_t tag = uint32_t(key.hash >> 32);
    const Slot* const slots = slots_.data();
    const size_t slotCount = slots_.size();
    for (size_t i = firstSlot(key.hash);; i = i + 1 == slotCount ? 0 : i + 1) {
        const Slot slot = slots[i];
        if (slot.ref == 0)
            return std::nullopt;
        if (slot.hash != tag)
            continue;
        if (slot.ref & kOwnEntry) {
            const Entry& entry = entries_[slot.ref & ~kOwnEntry];
            if (sameBytes(keyOf(entry), key.folded))
                return textOf(entry);
            continue;
        }
        const size_t at = slot.ref - 1;
        if (lineKeyIs(imageData_ + at, imageSize_ - at, key.folded))
            return restOfLine(imageData_, imageSize_, at + key.folded.size() + 1);
    }
}

void FoldedTextMap::store(Slot& slot, FoldedView key, std::string_view text)
{
    Entry entry;
    entry.key = uint32_t(bytes_.size());
    entry.keySize = uint32_t(key.folded.size());
    bytes_.append(key.folded);
    entry.text = uint32_t(bytes_.size());
    entry.textSize = entry.textRoom = uint32_t(text.size());
    bytes_.append(text);
    entries_.push_back(entry);
    slot = {uint32_t(key.hash >> 32), kOwnEntry | uint32_t(entries_.size() - 1)};
}

bool FoldedTextMap::set(FoldedView key, std::string_view text)
{
    makeRoom();
    Slot& slot = slots_[slotOf(key)];
    if (slot.ref == 0) {
        ++count_;
        store(slot, key, text);
        return false;
    }
    if (!(slot.ref & kOwnEntry)) {
        // A line of the image: the key's new text is the map's own.
        store(slot, key, text);
        return true;
    }
    Entry& entry = entries_[slot.ref & ~kOwnEntry];
    if (text.size() > entry.textRoom) {
        entry.text = uint32_t(bytes_.size());
        entry.textRoom = uint32_t(text.size());
        bytes_.append(text);
    } else if (!text.empty()) {
        std::memcpy(bytes_.data() + entry.text, text.data(), text.size());
    }
    entry.textSize = uint32_t(text.size());
    return true;
}

void FoldedTextMap::setLines(const std::shared_ptr<const DictionaryImage>& image, std::span<const ImageLine> lines,
                             std::span<const std::string> texts)
{
    const char* data = image->data();
    const size_t size = image->size();
    const bool views = std::any_of(lines.begin(), lines.end(), [](const ImageLine& line) {
        return !(line.keySize & ImageLine::kOwnText) && line.keyAt <= kLastLineAt;
    });
    if (views && image != image_ && count_ > 0) {
        // Moving on to another image: its lines first, then whatever they leave of what was here.
        FoldedTextMap earlier = std::move(*this);
        *this = FoldedTextMap();
        setLines(image, lines, texts);
        for (const Slot& old : earlier.slots_) {
            if (old.ref == 0)
                continue;
            const std::string_view oldKey = earlier.keyAt(old);
            const FoldedKey key(oldKey);
            makeRoom();
            Slot& slot = slots_[slotOf(key)];
            if (slot.ref != 0)
                continue;
            ++count_;
            store(slot, key, earlier.textAt(old, oldKey.size()));
        }
        return;
    }
    if (views) {
        image_ = image;
        imageData_ = data;
        imageSize_ = size;
        // Room for the lines at once in a new map; one that holds entries (lines handed over a part at a
        // time) grows as they come, as most of them may overwrite.
        if (count_ == 0)
            reserve(lines.size(), 0);
    }
    size_t nextText = 0;
    for (const ImageLine& line : lines) {
        const std::string_view rawKey(data + line.keyAt, line.keySize & ~ImageLine::kOwnText);
        if (line.keySize & ImageLine::kOwnText) {
            set(rawKey, texts[nextText++]);
        } else if (line.keyAt > kLastLineAt) {
            set(rawKey, restOfLine(data, size, line.keyAt + rawKey.size() + 1));
        } else {
            const uint64_t hash = foldedHash(rawKey.data(), rawKey.size(), data + size);
            makeRoom();
            Slot& slot = slots_[slotOf(rawKey, hash)];
            if (slot.ref == 0)
                ++count_;
            slot = {uint32_t(hash >> 32), uint32_t(line.keyAt + 1)};
        }
    }
}

void FoldedTextMap::makeRoom()
{
    if ((count_ + 1) * 4 > slots_.size() * 3)
        rehash(slots_.empty() ? 16 : slots_.size() * 2);
}

void FoldedTextMap::reserve(size_t moreEntries, size_t moreBytes)
{
    // Reserving is a hint, so repeated small hints still grow the storage geometrically.
    const size_t bytes = bytes_.size() + moreBytes;
    if (bytes > bytes_.capacity())
        bytes_.reserve(std::max(bytes, bytes_.capacity() * 2));
    const size_t entries = count_ + moreEntries;
    if (entries * 4 <= slots_.size() * 3)
        return;
    // Three quarters full at most.
    size_t slotCount = std::max<size_t>(16, entries + entries / 3 + 1);
    if (!slots_.empty())
        slotCount = std::max(slotCount, slots_.size() * 2);
    rehash(slotCount);
}

void FoldedTextMap::rehash(size_t slotCount)
{
    std::vector<Slot> earlier(slotCount);
    slots_.swap(earlier);
    for (const Slot& old : earlier) {
        if (old.ref == 0)
            continue;
        const std::string_view key = keyAt(old);
        size_t i = firstSlot(old.ref & kOwnEntry ? FoldedKey(key).hash()
                                                 : foldedHash(key.data(), key.size(), imageData_ + imageSize_));
        while (slots_[i].ref != 0)
            i = nextSlot(i);
        slots_[i] = old;
    }
}

} // namespace VocaryX
