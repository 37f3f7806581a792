#include "VocarySrv/SetItem.h"

#include "VocarySrv/SetFolder.h"

namespace VocarySrv {

namespace {

// Automation's "Object variable or With block variable not set": the item has no tree to announce on.
constexpr int32_t kObjectNotSet = 91;

[[noreturn]] void raiseOutsideTree(std::u16string source)
{
    com::raise(kObjectNotSet, u"Object variable or With block variable not set", std::move(source));
}

} // namespace

void SetItem::put_UniqueID(const std::u16string& id)
{
    // An item outside any tree (as every item is before it is added) has no folder to tell.
    if (!parent_) {
        setID(id);
        return;
    }
    renameInTree(id);
}

void SetItem::renameInTree(std::u16string_view id)
{
    // The folder that holds the item keeps it under the id it came in with.
    parent_->keepKey(*this);
    SetFolder* top = topFolder();
    if (top)
        top->itemRenaming(*this);
    try {
        setID(id);
    } catch (...) {
        // The item keeps the id it had, and the tree's index names it under that one again.
        if (top)
            top->itemRenamed(*this);
        throw;
    }
    if (top)
        top->itemRenamed(*this);
}

com::Variant SetItem::get_Tag() const
{
    if (tagValue_)
        return *tagValue_;
    if (tagIsObject_)
        return com::Variant(tagObject_);
    return {};
}

void SetItem::put_Tag(const com::Variant& tag)
{
    const com::Variant& value = tag.deref();
    if (value.isObject()) {
        putref_Tag(value.obj());
        return;
    }
    // Copied before the old value goes: the value given may be held by the tag itself.
    std::unique_ptr<com::Variant> copy = value.isEmpty() ? nullptr : std::make_unique<com::Variant>(value);
    tagValue_ = std::move(copy);
    tagObject_.reset();
    tagIsObject_ = false;
}

void SetItem::putref_Tag(const com::Ref<com::Object>& tag)
{
    com::Ref<com::Object> object = tag;
    tagValue_.reset();
    tagObject_ = std::move(object);
    tagIsObject_ = true;
}

void SetItem::put_Checked(bool checked)
{
    if (checked == checked_)
        return;
    com::Ref<SetFolder> top = root();
    if (!top)
        raiseOutsideTree(u"SetItem.Checked");
    checked_ = checked;
    top->raiseCheck(com::Ref<SetItem>(this), checked);
}

bool SetItem::MoveTo(const com::Ref<SetFolder>& sf)
{
    if (!parent_)
        raiseOutsideTree(u"SetItem.MoveTo");
    if (!sf || sf.get() == parent_)
        return false;
    return sf->moveIn(*this);
}

// ---- late binding -------------------------------------------------------------------------------------

const com::MemberTable* SetItem::members() const
{
    static const com::MemberTable table =
        com::MemberTableBuilder<SetItem>(&tlb::kSetItem)
            .get("Checked", [](SetItem& i, com::Args&) { return com::Variant(i.get_Checked()); })
            .put("Checked", &SetItem::put_Checked)
            .get("Parent", [](SetItem& i, com::Args&) { return com::Variant(i.get_Parent()); })
            .get("UniqueID", &SetItem::get_UniqueID)
            .put("UniqueID", &SetItem::put_UniqueID)
            .get("Tag", &SetItem::get_Tag)
            .put("Tag", &SetItem::put_Tag)
            .putref("Tag", [](SetItem& i, com::Args& args) {
                if (args.size() != 1)
                    com::raise(com::err::WrongArgCount, u"Wrong number of arguments or invalid property assignment");
                i.putref_Tag(args[0].deref().toObject());
                return com::Variant();
            })
            .method("MoveTo", &SetItem::MoveTo)
            .build();
    return &table;
}

} // namespace VocarySrv
