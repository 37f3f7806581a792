// A folder of a folder tree: it holds folders and items under their ids (compared without letter case, in
// the order they came in), and the folder at the top of the tree, the root, announces every change, check
// and uncheck of the whole tree, so that one listener per tree sees everything. Items enter a tree at its
// root and reach other folders by being moved; a folder is never placed inside its own subtree.
#pragma once

#include "VocarySrv/SetItem.h"
#include "VocarySrv/SetNode.h"
#include "interfaces/VocarySrv.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Event.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <typeinfo>
#include <absl/container/flat_hash_set.h>
#include <vector>

namespace VocarySrv {

class SetFolder : public SetNode {
public:
    SetFolder();
    ~SetFolder() override;

    // A new tree that copies osf: its name and id, and for each child in order a new item with the same id
    // and tag object, or the clone of a sub-folder. Check marks are not copied. An item whose tag holds no
    // object raises 424 (object required).
    com::Ref<SetFolder> Clone(const com::Ref<SetFolder>& osf) const;
    // Marks the folder and then every child the same way, so the children's announcements come before the
    // folder's own. Setting the mark it has already does nothing.
    void put_Checked(bool checked) override;
    // Reads a folder profile into this root (see FolderProfile). Nothing happens on a folder that is not a root.
    void Load(const std::u16string& file);
    // Writes the tree below this root to a folder profile. Nothing happens on a folder that is not a root;
    // a file that cannot be written raises 75 (path/file access error).
    void Save(const std::u16string& file);
    // Takes in a folder that has no parent and does not hold this folder, or an item that is outside any
    // tree while this folder is a root, under an id that no child has yet. False, and no announcement,
    // otherwise; false also when a listener of the announcement fails.
    bool Add(const com::Ref<com::Object>& obj);
    // Takes out every direct child whose id is s, ignoring letter case.
    void Remove(const std::u16string& s);
    // A number is a position from 1, a text the id a child came in with, in any letter case; null when there
    // is no such child.
    com::Ref<SetNode> get_Item(const com::Variant& vI) const;
    com::Ref<com::Enumerator> get_NewEnum() const;
    std::u16string get_Name() const { return name_; }
    void put_Name(const std::u16string& name);
    bool get_IsRoot() const { return !parentFolder(); }
    // Moves every item of the subtree to the root and takes the folders out of the tree. Nothing happens on
    // a root.
    void Purge();
    // Moves the folder into sf, which may belong to another tree. False, and nothing changes, when sf is the
    // folder's parent, this folder or inside its subtree, when this folder is a root, or when sf holds a
    // child under the folder's id.
    bool MoveTo(const com::Ref<SetFolder>& sf);
    // Checks (unchecks) every item of the subtree whose id is s, letter case counting.
    void CheckObject(const std::u16string& s);
    void UncheckObject(const std::u16string& s);

    // Inside the library.
    // The top of the tree: this folder when it is a root.
    SetFolder* rootFolder() const;
    com::Ref<SetFolder> root() const { return com::Ref<SetFolder>(rootFolder()); }
    // The children in order, as a copy that stays valid while handlers change the folder.
    std::vector<com::Ref<SetNode>> snapshot() const;
    // True while node is a child of this folder: walks over a snapshot skip the children that handlers took
    // away meanwhile.
    bool holds(const SetNode& node) const;
    // The child held under key, ignoring letter case; null when there is none.
    com::Ref<SetNode> find(std::u16string_view key) const { return com::Ref<SetNode>(findFolded(fold(key))); }
    // The same for a key folded already, without a reference: valid while this folder holds the child.
    SetNode* findFolded(std::u16string_view folded) const;
    // Moves node (an item or folder of any tree, or an item outside any) into this folder, announcing it
    // leaving and coming in. False, and nothing changes, when this folder holds a child under the node's id,
    // or when the node's folder is announcing it leaving already.
    bool moveIn(SetNode& node);
    // Makes room for `more` children beyond those held, as a reader that knows how many come does.
    void reserve(size_t more) { makeRoom(more); }
    // True when this folder is folder or lies inside its subtree.
    bool isWithin(const SetFolder& folder) const;

    com::Event<com::Ref<com::Object>, std::u16string> Changed{this, tlb::SetFolderEvent::Changed};
    com::Event<com::Ref<com::Object>> Checked{this, tlb::SetFolderEvent::Checked};
    com::Event<com::Ref<com::Object>> Unchecked{this, tlb::SetFolderEvent::Unchecked};
    // The root's announcements of node. A tree is filled by the thousand before anyone listens: nothing is
    // made for an announcement no one hears, and that is found out here, without a call.
    void raiseChanged(SetNode& node, const char16_t* method)
    {
        if (!Changed.empty() || heardLate())
            announceChanged(node, method);
    }
    void raiseCheck(SetNode& node, bool checked)
    {
        if (!(checked ? Checked : Unchecked).empty() || heardLate())
            announceCheck(node, checked);
    }

    const com::MemberTable* members() const override;

private:
    // The children by key (SetNode::key), in any letter case for a text folded first.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(const SetNode* node) const { return node->keyHash(); }
        size_t operator()(std::u16string_view key) const { return SetNode::hashOf(key); }
    };
    // Keys compared as memory, which the library's comparison of wide texts does one character at a time; a
    // node that looks itself up (to be taken out) is found without a comparison.
    struct SameKey {
        using is_transparent = void;
        static bool same(std::u16string_view a, std::u16string_view b)
        {
            return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
        }
        bool operator()(const SetNode* a, const SetNode* b) const
        {
            return a == b || (a->keyHash() == b->keyHash() && same(a->key(), b->key()));
        }
        bool operator()(std::u16string_view a, const SetNode* b) const { return same(a, b->key()); }
        bool operator()(const SetNode* a, std::u16string_view b) const { return same(a->key(), b); }
    };
    using Index = absl::flat_hash_set<SetNode*, KeyHash, SameKey>;

    // Room among the children and in the index for one more, made before anything changes, so that a folder
    // out of memory leaves a node where it was. Checked here, as every move checks it twice.
    void makeRoom(size_t more = 1)
    {
        if (children_.capacity() - children_.size() < more || roomInIndex_ < more)
            grow(more);
    }
    void grow(size_t more);
    void announceChanged(SetNode& node, const char16_t* method);
    void announceCheck(SetNode& node, bool checked);
    // Whether late-bound listeners are there; the hub is made only when one comes.
    bool heardLate() const { return eventHubIfAny() && lateListeners(); }
    bool lateListeners() const;
    // Lets node go without announcing it: it still names this folder until leave clears that.
    com::Ref<SetNode> release(SetNode& node) noexcept;
    void leave(const com::Ref<SetNode>& node);
    // Drops the places of the children taken out.
    void closeUp() noexcept;
    void mark(const std::u16string& s, bool checked);

    std::u16string name_;
    // The children in order; a child taken out leaves an empty place until the places are closed up, once
    // they are as many as the children, so that taking a child out does not move all that follow it.
    std::vector<com::Ref<SetNode>> children_;
    size_t emptyPlaces_ = 0;
    Index index_;
    // How many children the index takes in before it must be made larger.
    size_t roomInIndex_ = 0;
};

// The folder or item that obj is, or null. Trees are filled with items and folders themselves, whose exact
// class is checked first: a cast that searches the class tree costs more than the rest of adding an item.
inline SetNode* setNodeOf(com::Object* obj)
{
    if (!obj)
        return nullptr;
    const std::type_info& type = typeid(*obj);
    if (type == typeid(SetItem))
        return static_cast<SetItem*>(obj);
    if (type == typeid(SetFolder))
        return static_cast<SetFolder*>(obj);
    return dynamic_cast<SetNode*>(obj);
}

} // namespace VocarySrv
