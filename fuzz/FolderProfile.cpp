// A folder profile read into a tree that holds a few items, then written back.
#include "fuzz/Scratch.h"

#include "VocarySrv/FolderProfile.h"
#include "VocarySrv/SetFolder.h"
#include "VocarySrv/SetItem.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::u16string path = com::fromUtf8(fuzz::writeScratch("Volumes.cfg", fuzz::bytesOf(data, size)));
    try {
        com::Ref<VocarySrv::SetFolder> root = com::make<VocarySrv::SetFolder>();
        for (const char16_t* id : {u"{A}", u"{B}", u"str__1"}) {
            com::Ref<VocarySrv::SetItem> item = com::make<VocarySrv::SetItem>();
            item->put_UniqueID(id);
            root->Add(item);
        }
        if (VocarySrv::FolderProfile::load(*root, path))
            VocarySrv::FolderProfile::save(*root, path);
        root->Purge();
    } catch (const std::exception&) {
        // Errors the objects raise are theirs to raise; only crashes and undefined behaviour count.
    }
    return 0;
}
