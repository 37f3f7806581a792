// What the folders and the items of a folder tree share: the folder that holds them, their check mark and
// their id. A node is held by its folder; its link back to that folder holds nothing, and the folder clears it
// when it lets the node go or ends, so a tree lives as long as its root.
#pragma once

#include "VocarySrv/ServiceObject.h"

#include <absl/hash/hash.h>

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
    std::u16string get_UniqueID() const { return id_; }

    // Inside the library (and the controls that show trees): the id without a copy, the kind of node, and
    // the holding folder without a reference, valid while that folder holds the node.
    const std::u16string& idView() const { return id_; }
    bool isFolder() const { return isFolder_; }
    SetFolder* parentFolder() const { return parent_; }
    // The folder at the top of the node's tree; null for an item outside any tree.
    SetFolder* topFolder() const;
    // The folded id that the node's folder holds it under, and its hash (hashOf). Outside a folder it is the
    // folded id, unless the node took another id while it was in its last folder.
    std::u16string_view key() const { return keyIsID_ ? std::u16string_view(id_) : std::u16string_view(ownKey_); }
    size_t keyHash() const { return keyHash_; }

    // An id as folders compare it: upper case by the simple case mapping, so that a letter matches its
    // other case and nothing else ("ß" does not match "SS").
    static std::u16string fold(std::u16string_view id);
    static void foldInPlace(std::u16string& id);
    static size_t hashOf(std::u16string_view key)
    {
        return absl::Hash<absl::string_view>()(
            absl::string_view(reinterpret_cast<const char*>(key.data()), key.size() * sizeof(char16_t)));
    }

protected:
    explicit SetNode(bool isFolder) : isFolder_(isFolder) {}
    // Stores the id, keeping the old one when memory runs out. A node in a folder stays there under the id it
    // came in with, as a collection keeps a member under the key it was added with.
    void setID(std::u16string_view id);

    bool checked_ = false;

private:
    friend class SetFolder;

    SetFolder* parent_ = nullptr;
    // The node's place among its folder's children, which lets it go without a search.
    size_t place_ = 0;
    std::u16string id_;
    // The key when it is not the id itself: an id with letters to fold (most ids, GUID texts in capitals, are
    // their own key), or the id the node had when it came into its folder.
    std::u16string ownKey_;
    size_t keyHash_ = hashOf({});
    bool keyIsID_ = true;
    // The node took another id while in a folder: its key is the old id's until it next joins a folder.
    bool renamed_ = false;
    const bool isFolder_;
};

} // namespace VocarySrv
