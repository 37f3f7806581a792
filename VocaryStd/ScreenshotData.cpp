#include "VocaryStd/ScreenshotData.h"

#include "KelbVocary/Languages.h"
#include "KelbVocary/ThreadState.h"
#include "KelbVocary/VocaryOwner.h"
#include "KelbVocary/VocaryText.h"
#include "VocarySrv/SetFolder.h"
#include "VocarySrv/SetItem.h"
#include "VocarySrv/TranslateString.h"
#include "VocarySrv/TranslationTable.h"
#include "VocarySrv/VocarySrvHelper.h"
#include "VocarySrv/Volume.h"
#include "VocarySrv/Volumes.h"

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
    const char16_t* description;
    std::initializer_list<SampleString> strings;
};

const SampleVolume kVolumes[] = {
    {u"{5C2B7A1E-3D4F-4A6B-9C8D-1E2F3A4B5C6D}", u"Main window", u"Menus and tool tips of the main window",
     {{u"&File", u"&Datei", u"文件(&F)"}, {u"&Open...", u"Ö&ffnen...", u"打开(&O)..."}, {u"E&xit", u"&Beenden", u"退出(&X)"}}},
    {u"{7D4E9F20-5A6B-4C7D-8E9F-2A3B4C5D6E7F}", u"Options dialog", u"The options of the demonstration host",
     {{u"OK", u"OK", u"确定"}, {u"Cancel", u"Abbrechen", u"取消"}, {u"Language", u"Sprache", u"语言"}}},
    {u"{9F6A1B32-7C8D-4E9F-A0B1-3C4D5E6F7A8B}", u"Messages", u"Message boxes of the demonstration host",
     {{u"Save changes?", u"Änderungen speichern?", u"保存更改吗？"}, {u"File not found.", u"Datei nicht gefunden.", u"找不到文件。"}}},
};

com::Ref<VocarySrv::Volume> storeSample(const SampleVolume& sample)
{
    auto vol = com::make<VocarySrv::Volume>();
    vol->put_GUID(sample.guid);
    vol->put_Name(sample.name);
    vol->put_Description(sample.description);
    com::Ref<KelbVocary::Languages> languages = vol->get_VocaryOwner()->get_Languages();
    for (int32_t langID : {kGerman, kChinese})
        languages->Add(KelbVocary::SystemLanguages()->ItemByID(langID));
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

} // namespace

void seedScreenshotData()
{
    auto helper = com::make<VocarySrv::VocarySrvHelper>();
    com::Ref<VocarySrv::Volumes> volumes = helper->get_SystemVolumes();
    com::Ref<VocarySrv::SetFolder> tree = helper->get_SystemVolumesFolder();
    for (const SampleVolume& sample : kVolumes) {
        com::Ref<VocarySrv::Volume> vol = volumes->get_Item(com::Variant(sample.guid));
        if (!vol)
            vol = storeSample(sample);
        if (!vol || tree->find(sample.guid))
            continue;
        // Where the volume pane places the volumes it finds outside any folder.
        auto item = com::make<VocarySrv::SetItem>();
        item->put_UniqueID(sample.guid);
        item->putref_Tag(vol);
        tree->Add(item);
    }
}

} // namespace VocaryStd
