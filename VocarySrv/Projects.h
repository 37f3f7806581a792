// A keyed collection of projects: each member under the key of its GUID, compared without letter case, in
// the order of insertion. The system projects of a thread are one (every project of the database, read once,
// and the owning collection through which its members announce their changes and those of their volumes
// and packages); working copies made by Clone are others. Nothing here writes to the database.
#pragma once

#include "VocarySrv/KeyedMembers.h"
#include "VocarySrv/Project.h"
#include "VocarySrv/ServiceObject.h"
#include "interfaces/VocarySrv.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Event.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace VocarySrv {

class Projects : public ServiceObject {
public:
    Projects();
    ~Projects() override;

    // A new collection holding the same project objects.
    com::Ref<Projects> Clone() const;
    // Makes the membership equal to o's: members o lacks are deleted, then o's other projects inserted.
    com::Variant Assign(const com::Ref<Projects>& o);
    // No operation sets it: always null.
    com::Ref<Volume> get_Volume() const { return {}; }
    std::u16string get_UniqueID() const { return uniqueID_; }
    // Adds a project without becoming its owning collection, then announces it. A project whose GUID is a
    // key already is neither added nor announced.
    void Insert(const com::Ref<Project>& prj);
    // Removes a member and announces it; a project that is no member changes nothing.
    void Delete(const com::Ref<Project>& prj);
    int32_t get_Count() const { return members_.count(); }
    com::Ref<com::Enumerator> get_NewEnum() const;
    // A number is a position from 1, a text a GUID key in any letter case; anything else gives null.
    com::Ref<Project> get_Item(const com::Variant& vI) const;
    // Removes every member as the owning collection does.
    void Clear();
    // Reads every project of the database (with its volumes and packages), the first time only. A project,
    // membership or package row that cannot be read is left out and noted in skippedRows; the others load.
    // A failure to list the rows reaches the caller; a row whose own reading fails for any reason (a locked
    // file included) is left out with that reason.
    void Load();
    const std::vector<SkippedRow>& skippedRows() const { return skipped_; }

    // Inside the library.
    bool AddProject(const com::Ref<Project>& prj);
    bool RemoveProject(const com::Variant& vI);
    void RaiseChanged(const com::Ref<Project>& prj, const std::u16string& method);
    void RaiseVolumeChanged(const com::Ref<Project>& prj, const com::Ref<Volume>& vol, const std::u16string& method);
    void RaisePackageChanged(const com::Ref<Project>& prj, const com::Ref<Package>& pak,
                             const std::u16string& method);

    // The members in order, as a copy that stays valid while handlers change the collection.
    std::vector<com::Ref<Project>> snapshot() const { return members_.snapshot(); }
    com::Ref<Project> find(std::u16string_view key) const { return members_.find(key); }
    // The back link of a member, for the owning operations.
    static com::Ref<Projects> linkOf(const Project& prj) { return prj.get_Projects(); }
    static void link(Project& prj, const com::Ref<Projects>& collection) { prj.SetProjects(collection); }

    com::Event<com::Ref<Project>, std::u16string> Changed{this, tlb::ProjectsEvent::Changed};
    com::Event<com::Ref<Project>, com::Ref<Volume>, std::u16string> VolumeChanged{this,
                                                                                  tlb::ProjectsEvent::VolumeChanged};
    com::Event<com::Ref<Project>, com::Ref<Package>, std::u16string> PackageChanged{
        this, tlb::ProjectsEvent::PackageChanged};

    const com::MemberTable* members() const override;

private:
    std::u16string uniqueID_;
    KeyedMembers<Project> members_;
    bool loaded_ = false;
    std::vector<SkippedRow> skipped_;
};

} // namespace VocarySrv
