#include "VocarySrv/SetNode.h"

#include "VocarySrv/SetFolder.h"
#include "platform/locale/CaseMapping.h"

#include <algorithm>
#include <cstddef>
#include <new>

namespace VocarySrv {

// ---- the node ------------------------------------------------------------------------------------------

com::Ref<SetFolder> SetNode::get_Parent() const
{
    return com::Ref<SetFolder>(parent_);
}

SetFolder* SetNode::topFolder() const
{
    SetFolder* top = parent_;
    if (!top)
        return nullptr;
    // Moves refuse to place a folder inside its own subtree, so the walk ends.
    while (top->parent_)
        top = top->parent_;
    return top;
}

com::Ref<SetFolder> SetNode::root() const
{
    return com::Ref<SetFolder>(topFolder());
}

std::u16string SetNode::fold(std::u16string_view id)
{
    std::u16string key(id);
    for (char16_t& c : key) {
        if (c >= 0x80)
            return locale::toUpperSimple(id);
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
    }
    return key;
}

bool SetNode::setShortAscii(std::u16string_view id)
{
    char16_t given[kInlineID / 2];
    const size_t size = id.size();
    for (size_t i = 0; i < size; ++i) {
        if (id[i] >= 0x80)
            return false;
        given[i] = id[i];
    }
    // Copied first: the id may be a view of this node's own.
    std::copy(given, given + size, inlineID_);
    char16_t* folded = inlineID_ + size;
    for (size_t i = 0; i < size; ++i)
        folded[i] = char16_t(given[i] - (char16_t(given[i] - u'a') < 26 ? u'a' - u'A' : 0));
    idSize_ = uint8_t(size);
    foldedAt_ = FoldedAt::AfterId;
    if (more_) {
        more_->longID.clear();
        more_->foldedID.clear();
    }
    foldedHash_ = hashOf(std::u16string_view(folded, size));
    return true;
}

inline bool SetNode::setGuidText(const char16_t* id)
{
    static_assert(sizeof(inlineID_) == 76);
#if defined(__SSE2__)
    // Read in five parts of eight characters, the last overlapping the one before it, and looked at for
    // characters beyond ASCII and letters to fold while in registers; written only when there are none. The
    // text is narrowed to bytes, as the hash reads it: the characters 0 to 15, 16 to 31 and 22 to 37.
    auto load = [&](size_t at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(reinterpret_cast<const char*>(id) + at));
    };
    const __m128i a = load(0);
    const __m128i b = load(16);
    const __m128i c = load(32);
    const __m128i d = load(48);
    const __m128i e = load(60);
    const __m128i first = _mm_packus_epi16(a, b);
    const __m128i second = _mm_packus_epi16(c, d);
    const __m128i last = _mm_packus_epi16(load(44), e);
    // A small letter a to z, as a byte v: 0xE0 - v is 102 to 127, and for any other byte below 0x80 it is
    // below 102 as a byte with sign.
    auto smallLetters = [](__m128i v) {
        return _mm_cmpgt_epi8(_mm_sub_epi8(_mm_set1_epi8(char(0xE0)), v), _mm_set1_epi8(101));
    };
    // Beyond ASCII: a character from 0x80 to 0x7FFF narrows to a byte with its top bit set, and one from 0x8000
    // up has the top bit of its upper byte set; a byte of a character below 0x80 never has.
    const __m128i narrowSeen = _mm_or_si128(
        _mm_or_si128(_mm_or_si128(first, second), last),
        _mm_or_si128(_mm_or_si128(smallLetters(first), smallLetters(second)), smallLetters(last)));
    const __m128i wideSeen = _mm_or_si128(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)), e);
    if (_mm_movemask_epi8(_mm_or_si128(narrowSeen, wideSeen)) != 0)
        return false;
    char* to = reinterpret_cast<char*>(inlineID_);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 32), c);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 48), d);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 60), e);
#else
    if (!foldsToItself(std::u16string_view(id, kInlineID)))
        return false;
    std::memmove(inlineID_, id, sizeof(inlineID_));
#endif
    idSize_ = uint8_t(kInlineID);
    foldedAt_ = FoldedAt::Id;
    if (more_) {
        more_->longID.clear();
        more_->foldedID.clear();
    }
#if defined(__SSE2__)
    foldedHash_ = hashOfGuidBytes(first, second, last);
#else
    foldedHash_ = hashOf(std::u16string_view(id, kInlineID));
#endif
    return true;
}

SetNode::More& SetNode::more()
{
    if (!more_)
        more_ = std::make_unique<More>();
    return *more_;
}

void SetNode::setID(std::u16string_view id)
{
    // Most ids (GUID texts in upper case) fit inside the node and are their own folded form: nothing else is
    // kept for them. A GUID text is read whole before it is written (the id may be a view of this node's
    // own), and looked at for letters to fold on the way.
    if (id.size() == kInlineID && setGuidText(id.data()))
        return;
    setOtherID(id);
}

void SetNode::setOtherID(std::u16string_view id)
{
    // A short id of plain ASCII (a folder's own, "str__" and a number) is folded into the node after it,
    // with no text made for the folded form.
    if (id.size() <= kInlineID / 2 && !foldsToItself(id) && setShortAscii(id))
        return;
    if (id.size() < kInlineID && foldsToItself(id)) {
        std::copy(id.begin(), id.end(), inlineID_);
        idSize_ = uint8_t(id.size());
        foldedAt_ = FoldedAt::Id;
        if (more_) {
            more_->longID.clear();
            more_->foldedID.clear();
        }
        foldedHash_ = hashOf(id);
        return;
    }
    // The folded form is made before the id changes: the id given may be a view of this node's own.
    std::u16string folded = foldsToItself(id) ? std::u16string() : fold(id);
    const bool foldedAfterID = !folded.empty() && folded.size() == id.size() && 2 * folded.size() <= kInlineID;
    // The rest of the node is made first too: a node out of memory keeps the id it had, whole.
    if (id.size() > kInlineID || (!folded.empty() && !foldedAfterID))
        more();
    if (id.size() <= kInlineID) {
        std::copy(id.begin(), id.end(), inlineID_);
        if (more_)
            more_->longID.clear();
    } else {
        more().longID = id;
    }
    idSize_ = id.size() <= kInlineID ? uint8_t(id.size()) : kLongID;
    if (folded.empty()) {
        foldedAt_ = FoldedAt::Id;
    } else if (foldedAfterID) {
        std::copy(folded.begin(), folded.end(), inlineID_ + id.size());
        foldedAt_ = FoldedAt::AfterId;
    } else {
        more().foldedID = std::move(folded);
        foldedAt_ = FoldedAt::More;
    }
    if (foldedAt_ != FoldedAt::More && more_)
        more_->foldedID.clear();
    foldedHash_ = hashOf(foldedID());
}

void SetNode::keepKey(std::u16string_view folded, size_t hash)
{
    More& kept = more();
    kept.keptKey = folded;
    kept.keptHash = hash;
    keyKept_ = true;
}

void SetNode::dropKeptKey()
{
    if (!keyKept_)
        return;
    keyKept_ = false;
    more_->keptKey.clear();
}

} // namespace VocarySrv
