#include "VocarySrv/SetFolder.h"

#include "VocarySrv/FolderProfile.h"
#include "VocarySrv/SetItem.h"
#include "VocarySrv/UniqueID.h"

#include <algorithm>
#include <exception>

namespace VocarySrv {

namespace {

[[noreturn]] void raiseObjectRequired(std::u16string source)
{
    com::raise(com::err::ObjectRequired, u"Object required", std::move(source));
}

} // namespace

SetFolder::SetFolder() : SetNode(true)
{
    setID(NewUniqueID());
}

SetFolder::~SetFolder()
{
    // Children that outlive their folder become roots (folders) or leave the tree (items).
    for (com::Ref<SetNode>& child : children_) {
        if (!child)
            continue;
        child->parent_ = nullptr;
        child.reset();
    }
}

// ---- the tree ------------------------------------------------------------------------------------------

SetFolder* SetFolder::rootFolder() const
{
    // Moves refuse to place a folder inside its own subtree, so the walk ends.
    const SetFolder* top = this;
    while (top->parentFolder())
        top = top->parentFolder();
    return const_cast<SetFolder*>(top);
}

bool SetFolder::isWithin(const SetFolder& folder) const
{
    for (const SetFolder* f = this; f; f = f->parentFolder()) {
        if (f == &folder)
            return true;
    }
    return false;
}

bool SetFolder::holds(const SetNode& node) const
{
    // A child that its folder is announcing leaving still names the folder, but its place is empty.
    return node.parent_ == this && node.place_ < children_.size() && children_[node.place_].get() == &node;
}

std::vector<com::Ref<SetNode>> SetFolder::snapshot() const
{
    std::vector<com::Ref<SetNode>> nodes;
    nodes.reserve(children_.size() - emptyPlaces_);
    for (const com::Ref<SetNode>& child : children_) {
        if (child)
            nodes.push_back(child);
    }
    return nodes;
}

SetNode* SetFolder::findFolded(std::u16string_view folded) const
{
    auto it = index_.find(folded);
    return it == index_.end() ? nullptr : *it;
}

bool SetFolder::lateListeners() const
{
    return !eventHubIfAny()->empty();
}

void SetFolder::announceChanged(SetNode& node, const char16_t* method)
{
    com::Ref<SetFolder> self(this);
    Changed.raise(com::Ref<com::Object>(&node), method);
}

void SetFolder::announceCheck(SetNode& node, bool checked)
{
    com::Ref<SetFolder> self(this);
    (checked ? Checked : Unchecked).raise(com::Ref<com::Object>(&node));
}

void SetFolder::grow(size_t more)
{
    if (children_.capacity() - children_.size() < more)
        children_.reserve(std::max<size_t>({8, 2 * children_.size(), children_.size() + more}));
    if (roomInIndex_ >= more)
        return;
    // The index is made anew at twice the size rather than grown in place: a table that runs out of memory as
    // it is made is simply not there, where one that grows in place would be left broken. It is filled to
    // three quarters at most, below the seven eighths at which such a table grows by itself.
    Index larger(2 * (index_.size() + more));
    for (SetNode* child : index_)
        larger.insert(child);
    roomInIndex_ = larger.capacity() * 3 / 4 - larger.size();
    index_.swap(larger);
}

com::Ref<SetNode> SetFolder::release(SetNode& node) noexcept
{
    index_.erase(&node);
    com::Ref<SetNode> held = std::move(children_[node.place_]);
    if (++emptyPlaces_ * 2 > children_.size())
        closeUp();
    return held;
}

void SetFolder::leave(const com::Ref<SetNode>& node)
{
    // Once announced, a folder becomes the root of its subtree and an item leaves the tree.
    try {
        rootFolder()->raiseChanged(*node, u"DELETE");
    } catch (...) {
        node->parent_ = nullptr;
        throw;
    }
    node->parent_ = nullptr;
}

void SetFolder::closeUp() noexcept
{
    size_t next = 0;
    for (size_t place = 0; place < children_.size(); ++place) {
        if (!children_[place])
            continue;
        if (place != next)
            children_[next] = std::move(children_[place]);
        children_[next]->place_ = next;
        ++next;
    }
    children_.erase(children_.begin() + ptrdiff_t(next), children_.end());
    emptyPlaces_ = 0;
}

bool SetFolder::moveIn(SetNode& node)
{
    SetFolder* const from = node.parent_;
    if (from && !from->holds(node))
        return false;
    // A node renamed in its folder comes in under the id it has now. Its key and the room for it are made
    // before it leaves its folder, so that a clash of ids or a want of memory leaves it where it was.
    const bool freshKey = node.renamed_;
    std::u16string key = freshKey ? fold(node.id_) : std::u16string();
    if (freshKey ? index_.contains(std::u16string_view(key)) : from && index_.contains(&node))
        return false;
    makeRoom();
    // The callers hold this folder, so that it outlives the listeners of the leaving.
    com::Ref<SetNode> held = from ? from->release(node) : com::Ref<SetNode>(&node);
    if (freshKey) {
        node.keyHash_ = hashOf(key);
        node.ownKey_.swap(key);
        node.keyIsID_ = false;
        node.renamed_ = false;
    }
    if (from) {
        from->leave(held);
        // Listeners of the leaving may have taken the id here, or moved this folder into the node.
        if (node.isFolder() && isWithin(static_cast<SetFolder&>(node)))
            return false;
        makeRoom();
    }
    // A node from outside any folder learns here whether its id is free.
    if (!index_.insert(&node).second)
        return false;
    --roomInIndex_;
    node.place_ = children_.size();
    children_.push_back(std::move(held));
    node.parent_ = this;
    rootFolder()->raiseChanged(node, u"INSERT");
    return true;
}

// ---- members -------------------------------------------------------------------------------------------

bool SetFolder::Add(const com::Ref<com::Object>& obj)
{
    SetNode* node = setNodeOf(obj.get());
    if (!node || node->parent_)
        return false;
    // An item comes into a root; a folder into any folder outside its own subtree.
    if (node->isFolder() ? isWithin(static_cast<SetFolder&>(*node)) : !get_IsRoot())
        return false;
    try {
        return moveIn(*node);
    } catch (const std::exception&) {
        return false;
    }
}

void SetFolder::Remove(const std::u16string& s)
{
    com::Ref<SetFolder> self(this);
    // By the id a child has now: a renamed child no longer answers to the key it came in with.
    const std::u16string folded = fold(s);
    auto named = [&](const SetNode& child) { return child.renamed_ ? fold(child.id_) == folded : child.key() == folded; };
    std::vector<com::Ref<SetNode>> found;
    for (const com::Ref<SetNode>& child : children_) {
        if (child && named(*child))
            found.push_back(child);
    }
    for (const com::Ref<SetNode>& node : found) {
        if (holds(*node))
            leave(release(*node));
    }
}

com::Ref<SetNode> SetFolder::get_Item(const com::Variant& vI) const
{
    const com::Variant& v = vI.deref();
    try {
        if (v.isString())
            return find(v.str());
        if (!v.isNumeric())
            return {};
        int32_t position = v.toI4();
        if (position < 1 || size_t(position) > children_.size() - emptyPlaces_)
            return {};
        if (emptyPlaces_ == 0)
            return children_[size_t(position - 1)];
        for (const com::Ref<SetNode>& child : children_) {
            if (child && --position == 0)
                return child;
        }
        return {};
    } catch (const std::exception&) {
        return {};
    }
}

com::Ref<com::Enumerator> SetFolder::get_NewEnum() const
{
    com::Array items;
    for (const com::Ref<SetNode>& child : children_) {
        if (child)
            items.emplace_back(child);
    }
    return com::make<com::Enumerator>(std::move(items));
}

void SetFolder::put_Name(const std::u16string& name)
{
    name_ = name;
    rootFolder()->raiseChanged(*this, u"UPDATE");
}

void SetFolder::put_Checked(bool checked)
{
    if (checked == checked_)
        return;
    com::Ref<SetFolder> self(this);
    checked_ = checked;
    for (const com::Ref<SetNode>& node : snapshot()) {
        if (holds(*node))
            node->put_Checked(checked);
    }
    rootFolder()->raiseCheck(*this, checked);
}

void SetFolder::CheckObject(const std::u16string& s)
{
    mark(s, true);
}

void SetFolder::UncheckObject(const std::u16string& s)
{
    mark(s, false);
}

void SetFolder::mark(const std::u16string& s, bool checked)
{
    com::Ref<SetFolder> self(this);
    for (const com::Ref<SetNode>& node : snapshot()) {
        if (!holds(*node))
            continue;
        if (node->isFolder())
            static_cast<SetFolder&>(*node).mark(s, checked);
        else if (node->id_ == s)
            node->put_Checked(checked);
    }
}

bool SetFolder::MoveTo(const com::Ref<SetFolder>& sf)
{
    if (!sf || get_IsRoot() || sf.get() == parentFolder() || sf->isWithin(*this))
        return false;
    return sf->moveIn(*this);
}

void SetFolder::Purge()
{
    com::Ref<SetFolder> parent = get_Parent();
    if (!parent)
        return;
    com::Ref<SetFolder> self(this);
    com::Ref<SetFolder> top = root();
    for (const com::Ref<SetNode>& node : snapshot()) {
        if (!holds(*node))
            continue;
        if (node->isFolder())
            static_cast<SetFolder&>(*node).Purge();
        else
            top->moveIn(*node);
    }
    // An item that the root cannot take (its id is there already) keeps its folder in the tree rather than
    // leaving the tree with it.
    if (children_.size() == emptyPlaces_ && parent->holds(*this))
        parent->leave(parent->release(*this));
}

com::Ref<SetFolder> SetFolder::Clone(const com::Ref<SetFolder>& osf) const
{
    if (!osf)
        raiseObjectRequired(u"SetFolder.Clone");
    com::Ref<SetFolder> copy = com::make<SetFolder>();
    copy->name_ = osf->name_;
    copy->setID(osf->id_);
    for (const com::Ref<SetNode>& node : osf->snapshot()) {
        if (node->isFolder()) {
            copy->Add(Clone(com::Ref<SetFolder>(static_cast<SetFolder*>(node.get()))));
            continue;
        }
        const com::Variant tag = static_cast<SetItem&>(*node).get_Tag();
        if (!tag.isObject())
            raiseObjectRequired(u"SetFolder.Clone");
        com::Ref<SetItem> twin = com::make<SetItem>();
        twin->put_UniqueID(node->id_);
        twin->putref_Tag(tag.obj());
        copy->Add(twin);
    }
    return copy;
}

void SetFolder::Load(const std::u16string& file)
{
    if (!get_IsRoot())
        return;
    com::Ref<SetFolder> self(this);
    FolderProfile::load(*this, file);
}

void SetFolder::Save(const std::u16string& file)
{
    if (!get_IsRoot())
        return;
    std::u16string why;
    if (!FolderProfile::save(*this, file, &why))
        com::raise(FolderProfile::FileAccessError, u"Path/File access error: " + why, u"SetFolder.Save");
}

// ---- late binding -------------------------------------------------------------------------------------

const com::MemberTable* SetFolder::members() const
{
    // Add takes any value: what is neither a folder nor an item is refused, not a type mismatch.
    auto add = [](SetFolder& self, com::Args& args) -> com::Variant {
        if (args.size() != 1)
            com::raise(com::err::WrongArgCount, u"Wrong number of arguments or invalid property assignment");
        const com::Variant& obj = args[0].deref();
        return com::Variant(obj.isObject() && self.Add(obj.obj()));
    };
    static const com::MemberTable table = com::MemberTableBuilder<SetFolder>(&tlb::kSetFolder)
                                              .method("Clone", &SetFolder::Clone)
                                              .get("Checked", [](SetFolder& f, com::Args&) { return com::Variant(f.get_Checked()); })
                                              .put("Checked", &SetFolder::put_Checked)
                                              .method("Load", &SetFolder::Load)
                                              .method("Save", &SetFolder::Save)
                                              .get("Parent", [](SetFolder& f, com::Args&) { return com::Variant(f.get_Parent()); })
                                              .get("UniqueID", [](SetFolder& f, com::Args&) { return com::Variant(f.get_UniqueID()); })
                                              .method("Add", add)
                                              .method("Remove", &SetFolder::Remove)
                                              .get("Item", &SetFolder::get_Item)
                                              .get("NewEnum", &SetFolder::get_NewEnum)
                                              .get("Name", &SetFolder::get_Name)
                                              .put("Name", &SetFolder::put_Name)
                                              .get("IsRoot", &SetFolder::get_IsRoot)
                                              .method("Purge", &SetFolder::Purge)
                                              .method("MoveTo", &SetFolder::MoveTo)
                                              .method("CheckObject", &SetFolder::CheckObject)
                                              .method("UncheckObject", &SetFolder::UncheckObject)
                                              .build();
    return &table;
}

} // namespace VocarySrv
