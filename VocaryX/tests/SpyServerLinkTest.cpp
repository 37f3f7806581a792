// The host's side of the spy link against the real spy server program: this test process is the host,
// the server is started through the class registry on first use in a private folder, and a second thread
// with its own connection plays the studio.
#include "VocaryX/Dictionary.h"
#include "VocaryX/Languages.h"
#include "VocaryX/Translator.h"

#include "TestSupport.h"
#include "interfaces/VocarySpy.h"
#include "interfaces/VocaryX.h"
#include "platform/com/Activation.h"
#include "platform/com/Registry.h"
#include "platform/rpc/Channel.h"
#include "platform/rpc/Launcher.h"
#include "platform/rpc/Proxy.h"
#include "platform/rpc/Socket.h"
#include "platform/rpc/tests/ServerProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <unistd.h>

namespace VocaryX::test {
namespace {

using com::Variant;
using namespace std::chrono_literals;

// Path of the spy server program, from a build-time definition; SetUp runs it once to register its
// classes in the test's own registry file.
const std::string kProgram = SPY_PROGRAM_PATH;

// Walks from the object to its proxy, to the proxy's endpoint, to a channel; yields 0 when the
// object is null, is not a proxy, or has an endpoint that is not a channel.
pid_t serverOf(const com::Ref<com::Object>& o)
{
    auto* proxy = dynamic_cast<rpc::Proxy*>(o.get());
    auto* channel = proxy ? dynamic_cast<rpc::Channel*>(&proxy->endpoint()) : nullptr;
    return channel ? channel->serverPid() : 0;
}

// Serves the host's incoming calls, as its main loop would, until done() or the limit.
bool serveUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s)
{
    // The deadline is fixed once, so calls that keep arriving cannot stretch the wait; done() is
    // checked before each 10 ms serving slice.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // Calls the server passes on to this process, the studio's commands to the host, are run
        // here on the calling thread; without this loop the studio thread's commands would go
        // unanswered.
        rpc::serveIncoming(10ms);
    }
    return true;
}

// Four slots: the code, the argument (a 16-bit zero by default), an int32 zero and an empty
// variant; the first test compares a returned packet with packet(8) to show an unknown code comes
// back exactly as sent.
Variant packet(int32_t code, Variant argument = Variant(int16_t(0)))
{
    return Variant(com::Array{Variant(code), std::move(argument), Variant(int32_t(0)), Variant()});
}

// What the studio sends through a spy object and finds in the packet when the call returns.
Variant command(const com::Ref<com::Object>& spy, int32_t code, Variant argument = Variant(int16_t(0)))
{
    Variant p = packet(code, std::move(argument));
    // The packet is passed by reference, so the host's answer is written into p; what is returned
    // is the packet as it came back.
    com::callMethod(*spy, u"RemoteCommand", {Variant::byRef(&p)});
    return p;
}

class SpyServerLink : public ComponentTest {
protected:
    // Done once for the suite, before any test forks or launches a server.
    static void SetUpTestSuite() { rpc::testing::becomeSubreaper(); }

    void SetUp() override
    {
        // The base SetUp points the class registry at classes.xml in this test's own folder, so
        // the registration below writes a file that only this test reads.
        ComponentTest::SetUp();
        // Starting a sanitized server takes longer than a host waits; these tests are not about that.
        state().spy().setAnswerLimit(10s);
        const std::string registry = folder.file("classes.xml");
        // Sockets go in the private folder and each launched server gets these arguments; TearDown
        // sets folder and arguments back to empty.
        rpc::setSocketFolder(folder.file("run"));
        rpc::setLaunchArguments({"--linger-ms", "300", "--event-timeout-ms", "10000"});
        rpc::setCallTimeout(10s);
        // Registration runs the real program with --regserver in a child; if exec fails the child
        // exits with 127, which the assertion below reports.
        pid_t reg = ::fork();
        if (reg == 0) {
            ::execl(kProgram.c_str(), kProgram.c_str(), "--regserver", "--registry", registry.c_str(), nullptr);
            ::_exit(127);
        }
        // Waits up to 10 s for registration to finish; a failure stops the test before any host
        // tries to start the server.
        ASSERT_EQ(rpc::testing::exitCodeOf(reg, 10s), 0);
        // Files for languages 7 and 12, reached through the [LangID] pattern in startHost; the
        // section is {FORM1} while the translator asks for {form1}, and the tests expect it found.
        folder.write("Demo7.txt", dictionaryFile({{"{FORM1}", {"Open=Offen"}}}));
        folder.write("Demo12.txt", dictionaryFile({{"{FORM1}", {"Open=Ouvrir"}}}));
    }

    void TearDown() override
    {
        // The host's objects are released first, before the base TearDown resets the process
        // state.
        translator = nullptr;
        dictionary = nullptr;
        languages = nullptr;
        // Read before the base TearDown resets the state and the link with it; 0 when no server
        // was reached.
        const pid_t server = serverOf(state().spy().process());
        ComponentTest::TearDown();
        rpc::testing::stopServer(server);
        rpc::setSocketFolder("");
        rpc::setLaunchArguments({});
    }

    // A host as the road of one request makes it: its language list, a dictionary read in language 7 and
    // a form's translator.
    void startHost()
    {
        // Making the first Languages object is what starts and connects the spy server here, as
        // the two assertions after it check.
        languages = com::make<Languages>();
        ASSERT_TRUE(state().spy().connected());
        ASSERT_GT(serverOf(state().spy().process()), 0);
        languages->put_Application(u"Host");
        // Language 7 is what the studio later reads back, and it makes the dictionary below load
        // Demo7.txt.
        languages->put_UserLanguage(7);
        dictionary = com::make<Dictionary>();
        // With language 7 the pattern names Demo7.txt; after the switch to 12 the same translator
        // reads Demo12.txt's text.
        dictionary->put_DictionaryFile(u16(folder.path() + "/Demo[LangID].txt"));
        dictionary->Load();
        translator = com::make<Translator>();
        translator->put_VolumeGUID(u"{form1}");
        // Both objects got a spy object when made; the second test shows a translator made after
        // the server died gets none.
        ASSERT_TRUE(dictionary->spyObject());
        ASSERT_TRUE(translator->spyObject());
    }

    com::Ref<Languages> languages;
    com::Ref<Dictionary> dictionary;
    com::Ref<Translator> translator;
};

TEST_F(SpyServerLink, AHostRegistersPostsAndAnswersTheStudio)
{
    startHost();
    // A lookup before the studio connects, so the translator's log already holds the lookup record
    // checked below.
    EXPECT_EQ(translator->get_Text(u"Open"), u"Offen");

    // Written only by the studio thread and read after join, so it needs no lock.
    struct Seen {
        int32_t processID = 0, dictionaries = 0, translators = 0;
        std::u16string application;
        std::vector<int32_t> processCodes, translatorCodes;
        com::Array lookup;
        Variant askedProcessID, askedApplication, askedVolume, askedFiles, switched, unknown;
    } seen;
    std::atomic<bool> done{false};
    // The studio runs on its own thread with its own connection; what its commands ask of the host
    // is answered by serveUntil on the main thread.
    std::thread studio([&] {
        try {
            com::Ref<com::Object> helper = com::createObject(u"VocarySpy.VocarySpyHelper");
            com::Ref<com::Object> registry = com::callMethod(*helper, u"GetAppProcesses").toObject();
            // Item indexes start at 1; the first process listed is expected to be this one.
            com::Ref<com::Object> host = com::getProperty(*registry, u"Item", {Variant(int32_t(1))}).toObject();
            seen.processID = com::getProperty(*host, u"ProcessID").toI4();
            seen.application = com::getProperty(*host, u"Application").toString();
            seen.dictionaries = com::getProperty(*host, u"DictionaryCount").toI4();
            seen.translators = com::getProperty(*host, u"TranslatorCount").toI4();
            com::Ref<com::Object> dict = com::getProperty(*host, u"AppDictionary", {Variant(int32_t(1))}).toObject();
            com::Ref<com::Object> trans = com::getProperty(*host, u"AppTranslator", {Variant(int32_t(1))}).toObject();

            // Asks the log for Item 1, 2 and on until one throws, collecting each message's code;
            // when last is given it keeps the data array of the last message that has one, here
            // the translator's lookup record.
            auto codesOf = [](const com::Ref<com::Object>& spy, com::Array* last) {
                com::Ref<com::Object> log = com::getProperty(*spy, u"MsgCol").toObject();
                std::vector<int32_t> codes;
                for (int32_t i = 1;; ++i) {
                    Variant m;
                    try {
                        m = com::getProperty(*log, u"Item", {Variant(i)});
                    } catch (const com::Error&) {
                        break;
                    }
                    codes.push_back(m.array()[SpyMessageField::Code].toI4());
                    const Variant& data = m.array()[SpyMessageField::Data];
                    if (last && data.isArray())
                        *last = data.array();
                }
                return codes;
            };
            seen.processCodes = codesOf(host, nullptr);
            seen.translatorCodes = codesOf(trans, &seen.lookup);

            seen.askedProcessID = command(host, 1);
            seen.askedApplication = command(host, 2);
            // The translator, the dictionary and the host are each asked in turn; code 16 with 12
            // switches the host's language, and code 8 is one the host leaves alone.
            seen.askedVolume = command(trans, 65);
            seen.askedFiles = command(dict, 38);
            seen.switched = command(host, 16, Variant(int32_t(12)));
            seen.unknown = command(host, 8);
        } catch (const com::Error& e) {
            // The thread records the error and still sets done, so the serving loop ends instead
            // of waiting out its 20 s.
            ADD_FAILURE() << e.what();
        }
        done = true;
    });
    EXPECT_TRUE(serveUntil([&] { return done.load(); }));
    studio.join();

    // The server reports this test process's own pid for the host.
    EXPECT_EQ(seen.processID, int32_t(::getpid()));
    EXPECT_EQ(seen.application, u"Host");
    EXPECT_EQ(seen.dictionaries, 1);
    EXPECT_EQ(seen.translators, 1);
    EXPECT_EQ(seen.processCodes, (std::vector<int32_t>{int32_t(SpyCode::Application), int32_t(SpyCode::SwitchLanguage)}));
    EXPECT_EQ(seen.translatorCodes, (std::vector<int32_t>{int32_t(SpyCode::VolumeGUID), int32_t(SpyCode::TranslatorRead)}));
    // Five fields; the key and text are as looked up, Success is a 16-bit 1, and VolumeGUID comes
    // back as {FORM1} though the translator was given {form1}.
    ASSERT_EQ(seen.lookup.size(), 5u);
    EXPECT_EQ(seen.lookup[TextLookupField::Key].toString(), u"Open");
    EXPECT_EQ(seen.lookup[TextLookupField::VolumeGUID].toString(), u"{FORM1}");
    EXPECT_EQ(seen.lookup[TextLookupField::LangID].toI4(), 7);
    EXPECT_EQ(seen.lookup[TextLookupField::Success].type(), com::VarType::I2);
    EXPECT_EQ(seen.lookup[TextLookupField::Success].toI2(), 1);
    EXPECT_EQ(seen.lookup[TextLookupField::String].toString(), u"Offen");

    auto result = [](const Variant& p) { return p.array()[RemoteCommandField::Result]; };
    auto status = [](const Variant& p) { return p.array()[RemoteCommandField::Status].toI4(); };
    EXPECT_EQ(status(seen.askedProcessID), -1);
    EXPECT_EQ(result(seen.askedProcessID).toI4(), int32_t(::getpid()));
    EXPECT_EQ(result(seen.askedApplication).toString(), u"Host");
    EXPECT_EQ(result(seen.askedVolume).toString(), u"{FORM1}");
    EXPECT_EQ(result(seen.askedFiles).toI4(), 2);
    EXPECT_EQ(status(seen.switched), -1);
    EXPECT_TRUE(seen.unknown == packet(8)) << "an unknown code comes back unchanged";
    // The switch ran in the host before the studio's call returned.
    EXPECT_EQ(state().userLanguage(), 12);
    // The same translator now gives Demo12.txt's text.
    EXPECT_EQ(translator->get_Text(u"Open"), u"Ouvrir");
}

TEST_F(SpyServerLink, AHostWhoseSpyServerIsKilledKeepsTranslating)
{
    startHost();
    const pid_t server = serverOf(state().spy().process());
    // Stopped after the host is connected, so every call below meets a dead link.
    rpc::testing::stopServer(server);

    // Lookups, descriptions and a language switch go on working in the host after the link is
    // gone.
    EXPECT_EQ(translator->get_Text(u"Open"), u"Offen");
    translator->put_Description(u"Form1");
    dictionary->put_Description(u"Demo");
    languages->put_UserLanguage(12);
    EXPECT_EQ(translator->get_Text(u"Open"), u"Ouvrir");
    com::Ref<Translator> late = com::make<Translator>();
    late->put_VolumeGUID(u"{FORM1}");
    // Made after the server died, this translator gets no spy object yet still translates.
    EXPECT_FALSE(late->spyObject());
    EXPECT_EQ(late->get_Text(u"Open"), u"Ouvrir");
    late = nullptr;
    dictionary = nullptr;  // its goodbye reaches no one
    // Releasing the last dictionary still empties the store, though its release message cannot be
    // delivered.
    EXPECT_EQ(state().dictionaries().count(), 0u);
}

TEST_F(SpyServerLink, AStoppedSpyServerCostsTheHostOneShortWaitThenALongerOne)
{
    startHost();
    // The real answer limit and a 30 s call timeout, so the elapsed-time check below fails if any
    // call waited out the call timeout.
    state().spy().setAnswerLimit(SpyLink::kAnswerLimit);
    rpc::setCallTimeout(30s);
    std::chrono::steady_clock::time_point now{};
    // The link's clock stays at one point, so a back-off once begun never runs out during the
    // loop.
    state().spy().setClock([&] { return now; });
    const pid_t server = serverOf(state().spy().process());
    const auto start = std::chrono::steady_clock::now();
    ::kill(server, SIGSTOP);
    std::vector<com::Ref<Translator>> made;
    // Each of 100 new translators would register with the stopped server; the expected back-off
    // shows only one call waited.
    for (int i = 0; i < 100; ++i) {
        made.push_back(com::make<Translator>());
        made.back()->put_VolumeGUID(u"{FORM1}");
        EXPECT_EQ(made.back()->get_Text(u"Open"), u"Offen");
    }
    made.clear();
    // One call went unanswered; a second would have doubled the back-off.
    EXPECT_EQ(state().spy().backOff(), SpyLink::kFirstBackOff);
    ::kill(server, SIGCONT);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << "a guard against waiting out the call timeout";
}

TEST_F(SpyServerLink, ASpyServerThatExitsAtOnceIsTriedOnceWithinTheLimit)
{
    state().spy().setAnswerLimit(SpyLink::kAnswerLimit);
    const std::u16string clsid = com::fromUtf8(VocarySpy::tlb::kLibrary.findClass("AppProcess")->clsid);
    // Points the AppProcess class at /bin/true, which exits at once without serving, in place of
    // the registered program.
    com::Registry::setValue(u"CLSID\\" + clsid + u"\\LocalServer32", u"", u"/bin/true");
    std::chrono::steady_clock::time_point now{};
    // A frozen clock keeps the back-off from running out, so the 100 translators below cause no
    // second start.
    state().spy().setClock([&] { return now; });
    const auto start = std::chrono::steady_clock::now();
    languages = com::make<Languages>();
    for (int i = 0; i < 100; ++i)
        com::make<Translator>();
    EXPECT_FALSE(state().spy().connected());
    EXPECT_EQ(state().spy().backOff(), SpyLink::kFirstBackOff);
    // Under 5 s shows the start was tried once, not once for every object.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "a guard against waiting out the start time";
}

} // namespace
} // namespace VocaryX::test
