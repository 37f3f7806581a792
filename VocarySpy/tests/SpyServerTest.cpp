// The spy server over real sockets: the program started on first use in a private folder, hosts and a
// studio as separate connections.
#include "VocarySpy/Access.h"
#include "VocarySpy/Limits.h"
#include "interfaces/VocarySpy.h"
#include "platform/com/Activation.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Registry.h"
#include "platform/com/testing/ErrorOf.h"
#include "platform/rpc/Channel.h"
#include "platform/rpc/Launcher.h"
#include "platform/rpc/Proxy.h"
#include "platform/rpc/Subscription.h"

#include "platform/rpc/tests/ServerProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

namespace {

using com::Variant;
using com::testing::errorOf;
using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// Path to the spy program, taken from the SPY_PROGRAM_PATH build macro. It is both what is run for
// registration and what LocalServer32 entries must name.
const std::string kProgram = SPY_PROGRAM_PATH;

// Returns the pid of the server behind a proxy, or 0 when the object is not a proxy or its
// endpoint is not a Channel. create uses it to collect servers for TearDown.
pid_t serverOf(const com::Ref<com::Object>& o)
{
    auto* proxy = dynamic_cast<rpc::Proxy*>(o.get());
    auto* channel = proxy ? dynamic_cast<rpc::Channel*>(&proxy->endpoint()) : nullptr;
    return channel ? channel->serverPid() : 0;
}

// Polls done, serving incoming calls and events in 10 ms slices so callbacks into this client run
// while it waits. It checks done before the deadline, so a condition already true returns at once;
// otherwise it returns false after limit.
bool eventually(auto&& done, std::chrono::milliseconds limit = 5s)
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        rpc::serveIncoming(10ms);
    }
    return true;
}

Variant spyMessage(int32_t code, Variant data)
{
    return Variant(com::Array{Variant(code), std::move(data), Variant(), Variant(), Variant()});
}

// A four-element command packet: code, an int16 zero, an int32 zero answer slot and an empty text
// slot.
Variant commandPacket(int32_t code)
{
    return Variant(com::Array{Variant(code), Variant(int16_t(0)), Variant(int32_t(0)), Variant()});
}

// A host's answer to the Application query, as a host's sink writes it.
rpc::Subscription answerCommands(const com::Ref<com::Object>& process, std::u16string answer)
{
    // The sink answers only code 2, with -1 and the given text. The returned Subscription must be
    // held, or the sink stops answering.
    return rpc::subscribe(process, [answer](int32_t dispid, com::Args& args) {
        if (dispid != VocarySpy::tlb::kRemoteCommandEvent)
            return;
        com::Array& cmd = args[0].array();
        if (cmd[0].toI4() == 2) {
            cmd[2] = Variant(int32_t(-1));
            cmd[3] = Variant(answer);
        }
    });
}

// Each test gets a private temporary folder holding the class registry file and the socket folder.
// The program is registered afresh there before each test, and every server reached through create
// is stopped afterwards.
class SpyServer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { rpc::testing::becomeSubreaper(); }

    void SetUp() override
    {
        registry_ = folder_.path() + "/classes.xml";
        rpc::setSocketFolder(folder_.path() + "/run");
        com::Registry::setPath(registry_);
        // Arguments handed to every server launched on first use in these tests.
        rpc::setLaunchArguments({"--linger-ms", "300", "--event-timeout-ms", "10000"});
        rpc::setCallTimeout(10s);
        // The program registers itself.
        pid_t reg = ::fork();
        // The child runs the program's --regserver. If exec fails it exits with 127, so the
        // exit-code assertion fails rather than the child running the test's code.
        if (reg == 0) {
            ::execl(kProgram.c_str(), kProgram.c_str(), "--regserver", "--registry", registry_.c_str(), nullptr);
            ::_exit(127);
        }
        ASSERT_EQ(rpc::testing::exitCodeOf(reg, 10s), 0);
    }

    void TearDown() override
    {
        // Stops the recorded servers, then resets the process-wide socket folder, launch arguments
        // and registry path so the next test starts without them.
        for (pid_t p : servers_)
            rpc::testing::stopServer(p);
        rpc::setSocketFolder("");
        rpc::setLaunchArguments({});
        com::Registry::setPath("");
    }

    // Tests call create from other threads, so the server list is updated under mutex_; a pid is
    // added only once, however many objects share that server.
    com::Ref<com::Object> create(const char16_t* progId)
    {
        com::Ref<com::Object> o = com::createObject(progId);
        std::lock_guard lock(mutex_);
        pid_t p = serverOf(o);
        if (p > 0 && std::find(servers_.begin(), servers_.end(), p) == servers_.end())
            servers_.push_back(p);
        return o;
    }

    // A host's registration, as the run-time component makes it.
    com::Ref<com::Object> registerHost(const char16_t* application)
    {
        // ProcessID is set to this test's own pid, then Application; each put is one of the
        // registry's UPDATE changes.
        com::Ref<com::Object> p = create(u"VocarySpy.AppProcess");
        com::putProperty(*p, u"ProcessID", Variant(int32_t(::getpid())));
        com::putProperty(*p, u"Application", Variant(application));
        return p;
    }

    rpc::testing::TempFolder folder_;
    std::string registry_;
    std::mutex mutex_;
    std::vector<pid_t> servers_;
};

TEST_F(SpyServer, RegistersItselfAsTheLocalServerOfItsCreatableClasses)
{
    // Each class in kClasses must have its LocalServer32 set to this program, and its ProgID must
    // map to its CLSID. MsgCol must have no ProgID, so clients cannot create it directly.
    for (const typelib::ClassDef& c : VocarySpy::tlb::kClasses) {
        std::u16string key = u"CLSID\\" + com::fromUtf8(c.clsid) + u"\\LocalServer32";
        EXPECT_EQ(com::Registry::value(key), com::fromUtf8(kProgram)) << c.name;
        EXPECT_EQ(com::clsidFromProgID(u"VocarySpy." + com::fromUtf8(c.name)), com::fromUtf8(c.clsid));
    }
    EXPECT_FALSE(com::clsidFromProgID(u"VocarySpy.MsgCol"));
}

TEST_F(SpyServer, AStudioThatIsItselfAHostSeesItsOwnPostsAndAnswersItsOwnCommands)
{
    com::Ref<com::Object> helper = create(u"VocarySpy.VocarySpyHelper");
    com::Ref<com::Object> registry = com::callMethod(*helper, u"GetAppProcesses").toObject();
    ASSERT_TRUE(registry);
    EXPECT_EQ(com::getProperty(*registry, u"Count").toI4(), 0);  // a fresh program
    Lines changes;
    rpc::Subscription watch = rpc::subscribe(registry, [&](int32_t dispid, com::Args& args) {
        if (dispid == VocarySpy::tlb::kAppProcessesChangedEvent)
            changes.push_back(com::toUtf8(args[1].toString()));
    });

    com::Ref<com::Object> host = registerHost(u"Studio");
    // Creation gives INSERT and each of the two puts gives UPDATE. All three arrive before
    // registerHost returns.
    EXPECT_EQ(changes, (Lines{"INSERT", "UPDATE", "UPDATE"}));  // each heard inside its call
    EXPECT_EQ(com::getProperty(*registry, u"Item", {Variant(int32_t(1))}).obj().get(), host.get());
    // Once set, ProcessID cannot be changed to another process's id; the put fails with
    // InvalidArgument.
    EXPECT_EQ(errorOf([&] { com::putProperty(*host, u"ProcessID", Variant(int32_t(1))); }), com::err::InvalidArgument);

    com::Ref<com::Object> log = com::getProperty(*host, u"MsgCol").toObject();
    Lines shown;
    rpc::Subscription list = rpc::subscribe(log, [&](int32_t dispid, com::Args& args) {
        if (dispid == VocarySpy::tlb::kMsgColAddEvent)
            shown.push_back(com::toUtf8(args[0].array()[1].toString()));
    });
    rpc::Subscription sink = answerCommands(host, u"Studio");

    Variant message = spyMessage(131, Variant(u"Studio"));
    com::callMethod(*host, u"RemoteUpdate", {Variant::byRef(&message)});
    EXPECT_EQ(shown, Lines{"Studio"});  // shown before the post returned
    // The server's sender write comes back through the reference, naming the same proxy as host.
    EXPECT_EQ(message.array()[2].obj().get(), host.get());
    Variant logged = com::getProperty(*log, u"Item", {Variant(int32_t(1))});
    EXPECT_TRUE(logged == message);

    // The command goes from this client to the server and back into this client's own sink.
    Variant packet = commandPacket(2);
    // The server raises RemoteCommand on the sink in this same client, and the sink's answer
    // returns through the reference.
    com::callMethod(*host, u"RemoteCommand", {Variant::byRef(&packet)});
    EXPECT_EQ(packet.array()[2].toI4(), -1);
    EXPECT_EQ(packet.array()[3].toString(), u"Studio");

    com::Ref<com::Object> dict = com::callMethod(*host, u"CreateAppDictionary").toObject();
    // The path is read back through the host's AppDictionary(1), showing the created dictionary is
    // listed under its host.
    com::putProperty(*dict, u"DictionaryFile", Variant(u"\\..\\Demo[LangID].txt"));
    EXPECT_EQ(com::getProperty(*com::getProperty(*host, u"AppDictionary", {Variant(int32_t(1))}).toObject(),
                               u"DictionaryFile")
                  .toString(),
              u"\\..\\Demo[LangID].txt");
}

TEST_F(SpyServer, APeerCannotPostToChangeOrAnswerForAnotherHostsObjects)
{
    com::Ref<com::Object> host = registerHost(u"Host");
    rpc::Subscription sink = answerCommands(host, u"from the host");

    std::atomic<bool> done{false};
    std::vector<int32_t> errors;
    Variant answered;
    // The studio runs on its own thread and connection. This leaves the main thread free to serve
    // the host's command events through eventually, which the studio's RemoteCommand call needs to
    // be answered.
    std::thread studio([&] {
        try {
            com::Ref<com::Object> helper = create(u"VocarySpy.VocarySpyHelper");
            com::Ref<com::Object> registry = com::callMethod(*helper, u"GetAppProcesses").toObject();
            com::Ref<com::Object> theirs = com::getProperty(*registry, u"Item", {Variant(int32_t(1))}).toObject();
            Variant message = spyMessage(131, Variant(u"forged"));
            // errorOf gives the error number of a call, and 0 when the call succeeds. Each of the
            // seven attempts on another host's objects must give kPermissionDenied.
            errors = {
                errorOf([&] { com::callMethod(*theirs, u"RemoteUpdate", {Variant::byRef(&message)}); }),
                errorOf([&] { com::putProperty(*theirs, u"Active", Variant(false)); }),
                errorOf([&] { com::putProperty(*theirs, u"Application", Variant(u"forged")); }),
                errorOf([&] { com::putProperty(*theirs, u"ProcessID", Variant(int32_t(::getpid()))); }),
                errorOf([&] { com::callMethod(*theirs, u"CreateAppTranslator"); }),
                errorOf([&] { com::callMethod(*registry, u"Remove", {Variant(int32_t(1))}); }),
                errorOf([&] { com::callMethod(*theirs, u"Changed", {Variant(u"UPDATE")}); }),
            };
            // It may listen to the commands, but its answers are not taken.
            rpc::Subscription impostor = answerCommands(theirs, u"forged");
            // The studio also subscribes a forging sink, but the answer must be the real host's
            // text.
            answered = commandPacket(2);
            com::callMethod(*theirs, u"RemoteCommand", {Variant::byRef(&answered)});
        } catch (const com::Error& e) {
            ADD_FAILURE() << e.what();
        }
        done = true;
    });
    // The host serves its commands meanwhile, as its main loop would.
    EXPECT_TRUE(eventually([&] { return done.load(); }, 20s));
    studio.join();

    const int32_t denied = VocarySpy::kPermissionDenied;
    EXPECT_EQ(errors, (std::vector<int32_t>(7, denied)));
    ASSERT_TRUE(answered.isArray());
    EXPECT_EQ(answered.array()[3].toString(), u"from the host");
    // The forged changes left no mark: the host is still active, its Application is unchanged, and
    // its log is still empty.
    EXPECT_TRUE(com::getProperty(*host, u"Active").toBool());
    EXPECT_EQ(com::getProperty(*host, u"Application").toString(), u"Host");
    com::Ref<com::Object> log = com::getProperty(*host, u"MsgCol").toObject();
    EXPECT_EQ(errorOf([&] { com::getProperty(*log, u"Item", {Variant(int32_t(1))}); }), com::err::SubscriptOutOfRange);
}

TEST_F(SpyServer, AHostWhoseConnectionEndsBecomesInactiveAndLeavesCommandsUnanswered)
{
    com::Ref<com::Object> helper = create(u"VocarySpy.VocarySpyHelper");
    com::Ref<com::Object> registry = com::callMethod(*helper, u"GetAppProcesses").toObject();
    Lines changes;
    rpc::Subscription watch = rpc::subscribe(registry, [&](int32_t dispid, com::Args& args) {
        if (dispid == VocarySpy::tlb::kAppProcessesChangedEvent)
            changes.push_back(com::toUtf8(args[1].toString()));
    });

    std::atomic<bool> finished{false};
    // The host registers on a separate thread. When the thread ends, its Ref and Subscription go
    // and its connection closes.
    std::thread crashed([&] {
        com::Ref<com::Object> host = registerHost(u"Crashes");
        rpc::Subscription sink = answerCommands(host, u"alive");
        finished = true;
        // The thread ends without setting Active: its connection simply closes.
    });
    // The host's registration events reach this client; it serves them as its main loop would.
    EXPECT_TRUE(eventually([&] { return finished.load(); }, 20s));
    crashed.join();

    // The connection's end arrives as a fourth, later UPDATE; eventually serves incoming events
    // until it is heard.
    ASSERT_TRUE(eventually([&] { return changes.size() >= 4; }));
    EXPECT_EQ(changes, (Lines{"INSERT", "UPDATE", "UPDATE", "UPDATE"}));
    com::Ref<com::Object> gone = com::getProperty(*registry, u"Item", {Variant(int32_t(1))}).toObject();
    EXPECT_FALSE(com::getProperty(*gone, u"Active").toBool());
    EXPECT_GT(com::getProperty(*gone, u"EndTime").dateValue(), 0.0);
    EXPECT_FALSE(com::callMethod(*helper, u"GetAppProcesses").toObject());  // no active process: released

    Variant packet = commandPacket(2);
    const Variant sent = packet;
    // With the host gone, no sink answers, and the packet comes back as sent.
    com::callMethod(*gone, u"RemoteCommand", {Variant::byRef(&packet)});
    EXPECT_TRUE(packet == sent);
}

// A peer process that registers as many processes as it can over every connection it may open: a few such
// processes do not fill the registry, so a real host gets in while they live and after they have gone.
TEST_F(SpyServer, AFewPeerProcessesCannotFillTheRegistry)
{
    // Five forked peers each open sixteen connections, one per thread, and register until the
    // server refuses.
    constexpr int kGreedy = 5;
    constexpr int kConnections = 16;  // as many as one process may open
    com::Ref<com::Object> helper = create(u"VocarySpy.VocarySpyHelper");
    com::Ref<com::Object> registry = com::callMethod(*helper, u"GetAppProcesses").toObject();

    struct Greedy {
        pid_t pid;
        // Each child's report pipe read end and its stop pipe write end, both held by the test.
        int made, go;  // the pipe it reports on, the pipe it is told to end on
    };
    std::vector<Greedy> greedy;
    for (int i = 0; i < kGreedy; ++i) {
        int made[2], go[2];
        ASSERT_EQ(::pipe(made), 0);
        ASSERT_EQ(::pipe(go), 0);
        pid_t pid = ::fork();
        if (pid == 0) {
            // Only the test holds the other ends, so that every child ends when the test does.
            ::close(made[0]);
            ::close(go[1]);
            for (const Greedy& other : greedy) {
                ::close(other.made);
                ::close(other.go);
            }
            // refused counts only errors numbered 7. Another error also stops a thread but is not
            // counted, so report[1] == kConnections requires every thread to stop on that number.
            std::atomic<int> count{0}, refused{0}, done{0};
            std::atomic<bool> end{false};
            std::vector<std::thread> threads;
            for (int t = 0; t < kConnections; ++t)
                threads.emplace_back([&] {
                    std::vector<com::Ref<com::Object>> held;
                    for (;;) {
                        try {
                            held.push_back(com::createObject(u"VocarySpy.AppProcess"));
                            ++count;
                        } catch (const com::Error& e) {
                            refused += e.number() == 7;
                            break;
                        }
                    }
                    ++done;
                    // Each thread keeps its objects held until _exit ends the process.
                    while (!end)
                        std::this_thread::sleep_for(10ms);
                });
            while (done < kConnections)
                std::this_thread::sleep_for(10ms);
            // Sends created and refused counts as two ints, then blocks on the stop pipe until the
            // test writes or closes it.
            int report[2] = {count.load(), refused.load()};
            (void)!::write(made[1], report, sizeof report);
            char byte = 0;
            (void)!::read(go[0], &byte, 1);
            // Ends the process as a crash would, its connections and objects with it.
            ::_exit(0);
        }
        ::close(made[1]);
        ::close(go[0]);
        greedy.push_back({pid, made[0], go[1]});
    }
    for (const Greedy& g : greedy) {
        int report[2] = {0, 0};
        // Each child's sixteen connections together made exactly kMaxProcessesPerPeerProcess
        // objects, and all sixteen were refused.
        ASSERT_EQ(::read(g.made, report, sizeof report), ssize_t(sizeof report));
        // Each registered its share and no more, whichever of its connections asked.
        EXPECT_EQ(report[0], int(VocarySpy::limits::kMaxProcessesPerPeerProcess));
        EXPECT_EQ(report[1], kConnections);
    }
    EXPECT_EQ(com::getProperty(*registry, u"Count").toI4(),
              kGreedy * int(VocarySpy::limits::kMaxProcessesPerPeerProcess));

    // A real host still registers while the registry holds the peers' five shares.
    EXPECT_EQ(errorOf([&] { registerHost(u"While they live"); }), 0);

    for (const Greedy& g : greedy) {
        (void)!::write(g.go, "x", 1);
        EXPECT_TRUE(rpc::testing::waitExit(g.pid, 10s));
        ::close(g.made);
        ::close(g.go);
    }
    com::Ref<com::Object> later = registerHost(u"After they have gone");
    EXPECT_TRUE(com::getProperty(*later, u"Active").toBool());
}

TEST_F(SpyServer, ADateWithNoTextIsRefusedAndTheServerGoesOn)
{
    com::Ref<com::Object> host = registerHost(u"Host");
    // Huge magnitudes, NaN and a value just past 2958465.5 are each refused with error 6 when put
    // to Application, a text property. The host stays usable for the next put.
    for (double date : {1e300, -1e300, std::nan(""), 2958466.0})
        EXPECT_EQ(errorOf([&] { com::putProperty(*host, u"Application", Variant::date(date)); }), 6) << date;
    // 2958465.5 is accepted and read back as the text "9999-12-31 12:00:00", the .5 giving noon.
    com::putProperty(*host, u"Application", Variant::date(2958465.5));
    EXPECT_EQ(com::getProperty(*host, u"Application").toString(), u"9999-12-31 12:00:00");
}

} // namespace
