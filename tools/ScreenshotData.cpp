/*
 * Seeds the database with fixed sample volumes, projects and one package, and fills the first
 * volume with translated sample strings. Every step first looks for its object by GUID and returns
 * the stored one when present, so repeated runs reuse rather than duplicate. seedScreenshotData
 * adds the strings first, then stores each volume and project and moves those with a folder name
 * into a named folder of the volume or project tree. folderNamed reuses or creates that folder.
 * Only the first project gets the package.
 */
#include "tools/ScreenshotData.h"

#include "KelbVocary/Languages.h"
#include "KelbVocary/ThreadState.h"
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
#include <string>

namespace VocaryStd {

namespace {

// `guid` is the key that storedSample and the projects' volume lists use to find the stored
// volume.
struct SampleVolume {
    const char16_t* guid;
    const char16_t* name;
    const char16_t* description;
    const char16_t* folder;  // where the volume tree shows it; null for the root
};

// The first entry is the volume that screenshotStringsVolume returns and that receives the sample
// strings; the last has no folder and stays at the tree's root.
constexpr SampleVolume kVolumes[] = {
    {u"{5A0C31D2-7E61-4F0B-9C1A-11D6A3E0B001}", u"Main window", u"Menus and toolbars", u"Editor"},
    {u"{5A0C31D2-7E61-4F0B-9C1A-11D6A3E0B002}", u"Find and replace", u"Search dialogs", u"Editor"},
    {u"{5A0C31D2-7E61-4F0B-9C1A-11D6A3E0B003}", u"Print preview", u"Printing", u"Editor"},
    {u"{5A0C31D2-7E61-4F0B-9C1A-11D6A3E0B004}", u"Setup wizard", u"Installer pages", u"Installer"},
    {u"{5A0C31D2-7E61-4F0B-9C1A-11D6A3E0B005}", u"Licence", u"Licence texts", u"Installer"},
    {u"{5A0C31D2-7E61-4F0B-9C1A-11D6A3E0B006}", u"Error messages", u"Shared messages", nullptr},
};

// The strings of the first sample volume: English, German and Chinese texts.
struct SampleString {
    const char16_t* english;
    const char16_t* german;
    const char16_t* chinese;
};

// A null text is skipped, so "Find and Replace" gets no Chinese text.
constexpr SampleString kStrings[] = {
    {u"&File", u"&Datei", u"文件(&F)"},
    {u"&Open...", u"Ö&ffnen...", u"打开(&O)..."},
    {u"&Save", u"&Speichern", u"保存(&S)"},
    {u"Save &As...", u"Speichern &unter...", u"另存为(&A)..."},
    {u"&Print...", u"&Drucken...", u"打印(&P)..."},
    {u"E&xit", u"&Beenden", u"退出(&X)"},
    {u"&Edit", u"&Bearbeiten", u"编辑(&E)"},
    {u"Find and Replace", u"Suchen und Ersetzen", nullptr},
    {u"Ready", u"Bereit", u"就绪"},
};

// Returns at once when the table holds any string, so a second call or a volume with strings of
// its own is left alone. A string that Add rejects gets no texts.
void addSampleStrings(const com::Ref<VocarySrv::Volume>& vol)
{
    com::Ref<VocarySrv::TranslationTable> table = vol->get_TranslationTable();
    if (table->count() > 0)
        return;
    for (const SampleString& sample : kStrings) {
        auto str = com::make<VocarySrv::TranslateString>();
        str->put_NativeString(sample.english);
        if (!table->Add(str))
            continue;
        // Each language of the volume by its primary language: English, German, Chinese.
        com::Ref<KelbVocary::VocaryText> text = str->get_VocaryText();
        for (const com::Ref<KelbVocary::Language>& l : text->get_Languages()->snapshot()) {
            // Keeps the low ten bits. For the languages storedSample gives each volume, 1033 &
            // 0x3FF is 9, 2052 & 0x3FF is 4 and 7 stays 7. Any other language gets no text.
            const int32_t primary = l->get_LangID() & 0x3FF;
            const char16_t* shown = primary == 9 ? sample.english : primary == 7 ? sample.german
                                                                  : primary == 4 ? sample.chinese : nullptr;
            if (shown)
                text->put_Text(com::Variant(l->get_Key()), shown);
        }
    }
}

// A volume already stored under the GUID is returned as it is, without its name or languages being
// reset. Insert's result is not checked, so callers test get_Valid.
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

// `volumes` lists GUIDs from kVolumes; storedSample skips any that is not stored.
struct SampleProject {
    const char16_t* guid;
    const char16_t* name;
    std::initializer_list<const char16_t*> volumes;
    const char16_t* folder;  // where the project tree shows it; null for the root
};

const SampleProject kProjects[] = {
    {u"{3E1F5A7C-9B2D-4C6E-8A0F-1B3D5F7A9C2E}", u"Text editor",
     {u"{5A0C31D2-7E61-4F0B-9C1A-11D6A3E0B001}", u"{5A0C31D2-7E61-4F0B-9C1A-11D6A3E0B002}",
      u"{5A0C31D2-7E61-4F0B-9C1A-11D6A3E0B006}"},
     nullptr},
    {u"{6A8C0E2B-4D6F-4A1C-9E3B-5D7F9A1C3E5B}", u"Installer",
     {u"{5A0C31D2-7E61-4F0B-9C1A-11D6A3E0B004}", u"{5A0C31D2-7E61-4F0B-9C1A-11D6A3E0B006}"}, u"Customers"},
};

// The package of the first sample project: a dictionary per language beside the program.
constexpr char16_t kPackageGUID[] = u"{8B0D2F4A-6C8E-4B3D-A5F7-9C1E3A5B7D9F}";

// Volumes are attached only after Insert succeeds and are saved with Update. A failed Insert
// returns the project bare, and seedScreenshotData then skips it through get_Valid.
com::Ref<VocarySrv::Project> storedSample(const SampleProject& sample)
{
    auto helper = com::make<VocarySrv::VocarySrvHelper>();
    if (auto existing = helper->get_SystemProjects()->get_Item(com::Variant(std::u16string(sample.guid))))
        return existing;
    auto project = com::make<VocarySrv::Project>();
    project->put_GUID(sample.guid);
    project->put_Name(sample.name);
    if (!project->Insert())
        return project;
    for (const char16_t* guid : sample.volumes)
        if (auto vol = helper->get_SystemVolumes()->get_Item(com::Variant(std::u16string(guid))))
            project->get_Volumes()->Insert(vol);
    project->Update();
    return project;
}

// Does nothing when the project already has a package with kPackageGUID. The new package gets only
// the German and Chinese languages, not English, and is linked to the project's package collection
// before Insert.
void storePackage(VocarySrv::Project& project)
{
    if (project.get_Packages()->get_Item(com::Variant(std::u16string(kPackageGUID))))
        return;
    auto package = com::make<VocarySrv::Package>();
    package->put_GUID(kPackageGUID);
    package->put_Name(u"Editor dictionaries");
    package->put_File(u"\\..\\Editor[LangID].txt");
    for (int32_t langID : {7, 2052})
        package->get_VocaryOwner()->get_Languages()->Add(KelbVocary::SystemLanguages()->ItemByID(langID));
    package->putref_Packages(project.get_Packages());
    package->Insert();
}

// Searches only the root's immediate children and compares names exactly. When no folder matches,
// it adds a new one, so later calls with the same name reuse it.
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

// Stores the first sample volume if it is missing, so this works before seedScreenshotData has
// run.
com::Ref<VocarySrv::Volume> screenshotStringsVolume()
{
    return storedSample(kVolumes[0]);
}

void seedScreenshotData()
{
    // Runs before the volume loop, which then finds the first volume already stored and does not
    // create it again.
    addSampleStrings(screenshotStringsVolume());
    com::Ref<VocarySrv::SetFolder> root = com::make<VocarySrv::VocarySrvHelper>()->get_SystemVolumesFolder();
    for (const SampleVolume& sample : kVolumes) {
        com::Ref<VocarySrv::Volume> vol = storedSample(sample);
        // Volumes that failed to store, and the root-level one, are not moved.
        if (!vol->get_Valid() || !sample.folder)
            continue;
        // If the root has no item with the volume's GUID, the volume stays where it is.
        auto item = com::cast<VocarySrv::SetItem>(root->get_Item(com::Variant(vol->get_GUID())));
        if (item)
            item->MoveTo(folderNamed(root, sample.folder));
    }

    com::Ref<VocarySrv::SetFolder> projectsRoot = com::make<VocarySrv::VocarySrvHelper>()->get_SystemProjectsFolder();
    for (const SampleProject& sample : kProjects) {
        com::Ref<VocarySrv::Project> project = storedSample(sample);
        if (!project->get_Valid())
            continue;
        // The address comparison picks out the first project, the only one that gets the package.
        if (&sample == &kProjects[0])
            storePackage(*project);
        auto item = com::cast<VocarySrv::SetItem>(projectsRoot->get_Item(com::Variant(project->get_GUID())));
        if (item && sample.folder)
            item->MoveTo(folderNamed(projectsRoot, sample.folder));
    }
}

} // namespace VocaryStd
