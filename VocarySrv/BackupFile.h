// The backup file: chosen volumes with their languages and strings in one XML document, and the reading of
// such a file back, for its header and list of volumes or to restore chosen volumes.
//
// Root element "VocaryBackup" with the VOCARY namespace declaration and the attributes "Name",
// "Description" and "Time" (the header, its time as "yyyy-mm-dd hh:mm:ss"). One "Volume" element per volume
// in the order of the selection, with the attributes "GUID", "Name" and "Description" (full texts) and as
// children the volume's language fragment, then one "TranslateString" element per string.
#pragma once

#include "VocarySrv/StepReport.h"
#include "VocarySrv/VocaryBackupInfo.h"
#include "VocarySrv/Volumes.h"
#include "platform/com/Dispatch.h"

#include <string_view>

namespace VocarySrv {

class BackupFile {
public:
    // Writes the volumes of selected, in order, with info as header, replacing a file of that name. A
    // volume without GUID receives one; one whose strings were not read yet reads them first. False when
    // the file cannot be written (*why, when given, then names the file and the system's reason); other
    // failures raise, and then no file is written. The steps reported are the volumes, then the file;
    // stopped at any of them, the backup writes nothing and gives false with *why left as it was.
    static bool write(const com::Ref<Volumes>& selected, std::u16string_view fileName, const VocaryBackupInfo& info,
                      std::u16string* why = nullptr, const StepReport& report = {});

    // Reads the header into info and the volumes into a new collection, which replaces volumes: each volume
    // carries the GUID and name of its element only and is found neither in the database nor in the system
    // volumes. False when the file does not load, an attribute is missing, the time does not read or a GUID
    // is no GUID text; info then holds the fields read before, volumes the volumes read so far.
    static bool readInfo(std::u16string_view fileName, VocaryBackupInfo& info, com::Ref<Volumes>& volumes);

    // Restores the volumes of the file whose GUIDs chosen holds, in file order. A volume the system volumes
    // lack is inserted into the database with its restored languages and strings in one transaction; one
    // they hold takes the restored languages and strings in memory and is marked changed, so that the next
    // save writes them. Either way open views are told to rebuild their string lists. Elements without GUID
    // are skipped. False when the file does not load or a volume cannot be read (*why, when given, then
    // says which file and why); a volume that cannot be stored raises VolumeNotStored, which says why. The
    // volumes restored before stay restored. The steps reported are the chosen volumes, by name; stopped
    // before one, the restore gives true: the volumes before it are restored and it and those after it are
    // untouched.
    static bool restore(std::u16string_view fileName, const com::Ref<Volumes>& chosen, std::u16string* why = nullptr,
                        const StepReport& report = {});

    // The late-bound forms of the service root's members GetBackupInfo(FileName, Info, Volumes),
    // Backup(SelectedVolumes, FileName, BackupInfo) and Restore(FileName, pks). The record travels as its
    // array form; GetBackupInfo writes Info and Volumes back through their references.
    static com::Variant lateGetBackupInfo(com::Object& helper, com::Args& args);
    static com::Variant lateBackup(com::Object& helper, com::Args& args);
    static com::Variant lateRestore(com::Object& helper, com::Args& args);
};

} // namespace VocarySrv
