/*
 * Reads, inserts, updates and deletes a project row and its projectVolume membership rows through
 * ProjectDatabase, keeping the project's Volumes and Packages in step. Changes flow upward: the
 * member collections' Changed events reach oVolumes_Changed and oPackages_Changed, which raise the
 * project's own events and then those of the owning Projects collection; deletions and updates in
 * the thread's system volumes are mirrored into the members. loading_ silences these announcements
 * while read fills the collections, and valid_ gates Changed and put_GUID. Update writes the row
 * and the membership rows in one transaction; UpdateWith wraps it in an outer transaction and
 * restores the old name, description and volumes when it fails.
 */
#include "VocarySrv/Project.h"

#include "VocarySrv/KelbSQL.h"
#include "VocarySrv/Projects.h"
#include "VocarySrv/ProjectDatabase.h"
#include "VocarySrv/ServiceDocument.h"
#include "VocarySrv/ThreadState.h"
#include "VocarySrv/Transaction.h"
#include "VocarySrv/UniqueID.h"
#include "common/KelbID/KelbID.h"
#include "platform/com/Error.h"

#include <exception>
#include <vector>

namespace VocarySrv {

namespace {
// The error number put_GUID raises for text that KelbID cannot format as a GUID.
constexpr int32_t kNotAGuid = 10;
} // namespace

// The system volumes are those of the thread that constructs the project, and they stay the same
// for the project's life.
Project::Project()
    : uniqueID_(NewUniqueID()), volumes_(com::make<Volumes>()), systemVolumes_(ThreadState::current().systemVolumes())
{
    onSystemVolumesChanged_ = systemVolumes_->Changed.connect(
        [this](com::Ref<Volume> pk, std::u16string method) { sysVolumes_Changed(pk, method); });
    // The Volumes collection gets a raw this, as the packages do through setPackages.
    volumes_->SetProject(this);
    onVolumesChanged_ = volumes_->Changed.connect(
        [this](com::Ref<Volume> vol, std::u16string method) { oVolumes_Changed(vol, method); });
    // Packages are set through setPackages so that the back link and subscription are made the
    // same way here as in read.
    setPackages(com::make<Packages>());
}

Project::~Project() = default;

com::Ref<Projects> Project::get_Projects() const
{
    return collection_.lock();
}

void Project::SetProjects(const com::Ref<Projects>& collection)
{
    collection_ = com::WeakRef<Projects>(collection);
}

void Project::setPackages(com::Ref<Packages> packages)
{
    // The old connection is dropped first, so events of the collection being replaced no longer
    // reach this project.
    onPackagesChanged_ = com::ScopedConnection();
    packages_ = std::move(packages);
    packages_->setProject(this);
    onPackagesChanged_ = packages_->Changed.connect(
        [this](com::Ref<Package> pak, std::u16string method) { oPackages_Changed(pak, method); });
}

// ---- identity, name and description ---------------------------------------------------------------------

std::u16string Project::get_GUID()
{
    // A GUID is made on first request, so repeated calls on a new project give the same fresh
    // GUID.
    if (guid_.empty())
        guid_ = KelbID::NewGUIDString();
    return guid_;
}

void Project::put_GUID(const std::u16string& guid)
{
    // Once valid, after a load or an insert, the GUID is fixed, and new values are ignored without
    // an error.
    if (valid_)
        return;
    // FormattedGUIDText yields nothing for text that is not a GUID; that case raises and leaves
    // guid_ unchanged.
    std::optional<std::u16string> formatted = KelbID::FormattedGUIDText(guid);
    if (!formatted)
        com::raise(kNotAGuid, u"Not a valid GUID string", u"Project.put_GUID");
    guid_ = std::move(*formatted);
}

bool Project::IsGUIDWellFormed()
{
    // Going through get_GUID means an empty GUID is replaced by a new one before the check.
    return KelbID::FormattedGUIDText(get_GUID()).has_value();
}

void Project::put_Name(const std::u16string& name)
{
    name_ = name;
    // Announced even when the value is the same; RaiseChanged drops it while loading or not valid.
    RaiseChanged(u"UPDATE");
}

void Project::put_Description(const std::u16string& description)
{
    description_ = description;
    RaiseChanged(u"UPDATE");
}

// ---- events ---------------------------------------------------------------------------------------------

void Project::RaiseChanged(const std::u16string& method)
{
    // Changed needs a valid, loaded project, whereas volume and package changes are held back only
    // while loading.
    if (loading_ || !valid_)
        return;
    com::Ref<Project> self(this);
    Changed.raise(method);
    // Without an owning collection, or once it is gone, only the project's own event is raised.
    if (com::Ref<Projects> collection = get_Projects())
        collection->RaiseChanged(self, method);
}

void Project::RaiseVolumeChanged(const com::Ref<Volume>& vol, const std::u16string& method)
{
    if (loading_)
        return;
    com::Ref<Project> self(this);
    VolumeChanged.raise(vol, method);
    if (com::Ref<Projects> collection = get_Projects())
        collection->RaiseVolumeChanged(self, vol, method);
}

void Project::RaisePackageChanged(const com::Ref<Package>& pak, const std::u16string& method)
{
    if (loading_)
        return;
    com::Ref<Project> self(this);
    PackageChanged.raise(pak, method);
    if (com::Ref<Projects> collection = get_Projects())
        collection->RaisePackageChanged(self, pak, method);
}

void Project::oVolumes_Changed(const com::Ref<Volume>& vol, const std::u16string& method)
{
    if (!loading_)
        RaiseVolumeChanged(vol, method);
}

void Project::oPackages_Changed(const com::Ref<Package>& pak, const std::u16string& method)
{
    if (!loading_)
        RaisePackageChanged(pak, method);
}

void Project::sysVolumes_Changed(const com::Ref<Volume>& pk, const std::u16string& method)
{
    // Only deletions and updates are followed; a volume added to the system volumes does not
    // become a member.
    if (method != u"DELETE" && method != u"UPDATE")
        return;
    com::Ref<Project> self(this);
    // The member is looked up by the GUID of the system volume; a volume that is not a member is
    // ignored.
    com::Ref<Volume> member = volumes_->find(pk->get_GUID());
    if (!member)
        return;
    if (method == u"DELETE")
        volumes_->Delete(member);
    else
        RaiseVolumeChanged(member, u"UPDATE");
}

// ---- the rows -----------------------------------------------------------------------------------------

bool Project::read(std::vector<SkippedRow>* skipped)
{
    ProjectDatabase database = ProjectDatabase::forThread();
    std::optional<ProjectRow> row = database.projectQuery(guid_);
    // With no row, the project becomes not valid and the loading flag is cleared, so it is not
    // left silenced.
    if (!row) {
        valid_ = false;
        loading_ = false;
        return false;
    }
    valid_ = true;
    // nameText raises when the stored name is null; valid_ is already true at that point.
    name_ = ProjectDatabase::nameText(row->name, u"project", guid_, u"Project");
    description_ = FieldText(row->description);

    // An error while reading leaves the loading flag raised, so that a half-read project stays silent.
    std::vector<ListedRow> members = database.memberList(guid_);
    // While the flag is up, the Changed events of the Insert calls are not passed on.
    loading_ = true;
    for (const ListedRow& member : members) {
        // With a skipped list, an unreadable membership row is noted under its row number and left
        // out.
        if (member.unreadable && skipped) {
            skipped->push_back({skippedRowName(u"projectVolume", member), member.unreadable->description()});
            continue;
        }
        volumes_->Insert(systemVolumes_->get_Item(member.get()));
    }
    loading_ = false;

    // A fresh collection replaces the old one, so a repeated read does not keep packages from an
    // earlier read.
    setPackages(com::make<Packages>());
    std::vector<ListedRow> packageRows = database.projectPackages(guid_);
    loading_ = true;
    for (const ListedRow& packageRow : packageRows) {
        try {
            com::Ref<Package> pak = com::make<Package>();
            pak->put_GUID(packageRow.get().toString());
            // The back link is set before Query, so Query runs with the package already tied to
            // packages_.
            pak->putref_Packages(packages_);
            pak->Query();
        } catch (const std::exception& e) {
            // Without a skipped list the error goes to the caller, leaving loading_ raised.
            if (!skipped)
                throw;
            skipped->push_back({skippedRowName(u"package", packageRow), com::descriptionOf(e)});
        }
    }
    loading_ = false;
    return true;
}

bool Project::Insert()
{
    // An ill-formed GUID leaves the project not valid and records the reason in failure_ without
    // touching the database.
    if (!IsGUIDWellFormed()) {
        failure_ = kGUIDNotWellFormed;
        valid_ = false;
        return false;
    }
    // A refused row, because a row of this GUID exists, makes commit give false with its reason in
    // failure_.
    PendingRow row = ProjectDatabase::forThread().projectInsert(guid_, name_, description_);
    // A row of this GUID exists already, or the row cannot be written: nothing changes.
    if (!row.commit(&failure_))
        return false;
    com::Ref<Project> self(this);
    valid_ = true;
    // The project joins the system projects only after its row is written.
    ThreadState::current().systemProjects()->AddProject(self);
    return true;
}

bool Project::Delete()
{
    int32_t deleted = 0;
    try {
        // Any error from the delete gives false, with nothing changed in memory.
        deleted = ProjectDatabase::forThread().projectDelete(guid_);
    } catch (const std::exception&) {
        return false;
    }
    // Memberships belong to the row: while the row stands (or was never found) they stay, in the database
    // and in memory.
    if (deleted == 0)
        return false;
    com::Ref<Project> self(this);
    // Volumes and packages are let go as soon as any row was deleted; when the count is not 1 (say
    // 2 rows under one GUID) they are still cleared, but the result is false and the project stays
    // in the system projects.
    volumes_->DeleteAll();
    packages_->RemoveAll();
    if (deleted != 1)
        return false;
    ThreadState::current().systemProjects()->RemoveProject(com::Variant(self));
    return true;
}

std::u16string Project::packagesDocument() const
{
    // The document's root is a Packages element, and TransformNode appends one package element per
    // member under it.
    xml::Document document = newServiceDocument(u"<Packages/>");
    packages_->TransformNode(document.get_documentElement());
    return document.get_xml();
}

void Project::synchroniseMembers()
{
    ProjectDatabase database = ProjectDatabase::forThread();
    std::vector<std::u16string> pending;
    // pending starts as the GUID of every member; members already stored are struck off, and the
    // rest are inserted at the end.
    for (const com::Ref<Volume>& vol : volumes_->snapshot())
        pending.push_back(vol->get_GUID());
    for (const ListedRow& stored : database.memberList(guid_)) {
        // A row that cannot be read, or that names a volume whose own row could not be read, is left as it
        // stands: the volume is not gone, only out of reach.
        if (stored.unreadable)
            continue;
        const std::u16string volumeGUID = FieldText(stored.guid);
        // A stored row whose volume is no longer a member is deleted, unless the system volumes
        // skipped that volume while loading. Example: members A and B with rows for B and C gives
        // C deleted, B kept and A inserted.
        if (!volumes_->find(volumeGUID)) {
            if (!systemVolumes_->wasSkipped(volumeGUID))
                database.memberDelete(guid_, volumeGUID);
            continue;
        }
        std::erase_if(pending, [&](const std::u16string& g) { return KelbID::SameGUIDText(g, volumeGUID); });
    }
    for (const std::u16string& volumeGUID : pending)
        database.memberInsert(guid_, volumeGUID);
}

bool Project::Update()
{
    if (!IsGUIDWellFormed()) {
        failure_ = kGUIDNotWellFormed;
        return false;
    }
    std::u16string document;
    try {
        // Building the document can fail before anything is written; its reason goes to failure_.
        document = packagesDocument();
    } catch (const std::exception& e) {
        failure_ = com::descriptionOf(e);
        return false;
    }
    PendingRow row = ProjectDatabase::forThread().projectUpdate(guid_, name_, description_, document);
    // Refused when the fields could not be set on the opened row.
    if (row.refused()) {
        failure_ = u"the row could not be set";
        return false;
    }
    try {
        // Leaving this block without commit, by return or by exception, abandons the row and
        // membership writes together.
        Transaction transaction(ThreadState::current().connection());
        if (!row.commit(&failure_))
            return false;
        synchroniseMembers();
        transaction.commit();
    } catch (const std::exception& e) {
        failure_ = com::descriptionOf(e);
        return false;
    }
    return true;
}

bool Project::UpdateWith(const std::u16string& name, const std::u16string& description,
                         const com::Ref<Volumes>& volumes)
{
    com::Ref<Project> self(this);
    const std::u16string oldName = name_;
    const std::u16string oldDescription = description_;
    // A clone is kept because Assign below replaces the members, and restore needs the old set.
    const com::Ref<Volumes> oldVolumes = volumes_->Clone();
    const auto restore = [&] {
        // Restoring goes through the setters, so the old name and description are announced again.
        put_Name(oldName);
        put_Description(oldDescription);
        volumes_->Assign(oldVolumes);
    };
    try {
        // Dropping a member deletes its membership row at once: inside the transaction, a failed update
        // takes those deletions back with it.
        Transaction transaction(ThreadState::current().connection());
        put_Name(name);
        put_Description(description);
        volumes_->Assign(volumes);
        if (Update()) {
            transaction.commit();
            return true;
        }
        restore();
    } catch (const std::exception& e) {
        failure_ = com::descriptionOf(e);
        restore();
    }
    return false;
}

// ---- late binding -------------------------------------------------------------------------------------

const com::MemberTable* Project::members() const
{
    // The table is built once; QuerySkipping and UpdateWith are not reachable through late
    // binding, and Volumes, Packages, UniqueID, Projects and Valid are read-only.
    static const com::MemberTable table = com::MemberTableBuilder<Project>(&tlb::kProject)
                                              .get("Volumes", &Project::get_Volumes)
                                              .get("Packages", &Project::get_Packages)
                                              .get("UniqueID", &Project::get_UniqueID)
                                              .get("Projects", &Project::get_Projects)
                                              .get("Valid", &Project::get_Valid)
                                              .get("Name", &Project::get_Name)
                                              .put("Name", &Project::put_Name)
                                              .get("Description", &Project::get_Description)
                                              .put("Description", &Project::put_Description)
                                              .get("GUID", &Project::get_GUID)
                                              .put("GUID", &Project::put_GUID)
                                              .method("Query", &Project::Query)
                                              .method("Insert", &Project::Insert)
                                              .method("Delete", &Project::Delete)
                                              .method("Update", &Project::Update)
                                              .build();
    return &table;
}

} // namespace VocarySrv
