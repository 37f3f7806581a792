/*
 * Holds volumes under their GUID keys in a KeyedMembers store and announces membership changes on
 * its own events. Insert and Delete change membership only, swallow every error and raise Changed
 * after a change; AddVolume, RemoveVolume and Clear use the linked forms, which are given the
 * collection itself for the back link. Load fills the collection from the database once, noting
 * rows that cannot be read instead of failing, and wasSkipped answers from those notes.
 */
#include "VocarySrv/Volumes.h"

#include "KelbVocary/Errors.h"
#include "VocarySrv/Project.h"
#include "VocarySrv/ProjectDatabase.h"
#include "VocarySrv/UniqueID.h"
#include "common/KelbID/KelbID.h"
#include "platform/com/Error.h"

#include <algorithm>
#include <exception>

namespace VocarySrv {

Volumes::Volumes() : uniqueID_(NewUniqueID()) {}

Volumes::~Volumes() = default;

com::Ref<Project> Volumes::get_Project() const
{
    // Null for a collection that no project set, or once the project is gone.
    return project_.lock();
}

void Volumes::SetProject(Project* project)
{
    project_ = com::WeakRef<Project>(project);
}

com::Ref<Volume> Volumes::get_Item(const com::Variant& vI) const
{
    return members_.item(vI);
}

com::Ref<com::Enumerator> Volumes::get_NewEnum() const
{
    return com::make<com::Enumerator>(members_.items());
}

// ---- membership without ownership -----------------------------------------------------------------------

void Volumes::Insert(const com::Ref<Volume>& vol)
{
    // Keeps the collection alive while Changed handlers run.
    com::Ref<Volumes> self(this);
    try {
        // A volume whose GUID is a key already adds nothing and raises nothing.
        if (!members_.add(vol))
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
        // The volume's GUID is the key; get_GUID gives a volume without one a new GUID, which
        // matches no member.
        if (!vol || !members_.take(vol->get_GUID()))
            return;
        // The membership row goes at once; how many rows it affected is not looked at.
        if (com::Ref<Project> project = get_Project())
            ProjectDatabase::forThread().memberDelete(project->get_GUID(), vol->get_GUID());
        // Raised only after the member is out and any membership row is deleted; if that delete
        // throws, the volume has left members_ but no event is raised.
        Changed.raise(vol, u"DELETE");
    } catch (const std::exception&) {
        // Removing from a collection never fails its caller.
    }
}

void Volumes::DeleteAll()
{
    // Works on a snapshot because each Delete changes members_ and runs handlers that may change
    // it further.
    for (const com::Ref<Volume>& vol : snapshot())
        Delete(vol);
}

com::Ref<Volumes> Volumes::Clone() const
{
    com::Ref<Volumes> copy = com::make<Volumes>();
    // The copy has no handlers yet, so its INSERT events go unheard.
    for (const com::Ref<Volume>& vol : snapshot())
        copy->Insert(vol);
    return copy;
}

com::Variant Volumes::Assign(const com::Ref<Volumes>& o)
{
    // A null o raises instead of emptying the collection.
    if (!o)
        KelbVocary::raiseObjectNotSet(u"Volumes.Assign");
    members_.assign(*this, *o);
    return {};
}

// ---- the owning collection ------------------------------------------------------------------------------

bool Volumes::AddVolume(const com::Ref<Volume>& vol)
{
    return members_.addLinked(*this, vol);
}

bool Volumes::RemoveVolume(const com::Variant& vI)
{
    return members_.removeLinked(*this, vI);
}

void Volumes::Clear()
{
    members_.clearLinked(*this);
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
    // Set before listing, so a listing that throws is not retried by a later Load.
    loaded_ = true;
    com::Ref<Volumes> self(this);
    for (const ListedRow& row : ProjectDatabase::forThread().volumeList()) {
        // One row that cannot be read keeps no other from loading.
        try {
            com::Ref<Volume> vol = com::make<Volume>();
            // put_GUID raises for a GUID column that is not GUID text, Query for a row it cannot
            // read; either sends the row to the catch below.
            vol->put_GUID(row.get().toString());
            vol->Query();
            AddVolume(vol);
        } catch (const std::exception& e) {
            skipped_.push_back({skippedRowName(u"Volume", row), com::descriptionOf(e)});
            // Every failed row is listed in skipped_, but only a GUID that reads as text is kept
            // for wasSkipped.
            if (!row.unreadable && row.guid.isString())
                skippedGUIDs_.push_back(row.guid.str());
        }
    }
}

bool Volumes::wasSkipped(std::u16string_view guid) const
{
    return std::any_of(skippedGUIDs_.begin(), skippedGUIDs_.end(),
                       [guid](const std::u16string& skipped) { return KelbID::SameGUIDText(skipped, guid); });
}

// ---- late binding -------------------------------------------------------------------------------------

const com::MemberTable* Volumes::members() const
{
    // Built once on first use and shared by every collection.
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
