/*
 * Seeds the repository with sample volumes, their folders and translated strings. storedSample
 * finds each sample volume by GUID among the system volumes, or makes one and inserts it with
 * three languages. addSampleStrings fills the first volume's table only while that table is empty.
 * seedScreenshotData then moves each valid volume that names a folder into that folder of the
 * system volume tree, making the folder when no child has that name.
 */
#include "VocaryStd/ScreenshotData.h"

#include "VocaryStd/MainFrm.h"
#include "KelbVocary/Languages.h"
#include "KelbVocary/ThreadState.h"
#include "KelbVocary/VocaryText.h"
#include "VocarySrv/SetFolder.h"
#include "VocarySrv/SetItem.h"
#include "VocarySrv/TranslateString.h"
#include "VocarySrv/TranslationTable.h"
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

// The strings of the first sample volume: English, German and Chinese texts.
struct SampleString {
    const char16_t* english;
    const char16_t* german;
    const char16_t* chinese;
};

// A null text leaves that language without a text for the string.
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

void addSampleStrings(const com::Ref<VocarySrv::Volume>& vol)
{
    com::Ref<VocarySrv::TranslationTable> table = vol->get_TranslationTable();
    // A table that already holds strings is left alone, so seeding twice adds nothing.
    if (table->count() > 0)
        return;
    for (const SampleString& sample : kStrings) {
        auto str = com::make<VocarySrv::TranslateString>();
        str->put_NativeString(sample.english);
        // A string the table refuses is skipped, and none of its languages are set.
        if (!table->Add(str))
            continue;
        // Each language of the volume by its primary language: English, German, Chinese.
        com::Ref<KelbVocary::VocaryText> text = str->get_VocaryText();
        for (const com::Ref<KelbVocary::Language>& l : text->get_Languages()->snapshot()) {
            // For example, 1033 & 0x3FF is 9, which chooses the English text, and 2052 & 0x3FF is
            // 4, which chooses the Chinese one.
            const int32_t primary = l->get_LangID() & 0x3FF;
            const char16_t* shown = primary == 9 ? sample.english : primary == 7 ? sample.german
                                                                  : primary == 4 ? sample.chinese : nullptr;
            if (shown)
                text->put_Text(com::Variant(l->get_Key()), shown);
        }
    }
}

com::Ref<VocarySrv::Volume> storedSample(const SampleVolume& sample)
{
    auto helper = com::make<VocarySrv::VocarySrvHelper>();
    // A volume already stored under the sample's GUID is returned as it is, without its name or
    // languages being reset.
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
    // Names compare exactly, and only direct children of root are searched.
    for (const com::Ref<VocarySrv::SetNode>& child : root->snapshot())
        if (auto folder = com::cast<VocarySrv::SetFolder>(child); folder && folder->get_Name() == name)
            return folder;
    auto folder = com::make<VocarySrv::SetFolder>();
    folder->put_Name(name);
    root->Add(folder);
    return folder;
}

} // namespace

com::Ref<VocarySrv::Volume> screenshotStringsVolume()
{
    // The first sample volume is the one that carries the sample strings.
    return storedSample(kVolumes[0]);
}

void seedScreenshotData(MainFrm& form)
{
    (void)form;
    // The main window is not used; the first sample's strings are added before any volume is
    // placed in a folder.
    addSampleStrings(screenshotStringsVolume());
    com::Ref<VocarySrv::SetFolder> root = com::make<VocarySrv::VocarySrvHelper>()->get_SystemVolumesFolder();
    for (const SampleVolume& sample : kVolumes) {
        com::Ref<VocarySrv::Volume> vol = storedSample(sample);
        // Volumes that are not valid, and the one sample with no folder, stay where they are in
        // the tree.
        if (!vol->get_Valid() || !sample.folder)
            continue;
        // The volume's item is looked up in root by its GUID; when none is found, the volume is
        // not moved.
        auto item = com::cast<VocarySrv::SetItem>(root->get_Item(com::Variant(vol->get_GUID())));
        if (item)
            item->MoveTo(folderNamed(root, sample.folder));
    }
}

} // namespace VocaryStd
