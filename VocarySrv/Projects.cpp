#include "VocarySrv/Projects.h"

#include "KelbVocary/Errors.h"
#include "VocarySrv/ProjectDatabase.h"
#include "VocarySrv/UniqueID.h"
#include "common/KelbID/KelbID.h"

#include <exception>

namespace VocarySrv {

Projects::Projects() : uniqueID_(NewUniqueID()) {}

Projects::~Projects() = default;

std::vector<com::Ref<Project>> Projects::snapshot() const
{
    std::vector<com::Ref<Project>> projects;
    projects.reserve(members_.size());
    for (const Member& m : members_)
        projects.push_back(m.project);
    return projects;
}

com::Ref<Project> Projects::find(std::u16string_view key) const
{
    for (const Member& m : members_) {
        if (KelbID::SameGUIDText(m.key, key))
            return m.project;
    }
    return {};
}

bool Projects::add(const com::Ref<Project>& prj)
{
    if (!prj)
        return false;
    std::u16string key = prj->get_GUID();
    if (find(key))
        return false;
    members_.push_back({std::move(key), prj});
    return true;
}

com::Ref<Project> Projects::take(std::u16string_view key)
{
    for (auto it = members_.begin(); it != members_.end(); ++it) {
        if (KelbID::SameGUIDText(it->key, key)) {
            com::Ref<Project> project = std::move(it->project);
            members_.erase(it);
            return project;
        }
    }
    return {};
}

com::Ref<Project> Projects::get_Item(const com::Variant& vI) const
{
    try {
        const com::Variant& v = vI.deref();
        if (v.isString())
            return find(v.str());
        if (!v.isNumeric())
            return {};
        int32_t position = v.toI4();
        if (position < 1 || position > get_Count())
            return {};
        return members_[size_t(position - 1)].project;
    } catch (const std::exception&) {
        return {};
    }
}

com::Ref<com::Enumerator> Projects::get_NewEnum() const
{
    com::Array items;
    for (const Member& m : members_)
        items.emplace_back(m.project);
    return com::make<com::Enumerator>(std::move(items));
}

// ---- membership without ownership -----------------------------------------------------------------------

void Projects::Insert(const com::Ref<Project>& prj)
{
    com::Ref<Projects> self(this);
    try {
        if (!add(prj))
            return;
        Changed.raise(prj, u"INSERT");
    } catch (const std::exception&) {
        // Adding to a collection never fails its caller.
    }
}

void Projects::Delete(const com::Ref<Project>& prj)
{
    com::Ref<Projects> self(this);
    try {
        if (!prj || !take(prj->get_GUID()))
            return;
        Changed.raise(prj, u"DELETE");
    } catch (const std::exception&) {
        // Removing from a collection never fails its caller.
    }
}

com::Ref<Projects> Projects::Clone() const
{
    com::Ref<Projects> copy = com::make<Projects>();
    for (const com::Ref<Project>& prj : snapshot())
        copy->Insert(prj);
    return copy;
}

com::Variant Projects::Assign(const com::Ref<Projects>& o)
{
    if (!o)
        KelbVocary::raiseObjectNotSet(u"Projects.Assign");
    com::Ref<Projects> self(this);
    std::vector<com::Ref<Project>> toDelete = snapshot();
    std::vector<com::Ref<Project>> toInsert;
    for (const com::Ref<Project>& prj : o->snapshot()) {
        std::u16string guid = prj->get_GUID();
        if (!find(guid)) {
            toInsert.push_back(prj);
            continue;
        }
        std::erase_if(toDelete,
                      [&](const com::Ref<Project>& p) { return KelbID::SameGUIDText(p->get_GUID(), guid); });
    }
    for (const com::Ref<Project>& prj : toDelete)
        Delete(prj);
    for (const com::Ref<Project>& prj : toInsert)
        Insert(prj);
    return {};
}

// ---- the owning collection ------------------------------------------------------------------------------

bool Projects::AddProject(const com::Ref<Project>& prj)
{
    com::Ref<Projects> self(this);
    try {
        if (!add(prj))
            return false;
        prj->SetProjects(self);
    } catch (const std::exception&) {
        return false;
    }
    try {
        prj->RaiseChanged(u"INSERT");
    } catch (const std::exception&) {
        // The project is added; a failing listener does not undo that.
    }
    return true;
}

bool Projects::RemoveProject(const com::Variant& vI)
{
    com::Ref<Projects> self(this);
    com::Ref<Project> prj;
    try {
        const com::Variant& v = vI.deref();
        prj = v.isObject() ? v.toObjectOf<Project>() : get_Item(v);
        if (!prj || !take(prj->get_GUID()))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    try {
        prj->RaiseChanged(u"DELETE");
    } catch (const std::exception&) {
        // The project is removed; a failing listener does not undo that.
    }
    prj->SetProjects({});
    return true;
}

void Projects::Clear()
{
    for (const com::Ref<Project>& prj : snapshot())
        RemoveProject(com::Variant(prj));
}

void Projects::RaiseChanged(const com::Ref<Project>& prj, const std::u16string& method)
{
    com::Ref<Projects> self(this);
    Changed.raise(prj, method);
}

void Projects::RaiseVolumeChanged(const com::Ref<Project>& prj, const com::Ref<Volume>& vol,
                                  const std::u16string& method)
{
    com::Ref<Projects> self(this);
    VolumeChanged.raise(prj, vol, method);
}

void Projects::RaisePackageChanged(const com::Ref<Project>& prj, const com::Ref<Package>& pak,
                                   const std::u16string& method)
{
    com::Ref<Projects> self(this);
    PackageChanged.raise(prj, pak, method);
}

void Projects::Load()
{
    if (loaded_)
        return;
    loaded_ = true;
    com::Ref<Projects> self(this);
    for (const com::Variant& guid : ProjectDatabase::forThread().projectList()) {
        com::Ref<Project> prj = com::make<Project>();
        prj->put_GUID(guid.toString());
        prj->Query();
        AddProject(prj);
    }
}

// ---- late binding -------------------------------------------------------------------------------------

const com::MemberTable* Projects::members() const
{
    static const com::MemberTable table =
        com::MemberTableBuilder<Projects>(&tlb::kProjects)
            .method("Clone", &Projects::Clone)
            .method("Assign", &Projects::Assign)
            .get("Volume", &Projects::get_Volume)
            .get("UniqueID", &Projects::get_UniqueID)
            .method("Insert", &Projects::Insert)
            .method("Delete", &Projects::Delete)
            .get("Count", &Projects::get_Count)
            .get("NewEnum", &Projects::get_NewEnum)
            .get("Item", &Projects::get_Item)
            .method("Clear", &Projects::Clear)
            .method("Load", &Projects::Load)
            .build();
    return &table;
}

} // namespace VocarySrv
