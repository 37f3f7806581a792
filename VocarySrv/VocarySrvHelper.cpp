/*
 * Forwards each call to the calling thread's ThreadState, which current() makes on first use, and
 * sends the backup calls to BackupFile; the helper keeps nothing between calls. Setting the
 * connection string opens the connection, then fills the system volumes before the system
 * projects. GUID searches trim spaces and check the text before they touch the thread's state.
 */
#include "VocarySrv/VocarySrvHelper.h"

#include "VocarySrv/BackupFile.h"
#include "VocarySrv/ThreadState.h"
#include "common/KelbID/KelbID.h"

#include <string_view>

namespace VocarySrv {

namespace {

// Only the space character is trimmed, as users paste GUIDs with spaces around them.
std::u16string_view trimSpaces(std::u16string_view s)
{
    // Only u' ' is trimmed: "  x  " becomes "x", a tab stays, and a text of spaces alone gives an
    // empty view. The result points into s, which must outlive it.
    while (!s.empty() && s.front() == u' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == u' ')
        s.remove_suffix(1);
    return s;
}

} // namespace

void VocarySrvHelper::put_ConnectionString(const std::u16string& connectionString)
{
    ThreadState& state = ThreadState::current();
    // Open comes first, so if it throws, neither Load runs. Projects load after volumes, and if
    // the volumes' Load throws, the projects are not loaded.
    state.connection()->Open(connectionString);
    state.systemVolumes()->Load();
    state.systemProjects()->Load();
}

std::vector<SkippedRow> VocarySrvHelper::SkippedRows() const
{
    ThreadState& state = ThreadState::current();
    // This is a copy of the volumes' rows with the projects' rows appended, so the returned vector
    // does not change with later loads.
    std::vector<SkippedRow> rows = state.systemVolumes()->skippedRows();
    const std::vector<SkippedRow>& projects = state.systemProjects()->skippedRows();
    rows.insert(rows.end(), projects.begin(), projects.end());
    return rows;
}

com::Ref<Volumes> VocarySrvHelper::get_SystemVolumes() const
{
    return ThreadState::current().systemVolumes();
}

com::Ref<Projects> VocarySrvHelper::get_SystemProjects() const
{
    return ThreadState::current().systemProjects();
}

com::Ref<Packages> VocarySrvHelper::get_SystemPackages() const
{
    return ThreadState::current().systemPackages();
}

bool VocarySrvHelper::IsValidGUID(const std::u16string& s) const
{
    return KelbID::FormattedGUIDText(trimSpaces(s)).has_value();
}

com::Ref<com::Object> VocarySrvHelper::SearchGUID(const std::u16string& s) const
{
    std::u16string_view t = trimSpaces(s);
    // An invalid text returns before ThreadState::current(), so it never makes the thread's state.
    if (!KelbID::FormattedGUIDText(t))
        return {};
    ThreadState& state = ThreadState::current();
    // Volumes are searched first; a GUID found among them is never looked up among the projects.
    if (com::Ref<Volume> volume = state.systemVolumes()->find(t))
        return volume;
    return state.systemProjects()->find(t);
}

com::Ref<SetFolder> VocarySrvHelper::get_SystemVolumesFolder() const
{
    return ThreadState::current().volumesFolder();
}

com::Ref<SetFolder> VocarySrvHelper::get_SystemProjectsFolder() const
{
    return ThreadState::current().projectsFolder();
}

void VocarySrvHelper::put_VolumesProfile(const std::u16string& file)
{
    // Each profile setter loads into the thread's folder object itself, the same one that the
    // folder getters return.
    ThreadState::current().volumesFolder()->Load(file);
}

void VocarySrvHelper::put_ProjectsProfile(const std::u16string& file)
{
    ThreadState::current().projectsFolder()->Load(file);
}

bool VocarySrvHelper::GetBackupInfo(const std::u16string& fileName, VocaryBackupInfo& info,
                                    com::Ref<Volumes>& volumes) const
{
    // The three backup members forward unchanged to BackupFile, passing back its result and its
    // *why.
    return BackupFile::readInfo(fileName, info, volumes);
}

bool VocarySrvHelper::Backup(const com::Ref<Volumes>& selectedVolumes, const std::u16string& fileName,
                             const VocaryBackupInfo& backupInfo, std::u16string* why,
                             const StepReport& report) const
{
    return BackupFile::write(selectedVolumes, fileName, backupInfo, why, report);
}

bool VocarySrvHelper::Restore(const std::u16string& fileName, const com::Ref<Volumes>& pks, std::u16string* why,
                              const StepReport& report) const
{
    return BackupFile::restore(fileName, pks, why, report);
}

const com::MemberTable* VocarySrvHelper::members() const
{
    // Late-bound GetBackupInfo, Backup and Restore go to BackupFile's late entry points rather
    // than to this class's members; every other name goes to a member.
    static const com::MemberTable table = com::MemberTableBuilder<VocarySrvHelper>(&tlb::kVocarySrvHelper)
                                              .put("ConnectionString", &VocarySrvHelper::put_ConnectionString)
                                              .get("SystemVolumes", &VocarySrvHelper::get_SystemVolumes)
                                              .get("SystemProjects", &VocarySrvHelper::get_SystemProjects)
                                              .get("SystemPackages", &VocarySrvHelper::get_SystemPackages)
                                              .method("IsValidGUID", &VocarySrvHelper::IsValidGUID)
                                              .method("SearchGUID", &VocarySrvHelper::SearchGUID)
                                              .put("ProjectsProfile", &VocarySrvHelper::put_ProjectsProfile)
                                              .put("VolumesProfile", &VocarySrvHelper::put_VolumesProfile)
                                              .get("SystemVolumesFolder", &VocarySrvHelper::get_SystemVolumesFolder)
                                              .get("SystemProjectsFolder", &VocarySrvHelper::get_SystemProjectsFolder)
                                              .method("GetBackupInfo", &BackupFile::lateGetBackupInfo)
                                              .method("Backup", &BackupFile::lateBackup)
                                              .method("Restore", &BackupFile::lateRestore)
                                              .build();
    return &table;
}

} // namespace VocarySrv
