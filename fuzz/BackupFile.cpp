// A backup file's header and list of volumes, as the restore dialog reads them.
#include "fuzz/Scratch.h"

#include "VocarySrv/BackupFile.h"
#include "VocarySrv/VocaryBackupInfo.h"
#include "VocarySrv/Volumes.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::u16string path = com::fromUtf8(fuzz::writeScratch("backup.vbk", fuzz::bytesOf(data, size)));
    try {
        VocarySrv::VocaryBackupInfo info;
        com::Ref<VocarySrv::Volumes> volumes;
        VocarySrv::BackupFile::readInfo(path, info, volumes);
    } catch (const std::exception&) {
        // Errors the objects raise are theirs to raise; only crashes and undefined behaviour count.
    }
    return 0;
}
