// The entry point to the service's state on the calling thread: the studio hands it the connection string
// at start-up and afterwards reads the system collections from it. It has no state of its own; every
// instance on a thread works on that thread's state.
#pragma once

#include "VocarySrv/Packages.h"
#include "VocarySrv/Projects.h"
#include "VocarySrv/ServiceObject.h"
#include "VocarySrv/SetFolder.h"
#include "VocarySrv/StepReport.h"
#include "VocarySrv/VocaryBackupInfo.h"
#include "VocarySrv/Volumes.h"
#include "interfaces/VocarySrv.h"
#include "platform/com/Dispatch.h"

#include <string>
#include <vector>

namespace VocarySrv {

class VocarySrvHelper : public ServiceObject {
public:
    // Opens the thread's connection (a Jet-style "key=value;" text whose "Data Source" names the database
    // file) and loads the system volumes, then the system projects. The provider's error reaches the caller and nothing is loaded; a
    // password in the text is passed on and never appears in an error. Setting it again raises, because the
    // connection is open already.
    // A row that cannot be read as a volume, project, membership or package is left out of them and the
    // others load (see SkippedRows).
    void put_ConnectionString(const std::u16string& connectionString);
    // The rows that loading the system volumes and projects left out, and why: volumes first.
    std::vector<SkippedRow> SkippedRows() const;
    // The thread's system volumes themselves, never a copy.
    com::Ref<Volumes> get_SystemVolumes() const;
    // The thread's system projects and system packages themselves.
    com::Ref<Projects> get_SystemProjects() const;
    com::Ref<Packages> get_SystemPackages() const;
    // True for a GUID text in either letter case, with or without spaces around it.
    bool IsValidGUID(const std::u16string& s) const;
    // The system volume whose GUID is s (spaces around it and letter case do not matter), else the system
    // project; null when there is neither or s is no GUID text.
    com::Ref<com::Object> SearchGUID(const std::u16string& s) const;

    // The thread's two folder trees, in which the studio arranges volumes and projects, and the profiles that
    // the setters load into them (see SetFolder::Load).
    com::Ref<SetFolder> get_SystemVolumesFolder() const;
    com::Ref<SetFolder> get_SystemProjectsFolder() const;
    void put_VolumesProfile(const std::u16string& file);
    void put_ProjectsProfile(const std::u16string& file);
    // Backup and restore of volumes (the file and its rules are BackupFile's). When Backup or Restore gives
    // false, *why (when given) names the file and the reason. Each step is reported first, and the report
    // may stop the work there (see BackupFile).
    bool GetBackupInfo(const std::u16string& fileName, VocaryBackupInfo& info, com::Ref<Volumes>& volumes) const;
    bool Backup(const com::Ref<Volumes>& selectedVolumes, const std::u16string& fileName,
                const VocaryBackupInfo& backupInfo, std::u16string* why = nullptr,
                const StepReport& report = {}) const;
    bool Restore(const std::u16string& fileName, const com::Ref<Volumes>& pks, std::u16string* why = nullptr,
                 const StepReport& report = {}) const;

    const com::MemberTable* members() const override;
};

} // namespace VocarySrv
