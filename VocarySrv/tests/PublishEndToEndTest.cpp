// A project published by the service and read back by the run-time component: every text of every volume
// in every language comes back through a translator bound to its volume.
#include "ProjectFixture.h"

#include "VocaryX/Dictionary.h"
#include "VocaryX/ProcessState.h"
#include "VocaryX/Translator.h"
#include "platform/locale/CodePage.h"

namespace {

using namespace projtest;
using VocarySrv::Project;
using VocarySrv::Volume;

constexpr int32_t kLanguages[] = {kEnglish, kGerman, kFrench};

// Two volumes that share a native string with other texts, so that a section mixed up with the other
// shows. Texts stay within code page 1252, so that they survive it unchanged.
const std::vector<StringCase> kForms = {
    {u"Open", {{kEnglish, u"Open"}, {kGerman, u"Öffnen"}, {kFrench, u"Ouvrir"}}},
    {u"Save as", {{kEnglish, u"Save as"}, {kGerman, u"Speichern unter"}, {kFrench, u"Enregistrer sous"}}},
    {u"Two lines", {{kEnglish, u"Line 1\r\nLine 2"}, {kGerman, u"Zeile 1\r\n\r\nZeile 3"}, {kFrench, u"Ligne"}}},
    {u"Ratio", {{kEnglish, u"a=b"}, {kGerman, u"a=b=c"}, {kFrench, u"=c"}}},
    {u"Only English", {{kEnglish, u"Only"}}},
};
const std::vector<StringCase> kMenus = {
    {u"Open", {{kEnglish, u"&Open..."}, {kGerman, u"Ö&ffnen..."}, {kFrench, u"&Ouvrir..."}}},
    {u"Close", {{kEnglish, u"Close"}, {kGerman, u"Schließen"}, {kFrench, u"Fermer"}}},
};

// The text a string has in a language: empty when it has none there.
std::u16string textOf(const StringCase& stringCase, int32_t langID)
{
    for (const auto& [id, text] : stringCase.texts) {
        if (id == langID)
            return text;
    }
    return {};
}

class PublishEndToEnd : public ServiceTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void TearDown() override
    {
        VocaryX::ProcessState::instance().reset();
        locale::setSystemAnsiCodePage(0);
    }
};

TEST_P(PublishEndToEnd, EveryTextComesBackThroughATranslatorOfItsVolume)
{
    run([&] {
        ASSERT_TRUE(locale::setSystemAnsiCodePage(GetParam()));
        com::Ref<Volume> forms = makeVolume(u"Forms", {kEnglish, kGerman, kFrench}, kForms);
        com::Ref<Volume> menus = makeVolume(u"Menus", {kEnglish, kGerman, kFrench}, kMenus);
        com::Ref<Project> project = makeProject(u"Demo", {forms, menus});
        // A name beyond ASCII: the service and the run-time component must name the files alike.
        const std::u16string fileTemplate = u16((workspace.folder() / "D\xC3\xA9mo[LangID].txt").string());
        ASSERT_TRUE(makePackage(project, u"Demo", fileTemplate, {kEnglish, kGerman, kFrench})->Publish());

        VocaryX::ProcessState& state = VocaryX::ProcessState::instance();
        state.reset();
        state.setUserLanguage(0xFFFF);  // every language of the dictionary
        auto dictionary = com::make<VocaryX::Dictionary>();
        dictionary->put_ProjectGUID(project->get_GUID());
        dictionary->put_DictionaryFile(fileTemplate);
        dictionary->Load();

        const std::pair<com::Ref<Volume>, const std::vector<StringCase>*> volumes[] = {{forms, &kForms},
                                                                                      {menus, &kMenus}};
        for (const auto& [volume, strings] : volumes) {
            auto translator = com::make<VocaryX::Translator>();
            translator->put_VolumeGUID(volume->get_GUID());
            for (int32_t langID : kLanguages) {
                translator->put_LangID(langID);
                ASSERT_EQ(translator->get_LangID(), langID);
                for (const StringCase& stringCase : *strings) {
                    std::u16string text;
                    EXPECT_TRUE(translator->Find(stringCase.nativeString, text));
                    EXPECT_EQ(text, textOf(stringCase, langID))
                        << utf8(volume->get_Name()) << " " << langID << " " << utf8(stringCase.nativeString);
                }
            }
        }
    });
}

INSTANTIATE_TEST_SUITE_P(CodePages, PublishEndToEnd, ::testing::Values(1252u, uint32_t(locale::kUtf8CodePage)));

} // namespace
