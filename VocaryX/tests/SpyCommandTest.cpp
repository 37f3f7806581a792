// The studio's commands as the host answers them through its three sinks, sent by a stand-in for the spy
// server: what each code writes into Status and Result, what the actions do, and that an action arriving
// while the host is busy with its own work waits for that work to finish.
#include "VocaryX/Dictionary.h"
#include "VocaryX/Languages.h"
#include "VocaryX/Translator.h"

#include "FakeSpy.h"
#include "WindowTestSupport.h"
#include "interfaces/VocaryX.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace VocaryX::test {
namespace {

using com::Variant;
using com::VarType;
using win::HWND;

// Which spy object a command is sent through: the process's own, or the child made for the
// dictionary or for the translator.
enum class Sink { Process, Dictionary, Translator };

class SpyCommandTest : public WindowComponentTest {
protected:
    void SetUp() override
    {
        WindowComponentTest::SetUp();
        // The connector is set before any object exists. The first construction therefore connects
        // to the fake process spy, and each later object's child is added to its children list.
        state().spy().setConnector([this] { return com::Ref<com::Object>(process); });
        state().setApplication(u"Host");
        writeDemo(7, {"Open=Offen"});
        writeDemo(12, {"Open=Ouvrir"});
        languages = com::make<Languages>();
        // With user language 7 the dictionary reads Demo7.txt. The queries below then see two
        // files found and one language.
        languages->put_UserLanguage(7);
        dictionary = com::make<Dictionary>();
        dictionary->put_ProjectGUID(u"{abc}");
        dictionary->put_Description(u"Demo");
        dictionary->put_DictionaryFile(templ());
        dictionary->Load();
        translator = com::make<Translator>();
        translator->put_VolumeGUID(u"{form1}");
        translator->put_Description(u"Form1");
        // Three objects are built but only two children appear, so Languages adds none.
        // Construction order puts the dictionary at index 0 and the translator at 1, which spyOf
        // relies on.
        ASSERT_EQ(process->children.size(), 2u);
    }

    void TearDown() override
    {
        // The three objects are dropped here so they are destroyed before the base fixture's own
        // teardown runs.
        translator = nullptr;
        dictionary = nullptr;
        languages = nullptr;
        WindowComponentTest::TearDown();
    }

    void writeDemo(uint16_t id, std::vector<std::string> lines)
    {
        folder.write("Demo" + std::to_string(id) + ".txt", dictionaryFile({{"{FORM1}", std::move(lines)}}));
    }
    std::u16string templ() const { return u16(folder.path() + "/Demo[LangID].txt"); }

    // Maps a sink to its fake spy; the child indexes follow the construction order in SetUp.
    FakeSpy& spyOf(Sink sink)
    {
        switch (sink) {
        case Sink::Dictionary:
            return *process->children.at(0);
        case Sink::Translator:
            return *process->children.at(1);
        default:
            return *process;
        }
    }

    // A command counts as answered only when the host wrote Status as the I4 value -1. An
    // unanswered packet keeps the 0 it was sent with.
    static bool answered(const Variant& packet)
    {
        const Variant& status = packet.array()[RemoteCommandField::Status];
        return status.type() == VarType::I4 && status.toI4() == -1;
    }

    com::Ref<FakeSpy> process = com::make<FakeSpy>();
    com::Ref<Languages> languages;
    com::Ref<Dictionary> dictionary;
    com::Ref<Translator> translator;
};

// ---- one table of queries and codes that are not answered ----

struct QueryCase {
    const char* name;
    Sink sink;
    int32_t code;
    bool answered;
    Variant result;  // Empty: Result stays as it came
};

void PrintTo(const QueryCase& c, std::ostream* out) { *out << c.name; }

// Each sink answers only its own block of codes: the process 0 to 7, the dictionary 32 to 38, and
// the translator 64 to 66. Any other code leaves Status and Result as they came. GUIDs come back
// upper-cased, so {abc} is answered as {ABC}.
const QueryCase kQueryCases[] = {
    {"ProcessAlive", Sink::Process, 0, true, Variant()},
    {"ProcessID", Sink::Process, 1, true, Variant(int32_t(::getpid()))},
    {"Application", Sink::Process, 2, true, Variant(u"Host")},
    {"DictionaryCount", Sink::Process, 3, true, Variant(int32_t(1))},
    {"VolumeCount", Sink::Process, 4, true, Variant(int32_t(1))},
    {"TranslatorCount", Sink::Process, 5, true, Variant(int32_t(1))},
    {"CurrentLanguage", Sink::Process, 6, true, Variant(int32_t(7))},
    {"LanguageCount", Sink::Process, 7, true, Variant(int32_t(1))},
    {"ProcessUnknownCode8", Sink::Process, 8, false, Variant()},
    {"ProcessDoesNotAnswerDictionaryCodes", Sink::Process, 33, false, Variant()},
    {"DictionaryAlive", Sink::Dictionary, 32, true, Variant()},
    {"ProjectGUIDAsStored", Sink::Dictionary, 33, true, Variant(u"{ABC}")},
    {"DictionaryName", Sink::Dictionary, 34, true, Variant(u"Demo")},
    {"DictionaryVolumeCount", Sink::Dictionary, 35, true, Variant(int32_t(1))},
    {"DictionaryLanguageCount", Sink::Dictionary, 36, true, Variant(int32_t(1))},
    {"DictionaryFileCount", Sink::Dictionary, 38, true, Variant(int32_t(2))},
    {"DictionaryDoesNotAnswerProcessCodes", Sink::Dictionary, 1, false, Variant()},
    {"DictionaryUnknownCode39", Sink::Dictionary, 39, false, Variant()},
    {"TranslatorAlive", Sink::Translator, 64, true, Variant()},
    {"VolumeGUIDAsStored", Sink::Translator, 65, true, Variant(u"{FORM1}")},
    {"TranslatorName", Sink::Translator, 66, true, Variant(u"Form1")},
    {"TranslatorDoesNotAnswerDictionaryCodes", Sink::Translator, 34, false, Variant()},
    {"TranslatorUnknownCode67", Sink::Translator, 67, false, Variant()},
};

class SpyQueryTest : public SpyCommandTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(SpyQueryTest, WritesStatusAndResult)
{
    const QueryCase& c = GetParam();
    const Variant packet = spyOf(c.sink).command(c.code);
    const com::Array& fields = packet.array();
    // Answering keeps the packet at four fields.
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[RemoteCommandField::Command].toI4(), c.code);
    EXPECT_EQ(answered(packet), c.answered);
    if (!c.answered) {
        EXPECT_EQ(fields[RemoteCommandField::Status].toI4(), 0) << "left as it came";
    }
    // Both the type and the value of Result must match. For unanswered codes this means Result is
    // still Empty.
    EXPECT_EQ(fields[RemoteCommandField::Result].type(), c.result.type());
    EXPECT_TRUE(fields[RemoteCommandField::Result] == c.result);
}

INSTANTIATE_TEST_SUITE_P(Codes, SpyQueryTest, ::testing::ValuesIn(kQueryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpyCommandTest, TheTemplateIsAnsweredAsSet)
{
    // Code 37 gives the template exactly as it was set, with its placeholder and letter case
    // unchanged.
    const Variant packet = spyOf(Sink::Dictionary).command(37);
    EXPECT_TRUE(answered(packet));
    EXPECT_EQ(packet.array()[RemoteCommandField::Result].str(), templ());
}

TEST_F(SpyCommandTest, PacketsOfAnotherShapeAreIgnored)
{
    // Three fields, five fields, a text command, a bare integer and an empty value all come back
    // from the process sink unchanged.
    const Variant shapes[] = {
        Variant(com::Array{Variant(int32_t(2)), Variant(), Variant(int32_t(0))}),
        Variant(com::Array{Variant(int32_t(2)), Variant(), Variant(int32_t(0)), Variant(), Variant()}),
        Variant(com::Array{Variant(u"two"), Variant(), Variant(int32_t(0)), Variant()}),
        Variant(int32_t(2)),
        Variant(),
    };
    for (const Variant& shape : shapes) {
        const Variant back = process->raw(shape);
        EXPECT_TRUE(back == shape);
    }
    // The other events of a spy object are not commands.
    Variant packet(com::Array{Variant(int32_t(2)), Variant(), Variant(int32_t(0)), Variant()});
    const Variant sent = packet;
    // Only the remote-command event is read as a command. Dispids 1 and 3 carry a well-formed
    // code-2 packet, and it still comes back as sent.
    for (int32_t dispid : {1, 3}) {
        std::vector<Variant> args{Variant::byRef(&packet)};
        process->eventHub().raise(dispid, args);
    }
    EXPECT_TRUE(packet == sent);
}

// ---- actions ----

TEST_F(SpyCommandTest, ChangeUserLanguageSwitchesTheHostThenAnswers)
{
    int translated = 0;
    com::ScopedConnection c = translator->Translate.connect([&] { ++translated; });
    // Code 16 with argument 12 switches the whole host: the state's language, the translator's
    // table, and one Translate event.
    const Variant packet = process->command(16, Variant(int32_t(12)));
    EXPECT_TRUE(answered(packet));
    EXPECT_EQ(state().userLanguage(), 12);
    EXPECT_EQ(translator->get_Text(u"Open"), u"Ouvrir");
    EXPECT_EQ(translated, 1);
    // A switch by command is not mirrored on the spy object.
    EXPECT_EQ(process->values[u"UserLanguage"].toI4(), 7);

    // From the user's default language too.
    state().setUserLanguage(0);
    EXPECT_TRUE(answered(process->command(16, Variant(int32_t(7)))));
    EXPECT_EQ(state().userLanguage(), 7);
}

TEST_F(SpyCommandTest, ChangeUserLanguageNeverAsksForAllLanguages)
{
    // The argument is refused by its low 16 bits, so no 32-bit value can carry 0xFFFF past the check.
    for (int32_t argument : {0xFFFF, -1, 0x1FFFF}) {
        // -1 is 0xFFFFFFFF, and 0x1FFFF also has 0xFFFF in its low 16 bits. All three are refused,
        // and the language stays 7.
        const Variant packet = process->command(16, Variant(argument));
        EXPECT_FALSE(answered(packet)) << argument;
        EXPECT_EQ(state().userLanguage(), 7) << argument;
    }
    EXPECT_FALSE(answered(process->command(16, Variant(u"seven"))));
    // Nor is a host that shows all languages switched away from them.
    state().setUserLanguage(kAllLanguages);
    // While the host shows all languages, even a valid ID such as 1031 is refused.
    EXPECT_FALSE(answered(process->command(16, Variant(int32_t(1031)))));
    EXPECT_EQ(state().userLanguage(), kAllLanguages);
}

TEST_F(SpyCommandTest, RefreshAnswersBeforeItWorks)
{
    writeDemo(1031, {"Open=Offen"});
    // The packet is raised by reference, so the host's answer is written into this variable, and
    // the Translate handler can read it while the refresh is still working.
    Variant packet(com::Array{Variant(int32_t(17)), Variant(), Variant(int32_t(0)), Variant()});
    bool answeredFirst = false;
    com::ScopedConnection c = translator->Translate.connect([&] { answeredFirst = answered(packet); });
    std::vector<Variant> args{Variant::byRef(&packet)};
    process->eventHub().raise(FakeSpy::kRemoteCommand, args);
    EXPECT_TRUE(answered(packet));
    EXPECT_TRUE(answeredFirst);
    // Demo1031.txt was written after SetUp's Load. A count of three shows that the refresh
    // searched the folder again.
    EXPECT_EQ(dictionary->fileList().size(), 3u) << "the files were found again";
}

TEST_F(SpyCommandTest, ReloadAndFireTranslateWorkThenAnswer)
{
    int updates = 0, translated = 0;
    Variant packet;
    com::ScopedConnection u = dictionary->Update.connect([&] { ++updates; });
    com::ScopedConnection t = translator->Translate.connect([&] { ++translated; });
    writeDemo(7, {"Open=Neu"});
    // Code 48 on the dictionary's sink reloads: one Update, and the translator then reads the
    // rewritten Demo7.txt.
    EXPECT_TRUE(answered(spyOf(Sink::Dictionary).command(48)));
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(translator->get_Text(u"Open"), u"Neu");
    // Code 81 on the translator's sink raises Translate once.
    EXPECT_TRUE(answered(spyOf(Sink::Translator).command(81)));
    EXPECT_EQ(translated, 1);
}

TEST_F(SpyCommandTest, ObjectsThatHaveGoneAnswerNothing)
{
    // Held here so the child spy outlives the dictionary it belonged to.
    com::Ref<FakeSpy> dictionarySpy = process->children.at(0);
    dictionary.reset();
    const Variant packet = dictionarySpy->command(32);
    EXPECT_FALSE(answered(packet));
    // The process count of dictionaries drops to zero once the dictionary is released.
    EXPECT_EQ(process->command(3).array()[RemoteCommandField::Result].toI4(), 0);
}

// ---- commands that arrive while the host is inside its own call to the spy server ----

TEST_F(SpyCommandTest, ActionsDuringAWalkWaitUntilItIsDoneWhileQueriesAreAnsweredAtOnce)
{
    const HWND form = windows.createWindow(0, "Open");
    const HWND child = windows.createWindow(form, "Open");
    ASSERT_TRUE(translator->RegisterWindow(h(form), false));
    FakeSpy& spy = spyOf(Sink::Translator);
    Variant change, reload, fire, current;
    int32_t languageDuringWalk = 0;
    // Runs on the first TranslatorRead the walk posts, then removes itself so later reads in the
    // walk do not send the commands again.
    spy.onMessage = [&](const PostedMessage& m) {
        if (m.code != int32_t(SpyCode::TranslatorRead))
            return;
        spy.onMessage = nullptr;
        // Three actions (switch, reload, fire Translate) and one query (code 6, the current
        // language) all arrive while TranslateAllWindow is still running.
        change = process->command(16, Variant(int32_t(12)));
        reload = spyOf(Sink::Dictionary).command(48);
        fire = spy.command(81);
        current = process->command(6);
        languageDuringWalk = state().userLanguage();
    };
    int translated = 0;
    com::ScopedConnection c = translator->Translate.connect([&] { ++translated; });
    translator->TranslateAllWindow();

    EXPECT_EQ(languageDuringWalk, 7) << "the switch waited for the walk";
    // The query was answered during the walk, with the language from before the switch.
    EXPECT_EQ(current.array()[RemoteCommandField::Result].toI4(), 7);
    for (const Variant* packet : {&change, &reload, &fire, &current})
        EXPECT_TRUE(answered(*packet));
    // Once the walk was done, the switch ran, then the reload and Translate.
    EXPECT_EQ(state().userLanguage(), 12);
    EXPECT_EQ(win::GetWindowText(form), "Ouvrir");
    EXPECT_EQ(win::GetWindowText(child), "Ouvrir");
    EXPECT_EQ(translated, 2);
    // No action is left waiting at the gate once the walk has returned.
    EXPECT_EQ(state().spy().gate().waiting(), 0u);
}

TEST_F(SpyCommandTest, ARefreshAskedForWhileADictionaryReadsItsFilesWaits)
{
    // Showing all languages, Load reads every file it found and reports each; a refresh run at that moment
    // would find the files again under the loop that walks them.
    writeDemo(1031, {"Open=Offen"});
    state().setUserLanguage(kAllLanguages);
    FakeSpy& spy = spyOf(Sink::Dictionary);
    std::vector<Variant> refreshes;
    size_t filesDuringLoad = 0;
    // Sends a refresh on each of the first two Load messages, one per file read, and records how
    // many files the dictionary lists at that moment.
    spy.onMessage = [&](const PostedMessage& m) {
        if (m.code != int32_t(SpyCode::Load) || refreshes.size() == 2)
            return;
        refreshes.push_back(process->command(17));
        filesDuringLoad = dictionary->fileList().size();
    };
    // Load walks the two files found in SetUp. Demo1031.txt is picked up only by the refresh,
    // which runs after Load returns.
    dictionary->Load();
    spy.onMessage = nullptr;
    ASSERT_EQ(refreshes.size(), 2u);
    EXPECT_TRUE(answered(refreshes[0]));
    EXPECT_EQ(filesDuringLoad, 2u) << "the refresh had not run yet";
    EXPECT_EQ(dictionary->fileList().size(), 3u);
}

TEST_F(SpyCommandTest, TheDebugSwitchSilencesMessagesOnly)
{
    // Messages are switched off through Languages. The logs are then cleared, so anything posted
    // from here on would show.
    languages->put_DebugMessage(false);
    for (FakeSpy* spy : {process.get(), &spyOf(Sink::Dictionary), &spyOf(Sink::Translator)})
        spy->messages.clear();
    languages->put_Application(u"Quiet");
    dictionary->put_Description(u"Quiet dictionary");
    translator->put_LangID(12);
    translator->get_Text(u"Open");
    dictionary->get_Text(u"Open", u"{FORM1}", 7);
    for (FakeSpy* spy : {process.get(), &spyOf(Sink::Dictionary), &spyOf(Sink::Translator)})
        EXPECT_TRUE(spy->messages.empty());
    // With messages off, mirrored values, command answers and the switch by command all still
    // work.
    EXPECT_EQ(process->values[u"Application"].str(), u"Quiet");
    EXPECT_EQ(spyOf(Sink::Dictionary).values[u"Name"].str(), u"Quiet dictionary");
    EXPECT_EQ(spyOf(Sink::Translator).values[u"LangID"].toI4(), 12);
    EXPECT_EQ(process->command(2).array()[RemoteCommandField::Result].str(), u"Quiet");
    EXPECT_EQ(spyOf(Sink::Dictionary).command(34).array()[RemoteCommandField::Result].str(), u"Quiet dictionary");
    EXPECT_TRUE(answered(process->command(16, Variant(int32_t(12)))));
    EXPECT_EQ(translator->get_Text(u"Open"), u"Ouvrir");
}

} // namespace
} // namespace VocaryX::test
