// A keyed collection of volumes: each member under the key of its GUID, compared without letter case, in the
// order of insertion. The system volumes of a thread are one (every volume of the database, read once, and
// the owning collection through which its members announce their changes); working copies made by Clone and
// the volumes found in a backup file are others.
#pragma once

#include "VocarySrv/KeyedMembers.h"
#include "VocarySrv/ProjectDatabase.h"
#include "VocarySrv/ServiceObject.h"
#include "VocarySrv/Volume.h"
#include "interfaces/VocarySrv.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Event.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace VocarySrv {

class Project;

class Volumes : public ServiceObject {
public:
    Volumes();
    ~Volumes() override;

    // A new collection, of no project and not loaded, holding the same volume objects.
    com::Ref<Volumes> Clone() const;
    // Makes the membership equal to o's: members o lacks are deleted, then o's other volumes inserted.
    com::Variant Assign(const com::Ref<Volumes>& o);
    // The project whose volumes these are; null for every other collection.
    com::Ref<Project> get_Project() const;
    std::u16string get_UniqueID() const { return uniqueID_; }
    // Adds a volume without becoming its owning collection, then announces it. A volume whose GUID is a key
    // already is neither added nor announced.
    void Insert(const com::Ref<Volume>& vol);
    // Removes a member and announces it; a volume that is no member changes nothing. A project's collection
    // deletes the project's membership row of the volume first.
    void Delete(const com::Ref<Volume>& vol);
    int32_t get_Count() const { return members_.count(); }
    com::Ref<com::Enumerator> get_NewEnum() const;
    // A number is a position from 1, a text a GUID key in any letter case; anything else gives null.
    com::Ref<Volume> get_Item(const com::Variant& vI) const;
    // Removes every member as the owning collection does.
    void Clear();
    // Reads every volume of the database, the first time only. A row that cannot be read as a volume (a
    // GUID that is none, a Null name, binary data where text belongs) is left out and noted in
    // skippedRows; the others load. A failure to list the rows reaches the caller; a row whose own reading
    // fails for any reason (a locked file included) is left out with that reason.
    void Load();
    const std::vector<SkippedRow>& skippedRows() const { return skipped_; }
    // Whether Load left out a row of this GUID (compared as the database compares GUIDs).
    bool wasSkipped(std::u16string_view guid) const;

    // Inside the library.
    // Set once, by the project that makes the collection; a back link that does not keep it alive.
    void SetProject(Project* project);
    bool AddVolume(const com::Ref<Volume>& vol);
    bool RemoveVolume(const com::Variant& vI);
    void DeleteAll();
    void RaiseChanged(const com::Ref<Volume>& vol, const std::u16string& method);
    void RaiseResetStringTable(const com::Ref<Volume>& vol);

    // The members in order, as a copy that stays valid while handlers change the collection.
    std::vector<com::Ref<Volume>> snapshot() const { return members_.snapshot(); }
    com::Ref<Volume> find(std::u16string_view key) const { return members_.find(key); }
    // The back link of a member, for the owning operations.
    static com::Ref<Volumes> linkOf(const Volume& vol) { return vol.get_Volumes(); }
    static void link(Volume& vol, const com::Ref<Volumes>& collection) { vol.SetVolumes(collection); }

    com::Event<com::Ref<Volume>, std::u16string> Changed{this, tlb::VolumesEvent::Changed};
    com::Event<com::Ref<Volume>> ResetStringTable{this, tlb::VolumesEvent::ResetStringTable};

    const com::MemberTable* members() const override;

private:
    std::u16string uniqueID_;
    KeyedMembers<Volume> members_;
    bool loaded_ = false;
    com::WeakRef<Project> project_;
    std::vector<SkippedRow> skipped_;
    std::vector<std::u16string> skippedGUIDs_;  // of the rows left out whose GUID column reads as text
};

} // namespace VocarySrv
