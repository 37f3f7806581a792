// What dictionaries and translators report through the spy link, seen by a stand-in for the spy server's
// objects: messages while the debug switch is on, mirrored values, and nothing at all without a connection.
#include "VocaryX/Dictionary.h"
#include "VocaryX/Languages.h"
#include "VocaryX/Translator.h"

#include "FakeSpy.h"
#include "TestSupport.h"
#include "interfaces/VocaryX.h"
#include "platform/rpc/Errors.h"
#include "platform/locale/CodePage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include <unistd.h>

namespace VocaryX::test {
namespace {

// Each test starts with the application name Host and a connector that hands out the fake process
// spy. Objects made afterwards connect through it and get children under it.
class SpyLinkTest : public ComponentTest {
protected:
    void SetUp() override
    {
        ComponentTest::SetUp();
        state().setApplication(u"Host");
        state().spy().setConnector([this] { return com::Ref<com::Object>(process); });
    }

    // Gives the posted message codes in order, so a test can check the whole sequence in one
    // comparison.
    static std::vector<int32_t> codes(const FakeSpy& spy)
    {
        std::vector<int32_t> out;
        for (const PostedMessage& m : spy.messages)
            out.push_back(m.code);
        return out;
    }

    // Checks a text-lookup record: five fields, with LangID as I4 and Success as I2. Success is 1
    // when the key was found (or, for a write, already existed) and 0 when it was not.
    static void expectRecord(const com::Variant& data, const char16_t* key, const char16_t* volume, int32_t langID,
                             int16_t success, const char16_t* text)
    {
        ASSERT_TRUE(data.isArray());
        const com::Array& r = data.array();
        ASSERT_EQ(r.size(), 5u);
        EXPECT_EQ(r[TextLookupField::Key].str(), key);
        EXPECT_EQ(r[TextLookupField::VolumeGUID].str(), volume);
        EXPECT_EQ(r[TextLookupField::LangID].type(), com::VarType::I4);
        EXPECT_EQ(r[TextLookupField::LangID].toI4(), langID);
        EXPECT_EQ(r[TextLookupField::Success].type(), com::VarType::I2);
        EXPECT_EQ(r[TextLookupField::Success].toI2(), success);
        EXPECT_EQ(r[TextLookupField::String].str(), text);
    }

    com::Ref<FakeSpy> process = com::make<FakeSpy>();
};

TEST_F(SpyLinkTest, DictionaryReportsItsChangesReadsAndWrites)
{
    folder.write("Demo7.txt", dictionaryFile({{"{FORM1}", {"K=v"}}}));
    state().setUserLanguage(7);
    com::Ref<Dictionary> dictionary = com::make<Dictionary>();
    // Constructing the first object connects and fills the process spy's ProcessID and Application
    // values.
    EXPECT_EQ(process->values[u"ProcessID"].toI4(), int32_t(::getpid()));
    EXPECT_EQ(process->values[u"Application"].str(), u"Host");
    ASSERT_EQ(process->children.size(), 1u);
    FakeSpy& spy = *process->children[0];

    // Each setter both mirrors its value and posts a message, so three codes come before Load.
    dictionary->put_ProjectGUID(u"{abc}");
    EXPECT_EQ(spy.values[u"ProjectGUID"].str(), u"{abc}");
    dictionary->put_Description(u"Demo");
    EXPECT_EQ(spy.values[u"Name"].str(), u"Demo");
    const std::u16string templ = u16(folder.path() + "/Demo[LangID].txt");
    dictionary->put_DictionaryFile(templ);
    EXPECT_EQ(spy.values[u"DictionaryFile"].str(), templ);
    dictionary->Load();
    // The lookup of k finds the file's K, so keys match without regard to case. The record keeps
    // the key and volume as they were asked.
    EXPECT_EQ(dictionary->get_Text(u"k", u"{form1}", 7), u"v");
    EXPECT_EQ(dictionary->get_Text(u"none", u"{form1}", 7), u"");
    // Writing k reports Success 1 because the key was already there; writing new reports 0.
    dictionary->put_Text(u"k", u"{form1}", 7, u"w");
    dictionary->put_Text(u"new", u"{form1}", 7, u"n");

    using C = SpyCode;
    EXPECT_EQ(codes(spy), (std::vector<int32_t>{int32_t(C::ProjectGUID), int32_t(C::ProjectName), int32_t(C::DictionaryFile),
                                                int32_t(C::Load), int32_t(C::DictionaryRead), int32_t(C::DictionaryRead),
                                                int32_t(C::DictionaryWrite), int32_t(C::DictionaryWrite)}));
    EXPECT_EQ(spy.messages[0].data.str(), u"{abc}");
    // The Load message carries the path of the file actually read: the template with 7 in place of
    // [LangID].
    EXPECT_EQ(spy.messages[3].data.str(), u16(folder.path() + "/Demo7.txt"));
    expectRecord(spy.messages[4].data, u"k", u"{form1}", 7, 1, u"v");
    expectRecord(spy.messages[5].data, u"none", u"{form1}", 7, 0, u"");
    expectRecord(spy.messages[6].data, u"k", u"{form1}", 7, 1, u"w");
    expectRecord(spy.messages[7].data, u"new", u"{form1}", 7, 0, u"n");

    // Held so the child spy can still be inspected after the dictionary is gone.
    com::Ref<FakeSpy> keep = process->children[0];
    dictionary.reset();
    // Destruction posts DictionaryShutDown with empty data and sets the mirrored Active value to
    // false.
    EXPECT_EQ(keep->messages.back().code, int32_t(C::DictionaryShutDown));
    EXPECT_TRUE(keep->messages.back().data.isEmpty());
    EXPECT_FALSE(keep->values[u"Active"].toBool());
}

TEST_F(SpyLinkTest, TranslatorReportsTheBoundTableNotTheFallback)
{
    // The fallback text lives in another volume, {OTHER}, under language 1033.
    state().textStore().GetOrCreateSection("{OTHER}", 1033).SetKey("K", "fallback");
    com::Ref<Translator> translator = com::make<Translator>();
    FakeSpy& spy = *process->children.at(0);
    translator->put_VolumeGUID(u"{form1}");
    // Each put_LangID posts its own ChangeLangID with the ID asked for. So 1041 appears as message
    // 1, even though 1033 is the value that stays.
    translator->put_LangID(1041);
    translator->put_LangID(1033);
    EXPECT_EQ(spy.values[u"VolumeGUID"].str(), u"{form1}");
    EXPECT_EQ(spy.values[u"LangID"].toI4(), 1033);
    // The text is found only in {OTHER}. Yet the record reports a miss in the bound volume
    // {FORM1}, with the key as its String, as message 3 shows.
    EXPECT_EQ(translator->get_Text(u"k"), u"fallback");

    using C = SpyCode;
    EXPECT_EQ(codes(spy), (std::vector<int32_t>{int32_t(C::VolumeGUID), int32_t(C::ChangeLangID), int32_t(C::ChangeLangID),
                                                int32_t(C::TranslatorRead)}));
    EXPECT_EQ(spy.messages[1].data.toI4(), 1041);
    expectRecord(spy.messages[3].data, u"k", u"{FORM1}", 1033, 0, u"k");
}

TEST_F(SpyLinkTest, SwitchesDecideWhatIsReported)
{
    // With debug messages off, nothing is posted, but Name is still mirrored.
    state().setDebugMessage(false);
    com::Ref<Translator> quiet = com::make<Translator>();
    quiet->put_Description(u"Quiet");
    quiet->get_Text(u"x");
    FakeSpy& spy = *process->children.at(0);
    EXPECT_TRUE(spy.messages.empty());
    EXPECT_EQ(spy.values[u"Name"].str(), u"Quiet");  // mirrored all the same

    // With remote control off, a new dictionary gets no spy object, and the process spy gains no
    // child.
    state().setRemoteControl(false);
    com::Ref<Dictionary> unseen = com::make<Dictionary>();
    EXPECT_FALSE(unseen->spyObject());
    EXPECT_EQ(process->children.size(), 1u);
}

TEST_F(SpyLinkTest, WithoutAServerNothingIsReported)
{
    // A connector that returns nothing leaves the link unconnected. Objects still work, and
    // get_Text falls back to the key.
    state().spy().setConnector([] { return com::Ref<com::Object>(); });
    com::Ref<Translator> translator = com::make<Translator>();
    EXPECT_FALSE(state().spy().connected());
    EXPECT_FALSE(translator->spyObject());
    translator->put_VolumeGUID(u"{X}");
    EXPECT_EQ(translator->get_Text(u"key"), u"key");
    // A later construction tries again.
    state().spy().setConnector([this] { return com::Ref<com::Object>(process); });
    // Once a connector that returns the process spy is in place, the next construction connects.
    com::Ref<Dictionary> dictionary = com::make<Dictionary>();
    EXPECT_TRUE(state().spy().connected());
    EXPECT_TRUE(dictionary->spyObject());
}


TEST_F(SpyLinkTest, RemoteControlOffAtConstructionGivesNoSpyObjectsAndNoSinks)
{
    state().setRemoteControl(false);
    com::Ref<Dictionary> dictionary = com::make<Dictionary>();
    com::Ref<Translator> translator = com::make<Translator>();
    // The link itself connects, and the process still answers below, but neither object gets a
    // child.
    EXPECT_TRUE(state().spy().connected());
    EXPECT_FALSE(dictionary->spyObject());
    EXPECT_FALSE(translator->spyObject());
    EXPECT_TRUE(process->children.empty());
    // The process itself still answers; switching the control on later gives the objects none.
    EXPECT_EQ(process->command(5).array()[RemoteCommandField::Result].toI4(), 1);
    // Switching remote control on later through a new Languages does not give the existing
    // translator a spy object.
    com::make<Languages>()->put_RemoteControl(true);
    EXPECT_FALSE(translator->spyObject());
    EXPECT_TRUE(process->children.empty());
}

TEST_F(SpyLinkTest, AMissingServerIsTriedAgainAfterABackOffThatDoublesUpToAMinute)
{
    using namespace std::chrono_literals;
    int tries = 0;
    // A fixed clock lets the test move time by hand.
    std::chrono::steady_clock::time_point now{};
    state().spy().setConnector([&] {
        ++tries;
        return com::Ref<com::Object>();
    });
    state().spy().setClock([&] { return now; });
    // Three constructions at the same instant call the connector once; the second and third fall
    // within the first back-off.
    com::Ref<Translator> first = com::make<Translator>();
    com::Ref<Dictionary> second = com::make<Dictionary>();
    com::make<Languages>();
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(state().spy().backOff(), SpyLink::kFirstBackOff);

    // Each failure in a row doubles the wait, up to the longest, where it stays.
    int expectedTries = 1;
    // Each round stops 1 ms short of the current wait, with no try, then reaches the wait, which
    // gives one try. The wait then doubles: kFirstBackOff, twice that, four times, and so on,
    // until kLongestBackOff caps it. Eleven rounds bring the tries to twelve.
    for (std::chrono::milliseconds wait = SpyLink::kFirstBackOff; expectedTries < 12;) {
        now += wait - 1ms;
        com::make<Translator>();
        EXPECT_EQ(tries, expectedTries) << "within the back-off of " << wait.count() << " ms";
        now += 1ms;
        com::make<Translator>();
        EXPECT_EQ(tries, ++expectedTries);
        wait = std::min(2 * wait, SpyLink::kLongestBackOff);
        EXPECT_EQ(state().spy().backOff(), wait);
    }
    EXPECT_EQ(state().spy().backOff(), SpyLink::kLongestBackOff);

    // A connector that throws counts as a failure too; a connection ends the back-off.
    state().spy().setConnector([&]() -> com::Ref<com::Object> {
        ++tries;
        com::raise(429, u"ActiveX component can't create object");
    });
    // The last round ended exactly at the wait, so the throwing connector is tried at once. After
    // that try the back-off stands at kFirstBackOff.
    com::make<Translator>();
    EXPECT_EQ(tries, expectedTries + 1);
    EXPECT_EQ(state().spy().backOff(), SpyLink::kFirstBackOff);
    // After that first back-off, a connector that returns the process connects, and the back-off
    // drops to zero.
    now += SpyLink::kFirstBackOff;
    state().spy().setConnector([&] {
        ++tries;
        return com::Ref<com::Object>(process);
    });
    com::make<Translator>();
    EXPECT_TRUE(state().spy().connected());
    EXPECT_EQ(state().spy().backOff(), 0ms);
}

TEST_F(SpyLinkTest, ACallThatGoesUnansweredMakesTheLinkLeaveTheServerAlone)
{
    using namespace std::chrono_literals;
    std::chrono::steady_clock::time_point now{};
    state().spy().setClock([&] { return now; });
    com::Ref<Translator> translator = com::make<Translator>();
    FakeSpy& spy = *process->children.at(0);
    int posts = 0;
    int32_t failure = rpc::err::Timeout;
    // Every post to the translator's spy raises the current failure code; zero lets the post
    // through.
    spy.onMessage = [&](const PostedMessage&) {
        ++posts;
        if (failure)
            com::raise(failure, u"The call failed");
    };
    // Only the first of the hundred lookups posts. Its timeout stops the link from calling for
    // kFirstBackOff.
    for (int i = 0; i < 100; ++i)
        translator->get_Text(u"k");
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(state().spy().backOff(), SpyLink::kFirstBackOff);
    // Nothing else reaches the server meanwhile, and nothing is created for new objects.
    com::Ref<Translator> late = com::make<Translator>();
    EXPECT_FALSE(late->spyObject());
    late->put_Description(u"Late");
    EXPECT_FALSE(spy.values.count(u"Name"));
    EXPECT_EQ(translator->get_Text(u"k"), u"k") << "the host works the same";

    // Once the back-off has passed, one post is tried. It times out again, so the second lookup
    // does not post, and the wait doubles.
    now += SpyLink::kFirstBackOff;
    translator->get_Text(u"k");
    translator->get_Text(u"k");
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(state().spy().backOff(), 2 * SpyLink::kFirstBackOff);

    // A call that fails otherwise is the call's own: the link keeps calling.
    now += 2 * SpyLink::kFirstBackOff;
    // Any other failure code starts no back-off: both lookups post.
    failure = 70;
    translator->get_Text(u"k");
    translator->get_Text(u"k");
    EXPECT_EQ(posts, 4);
    // A successful post clears the back-off.
    failure = 0;
    translator->get_Text(u"k");
    EXPECT_EQ(posts, 5);
    EXPECT_EQ(state().spy().backOff(), 0ms);
}

// ---- one table: each host operation and the one message it posts ----

enum class Target { Process, Dictionary, Translator };

// What one operation should post: the target spy object, the code, the data's type and the data
// itself.
struct Expected {
    Target target;
    SpyCode code;
    com::VarType dataType;
    com::Variant data;  // the text or number; for a record, its five fields
};

struct Operation {
    const char* name;
    std::function<void(com::Ref<Languages>&, com::Ref<Dictionary>&, com::Ref<Translator>&)> run;
    Expected expected;
};

void PrintTo(const Operation& o, std::ostream* out) { *out << o.name; }

// Builds a record in the field order expectRecord is called with below: key, volume, LangID,
// Success, text.
com::Variant record(const char16_t* key, const char16_t* volume, int32_t langID, int16_t success,
                    const char16_t* text)
{
    return com::Variant(com::Array{com::Variant(key), com::Variant(volume), com::Variant(langID),
                                   com::Variant(success), com::Variant(text)});
}

using V = com::Variant;
using VT = com::VarType;
using L = com::Ref<Languages>;
using D = com::Ref<Dictionary>;
using T = com::Ref<Translator>;

// An expected string that starts with @ stands for the test's folder. Setting the template to its
// own value still posts. A translator miss, even one the fallback volume answers, reports the key
// as its text. A dictionary miss reports an empty text. Destruction posts empty data.
const Operation kOperations[] = {
    {"LanguagesApplication", [](L& l, D&, T&) { l->put_Application(u"Demo"); },
     {Target::Process, SpyCode::Application, VT::String, V(u"Demo")}},
    {"LanguagesUserLanguage", [](L& l, D&, T&) { l->put_UserLanguage(12); },
     {Target::Process, SpyCode::SwitchLanguage, VT::I4, V(int32_t(12))}},
    {"DictionaryProjectGUID", [](L&, D& d, T&) { d->put_ProjectGUID(u"{abc}"); },
     {Target::Dictionary, SpyCode::ProjectGUID, VT::String, V(u"{abc}")}},
    {"DictionaryDescription", [](L&, D& d, T&) { d->put_Description(u"Demo"); },
     {Target::Dictionary, SpyCode::ProjectName, VT::String, V(u"Demo")}},
    {"DictionaryFileEvenTheSameAgain", [](L&, D& d, T&) { d->put_DictionaryFile(d->get_DictionaryFile()); },
     {Target::Dictionary, SpyCode::DictionaryFile, VT::String, V(u"@/Demo[LangID].txt")}},
    {"DictionaryLoadReadsOneFile", [](L&, D& d, T&) { d->Load(); },
     {Target::Dictionary, SpyCode::Load, VT::String, V(u"@/Demo7.txt")}},
    {"DictionaryReadHit", [](L&, D& d, T&) { d->get_Text(u"k", u"{form1}", 7); },
     {Target::Dictionary, SpyCode::DictionaryRead, VT::Array, record(u"k", u"{form1}", 7, 1, u"v")}},
    {"DictionaryReadMiss", [](L&, D& d, T&) { d->get_Text(u"none", u"{form1}", 7); },
     {Target::Dictionary, SpyCode::DictionaryRead, VT::Array, record(u"none", u"{form1}", 7, 0, u"")}},
    {"DictionaryWriteExisting", [](L&, D& d, T&) { d->put_Text(u"k", u"{form1}", 7, u"w"); },
     {Target::Dictionary, SpyCode::DictionaryWrite, VT::Array, record(u"k", u"{form1}", 7, 1, u"w")}},
    {"DictionaryWriteNew", [](L&, D& d, T&) { d->put_Text(u"new", u"{form1}", 7, u"n"); },
     {Target::Dictionary, SpyCode::DictionaryWrite, VT::Array, record(u"new", u"{form1}", 7, 0, u"n")}},
    {"DictionaryDestroyed", [](L&, D& d, T&) { d.reset(); },
     {Target::Dictionary, SpyCode::DictionaryShutDown, VT::Empty, V()}},
    {"TranslatorVolumeGUID", [](L&, D&, T& t) { t->put_VolumeGUID(u"{other}"); },
     {Target::Translator, SpyCode::VolumeGUID, VT::String, V(u"{other}")}},
    {"TranslatorDescription", [](L&, D&, T& t) { t->put_Description(u"Form1"); },
     {Target::Translator, SpyCode::TranslatorName, VT::String, V(u"Form1")}},
    {"TranslatorLangIDAsAskedFor", [](L&, D&, T& t) { t->put_LangID(1041); },
     {Target::Translator, SpyCode::ChangeLangID, VT::I4, V(int32_t(1041))}},
    {"TranslatorTextHit", [](L&, D&, T& t) { t->get_Text(u"k"); },
     {Target::Translator, SpyCode::TranslatorRead, VT::Array, record(u"k", u"{FORM1}", 7, 1, u"v")}},
    {"TranslatorTextOnlyInTheFallback", [](L&, D&, T& t) { EXPECT_EQ(t->get_Text(u"elsewhere"), u"there"); },
     {Target::Translator, SpyCode::TranslatorRead, VT::Array, record(u"elsewhere", u"{FORM1}", 7, 0, u"elsewhere")}},
    {"TranslatorFindMiss", [](L&, D&, T& t) { std::u16string v; t->Find(u"none", v); },
     {Target::Translator, SpyCode::TranslatorRead, VT::Array, record(u"none", u"{FORM1}", 7, 0, u"none")}},
    {"TranslatorDestroyed", [](L&, D&, T& t) { t.reset(); },
     {Target::Translator, SpyCode::TranslatorShutDown, VT::Empty, V()}},
};

class SpyMessageTable : public SpyLinkTest, public ::testing::WithParamInterface<Operation> {};

TEST_P(SpyMessageTable, PostsOneMessageToTheSendersSpyObject)
{
    // Demo7.txt holds K in {FORM1} and Elsewhere in {OTHER}. The translator bound to {form1} can
    // therefore miss its own volume and still find a fallback.
    folder.write("Demo7.txt", dictionaryFile({{"{FORM1}", {"K=v"}}, {"{OTHER}", {"Elsewhere=there"}}}));
    state().setUserLanguage(7);
    com::Ref<Languages> languages = com::make<Languages>();
    com::Ref<Dictionary> dictionary = com::make<Dictionary>();
    dictionary->put_DictionaryFile(u16(folder.path() + "/Demo[LangID].txt"));
    dictionary->Load();
    com::Ref<Translator> translator = com::make<Translator>();
    translator->put_VolumeGUID(u"{form1}");
    // The children are the dictionary and then the translator. So spies[] follows the Target order
    // Process, Dictionary, Translator, which the Target(i) cast below relies on.
    ASSERT_EQ(process->children.size(), 2u);
    com::Ref<FakeSpy> spies[] = {process, process->children[0], process->children[1]};
    // Messages from setup are cleared, so only the operation's own message remains.
    for (const com::Ref<FakeSpy>& spy : spies)
        spy->messages.clear();

    const Operation& op = GetParam();
    op.run(languages, dictionary, translator);

    const Expected& want = op.expected;
    // Every spy object other than the target must stay silent, and the target must get exactly one
    // message.
    for (size_t i = 0; i < 3; ++i) {
        if (Target(i) != want.target) {
            EXPECT_TRUE(spies[i]->messages.empty()) << "spy object " << i;
            continue;
        }
        ASSERT_EQ(spies[i]->messages.size(), 1u);
        const PostedMessage& m = spies[i]->messages[0];
        EXPECT_EQ(m.code, int32_t(want.code));
        EXPECT_EQ(m.data.type(), want.dataType);
        if (want.dataType == VT::Array) {
            const com::Array& r = want.data.array();
            expectRecord(m.data, r[0].str().c_str(), r[1].str().c_str(), r[2].toI4(), r[3].toI2(), r[4].str().c_str());
        } else if (want.dataType == VT::String) {
            std::u16string text = want.data.str();
            if (text.starts_with(u"@"))
                text = u16(folder.path()) + text.substr(1);
            EXPECT_EQ(m.data.str(), text);
        } else {
            EXPECT_TRUE(m.data == want.data);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, SpyMessageTable, ::testing::ValuesIn(kOperations),
                         [](const auto& info) { return std::string(info.param.name); });

// The path a load reports is the path read, in any code page: also a name beyond ASCII.
class SpyLoadPath : public SpyLinkTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(SpyLoadPath, ALoadReportsThePathItRead)
{
    // Runs once with code page 1252 and once with 65001.
    ASSERT_TRUE(locale::setSystemAnsiCodePage(GetParam()));
    // The file name holds a character beyond ASCII. It is given here as UTF-8 bytes, and in the
    // template as the same character in UTF-16.
    folder.write("D\xC3\xA9mo7.txt", dictionaryFile({{"{FORM1}", {"K=v"}}}));
    state().setUserLanguage(7);
    com::Ref<Dictionary> dictionary = com::make<Dictionary>();
    ASSERT_EQ(process->children.size(), 1u);
    FakeSpy& spy = *process->children[0];
    dictionary->put_DictionaryFile(u16(folder.path()) + u"/D\u00E9mo[LangID].txt");
    spy.messages.clear();
    dictionary->Load();
    EXPECT_EQ(dictionary->get_Text(u"k", u"{form1}", 7), u"v");
    bool reported = false;
    // Other messages may come with the load, so every Load message found is checked.
    for (const PostedMessage& m : spy.messages)
        if (m.code == int32_t(SpyCode::Load)) {
            reported = true;
            EXPECT_EQ(m.data.str(), u16(folder.path()) + u"/D\u00E9mo7.txt");
        }
    EXPECT_TRUE(reported);
}

INSTANTIATE_TEST_SUITE_P(CodePages, SpyLoadPath, ::testing::Values(1252u, 65001u));

} // namespace
} // namespace VocaryX::test
