// The node collection of a tree view as late-bound callers reach it: Item by key or by position, Count, and
// for each node its Key, Text, Tag, Children (how many), Parent and Selected. A node object stands for the
// node under its key and finds it again on every call, so it never outlives the node it shows: a node that
// has gone raises 35601.
#pragma once

#include "VocaryUI/TreeView.h"
#include "platform/com/Dispatch.h"

#include <QPointer>

#include <string>

namespace VocaryUI {

class TreeNodeObject : public com::Object {
public:
    TreeNodeObject(TreeView* tree, std::u16string key) : tree_(tree), key_(std::move(key)) {}

    std::u16string get_Key() const;
    std::u16string get_Text() const;
    void put_Text(const std::u16string& text);
    com::Variant get_Tag() const;
    int32_t get_Children() const;
    // The node above; nothing for a node at the top.
    com::Ref<TreeNodeObject> get_Parent() const;
    bool get_Selected() const;

    // The node it stands for; 35601 when it has gone.
    TreeNode* node() const;

    const com::MemberTable* members() const override;

private:
    QPointer<TreeView> tree_;
    std::u16string key_;
};

class TreeNodes : public com::Object {
public:
    explicit TreeNodes(TreeView* tree) : tree_(tree) {}

    // A text is a key, a number a position from 1 (top to bottom, each node before its children); a key or
    // position without a node raises 35601.
    com::Ref<TreeNodeObject> get_Item(const com::Variant& index) const;
    int32_t get_Count() const;

    const com::MemberTable* members() const override;

private:
    QPointer<TreeView> tree_;
};

} // namespace VocaryUI
