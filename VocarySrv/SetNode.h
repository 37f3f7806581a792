// What the folders and the items of a folder tree share: the folder that holds them, their check mark and
// their id, with the id's form for comparisons without letter case.
// A node is held by its folder; its link back to that folder holds nothing, and the folder clears it when it
// lets the node go or ends, so a tree lives as long as its root.
#pragma once

#include "VocarySrv/ServiceObject.h"
#include "platform/com/Object.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace VocarySrv {

class SetFolder;

namespace setnode {

inline constexpr uint64_t kHashSeed = 0x9E3779B97F4A7C15ull;
inline constexpr uint64_t kHashA = 0xA0761D6478BD642Full;
inline constexpr uint64_t kHashB = 0xE7037ED1A0B428DBull;

// The two halves of the 128-bit product, folded together.
constexpr uint64_t mix(uint64_t a, uint64_t b)
{
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return uint64_t(product) ^ uint64_t(product >> 64);
}

constexpr size_t finishHash(uint64_t h)
{
    return size_t(mix(h ^ kHashB, h ^ kHashSeed));
}

// A word of four characters with the high bit set of each one that is a small letter a to z. Where a
// character lies from 0x80 up, the sums may carry into the next one, but such a word needs folding anyway.
constexpr uint64_t smallLetters(uint64_t word)
{
    constexpr uint64_t kFromA = 0x001F001F001F001Full;  // 'a' + 0x1F = 0x80
    constexpr uint64_t kPastZ = 0x0005000500050005ull;  // 'z' + 1 + 0x05 = 0x80
    return (word + kFromA) & ~(word + kPastZ) & 0x0080008000800080ull;
}

#if defined(__SSE2__)
// The bytes of v that are small letters a to z, all bits set (signed comparisons, right for bytes below 0x80).
inline __m128i smallAsciiLetters(__m128i v)
{
    return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('a' - 1)), _mm_cmplt_epi8(v, _mm_set1_epi8('z' + 1)));
}

// Sixteen bytes of plain ASCII with a to z made upper case.
inline __m128i upperAscii(__m128i v)
{
    return _mm_sub_epi8(v, _mm_and_si128(smallAsciiLetters(v), _mm_set1_epi8('a' - 'A')));
}
#endif

} // namespace setnode

class SetNode : public ServiceObject {
public:
    // Nodes come and go by the thousand as a studio fills its trees (one item per volume and project, a
    // copy of a whole tree for a dialog): the memory of those that end is kept for the thread's next ones.
    static void* operator new(size_t size) { return newKept(keptClass(size)); }
    static void operator delete(void* block, size_t size) noexcept { deleteKept(block, keptClass(size)); }
    // A class made from a node that needs a stricter alignment than the heap's takes its blocks from the heap.
    static void* operator new(size_t size, std::align_val_t align) { return ServiceObject::operator new(size, align); }
    static void operator delete(void* block, size_t size, std::align_val_t align) noexcept
    {
        ServiceObject::operator delete(block, size, align);
    }

    // The folder that holds the node; null for a root folder and for an item outside any tree.
    com::Ref<SetFolder> get_Parent() const;
    bool get_Checked() const { return checked_; }
    virtual void put_Checked(bool checked) = 0;
    virtual std::u16string get_UniqueID() const = 0;
    // The id as held, without a copy.
    std::u16string_view idView() const
    {
        return idSize_ != kLongID ? std::u16string_view(inlineID_, idSize_) : std::u16string_view(more_->longID);
    }
    // The id as folders compare it (upper case, one code point to one), folded once per id, and its hash.
    // Inline wherever it is asked, as every look-up and move asks it.
    __attribute__((always_inline)) std::u16string_view foldedID() const
    {
        switch (foldedAt_) {
        case FoldedAt::Id: return idView();
        case FoldedAt::AfterId: return std::u16string_view(inlineID_ + idSize_, idSize_);
        case FoldedAt::More: break;
        }
        return more_->foldedID;
    }
    size_t foldedHash() const { return foldedHash_; }
    // Whether the node is a SetFolder (else a SetItem), without a look at its type.
    bool isFolder() const { return isFolder_; }
    // The folder that holds the node, without a reference: valid while that folder holds it.
    SetFolder* parentFolder() const { return parent_; }

    // The folder at the top of the node's tree, found by walking up the parents each time, so that a node
    // always announces itself on the tree it is in now; null for an item outside any tree.
    virtual com::Ref<SetFolder> root() const;
    // The same without a reference.
    SetFolder* topFolder() const;

    // An id in the form folders compare it: upper case by the simple case mapping, so that its length
    // stays; plain ASCII is folded without the case-mapping library, which gives the same.
    static std::u16string fold(std::u16string_view id);
    // Whether an id is its own folded form (an upper-case GUID text is): plain ASCII without a small letter.
    static bool foldsToItself(std::u16string_view id)
    {
        const char16_t* c = id.data();
        size_t left = id.size();
#if defined(__SSE2__)
        // Eight characters at a time (a GUID text is 38): the last eight as one part, which may overlap the
        // part before them, and whole parts of eight from the front up to there.
        if (left >= 8) {
            const __m128i highBits = _mm_set1_epi16(short(0xFF80));
            const __m128i a = _mm_set1_epi16(short(u'a'));
            // (c - 'a') below 26 without sign, as a comparison with sign of both sides with the top bit flipped.
            const __m128i flip = _mm_set1_epi16(short(0x8000));
            const __m128i below = _mm_set1_epi16(short(26 ^ 0x8000));
            auto needsFolding = [&](const char16_t* at) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
                const __m128i small = _mm_cmplt_epi16(_mm_xor_si128(_mm_sub_epi16(v, a), flip), below);
                return _mm_or_si128(_mm_and_si128(v, highBits), small);
            };
            __m128i seen = needsFolding(c + left - 8);
            for (size_t i = 0; i + 8 < left; i += 8)
                seen = _mm_or_si128(seen, needsFolding(c + i));
            return _mm_movemask_epi8(_mm_cmpeq_epi8(seen, _mm_setzero_si128())) == 0xFFFF;
        }
#endif
        // Four characters at a time: a character from 0x80 up, or one of a to z, needs folding.
        constexpr uint64_t kHighBits = 0xFF80FF80FF80FF80ull;
        uint64_t seen = 0;
        for (; left >= 4; c += 4, left -= 4) {
            uint64_t word;
            std::memcpy(&word, c, 8);
            seen |= (word & kHighBits) | setnode::smallLetters(word);
        }
        for (; left > 0; ++c, --left)
            seen |= uint64_t(*c >= 0x80) | uint64_t(char16_t(*c - u'a') < 26);
        return seen == 0;
    }
    // The length of a GUID text, the usual id.
    static constexpr size_t kGuidLength = 38;
    // Ids are mostly GUID texts, which differ anywhere in their characters: an id of that length in plain
    // ASCII is hashed from its 38 bytes narrowed (hashOfGuidBytes), any other id from its bytes as they stand,
    // each 16 bytes mixed in with one wide multiply. The high half of the last product spreads every byte over
    // the low bits that pick a bucket; any other id has a last mix more, for its few words.
    static size_t hashOf(std::u16string_view folded)
    {
        if (folded.size() == kGuidLength) {
#if defined(__SSE2__)
            auto load = [&](size_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(folded.data() + at)); };
            const __m128i p0 = load(0);
            const __m128i p1 = load(8);
            const __m128i p2 = load(16);
            const __m128i p3 = load(24);
            const __m128i p4 = load(22);
            const __m128i p5 = load(30);
            const __m128i high = _mm_and_si128(
                _mm_or_si128(_mm_or_si128(_mm_or_si128(p0, p1), _mm_or_si128(p2, p3)), _mm_or_si128(p4, p5)),
                _mm_set1_epi16(short(0xFF80)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(high, _mm_setzero_si128())) == 0xFFFF)
                return hashOfGuidBytes(_mm_packus_epi16(p0, p1), _mm_packus_epi16(p2, p3), _mm_packus_epi16(p4, p5));
#else
            unsigned char narrow[kGuidLength];
            char16_t seen = 0;
            for (size_t i = 0; i < kGuidLength; ++i) {
                seen |= folded[i];
                narrow[i] = static_cast<unsigned char>(folded[i]);
            }
            if (seen < 0x80)
                return hashOfGuidBytes(narrow);
#endif
        }
        const char* bytes = reinterpret_cast<const char*>(folded.data());
        size_t left = folded.size() * sizeof(char16_t);
        uint64_t h = setnode::kHashSeed ^ left;
        uint64_t a = 0;
        uint64_t b = 0;
        if (left > 16) {
            for (; left > 16; bytes += 16, left -= 16) {
                std::memcpy(&a, bytes, 8);
                std::memcpy(&b, bytes + 8, 8);
                h = setnode::mix(a ^ setnode::kHashA, b ^ h);
            }
            // The last 16 bytes, which overlap the ones mixed in already when the id is not a multiple of 8
            // characters long.
            std::memcpy(&a, bytes + left - 16, 8);
            std::memcpy(&b, bytes + left - 8, 8);
        } else if (left > 8) {
            std::memcpy(&a, bytes, 8);
            std::memcpy(&b, bytes + left - 8, 8);
        } else if (left >= 4) {
            uint32_t first;
            uint32_t last;
            std::memcpy(&first, bytes, 4);
            std::memcpy(&last, bytes + left - 4, 4);
            a = first;
            b = last;
        } else if (left > 0) {
            char16_t only;
            std::memcpy(&only, bytes, 2);
            a = only;
        }
        return setnode::finishHash(setnode::mix(a ^ setnode::kHashA, b ^ h));
    }
    // hashOf for an id of kGuidLength characters of plain ASCII, given as its bytes: the words from 0, 8, 16
    // and 24, and the last sixteen bytes (from 22), which overlap the ones before them.
    static size_t hashOfGuidBytes(const unsigned char* bytes)
    {
        uint64_t w[6];
        std::memcpy(&w[0], bytes, 8);
        std::memcpy(&w[1], bytes + 8, 8);
        std::memcpy(&w[2], bytes + 16, 8);
        std::memcpy(&w[3], bytes + 24, 8);
        std::memcpy(&w[4], bytes + 22, 8);
        std::memcpy(&w[5], bytes + 30, 8);
        return guidHash(w[0], w[1], w[2], w[3], w[4], w[5]);
    }
#if defined(__SSE2__)
    // The same for bytes in registers: bytes 0 to 15, 16 to 31 and 22 to 37. For a text just read or made in
    // registers, whose stores a read of smaller parts could not take its bytes from at once.
    static size_t hashOfGuidBytes(__m128i first, __m128i second, __m128i last)
    {
        auto low = [](__m128i v) { return uint64_t(_mm_cvtsi128_si64(v)); };
        auto high = [](__m128i v) { return uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v))); };
        return guidHash(low(first), high(first), low(second), high(second), low(last), high(last));
    }
#endif
    // Whether two ids are the same, character for character: their bytes compared at once, which the
    // library's comparison of wide texts does one character at a time.
    static bool sameID(std::u16string_view a, std::u16string_view b)
    {
        if (a.size() != b.size())
            return false;
#if defined(__SSE2__)
        // Eight characters at a time, inline (an id found by its hash is nearly always the one sought): the
        // last eight as one part, which may overlap the part before them, and whole parts from the front.
        const size_t size = a.size();
        if (size >= 8) {
            auto differ = [&](size_t at) {
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.data() + at));
                const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.data() + at));
                return _mm_xor_si128(x, y);
            };
            __m128i seen = differ(size - 8);
            for (size_t i = 0; i + 8 < size; i += 8)
                seen = _mm_or_si128(seen, differ(i));
            return _mm_movemask_epi8(_mm_cmpeq_epi8(seen, _mm_setzero_si128())) == 0xFFFF;
        }
#endif
        return a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
    }
    // Whether id (a folded id) is the folded form of key, kGuidLength bytes of plain ASCII from the space up, in
    // either letter case; or, kKeyFolded, whether it is key, bytes folded already.
    template <bool kKeyFolded = false>
    static bool sameAsGuidBytes(std::u16string_view id, const char* key)
    {
        if (id.size() != kGuidLength)
            return false;
#if defined(__SSE2__)
        // The id narrowed to bytes (a character from 0x100 up becomes 0xFF, or 0 from 0x8000 up: neither is a
        // byte of the key, plain ASCII from the space up) against the key's bytes in upper case: bytes 0 to 15,
        // 16 to 31 and 22 to 37.
        auto wide = [&](size_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(id.data() + at)); };
        auto upper = [&](size_t at) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key + at));
            return kKeyFolded ? bytes : setnode::upperAscii(bytes);
        };
        const __m128i same = _mm_and_si128(
            _mm_and_si128(_mm_cmpeq_epi8(_mm_packus_epi16(wide(0), wide(8)), upper(0)),
                          _mm_cmpeq_epi8(_mm_packus_epi16(wide(16), wide(24)), upper(16))),
            _mm_cmpeq_epi8(_mm_packus_epi16(wide(22), wide(30)), upper(22)));
        return _mm_movemask_epi8(same) == 0xFFFF;
#else
        for (size_t i = 0; i < kGuidLength; ++i) {
            const auto c = static_cast<unsigned char>(key[i]);
            if (id[i] != char16_t(c - (!kKeyFolded && unsigned(c - 'a') < 26u ? 'a' - 'A' : 0)))
                return false;
        }
        return true;
#endif
    }
    // The hash of the empty id, which a new item has.
    static constexpr size_t kEmptyHash = setnode::finishHash(setnode::mix(setnode::kHashA, setnode::kHashSeed));

protected:
    explicit SetNode(bool isFolder) : isFolder_(isFolder) {}
    ~SetNode() override = default;
    // Stores the id and its folded form.
    void setID(std::u16string_view id);

    // Only a folder places nodes into itself and takes them out again.
    friend class SetFolder;
    friend class SetItem;

private:
    static size_t guidHash(uint64_t w0, uint64_t w1, uint64_t w2, uint64_t w3, uint64_t w4, uint64_t w5)
    {
        uint64_t h = setnode::kHashSeed ^ kGuidLength;
        h = setnode::mix(w0 ^ setnode::kHashA, w1 ^ h);
        h = setnode::mix(w2 ^ setnode::kHashA, w3 ^ h);
        return size_t(setnode::mix(w4 ^ setnode::kHashA, w5 ^ h));
    }

    // The folded id the node came into its folder under, and its hash: its own, unless it has taken another
    // id since (its folder keeps it under the old one).
    std::u16string_view keyInFolder() const { return keyKept_ ? std::u16string_view(more_->keptKey) : foldedID(); }
    size_t hashInFolder() const { return keyKept_ ? more_->keptHash : foldedHash_; }
    void keepKey(std::u16string_view folded, size_t hash);
    // Sets an id of kInlineID characters that is its own folded form; false, and nothing changes, for one
    // that is not.
    inline bool setGuidText(const char16_t* id);
    // setID for the ids that setGuidText does not set. Out of line, so that setID for a GUID text saves
    // nothing for it.
    [[gnu::noinline]] void setOtherID(std::u16string_view id);
    // Sets an id of at most half kInlineID characters of plain ASCII that is not its own folded form; false,
    // and nothing changes, for one beyond ASCII.
    bool setShortAscii(std::u16string_view id);
    void dropKeptKey();

    // What few nodes need: an id longer than a GUID text, a folded form that differs from the id, the key
    // kept by the folder of a node that took another id there.
    struct More {
        std::u16string longID;
        std::u16string foldedID;
        std::u16string keptKey;
        size_t keptHash = 0;
    };
    More& more();

    // What a look-up by id and a move read comes first, close together.
protected:
    SetFolder* parent_ = nullptr;

private:
    size_t foldedHash_ = kEmptyHash;
    static constexpr size_t kInlineID = kGuidLength;
    static constexpr uint8_t kLongID = 0xFF;
    uint8_t idSize_ = 0;  // kLongID: the id is in more_
    // Where the folded id is: the id itself when it folds to itself, else inside the node after a short id
    // (a folder's id), else in more_.
    enum class FoldedAt : uint8_t { Id, AfterId, More };
    FoldedAt foldedAt_ : 2 = FoldedAt::Id;
    bool keyKept_ : 1 = false;  // the folder holds the node under more_->keptKey
    // Held among a folder's children, from the moment the folder takes the node in until it takes it out (the
    // link to the parent stays while the folder announces the node leaving).
    bool held_ : 1 = false;
    const bool isFolder_ : 1;
    // The id: inside the node when it is no longer than a GUID text, as the ids of a studio's items are (a
    // tree holds thousands), else in more_.
    char16_t inlineID_[kInlineID];

protected:
    bool checked_ = false;

private:
    std::unique_ptr<More> more_;
};

} // namespace VocarySrv
