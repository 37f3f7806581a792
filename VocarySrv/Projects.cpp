/*
 * Implements the collection of projects on top of members_, which holds the keyed, ordered members
 * and whose link operations use link and linkOf to set or clear a project's back link. Insert and
 * Delete change membership without touching the back link and raise Changed, while the Raise
 * methods let owned projects announce their own changes. Load fills the thread's system collection
 * once from the project database, and members() exposes the late-bound interface.
 */
#include "VocarySrv/Projects.h"

#include "KelbVocary/Errors.h"
#include "VocarySrv/ProjectDatabase.h"
#include "VocarySrv/UniqueID.h"
#include "platform/com/Error.h"

#include <exception>

namespace VocarySrv {

Projects::Projects() : uniqueID_(NewUniqueID()) {}

Projects::~Projects() = default;

com::Ref<Project> Projects::get_Item(const com::Variant& vI) const
{
    return members_.item(vI);
}

com::Ref<com::Enumerator> Projects::get_NewEnum() const
{
    return com::make<com::Enumerator>(members_.items());
}

// ---- membership without ownership -----------------------------------------------------------------------

void Projects::Insert(const com::Ref<Project>& prj)
{
    // Keeps the collection referenced until the call returns, so a handler that drops the last
    // outside reference cannot end it while Changed is raised.
    com::Ref<Projects> self(this);
    try {
        // A GUID already present as a key makes add return false, so nothing is announced.
        if (!members_.add(prj))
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
        // A null project returns before its GUID is read; a GUID that is no key leaves the
        // collection and its listeners untouched.
        if (!prj || !members_.take(prj->get_GUID()))
            return;
        Changed.raise(prj, u"DELETE");
    } catch (const std::exception&) {
        // Removing from a collection never fails its caller.
    }
}

com::Ref<Projects> Projects::Clone() const
{
    com::Ref<Projects> copy = com::make<Projects>();
    // Insert, unlike AddProject, leaves each project's back link alone, so the copy shares the
    // same project objects without owning them.
    for (const com::Ref<Project>& prj : snapshot())
        copy->Insert(prj);
    return copy;
}

com::Variant Projects::Assign(const com::Ref<Projects>& o)
{
    if (!o)
        KelbVocary::raiseObjectNotSet(u"Projects.Assign");
    members_.assign(*this, *o);
    return {};
}

// ---- the owning collection ------------------------------------------------------------------------------

bool Projects::AddProject(const com::Ref<Project>& prj)
{
    return members_.addLinked(*this, prj);
}

bool Projects::RemoveProject(const com::Variant& vI)
{
    return members_.removeLinked(*this, vI);
}

void Projects::Clear()
{
    members_.clearLinked(*this);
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
    // Set before the rows are listed, so a failure to list them still marks the collection loaded
    // and a later call does not retry.
    loaded_ = true;
    com::Ref<Projects> self(this);
    for (const ListedRow& row : ProjectDatabase::forThread().projectList()) {
        // One row that cannot be read keeps no other from loading.
        try {
            com::Ref<Project> prj = com::make<Project>();
            // get() raises the row's stored error when its GUID could not be read as text, and the
            // catch below then names the row by its number.
            prj->put_GUID(row.get().toString());
            // Membership and package rows that fail are added to the same skipped_ list instead of
            // failing the project.
            prj->QuerySkipping(skipped_);
            AddProject(prj);
        } catch (const std::exception& e) {
            // The project is never added, so only the rows that read in full become members.
            skipped_.push_back({skippedRowName(u"project", row), com::descriptionOf(e)});
        }
    }
}

// ---- late binding -------------------------------------------------------------------------------------

const com::MemberTable* Projects::members() const
{
    // Built on the first call only and shared by every instance.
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
