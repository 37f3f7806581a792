#include "VocarySrv/SetNode.h"

#include "VocarySrv/SetFolder.h"
#include "platform/locale/CaseMapping.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace VocarySrv {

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

bool SetNode::foldsToItself(std::u16string_view id)
{
    // Looks at every character without stopping early, which the compiler turns into a few wide steps.
    bool folds = false;
    for (char16_t c : id)
        folds |= c >= 0x80 || char16_t(c - u'a') < 26;
    return !folds;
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

size_t SetNode::hashOf(std::u16string_view folded)
{
    // Ids are mostly GUID texts, which differ anywhere in their 76 bytes: each 8 bytes are mixed in with a
    // multiply, and a last mix spreads every byte over the low bits that pick a bucket.
    constexpr uint64_t kMultiplier = 0xFF51AFD7ED558CCDull;
    uint64_t h = 0x9E3779B97F4A7C15ull ^ folded.size();
    const char* bytes = reinterpret_cast<const char*>(folded.data());
    size_t left = folded.size() * sizeof(char16_t);
    for (; left >= 8; bytes += 8, left -= 8) {
        uint64_t word;
        std::memcpy(&word, bytes, 8);
        h = (h ^ word) * kMultiplier;
        h ^= h >> 32;
    }
    if (left > 0) {
        uint64_t word = 0;
        std::memcpy(&word, bytes, left);
        h = (h ^ word) * kMultiplier;
    }
    h ^= h >> 29;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 32;
    return size_t(h);
}

void SetNode::setID(std::u16string_view id)
{
    if (id.size() <= kInlineID) {
        std::copy(id.begin(), id.end(), inlineID_);
        longID_.clear();
    } else {
        longID_ = id;
    }
    idSize_ = id.size();
    if (foldsToItself(id))
        foldedID_.clear();
    else
        foldedID_ = fold(id);
    foldedHash_ = hashOf(foldedID());
}

} // namespace VocarySrv
