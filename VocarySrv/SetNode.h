// What the folders and the items of a folder tree share: the folder that holds them and their check mark.
// A node is held by its folder; its link back to that folder is weak, so a tree lives as long as its root.
#pragma once

#include "VocarySrv/ServiceObject.h"
#include "platform/com/Object.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace VocarySrv {

class SetFolder;

class SetNode : public ServiceObject {
public:
    // The folder that holds the node; null for a root folder and for an item outside any tree.
    com::Ref<SetFolder> get_Parent() const { return parent_.lock(); }
    bool get_Checked() const { return checked_; }
    virtual void put_Checked(bool checked) = 0;
    virtual std::u16string get_UniqueID() const = 0;
    // The id as held, without a copy.
    std::u16string_view idView() const { return uniqueID_; }
    // Whether the node is a SetFolder (else a SetItem), without a look at its type.
    bool isFolder() const { return isFolder_; }

    // The folder at the top of the node's tree, found by walking up the parents each time, so that a node
    // always announces itself on the tree it is in now; null for an item outside any tree.
    virtual com::Ref<SetFolder> root() const;

protected:
    explicit SetNode(bool isFolder) : isFolder_(isFolder) {}

    // Only a folder places nodes into itself and takes them out again.
    friend class SetFolder;
    com::WeakRef<SetFolder> parent_;
    std::u16string uniqueID_;
    size_t slot_ = 0;  // where the parent holds the node among its children
    bool checked_ = false;
    const bool isFolder_;
};

} // namespace VocarySrv
