// An item of a folder tree: a leaf that stands for one volume or project of the studio through its tag, under
// the id its client gives it (the studio gives the GUID text of the volume or project). It joins a tree at
// the root and moves between folders; the root of its tree announces its moves and check marks.
#pragma once

#include "VocarySrv/SetNode.h"
#include "interfaces/VocarySrv.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Variant.h"

#include <memory>
#include <string>

namespace VocarySrv {

class SetItem : public SetNode {
public:
    SetItem() : SetNode(false) {}

    // Stores a changed mark and has the root announce it. An item outside any tree raises 91.
    void put_Checked(bool checked) override;
    // Stores the id; an item that is in a folder already stays there under the id it came in with.
    void put_UniqueID(const std::u16string& id) { setID(id); }
    com::Variant get_Tag() const;
    void put_Tag(const com::Variant& tag);
    void putref_Tag(const com::Ref<com::Object>& tag);
    // Moves the item into sf, any folder of any tree. False, and nothing changes, when sf is the item's
    // folder or holds a child under the item's id; an item outside any tree raises 91.
    bool MoveTo(const com::Ref<SetFolder>& sf);

    const com::MemberTable* members() const override;

private:
    // The tag: an object (a volume or a project, in the studio) in tagObject_, any other value but Empty in tagValue_,
    // so that the thousands of items of a studio's trees stay small.
    com::Ref<com::Object> tagObject_;
    std::unique_ptr<com::Variant> tagValue_;
    bool tagIsObject_ = false;
};

} // namespace VocarySrv
