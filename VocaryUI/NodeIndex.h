// NodeIndex: the nodes of a tree view by key. An open-addressed table of (hash, node) pairs in one array:
// the nodes keep their keys' hashes, so that adding and forgetting a node needs neither an allocation nor
// a read of its key, and a lookup reads a key only where the hashes agree. A tree view that follows large
// folder trees adds, forgets and looks up a node for every volume that moves.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace VocaryUI {

class TreeNode;

class NodeIndex {
public:
    static std::size_t hashOf(std::u16string_view key);

    // The node under key (whose hash is given); null when there is none.
    TreeNode* find(std::u16string_view key, std::size_t hash) const;
    // Adds a node whose key no other node in the index has.
    void insert(TreeNode* node);
    // Forgets a node; a node that the index does not hold changes nothing.
    void erase(const TreeNode* node);
    std::size_t size() const { return size_; }

private:
    struct Slot {
        std::size_t hash = 0;
        TreeNode* node = nullptr;
    };

    static bool sameKey(const TreeNode& node, std::u16string_view key);
    std::size_t mask() const { return slots_.size() - 1; }
    void grow();
    void place(const Slot& slot);

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};

} // namespace VocaryUI
