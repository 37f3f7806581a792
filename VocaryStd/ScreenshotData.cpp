#include "VocaryStd/ScreenshotData.h"

#include "VocaryStd/MainFrm.h"
#include "KelbVocary/Languages.h"
#include "KelbVocary/ThreadState.h"
#include "VocarySrv/SetFolder.h"
#include "VocarySrv/SetItem.h"
#include "VocarySrv/VocarySrvHelper.h"
#include "VocarySrv/Volume.h"

#include <initializer_list>
#include <string>

namespace VocaryStd {

namespace {

struct SampleVolume {
    const char16_t* guid;
    const char16_t* name;
    const char16_t* description;
    const char16_t* folder;  // where the volume tree shows it; null for the root
};

constexpr SampleVolume kVolumes[] = {
    {u"{5A0C31D2-7E61-4F0B-9C1A-11D6A3E0B001}", u"Main window", u"Menus and toolbars", u"Editor"},
    {u"{5A0C31D2-7E61-4F0B-9C1A-11D6A3E0B002}", u"Find and replace", u"Search dialogs", u"Editor"},
    {u"{5A0C31D2-7E61-4F0B-9C1A-11D6A3E0B003}", u"Print preview", u"Printing", u"Editor"},
    {u"{5A0C31D2-7E61-4F0B-9C1A-11D6A3E0B004}", u"Setup wizard", u"Installer pages", u"Installer"},
    {u"{5A0C31D2-7E61-4F0B-9C1A-11D6A3E0B005}", u"Licence", u"Licence texts", u"Installer"},
    {u"{5A0C31D2-7E61-4F0B-9C1A-11D6A3E0B006}", u"Error messages", u"Shared messages", nullptr},
};

com::Ref<VocarySrv::Volume> storedSample(const SampleVolume& sample)
{
    auto helper = com::make<VocarySrv::VocarySrvHelper>();
    if (auto existing = helper->get_SystemVolumes()->get_Item(com::Variant(std::u16string(sample.guid))))
        return existing;
    auto vol = com::make<VocarySrv::Volume>();
    vol->put_GUID(sample.guid);
    vol->put_Name(sample.name);
    vol->put_Description(sample.description);
    for (int32_t langID : {1033, 7, 2052})
        vol->get_VocaryOwner()->get_Languages()->Add(KelbVocary::SystemLanguages()->ItemByID(langID));
    vol->Insert();
    return vol;
}

com::Ref<VocarySrv::SetFolder> folderNamed(const com::Ref<VocarySrv::SetFolder>& root, const std::u16string& name)
{
    for (const com::Ref<VocarySrv::SetNode>& child : root->snapshot())
        if (auto folder = com::cast<VocarySrv::SetFolder>(child); folder && folder->get_Name() == name)
            return folder;
    auto folder = com::make<VocarySrv::SetFolder>();
    folder->put_Name(name);
    root->Add(folder);
    return folder;
}

} // namespace

void seedScreenshotData(MainFrm& form)
{
    (void)form;
    com::Ref<VocarySrv::SetFolder> root = com::make<VocarySrv::VocarySrvHelper>()->get_SystemVolumesFolder();
    for (const SampleVolume& sample : kVolumes) {
        com::Ref<VocarySrv::Volume> vol = storedSample(sample);
        if (!vol->get_Valid() || !sample.folder)
            continue;
        auto item = com::cast<VocarySrv::SetItem>(root->get_Item(com::Variant(vol->get_GUID())));
        if (item)
            item->MoveTo(folderNamed(root, sample.folder));
    }
}

} // namespace VocaryStd
