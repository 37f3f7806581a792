/*
 * Exposes a tree view's nodes to late-bound callers through member tables. A TreeNodeObject holds
 * only a guarded pointer to the tree and the node's key, and node() looks the node up again on
 * every call. TreeNodes resolves Item by key or by position and hands out such objects.
 */
#include "VocaryUI/TreeNodes.h"

#include "VocaryUI/Errors.h"
#include "interfaces/VocaryUI.h"

namespace VocaryUI {

TreeNode* TreeNodeObject::node() const
{
    // The QPointer turns null once the tree is destroyed, so a node object that outlives its tree
    // raises here instead of reaching a dead widget.
    if (!tree_)
        err::elementNotFound();
    return tree_->Item(key_);
}

std::u16string TreeNodeObject::get_Key() const
{
    return node()->Key();
}

std::u16string TreeNodeObject::get_Text() const
{
    return node()->Text();
}

void TreeNodeObject::put_Text(const std::u16string& text)
{
    tree_->SetNodeText(node(), text);
}

com::Variant TreeNodeObject::get_Tag() const
{
    return node()->Tag;
}

int32_t TreeNodeObject::get_Children() const
{
    return node()->childCount();
}

com::Ref<TreeNodeObject> TreeNodeObject::get_Parent() const
{
    TreeNode* parent = node()->ParentNode();
    // The parent gets its own key-based object, so it too is looked up again on each call.
    return parent ? com::make<TreeNodeObject>(tree_.data(), parent->Key()) : com::Ref<TreeNodeObject>();
}

bool TreeNodeObject::get_Selected() const
{
    return node()->isSelected();
}

const com::MemberTable* TreeNodeObject::members() const
{
    // Built once and shared by every node object; Text is the only member that can be written.
    static const com::MemberTable table = com::MemberTableBuilder<TreeNodeObject>(&tlb::kNode)
                                              .get("Key", &TreeNodeObject::get_Key)
                                              .get("Text", &TreeNodeObject::get_Text)
                                              .put("Text", &TreeNodeObject::put_Text)
                                              .get("Tag", &TreeNodeObject::get_Tag)
                                              .get("Children", &TreeNodeObject::get_Children)
                                              .get("Parent", &TreeNodeObject::get_Parent)
                                              .get("Selected", &TreeNodeObject::get_Selected)
                                              .build();
    return &table;
}

com::Ref<TreeNodeObject> TreeNodes::get_Item(const com::Variant& index) const
{
    if (!tree_)
        err::elementNotFound();
    const com::Variant& i = index.deref();
    // A string is taken as a key; anything else is converted to a 32-bit number and taken as a
    // position. For example, 3 gives the third node in top-to-bottom order.
    TreeNode* found = i.isString() ? tree_->Item(i.str()) : tree_->NodeAt(i.toI4());
    if (!found)
        err::elementNotFound();
    // The object is keyed by the found node's key, so one fetched by position goes on following
    // that node even when positions shift.
    return com::make<TreeNodeObject>(tree_.data(), found->Key());
}

int32_t TreeNodes::get_Count() const
{
    // A tree that has gone counts as empty rather than raising, as Item does.
    return tree_ ? tree_->Count() : 0;
}

const com::MemberTable* TreeNodes::members() const
{
    static const com::MemberTable table = com::MemberTableBuilder<TreeNodes>(&tlb::kNodes)
                                              .get("Item", &TreeNodes::get_Item)
                                              .get("Count", &TreeNodes::get_Count)
                                              .build();
    return &table;
}

} // namespace VocaryUI
