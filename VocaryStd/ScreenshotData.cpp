#include "VocaryStd/ScreenshotData.h"

#include "KelbVocary/Languages.h"
#include "KelbVocary/ThreadState.h"
#include "KelbVocary/VocaryOwner.h"
#include "KelbVocary/VocaryText.h"
#include "VocarySrv/Package.h"
#include "VocarySrv/Packages.h"
#include "VocarySrv/Project.h"
#include "VocarySrv/Projects.h"
#include "VocarySrv/SetFolder.h"
#include "VocarySrv/SetItem.h"
#include "VocarySrv/TranslateString.h"
#include "VocarySrv/TranslationTable.h"
#include "VocarySrv/VocarySrvHelper.h"
#include "VocarySrv/Volume.h"
#include "VocarySrv/Volumes.h"

#include <initializer_list>

namespace VocaryStd {

namespace {

constexpr int32_t kGerman = 7;
constexpr int32_t kChinese = 2052;

struct SampleString {
    const char16_t* english;
    const char16_t* german;
    const char16_t* chinese;
};

struct SampleVolume {
    const char16_t* guid;
    const char16_t* name;
    std::initializer_list<SampleString> strings;
};

const SampleVolume kVolumes[] = {
    {u"{5C2B7A1E-3D4F-4A6B-9C8D-1E2F3A4B5C6D}", u"Main window",
     {{u"&File", u"&Datei", u"文件(&F)"}, {u"&Open...", u"Ö&ffnen...", u"打开(&O)..."}, {u"E&xit", u"&Beenden", u"退出(&X)"}}},
    {u"{7D4E9F20-5A6B-4C7D-8E9F-2A3B4C5D6E7F}", u"Options dialog",
     {{u"OK", u"OK", u"确定"}, {u"Cancel", u"Abbrechen", u"取消"}, {u"Language", u"Sprache", u"语言"}}},
};

struct SampleProject {
    const char16_t* guid;
    const char16_t* name;
    std::initializer_list<const char16_t*> volumes;
};

const SampleProject kProjects[] = {
    {u"{3E1F5A7C-9B2D-4C6E-8A0F-1B3D5F7A9C2E}", u"Demo application",
     {u"{5C2B7A1E-3D4F-4A6B-9C8D-1E2F3A4B5C6D}", u"{7D4E9F20-5A6B-4C7D-8E9F-2A3B4C5D6E7F}"}},
    {u"{6A8C0E2B-4D6F-4A1C-9E3B-5D7F9A1C3E5B}", u"Web shop", {u"{7D4E9F20-5A6B-4C7D-8E9F-2A3B4C5D6E7F}"}},
};

constexpr char16_t kPackageGUID[] = u"{8B0D2F4A-6C8E-4B3D-A5F7-9C1E3A5B7D9F}";

void addLanguages(KelbVocary::VocaryOwner& owner)
{
    com::Ref<KelbVocary::Languages> languages = owner.get_Languages();
    for (int32_t langID : {kGerman, kChinese})
        languages->Add(KelbVocary::SystemLanguages()->ItemByID(langID));
}

com::Ref<VocarySrv::Volume> storeVolume(const SampleVolume& sample)
{
    auto vol = com::make<VocarySrv::Volume>();
    vol->put_GUID(sample.guid);
    vol->put_Name(sample.name);
    addLanguages(*vol->get_VocaryOwner());
    if (!vol->Insert())
        return {};
    for (const SampleString& text : sample.strings) {
        auto string = com::make<VocarySrv::TranslateString>();
        string->put_NativeString(text.english);
        if (!vol->get_TranslationTable()->Add(string))
            continue;
        string->get_VocaryText()->put_Text(com::Variant(kGerman), text.german);
        string->get_VocaryText()->put_Text(com::Variant(kChinese), text.chinese);
    }
    vol->Save();
    return vol;
}

void storeProject(const SampleProject& sample, VocarySrv::Volumes& volumes)
{
    auto project = com::make<VocarySrv::Project>();
    project->put_GUID(sample.guid);
    project->put_Name(sample.name);
    if (!project->Insert())
        return;
    for (const char16_t* guid : sample.volumes)
        if (com::Ref<VocarySrv::Volume> vol = volumes.get_Item(com::Variant(guid)))
            project->get_Volumes()->Insert(vol);
    project->Update();
}

void storePackage(VocarySrv::Project& project)
{
    auto package = com::make<VocarySrv::Package>();
    package->put_GUID(kPackageGUID);
    package->put_Name(u"Demo dictionaries");
    package->put_File(u"\\..\\Demo[LangID].txt");
    addLanguages(*package->get_VocaryOwner());
    package->putref_Packages(project.get_Packages());
    package->Insert();
}

} // namespace

void seedScreenshotData()
{
    auto helper = com::make<VocarySrv::VocarySrvHelper>();
    com::Ref<VocarySrv::Volumes> volumes = helper->get_SystemVolumes();
    com::Ref<VocarySrv::SetFolder> tree = helper->get_SystemVolumesFolder();
    for (const SampleVolume& sample : kVolumes) {
        com::Ref<VocarySrv::Volume> vol = volumes->get_Item(com::Variant(sample.guid));
        if (!vol)
            vol = storeVolume(sample);
        if (!vol || tree->find(sample.guid))
            continue;
        // Where the volume pane places the volumes it finds outside any folder.
        auto item = com::make<VocarySrv::SetItem>();
        item->put_UniqueID(sample.guid);
        item->putref_Tag(vol);
        tree->Add(item);
    }
    com::Ref<VocarySrv::Projects> projects = helper->get_SystemProjects();
    for (const SampleProject& sample : kProjects)
        if (!projects->get_Item(com::Variant(sample.guid)))
            storeProject(sample, *volumes);
    com::Ref<VocarySrv::Project> demo = projects->get_Item(com::Variant(kProjects[0].guid));
    if (demo && !demo->get_Packages()->get_Item(com::Variant(kPackageGUID)))
        storePackage(*demo);
}

void arrangeScreenshotFolders()
{
    com::Ref<VocarySrv::SetFolder> root = com::make<VocarySrv::VocarySrvHelper>()->get_SystemProjectsFolder();
    auto customers = com::make<VocarySrv::SetFolder>();
    customers->put_Name(u"Customers");
    if (!root->Add(customers))
        return;
    if (auto item = com::cast<VocarySrv::SetItem>(root->find(kProjects[1].guid)))
        item->MoveTo(customers);
}

} // namespace VocaryStd
