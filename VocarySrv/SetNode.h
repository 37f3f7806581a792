// What the folders and the items of a folder tree share: the folder that holds them, their check mark and
// their id, with the id's form for comparisons without letter case.
// A node is held by its folder; its link back to that folder holds nothing, and the folder clears it when it
// lets the node go or ends, so a tree lives as long as its root.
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
    com::Ref<SetFolder> get_Parent() const;
    bool get_Checked() const { return checked_; }
    virtual void put_Checked(bool checked) = 0;
    virtual std::u16string get_UniqueID() const = 0;
    // The id as held, without a copy.
    std::u16string_view idView() const
    {
        return idSize_ <= kInlineID ? std::u16string_view(inlineID_, idSize_) : std::u16string_view(longID_);
    }
    // The id as folders compare it (upper case, one code point to one), folded once per id, and its hash.
    std::u16string_view foldedID() const { return foldedID_.empty() ? idView() : std::u16string_view(foldedID_); }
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
    // Whether an id is its own folded form (an upper-case GUID text is).
    static bool foldsToItself(std::u16string_view id);
    static size_t hashOf(std::u16string_view folded);

protected:
    explicit SetNode(bool isFolder) : isFolder_(isFolder) {}
    // Stores the id and its folded form.
    void setID(std::u16string_view id);

    // Only a folder places nodes into itself and takes them out again.
    friend class SetFolder;
    SetFolder* parent_ = nullptr;
    size_t slot_ = 0;  // where the parent holds the node among its children
    bool checked_ = false;

private:
    // The id: inside the node when it is no longer than a GUID text, as the ids of a studio's items are (a
    // tree holds thousands), else in a string of its own.
    static constexpr size_t kInlineID = 38;
    char16_t inlineID_[kInlineID];
    size_t idSize_ = 0;
    std::u16string longID_;
    std::u16string foldedID_;  // empty when the id folds to itself
    size_t foldedHash_ = hashOf({});
    const bool isFolder_;
};

} // namespace VocarySrv
