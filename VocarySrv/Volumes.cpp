#include "VocarySrv/Volumes.h"

#include "KelbVocary/Errors.h"
#include "VocarySrv/Project.h"
#include "VocarySrv/ProjectDatabase.h"
#include "VocarySrv/UniqueID.h"
#include "common/KelbID/KelbID.h"

#include <exception>

namespace VocarySrv {

Volumes::Volumes() : uniqueID_(NewUniqueID()) {}

Volumes::~Volumes() = default;

com::Ref<Project> Volumes::get_Project() const
{
    return project_.lock();
}

void Volumes::SetProject(Project* project)
{
    project_ = com::WeakRef<Project>(project);
}

std::vector<com::Ref<Volume>> Volumes::snapshot() const
{
    std::vector<com::Ref<Volume>> volumes;
    volumes.reserve(members_.size());
    for (const Member& m : members_)
        volumes.push_back(m.volume);
    return volumes;
}

com::Ref<Volume> Volumes::find(std::u16string_view key) const
{
    for (const Member& m : members_) {
        if (KelbID::SameGUIDText(m.key, key))
            return m.volume;
    }
    return {};
}

bool Volumes::add(const com::Ref<Volume>& vol)
{
    if (!vol)
        return false;
    std::u16string key = vol->get_GUID();
    if (find(key))
        return false;
    members_.push_back({std::move(key), vol});
    return true;
}

com::Ref<Volume> Volumes::take(std::u16string_view key)
{
    for (auto it = members_.begin(); it != members_.end(); ++it) {
        if (KelbID::SameGUIDText(it->key, key)) {
            com::Ref<Volume> volume = std::move(it->volume);
            members_.erase(it);
            return volume;
        }
    }
    return {};
}

com::Ref<Volume> Volumes::get_Item(const com::Variant& vI) const
{
    const com::Variant& v = vI.deref();
    try {
        if (v.isString())
            return find(v.str());
        if (!v.isNumeric())
            return {};
        int32_t position = v.toI4();
        if (position < 1 || position > get_Count())
            return {};
        return members_[size_t(position - 1)].volume;
    } catch (const std::exception&) {
        return {};
    }
}

com::Ref<com::Enumerator> Volumes::get_NewEnum() const
{
    com::Array items;
    for (const Member& m : members_)
        items.emplace_back(m.volume);
    return com::make<com::Enumerator>(std::move(items));
}

// ---- membership without ownership -----------------------------------------------------------------------

void Volumes::Insert(const com::Ref<Volume>& vol)
{
    com::Ref<Volumes> self(this);
    try {
        if (!add(vol))
            return;
        Changed.raise(vol, u"INSERT");
    } catch (const std::exception&) {
        // Adding to a collection never fails its caller.
    }
}

void Volumes::Delete(const com::Ref<Volume>& vol)
{
    com::Ref<Volumes> self(this);
    try {
        if (!vol || !take(vol->get_GUID()))
            return;
        // The membership row goes at once; how many rows it affected is not looked at.
        if (com::Ref<Project> project = get_Project())
            ProjectDatabase::forThread().memberDelete(project->get_GUID(), vol->get_GUID());
        Changed.raise(vol, u"DELETE");
    } catch (const std::exception&) {
        // Removing from a collection never fails its caller.
    }
}

void Volumes::DeleteAll()
{
    for (const com::Ref<Volume>& vol : snapshot())
        Delete(vol);
}

com::Ref<Volumes> Volumes::Clone() const
{
    com::Ref<Volumes> copy = com::make<Volumes>();
    for (const com::Ref<Volume>& vol : snapshot())
        copy->Insert(vol);
    return copy;
}

com::Variant Volumes::Assign(const com::Ref<Volumes>& o)
{
    if (!o)
        KelbVocary::raiseObjectNotSet(u"Volumes.Assign");
    com::Ref<Volumes> self(this);
    std::vector<com::Ref<Volume>> toDelete = snapshot();
    std::vector<com::Ref<Volume>> toInsert;
    for (const com::Ref<Volume>& vol : o->snapshot()) {
        std::u16string guid = vol->get_GUID();
        if (!get_Item(com::Variant(guid))) {
            toInsert.push_back(vol);
            continue;
        }
        std::erase_if(toDelete, [&](const com::Ref<Volume>& v) { return KelbID::SameGUIDText(v->get_GUID(), guid); });
    }
    for (const com::Ref<Volume>& vol : toDelete)
        Delete(vol);
    for (const com::Ref<Volume>& vol : toInsert)
        Insert(vol);
    return {};
}

// ---- the owning collection ------------------------------------------------------------------------------

bool Volumes::AddVolume(const com::Ref<Volume>& vol)
{
    com::Ref<Volumes> self(this);
    try {
        if (!add(vol))
            return false;
        vol->SetVolumes(self);
    } catch (const std::exception&) {
        return false;
    }
    try {
        vol->RaiseChanged(u"INSERT");
    } catch (const std::exception&) {
        // The volume is added; a failing listener does not undo that.
    }
    return true;
}

bool Volumes::RemoveVolume(const com::Variant& vI)
{
    com::Ref<Volumes> self(this);
    com::Ref<Volume> vol;
    try {
        const com::Variant& v = vI.deref();
        vol = v.isObject() ? v.toObjectOf<Volume>() : get_Item(v);
        if (!vol || !take(vol->get_GUID()))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    try {
        vol->RaiseChanged(u"DELETE");
    } catch (const std::exception&) {
        // The volume is removed; a failing listener does not undo that.
    }
    vol->SetVolumes({});
    return true;
}

void Volumes::Clear()
{
    for (const com::Ref<Volume>& vol : snapshot())
        RemoveVolume(com::Variant(vol));
}

void Volumes::RaiseChanged(const com::Ref<Volume>& vol, const std::u16string& method)
{
    com::Ref<Volumes> self(this);
    Changed.raise(vol, method);
}

void Volumes::RaiseResetStringTable(const com::Ref<Volume>& vol)
{
    com::Ref<Volumes> self(this);
    ResetStringTable.raise(vol);
}

void Volumes::Load()
{
    if (loaded_)
        return;
    loaded_ = true;
    com::Ref<Volumes> self(this);
    for (const com::Variant& guid : ProjectDatabase::forThread().volumeList()) {
        com::Ref<Volume> vol = com::make<Volume>();
        vol->put_GUID(guid.toString());
        vol->Query();
        AddVolume(vol);
    }
}

// ---- late binding -------------------------------------------------------------------------------------

const com::MemberTable* Volumes::members() const
{
    static const com::MemberTable table =
        com::MemberTableBuilder<Volumes>(&tlb::kVolumes)
            .method("Clone", &Volumes::Clone)
            .method("Assign", &Volumes::Assign)
            .get("Project", &Volumes::get_Project)
            .get("UniqueID", &Volumes::get_UniqueID)
            .method("Insert", &Volumes::Insert)
            .method("Delete", &Volumes::Delete)
            .get("Count", &Volumes::get_Count)
            .get("NewEnum", &Volumes::get_NewEnum)
            .get("Item", &Volumes::get_Item)
            .method("Clear", &Volumes::Clear)
            .method("Load", &Volumes::Load)
            .build();
    return &table;
}

} // namespace VocarySrv
