// A project groups volumes and owns the packages that publish them. It reads and writes its row of table
// project and its membership rows in projectVolume; it announces changes of itself (while valid), of its
// volumes and of its packages, and follows deletions and renamings in the thread's system volumes.
#pragma once

#include "VocarySrv/Packages.h"
#include "VocarySrv/ServiceObject.h"
#include "VocarySrv/Volumes.h"
#include "interfaces/VocarySrv.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Event.h"

#include <string>
#include <vector>

namespace VocarySrv {

class Projects;

class Project : public ServiceObject {
public:
    Project();
    ~Project() override;

    // The member volumes; removing one deletes its membership row at once.
    com::Ref<Volumes> get_Volumes() const { return volumes_; }
    com::Ref<Packages> get_Packages() const { return packages_; }
    std::u16string get_UniqueID() const { return uniqueID_; }
    // The collection through which the project announces its changes: the system projects once the project
    // was loaded or inserted.
    com::Ref<Projects> get_Projects() const;
    bool get_Valid() const { return valid_; }
    std::u16string get_Name() const { return name_; }
    void put_Name(const std::u16string& name);
    std::u16string get_Description() const { return description_; }
    void put_Description(const std::u16string& description);
    // Gives a project without GUID a new one first.
    std::u16string get_GUID();
    // Ignored while the project is valid. Otherwise stores the upper-case form of a GUID text given in
    // either case; any other text raises 10 "Not a valid GUID string".
    void put_GUID(const std::u16string& guid);

    // Reads the row, then the member volumes (those the system volumes hold) and the packages, silently.
    // False, and not valid, without a row. Errors reach the caller.
    bool Query() { return read(nullptr); }
    // Query as the system projects load: a membership row or a package that cannot be read is left out and
    // noted in skipped, and the project loads without it. Errors of the project's own row reach the caller.
    bool QuerySkipping(std::vector<SkippedRow>& skipped) { return read(&skipped); }
    // Adds the row and joins the system projects. False when the GUID is not well formed, when a row of
    // this GUID exists already (nothing is written) or when the row cannot be written.
    bool Insert();
    // Deletes the row; only once it is gone are the membership rows deleted and the volumes and packages
    // let go. True when exactly one row went; the project then leaves the system projects.
    bool Delete();
    // Rewrites the row with its packages document and makes the membership rows those of the volumes, all
    // in one transaction: false, with nothing written, when any of it fails. A missing row gives false;
    // an error while opening the row reaches the caller.
    bool Update();
    // Sets name, description and the member volumes (those of volumes) and stores them with Update, as one
    // step: when they cannot be stored, the project in memory and its rows in the database stay as they
    // were (the membership rows of dropped volumes included), and the result is false.
    bool UpdateWith(const std::u16string& name, const std::u16string& description,
                    const com::Ref<Volumes>& volumes);
    // Why the last Insert, Update or UpdateWith that gave false failed.
    const std::u16string& failure() const { return failure_; }

    // Inside the library.
    void SetProjects(const com::Ref<Projects>& collection);
    void RaiseChanged(const std::u16string& method);
    void RaiseVolumeChanged(const com::Ref<Volume>& vol, const std::u16string& method);
    void RaisePackageChanged(const com::Ref<Package>& pak, const std::u16string& method);
    // The GUID as held, without making one.
    const std::u16string& guidField() const { return guid_; }

    com::Event<std::u16string> Changed{this, tlb::ProjectEvent::Changed};
    com::Event<com::Ref<Volume>, std::u16string> VolumeChanged{this, tlb::ProjectEvent::VolumeChanged};
    com::Event<com::Ref<Package>, std::u16string> PackageChanged{this, tlb::ProjectEvent::PackageChanged};

    const com::MemberTable* members() const override;

private:
    bool read(std::vector<SkippedRow>* skipped);
    bool IsGUIDWellFormed();
    std::u16string packagesDocument() const;
    void setPackages(com::Ref<Packages> packages);
    void synchroniseMembers();
    void oVolumes_Changed(const com::Ref<Volume>& vol, const std::u16string& method);
    void oPackages_Changed(const com::Ref<Package>& pak, const std::u16string& method);
    void sysVolumes_Changed(const com::Ref<Volume>& pk, const std::u16string& method);

    std::u16string uniqueID_;
    std::u16string failure_;
    com::WeakRef<Projects> collection_;
    std::u16string guid_;
    std::u16string name_;
    std::u16string description_;
    bool valid_ = false;
    bool loading_ = false;
    com::Ref<Volumes> volumes_;
    com::Ref<Packages> packages_;
    com::Ref<Volumes> systemVolumes_;
    com::ScopedConnection onVolumesChanged_;
    com::ScopedConnection onPackagesChanged_;
    com::ScopedConnection onSystemVolumesChanged_;
};

} // namespace VocarySrv
