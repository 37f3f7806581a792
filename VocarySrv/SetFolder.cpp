#include "VocarySrv/SetFolder.h"

#include "VocarySrv/FolderProfile.h"
#include "VocarySrv/SetItem.h"
#include "VocarySrv/UniqueID.h"
#include "platform/locale/CaseMapping.h"

#include <exception>

namespace VocarySrv {

namespace {

// Ids of children compare as the keys of an automation collection do: without letter case. An id folds to
// its upper case; plain ASCII ids, the usual GUID texts, fold without the case-mapping library.
std::u16string foldedKey(std::u16string key)
{
    for (char16_t& c : key) {
        if (c >= 0x80)
            return locale::toUpper(key);
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
    }
    return key;
}

bool sameKey(std::u16string_view a, std::u16string_view b)
{
    return a == b || foldedKey(std::u16string(a)) == foldedKey(std::u16string(b));
}

[[noreturn]] void raiseObjectRequired(std::u16string source)
{
    com::raise(com::err::ObjectRequired, u"Object required", std::move(source));
}

} // namespace

SetFolder::SetFolder() : uniqueID_(NewUniqueID()) {}

SetFolder::~SetFolder()
{
    // Children that outlive their folder become roots (folders, which then index their own items) or leave
    // the tree (items).
    for (Child& child : children_) {
        if (!child.node)
            continue;
        child.node->parent_ = {};
        com::Ref<SetFolder> folder = com::cast<SetFolder>(child.node);
        if (folder && folder->refCount() > 1) {
            for (SetItem* item : folder->itemsBelow())
                folder->treeItems_.emplace(item->idView(), item);
        }
    }
}

// ---- the tree index ------------------------------------------------------------------------------------

std::vector<SetItem*> SetFolder::itemsBelow() const
{
    std::vector<SetItem*> items;
    std::vector<const SetFolder*> pending{this};
    while (!pending.empty()) {
        const SetFolder* folder = pending.back();
        pending.pop_back();
        for (const Child& child : folder->children_) {
            if (!child.node)
                continue;
            if (auto* sub = dynamic_cast<const SetFolder*>(child.node.get()))
                pending.push_back(sub);
            else if (auto* item = dynamic_cast<SetItem*>(child.node.get()))
                items.push_back(item);
        }
    }
    return items;
}

void SetFolder::indexJoining(SetNode& node)
{
    com::Ref<SetFolder> top = root();
    if (auto* item = dynamic_cast<SetItem*>(&node)) {
        top->treeItems_.emplace(item->idView(), item);
        return;
    }
    // A folder comes in as the root of its subtree, with its items indexed.
    auto& folder = static_cast<SetFolder&>(node);
    top->treeItems_.merge(folder.treeItems_);
    folder.treeItems_.clear();
}

namespace {

void eraseEntry(std::unordered_multimap<std::u16string_view, SetItem*>& index, SetItem* item)
{
    auto [first, last] = index.equal_range(item->idView());
    for (auto it = first; it != last; ++it) {
        if (it->second == item) {
            index.erase(it);
            return;
        }
    }
}

} // namespace

void SetFolder::indexLeaving(SetNode& node)
{
    com::Ref<SetFolder> top = root();
    if (auto* item = dynamic_cast<SetItem*>(&node)) {
        eraseEntry(top->treeItems_, item);
        return;
    }
    // A folder leaves as the root of its subtree, taking the index of its items along.
    auto& folder = static_cast<SetFolder&>(node);
    for (SetItem* item : folder.itemsBelow()) {
        eraseEntry(top->treeItems_, item);
        folder.treeItems_.emplace(item->idView(), item);
    }
}

void SetFolder::itemRenaming(SetItem& item)
{
    eraseEntry(treeItems_, &item);
}

void SetFolder::itemRenamed(SetItem& item)
{
    treeItems_.emplace(item.idView(), &item);
}

// ---- the tree ------------------------------------------------------------------------------------------

com::Ref<SetFolder> SetFolder::root() const
{
    com::Ref<SetFolder> top = SetNode::root();
    return top ? top : com::Ref<SetFolder>(const_cast<SetFolder*>(this));
}

bool SetFolder::isWithin(const SetFolder& folder) const
{
    for (com::Ref<SetFolder> f(const_cast<SetFolder*>(this)); f; f = f->parent_.lock()) {
        if (f.get() == &folder)
            return true;
    }
    return false;
}

bool SetFolder::holds(const SetNode& node) const
{
    return node.parent_.peek() == this;
}

std::vector<com::Ref<SetNode>> SetFolder::snapshot() const
{
    std::vector<com::Ref<SetNode>> nodes;
    nodes.reserve(children_.size() - emptyPlaces_);
    for (const Child& child : children_) {
        if (child.node)
            nodes.push_back(child.node);
    }
    return nodes;
}

com::Ref<SetNode> SetFolder::find(std::u16string_view key) const
{
    auto it = byKey_.find(foldedKey(std::u16string(key)));
    return it == byKey_.end() ? com::Ref<SetNode>() : com::Ref<SetNode>(it->second);
}

void SetFolder::raiseChanged(const com::Ref<com::Object>& obj, const std::u16string& method)
{
    com::Ref<SetFolder> self(this);
    Changed.raise(obj, method);
}

void SetFolder::raiseCheck(const com::Ref<com::Object>& obj, bool checked)
{
    com::Ref<SetFolder> self(this);
    if (checked)
        Checked.raise(obj);
    else
        Unchecked.raise(obj);
}

void SetFolder::putIn(const com::Ref<SetNode>& node, std::u16string key, bool indexed)
{
    auto held = byKey_.emplace(std::move(key), node.get()).first;
    node->slot_ = children_.size();
    children_.push_back({&held->first, node});
    node->parent_ = com::WeakRef<SetFolder>(this);
    if (!indexed)
        indexJoining(*node);
    root()->raiseChanged(node, u"INSERT");
}

void SetFolder::takeOut(const com::Ref<SetNode>& node, bool staysInTree)
{
    // The node is held here until it is announced and unlinked, whatever the handlers do.
    com::Ref<SetNode> keep = node;
    if (!staysInTree)
        indexLeaving(*keep);
    Child& place = children_[keep->slot_];
    byKey_.erase(byKey_.find(*place.key));
    place = Child{};
    ++emptyPlaces_;
    if (emptyPlaces_ * 2 > children_.size())
        compact();
    root()->raiseChanged(keep, u"DELETE");
    // A folder taken out becomes the root of its subtree: its sub-folders find it by walking up.
    keep->parent_ = {};
}

void SetFolder::compact()
{
    std::erase_if(children_, [](const Child& child) { return !child.node; });
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i].node->slot_ = i;
    emptyPlaces_ = 0;
}

bool SetFolder::moveIn(const com::Ref<SetNode>& node)
{
    // Checked before the node leaves its folder, so that a clash of ids never loses it.
    std::u16string key = foldedKey(node->get_UniqueID());
    if (byKey_.count(key))
        return false;
    com::Ref<SetFolder> self(this);
    // A move within one tree leaves the tree's index as it is.
    com::Ref<SetFolder> from = node->get_Parent();
    const bool sameTree = from && from->root() == root();
    if (from)
        from->takeOut(node, sameTree);
    putIn(node, std::move(key), sameTree);
    return true;
}

// ---- members -------------------------------------------------------------------------------------------

bool SetFolder::Add(const com::Ref<com::Object>& obj)
{
    com::Ref<SetFolder> self(this);
    try {
        com::Ref<SetNode> node;
        if (com::Ref<SetFolder> folder = com::cast<SetFolder>(obj)) {
            if (folder->get_Parent() || isWithin(*folder))
                return false;
            node = folder;
        } else if (com::Ref<SetItem> item = com::cast<SetItem>(obj)) {
            if (!get_IsRoot() || item->get_Parent())
                return false;
            node = item;
        } else {
            return false;
        }
        std::u16string key = foldedKey(node->get_UniqueID());
        if (byKey_.count(key))
            return false;
        putIn(node, std::move(key));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void SetFolder::Remove(const std::u16string& s)
{
    com::Ref<SetFolder> self(this);
    for (const com::Ref<SetNode>& node : snapshot()) {
        if (holds(*node) && sameKey(node->get_UniqueID(), s))
            takeOut(node);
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
            return children_[size_t(position - 1)].node;
        for (const Child& child : children_) {
            if (child.node && --position == 0)
                return child.node;
        }
        return {};
    } catch (const std::exception&) {
        return {};
    }
}

com::Ref<com::Enumerator> SetFolder::get_NewEnum() const
{
    com::Array items;
    for (const Child& child : children_) {
        if (child.node)
            items.emplace_back(child.node);
    }
    return com::make<com::Enumerator>(std::move(items));
}

void SetFolder::put_Name(const std::u16string& name)
{
    name_ = name;
    root()->raiseChanged(com::Ref<SetFolder>(this), u"UPDATE");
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
    root()->raiseCheck(self, checked);
}

void SetFolder::CheckObject(const std::u16string& s)
{
    markItems(s, true);
}

void SetFolder::UncheckObject(const std::u16string& s)
{
    markItems(s, false);
}

void SetFolder::markItems(const std::u16string& s, bool checked)
{
    com::Ref<SetFolder> self(this);
    // The tree's index names the items of that id; the one of them in this subtree is marked directly.
    std::vector<com::Ref<SetItem>> found;
    auto [first, last] = root()->treeItems_.equal_range(s);
    for (auto it = first; it != last; ++it) {
        com::Ref<SetFolder> parent = it->second->get_Parent();
        if (parent && parent->isWithin(*this))
            found.emplace_back(it->second);
    }
    if (found.size() == 1) {
        found.front()->put_Checked(checked);
        return;
    }
    // Several items of one id are marked in the order of the tree.
    if (found.size() > 1)
        walkMarkingItems(s, checked);
}

void SetFolder::walkMarkingItems(const std::u16string& s, bool checked)
{
    com::Ref<SetFolder> self(this);
    for (const com::Ref<SetNode>& node : snapshot()) {
        if (!holds(*node))
            continue;
        if (com::Ref<SetFolder> folder = com::cast<SetFolder>(node))
            folder->walkMarkingItems(s, checked);
        else if (node->get_UniqueID() == s)
            node->put_Checked(checked);
    }
}

bool SetFolder::MoveTo(const com::Ref<SetFolder>& sf)
{
    com::Ref<SetFolder> parent = get_Parent();
    if (!sf || !parent || sf == parent || sf->isWithin(*this))
        return false;
    return sf->moveIn(com::Ref<SetNode>(this));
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
        if (com::Ref<SetFolder> folder = com::cast<SetFolder>(node))
            folder->Purge();
        else
            top->moveIn(node);
    }
    // An item that the root cannot take (its id is there already) keeps its folder in the tree rather than
    // leaving the tree with it.
    if (children_.size() == emptyPlaces_ && get_Parent() == parent)
        parent->takeOut(self);
}

com::Ref<SetFolder> SetFolder::Clone(const com::Ref<SetFolder>& osf) const
{
    if (!osf)
        raiseObjectRequired(u"SetFolder.Clone");
    com::Ref<SetFolder> copy = com::make<SetFolder>();
    copy->name_ = osf->name_;
    copy->uniqueID_ = osf->uniqueID_;
    for (const com::Ref<SetNode>& node : osf->snapshot()) {
        if (com::Ref<SetFolder> folder = com::cast<SetFolder>(node)) {
            copy->Add(Clone(folder));
            continue;
        }
        com::Ref<SetItem> item = com::cast<SetItem>(node);
        com::Variant tag = item->get_Tag();
        if (!tag.isObject())
            raiseObjectRequired(u"SetFolder.Clone");
        com::Ref<SetItem> twin = com::make<SetItem>();
        twin->put_UniqueID(item->get_UniqueID());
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
                                              .get("UniqueID", &SetFolder::get_UniqueID)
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
