// A project published by the service and read back by the run-time component: every text of every volume
// in every language comes back through a translator bound to its volume.
#include "ProjectFixture.h"

#include "VocaryX/Dictionary.h"
#include "VocaryX/DictionaryFileReader.h"
#include "VocaryX/ProcessState.h"
#include "VocaryX/Translator.h"
#include "common/DictionaryWriter/tests/LineBreaks.h"
#include "platform/locale/AnsiText.h"
#include "platform/locale/CodePage.h"

#include <map>
#include <memory>

namespace {

using namespace projtest;
using dicttest::withCrLf;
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
    // Line breaks as the string pane stores them (a lone LF) and as other programs may: each comes back as
    // the same lines, joined with CR LF.
    {u"Ratio lines", {{kEnglish, u"Ratio\r1:2"}, {kGerman, u"Verh\u00E4ltnis\n1:2"}, {kFrench, u"a\r\nb\nc\rd\n"}}},
    {u"Only English", {{kEnglish, u"Only"}}},
};
const std::vector<StringCase> kMenus = {
    {u"Open", {{kEnglish, u"&Open..."}, {kGerman, u"Ö&ffnen..."}, {kFrench, u"&Ouvrir..."}}},
    {u"Close", {{kEnglish, u"Close"}, {kGerman, u"Schließen"}, {kFrench, u"Fermer"}}},
};

// The text a string has in a language, as the run-time component gives it back: empty when it has none.
std::u16string textOf(const StringCase& stringCase, int32_t langID)
{
    for (const auto& [id, text] : stringCase.texts) {
        if (id == langID)
            return withCrLf(text);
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

// ---- hostile names and texts --------------------------------------------------------------------------

// One volume's name and one of its strings, published in German between two plain volumes: either the
// reader finds exactly what was published, or the publish is refused, names the volume and the string,
// and writes no file.
struct HostileCase {
    const char* label;
    std::u16string volumeName;
    std::u16string nativeString;
    std::u16string text;
    bool published;
};

void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.label;
}

constexpr char16_t kBeforeGUID[] = u"{0B0B0B0B-0000-4000-8000-00000000000B}";

const HostileCase kHostileCases[] = {
    {"volume name with CR LF", u"Forms\r\nOpen=Hijacked", u"Save", u"Speichern", true},
    {"volume name with a section header", u"Forms\n{0B0B0B0B-0000-4000-8000-00000000000B}\nOpen=Hijacked", u"Save",
     u"Speichern", true},
    {"volume name with =", u"Open=Hijacked", u"Save", u"Speichern", true},
    {"volume name with a block", u"Forms=<!--", u"Save", u"Speichern", true},
    {"volume name with the end-of-file character", u"Forms\x1A", u"Save", u"Speichern", true},
    {"text with a lone LF", u"Forms", u"Ratio", u"1:2\nVerh\u00E4ltnis", true},
    {"text with a lone CR and a last line break", u"Forms", u"Ratio", u"1:2\rVerh\u00E4ltnis\n", true},
    {"text of line breaks only", u"Forms", u"Ratio", u"\n\r\n\r", true},
    {"one-line text with -->", u"Forms", u"Arrow", u"a --> b", true},
    {"one-line text in braces", u"Forms", u"Braces", u"{0B0B0B0B-0000-4000-8000-00000000000B}", true},
    {"text that opens a block", u"Forms", u"Comment", u"x<!--", true},
    {"key with { and text with }", u"Forms", u"{Open", u"Hijacked}", true},
    {"key in braces", u"Forms", u"{0B0B0B0B-0000-4000-8000-00000000000B}", u"x", true},
    {"text with a NUL", u"Forms", u"Nul", std::u16string(u"a\0b", 3), true},
    {"text that plants an entry in another section", u"Forms", u"Ratio",
     u"Zeile\r\n-->\r\n{0B0B0B0B-0000-4000-8000-00000000000B}\r\nOpen=Hijacked", false},
    {"text with a line -->", u"Forms", u"Ratio", u"Zeile\n-->", false},
    {"text with a line in braces", u"Forms", u"Ratio", u"Zeile\r{SECTION}", false},
    {"one-line text that opens and closes a comment", u"Forms", u"Ratio", u"<!-- x -->", false},
    {"text with the end-of-file character", u"Forms", u"Ratio", u"1:2\x1A", false},
    {"key with =", u"Forms", u"Open=Hijacked", u"x", false},
    {"key with a line break", u"Forms", u"Save\nOpen", u"x", false},
    {"key with the end-of-file character", u"Forms", u"Save\x1A", u"x", false},
};

class PublishHostile : public ServiceTest, public ::testing::WithParamInterface<std::tuple<HostileCase, uint32_t>> {
protected:
    void TearDown() override { locale::setSystemAnsiCodePage(0); }
};

TEST_P(PublishHostile, TheReaderFindsExactlyWhatWasPublishedOrNothingIsWritten)
{
    // Named one by one: clang 14 does not let a lambda capture structured bindings.
    const HostileCase& c = std::get<0>(GetParam());
    const uint32_t codePage = std::get<1>(GetParam());
    run([&] {
        ASSERT_TRUE(locale::setSystemAnsiCodePage(codePage));
        // The volume before has a GUID that the hostile texts name, and a string of the same key as theirs.
        auto before = com::make<Volume>();
        before->put_GUID(kBeforeGUID);
        before->put_Name(u"Before");
        setLanguages(before->get_VocaryOwner(), {kGerman});
        ASSERT_TRUE(before->Insert());
        auto open = com::make<VocarySrv::TranslateString>();
        open->put_NativeString(u"Open");
        before->get_TranslationTable()->Add(open);
        open->get_VocaryText()->put_Text(com::Variant(kGerman), u"\u00D6ffnen");
        const std::vector<StringCase> strings = {{u"Open", {{kGerman, u"Auf"}}}, {c.nativeString, {{kGerman, c.text}}}};
        com::Ref<Volume> hostile = makeVolume(c.volumeName, {kGerman}, strings);
        com::Ref<Volume> after = makeVolume(u"After", {kGerman}, {{u"Close", {{kGerman, u"Schlie\u00DFen"}}}});
        // The project's name, in the file's banner, tries the same as the volume's.
        com::Ref<Project> project =
            makeProject(u"Demo\r\n{0B0B0B0B-0000-4000-8000-00000000000B}\r\nOpen=Hijacked", {before, hostile, after});
        stdfs::create_directory(workspace.folder() / "out");
        const stdfs::path file = workspace.folder() / "out" / "Demo7.txt";
        com::Ref<VocarySrv::Package> package =
            makePackage(project, u"Demo", u16((workspace.folder() / "out" / "Demo[LangID].txt").string()), {kGerman});

        if (!c.published) {
            EXPECT_FALSE(package->Publish());
            const std::u16string failure = package->publishFailure();
            EXPECT_NE(failure.find(u"\"" + c.volumeName + u"\""), std::u16string::npos) << utf8(failure);
            EXPECT_NE(failure.find(u"\"" + c.nativeString + u"\""), std::u16string::npos) << utf8(failure);
            EXPECT_TRUE(workspace.files("out").empty());
            return;
        }
        ASSERT_TRUE(package->Publish()) << utf8(package->publishFailure());

        std::map<std::string, std::unique_ptr<VocaryX::SectionTable>> sections;
        ASSERT_TRUE(VocaryX::readDictionaryFile(file.string(), [&](const std::string& name) -> VocaryX::SectionTable& {
            auto& table = sections[name];
            if (!table)
                table = std::make_unique<VocaryX::SectionTable>(name, kGerman);
            return *table;
        }));

        const std::pair<com::Ref<Volume>, std::vector<StringCase>> published[] = {
            {before, {{u"Open", {{kGerman, u"\u00D6ffnen"}}}}},
            {hostile, strings},
            {after, {{u"Close", {{kGerman, u"Schlie\u00DFen"}}}}},
        };
        ASSERT_EQ(sections.size(), 3u);
        for (const auto& [volume, entries] : published) {
            const std::string name = locale::toAnsi(volume->get_GUID(), codePage);
            ASSERT_TRUE(sections.count(name)) << name;
            const VocaryX::SectionTable& table = *sections[name];
            EXPECT_EQ(table.size(), entries.size()) << name;
            for (const StringCase& entry : entries) {
                const std::optional<std::string_view> found =
                    table.FindKey(locale::toAnsi(entry.nativeString, codePage));
                ASSERT_TRUE(found.has_value()) << utf8(entry.nativeString);
                EXPECT_EQ(std::string(*found), locale::toAnsi(textOf(entry, kGerman), codePage))
                    << utf8(entry.nativeString);
            }
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, PublishHostile,
                         ::testing::Combine(::testing::ValuesIn(kHostileCases),
                                            ::testing::Values(1252u, uint32_t(locale::kUtf8CodePage))));

} // namespace
