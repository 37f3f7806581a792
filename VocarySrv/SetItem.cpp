/*
 * Keeps an item's tag in one of two slots and has the root of the item's tree announce its check
 * marks. Moves go through the target folder's moveIn. put_Tag sends objects on to putref_Tag, and
 * each setter clears the other slot, so get_Tag finds at most one set. put_Checked and MoveTo
 * raise 91 when the item has no folder. members exposes these to late binding.
 */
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

com::Variant SetItem::get_Tag() const
{
    if (tagValue_)
        return *tagValue_;
    // tagIsObject_ tells a null object tag from no tag: Empty comes back only when nothing but
    // Empty was stored.
    return tagIsObject_ ? com::Variant(tagObject_) : com::Variant();
}

void SetItem::put_Tag(const com::Variant& tag)
{
    const com::Variant& value = tag.deref();
    // Objects go to putref_Tag, so an object given by value is held as a reference.
    if (value.isObject()) {
        putref_Tag(value.obj());
        return;
    }
    // Copied before the old value goes: the value given may be held by the tag itself.
    std::unique_ptr<com::Variant> copy = value.isEmpty() ? nullptr : std::make_unique<com::Variant>(value);
    // Empty stores nothing, and get_Tag gives Empty again.
    tagValue_ = std::move(copy);
    tagObject_.reset();
    tagIsObject_ = false;
}

void SetItem::putref_Tag(const com::Ref<com::Object>& tag)
{
    // Copied first, so that handing in the item's own tag object keeps it alive through the
    // assignment.
    com::Ref<com::Object> object = tag;
    tagValue_.reset();
    tagObject_ = std::move(object);
    tagIsObject_ = true;
}

void SetItem::put_Checked(bool checked)
{
    // This returns before the tree check, so an item outside any tree can be given the mark it
    // already has without raising.
    if (checked == checked_)
        return;
    // Held so that the root outlives the listeners of the announcement.
    com::Ref<SetFolder> top(topFolder());
    if (!top)
        raiseOutsideTree(u"SetItem.Checked");
    // Stored before the announcement, so listeners read the new mark.
    checked_ = checked;
    top->raiseCheck(*this, checked);
}

bool SetItem::MoveTo(const com::Ref<SetFolder>& sf)
{
    if (!parentFolder())
        raiseOutsideTree(u"SetItem.MoveTo");
    if (!sf || sf.get() == parentFolder())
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
            .get("UniqueID", [](SetItem& i, com::Args&) { return com::Variant(i.get_UniqueID()); })
            .put("UniqueID", &SetItem::put_UniqueID)
            .get("Tag", &SetItem::get_Tag)
            .put("Tag", &SetItem::put_Tag)
            .putref("Tag", [](SetItem& i, com::Args& args) {
                // The lambda reads args[0], so the count is checked here first.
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
