#include "VocaryUI/NodeIndex.h"

#include "VocaryUI/TreeView.h"

#include <functional>

namespace VocaryUI {

std::size_t NodeIndex::hashOf(std::u16string_view key)
{
    return std::hash<std::u16string_view>{}(key);
}

TreeNode* NodeIndex::find(std::u16string_view key, std::size_t hash) const
{
    if (slots_.empty())
        return nullptr;
    for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
        const Slot& slot = slots_[i];
        if (!slot.node)
            return nullptr;
        if (slot.hash == hash && slot.node->Key() == key)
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
