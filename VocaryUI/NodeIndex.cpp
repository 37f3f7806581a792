#include "VocaryUI/NodeIndex.h"

#include "VocaryUI/TreeView.h"

#include <cstdint>
#include <cstring>

namespace VocaryUI {

namespace {

constexpr uint64_t kSeed = 0x9E3779B97F4A7C15ull;
constexpr uint64_t kMixA = 0xA0761D6478BD642Full;
constexpr uint64_t kMixB = 0xE7037ED1A0B428DBull;

// The two halves of a full product folded together: every bit of either factor reaches the low bits, which
// pick the slot.
inline uint64_t mix(uint64_t a, uint64_t b)
{
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return uint64_t(product) ^ uint64_t(product >> 64);
}

} // namespace

// Keys are mostly GUIDs, looked up for every node a folder tree moves: sixteen bytes are mixed in at a time.
std::size_t NodeIndex::hashOf(std::u16string_view key)
{
    const char* bytes = reinterpret_cast<const char*>(key.data());
    std::size_t left = key.size() * sizeof(char16_t);
    uint64_t h = kSeed ^ left;
    uint64_t a = 0;
    uint64_t b = 0;
    for (; left > 16; bytes += 16, left -= 16) {
        std::memcpy(&a, bytes, 8);
        std::memcpy(&b, bytes + 8, 8);
        h = mix(a ^ kMixA, b ^ h);
    }
    // The last up to sixteen bytes, read as two words that may overlap; a shorter key is padded with zeros.
    a = 0;
    b = 0;
    if (left > 8) {
        std::memcpy(&a, bytes, 8);
        std::memcpy(&b, bytes + left - 8, 8);
    } else if (left > 0) {
        std::memcpy(&a, bytes, left);
    }
    return std::size_t(mix(mix(a ^ kMixA, b ^ h) ^ kSeed, kMixB));
}

bool NodeIndex::sameKey(const TreeNode& node, std::u16string_view key)
{
    const std::u16string& held = node.Key();
    return held.size() == key.size()
           && (key.empty() || std::memcmp(held.data(), key.data(), key.size() * sizeof(char16_t)) == 0);
}

TreeNode* NodeIndex::find(std::u16string_view key, std::size_t hash) const
{
    if (slots_.empty())
        return nullptr;
    for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
        const Slot& slot = slots_[i];
        if (!slot.node)
            return nullptr;
        if (slot.hash == hash && sameKey(*slot.node, key))
            return slot.node;
    }
}

void NodeIndex::place(const Slot& slot)
{
    std::size_t i = slot.hash & mask();
    while (slots_[i].node)
        i = (i + 1) & mask();
    slots_[i] = slot;
}

void NodeIndex::grow()
{
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    for (const Slot& slot : old)
        if (slot.node)
            place(slot);
}

void NodeIndex::insert(TreeNode* node)
{
    // At most half full, so that probe runs stay short.
    if (2 * (size_ + 1) > slots_.size())
        grow();
    place(Slot{node->keyHash_, node});
    ++size_;
}

void NodeIndex::erase(const TreeNode* node)
{
    if (slots_.empty())
        return;
    std::size_t i = node->keyHash_ & mask();
    while (slots_[i].node != node) {
        if (!slots_[i].node)
            return;
        i = (i + 1) & mask();
    }
    // Close the gap: move back each later entry of the run that may not stay behind it.
    for (std::size_t j = (i + 1) & mask(); slots_[j].node; j = (j + 1) & mask()) {
        const std::size_t home = slots_[j].hash & mask();
        const bool reachable = i <= j ? (home <= i || home > j) : (home <= i && home > j);
        if (reachable) {
            slots_[i] = slots_[j];
            i = j;
        }
    }
    slots_[i] = Slot{};
    --size_;
}

} // namespace VocaryUI
