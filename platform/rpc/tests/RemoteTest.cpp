#include "platform/com/Activation.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Registry.h"
#include "platform/com/testing/ErrorOf.h"
#include "platform/rpc/Channel.h"
#include "platform/rpc/Errors.h"
#include "platform/rpc/Launcher.h"
#include "platform/rpc/Limits.h"
#include "platform/rpc/Protocol.h"
#include "platform/rpc/Proxy.h"
#include "platform/rpc/Subscription.h"
#include "platform/rpc/Wire.h"

#include "platform/rpc/tests/ServerProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <thread>

namespace {

using com::Variant;
using com::testing::errorOf;
using namespace std::chrono_literals;

const std::u16string kCounter = u"{3E0C1B52-7A51-4F0C-9D7E-2A1B3C4D5E02}";
const std::string kProgram = TEST_SERVER_PATH;

pid_t serverOf(const com::Ref<com::Object>& o)
{
    auto* proxy = dynamic_cast<rpc::Proxy*>(o.get());
    auto* channel = proxy ? dynamic_cast<rpc::Channel*>(&proxy->endpoint()) : nullptr;
    return channel ? channel->serverPid() : 0;
}

// Waits (bounded) until `done` holds, serving incoming calls meanwhile.
bool eventually(auto&& done, std::chrono::milliseconds limit = 3s)
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        rpc::serveIncoming(10ms);
    }
    return true;
}

class Remote : public ::testing::Test {
protected:
    static void SetUpTestSuite() { rpc::testing::becomeSubreaper(); }

    void SetUp() override
    {
        sockets_ = folder_.path() + "/run";
        rpc::setSocketFolder(sockets_);
        com::Registry::setPath(folder_.path() + "/classes.xml");
        com::Registry::setValue(u"CLSID\\" + kCounter + u"\\LocalServer32", u"", com::fromUtf8(kProgram));
        rpc::setLaunchArguments({"--linger-ms", "200", "--event-timeout-ms", "1000"});
        rpc::setCallTimeout(5s);
    }

    void TearDown() override
    {
        for (pid_t p : servers_)
            rpc::testing::stopServer(p);
        rpc::setSocketFolder("");
        rpc::setLaunchArguments({});
        com::Registry::setPath("");
    }

    com::Ref<com::Object> create()
    {
        com::Ref<com::Object> o = com::createObject(kCounter);
        remember(serverOf(o));
        return o;
    }
    void remember(pid_t p)
    {
        std::lock_guard lock(mutex_);
        if (p > 0 && std::find(servers_.begin(), servers_.end(), p) == servers_.end())
            servers_.push_back(p);
    }
    std::string socket() const { return rpc::socketPath(sockets_, rpc::serverName(kProgram)); }

    rpc::testing::TempFolder folder_;
    std::string sockets_;
    std::mutex mutex_;
    std::vector<pid_t> servers_;
};

TEST_F(Remote, FirstUseStartsOneServerWhenClientsRace)
{
    constexpr int kClients = 4;
    std::atomic<int> ready{0}, created{0};
    std::vector<pid_t> seen(kClients);
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i)
        clients.emplace_back([&, i] {
            ++ready;
            while (ready < kClients)
                std::this_thread::yield();
            com::Ref<com::Object> o = com::createObject(kCounter);
            seen[i] = serverOf(o);
            remember(seen[i]);
            com::putProperty(*o, u"Value", Variant(int32_t(i)));
            EXPECT_EQ(com::getProperty(*o, u"Value").toI4(), i);
            // Every client stays until all have connected, so the server has no reason to leave meanwhile.
            ++created;
            for (int n = 0; n < 4000 && created < kClients; ++n)
                std::this_thread::sleep_for(5ms);
        });
    for (auto& t : clients)
        t.join();
    for (pid_t p : seen) {
        EXPECT_GT(p, 0);
        EXPECT_EQ(p, seen[0]);
    }
}

TEST_F(Remote, ValuesReferencesAndByReferenceArgumentsCross)
{
    com::Ref<com::Object> o = create();
    EXPECT_EQ(com::getProperty(*o, u"CallerPid").toI4(), ::getpid());

    Variant a(u"left"), b(int32_t(2));
    com::callMethod(*o, u"Swap", {Variant::byRef(&a), Variant::byRef(&b)});
    EXPECT_EQ(a.toI4(), 2);
    EXPECT_EQ(a.type(), com::VarType::I4);
    EXPECT_EQ(b.toString(), u"left");

    // One proxy per remote object: the object's own reference comes back as the same proxy.
    EXPECT_EQ(com::getProperty(*o, u"Self").obj().get(), o.get());
    com::Ref<com::Object> made = com::callMethod(*o, u"Make").toObject();
    ASSERT_TRUE(made);
    EXPECT_NE(made.get(), o.get());
    com::putProperty(*made, u"Value", Variant(int32_t(9)));
    EXPECT_EQ(com::invoke(*made, 0, typelib::Get, *std::make_unique<com::Args>()).toI4(), 9);  // by dispatch id

    // A local object handed to the server comes home as itself.
    com::Ref<com::Object> local = com::make<com::Enumerator>(com::Array{});
    com::callMethod(*o, u"Keep", {Variant(local)});
    EXPECT_EQ(com::getProperty(*o, u"Kept").obj().get(), local.get());

    Variant nested(com::Array{Variant(u"x"), Variant(com::Array{Variant(int16_t(3)), Variant(made)})});
    Variant echoed = com::callMethod(*o, u"Echo", {nested});
    EXPECT_TRUE(echoed == nested);

    EXPECT_EQ(errorOf([&] { com::callMethod(*o, u"NoSuchMember"); }), com::err::NotSupported);
    EXPECT_EQ(errorOf([&] { com::putProperty(*o, u"Value", Variant(u"not a number")); }), com::err::TypeMismatch);
}

TEST_F(Remote, ACallChainThatComesBackIntoTheCallerFinishes)
{
    com::Ref<com::Object> o = create();
    std::vector<int32_t> changes;
    // The first subscriber answers, the second adds to the answer: the caller gets both, in order.
    rpc::Subscription first = rpc::subscribe(o, [&](int32_t dispid, com::Args& args) {
        if (dispid == 1)
            changes.push_back(args[0].toI4());
        if (dispid == 2) {
            // While the server waits for this answer, calling it again works.
            int32_t value = com::getProperty(*o, u"Value").toI4();
            args[0].deref() = Variant(args[0].toString() + u" a" + com::fromUtf8(std::to_string(value)));
        }
    });
    rpc::Subscription second = rpc::subscribe(o, [&](int32_t dispid, com::Args& args) {
        if (dispid == 2)
            args[0].deref() = Variant(args[0].toString() + u" b");
    });
    EXPECT_EQ(com::callMethod(*o, u"Add", {Variant(int32_t(5))}).toI4(), 5);
    EXPECT_EQ(changes, std::vector<int32_t>{5});  // heard before the call returned

    Variant question(u"q");
    com::callMethod(*o, u"Ask", {Variant::byRef(&question)});
    EXPECT_EQ(question.toString(), u"q a5 b");

    second.disconnect();
    question = Variant(u"q");
    com::callMethod(*o, u"Ask", {Variant::byRef(&question)});
    EXPECT_EQ(question.toString(), u"q a5");
}

TEST_F(Remote, RunawayRecursionStopsAtTheDepthLimit)
{
    com::Ref<com::Object> o = create();
    int deepest = 0;
    int depth = 0;
    rpc::Subscription s = rpc::subscribe(o, [&](int32_t dispid, com::Args&) {
        if (dispid != 2)
            return;
        ++depth;
        deepest = std::max(deepest, depth);
        Variant again(u"again");
        struct Leave {
            int& d;
            ~Leave() { --d; }
        } leave{depth};
        com::callMethod(*o, u"Ask", {Variant::byRef(&again)});
    });
    Variant q(u"q");
    EXPECT_NO_THROW(com::callMethod(*o, u"Ask", {Variant::byRef(&q)}));
    EXPECT_GT(deepest, 2);
    EXPECT_LE(deepest, rpc::limits::kMaxCallDepth);
    EXPECT_EQ(com::getProperty(*o, u"Value").toI4(), 0);  // the connection still serves
}

TEST_F(Remote, AKilledServerMakesCallsFailFastAndTheNextCreationStartsAnother)
{
    com::Ref<com::Object> o = create();
    pid_t pid = serverOf(o);
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGKILL);
    ASSERT_TRUE(rpc::testing::waitExit(pid, 5s));

    // Fails with "unavailable", not by running into the call's timeout.
    EXPECT_EQ(errorOf([&] { com::getProperty(*o, u"Value"); }), rpc::err::ServerUnavailable);
    EXPECT_EQ(errorOf([&] { com::getProperty(*o, u"Value"); }), rpc::err::ServerUnavailable);

    com::Ref<com::Object> fresh = create();
    EXPECT_NE(serverOf(fresh), pid);
    EXPECT_EQ(com::callMethod(*fresh, u"Add", {Variant(int32_t(1))}).toI4(), 1);
}

TEST_F(Remote, ReferencesAndSubscriptionsDieWithTheirConnection)
{
    com::Ref<com::Object> o = create();
    com::Ref<com::Object> shared = com::getProperty(*o, u"Shared").toObject();
    int32_t base = com::getProperty(*o, u"Live").toI4();
    int32_t closedBefore = com::getProperty(*o, u"Closed").toI4();

    std::thread other([&] {
        com::Ref<com::Object> mine = com::createObject(kCounter);
        com::callMethod(*mine, u"Make");
        com::Ref<com::Object> kept = com::callMethod(*mine, u"Make").toObject();
        com::Ref<com::Object> theirs = com::getProperty(*mine, u"Shared").toObject();
        rpc::Subscription s = rpc::subscribe(theirs, [](int32_t, com::Args&) {});
        EXPECT_EQ(com::getProperty(*mine, u"Live").toI4(), base + 2);
        s = rpc::Subscription();  // left without unsubscribing below: the connection simply closes
        static_cast<void>(rpc::subscribe(theirs, [](int32_t, com::Args&) {}));
    });
    other.join();

    EXPECT_TRUE(eventually([&] { return com::getProperty(*o, u"Live").toI4() == base; }));
    EXPECT_TRUE(eventually([&] { return com::getProperty(*o, u"Closed").toI4() == closedBefore + 1; }));
    EXPECT_EQ(com::callMethod(*shared, u"Add", {Variant(int32_t(1))}).toI4(), 1);
}

TEST_F(Remote, ADeadSubscriberIsSkipped)
{
    // The subscriber is a child process (it starts the server and subscribes before this process opens any
    // connection), killed once this process is connected too.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        try {
            com::Ref<com::Object> o = com::createObject(kCounter);
            com::Ref<com::Object> shared = com::getProperty(*o, u"Shared").toObject();
            rpc::Subscription s = rpc::subscribe(shared, [](int32_t, com::Args&) {});
            pid_t server = serverOf(o);
            if (::write(ready[1], &server, sizeof server) == sizeof server)
                ::pause();
        } catch (...) {
        }
        ::_exit(1);
    }
    ::close(ready[1]);
    pollfd p{ready[0], POLLIN, 0};
    pid_t server = 0;
    bool subscribed = ::poll(&p, 1, 10000) > 0 && ::read(ready[0], &server, sizeof server) == sizeof server;
    ::close(ready[0]);
    remember(server);
    com::Ref<com::Object> o = subscribed ? create() : nullptr;
    ::kill(child, SIGKILL);
    ASSERT_TRUE(rpc::testing::waitExit(child, 5s));
    ASSERT_TRUE(subscribed);
    EXPECT_EQ(serverOf(o), server);

    com::Ref<com::Object> shared = com::getProperty(*o, u"Shared").toObject();
    EXPECT_EQ(com::callMethod(*shared, u"Add", {Variant(int32_t(1))}).toI4(), 1);
}

TEST_F(Remote, ASubscriberThatDoesNotAnswerIsPassedOverUntilItIsBack)
{
    com::Ref<com::Object> o = create();
    com::Ref<com::Object> shared = com::getProperty(*o, u"Shared").toObject();

    std::atomic<int> heard{0};
    std::atomic<bool> subscribed{false}, resume{false}, back{false}, done{false};
    std::thread hung([&] {
        com::Ref<com::Object> mine = com::createObject(kCounter);
        com::Ref<com::Object> theirs = com::getProperty(*mine, u"Shared").toObject();
        rpc::Subscription s = rpc::subscribe(theirs, [&](int32_t dispid, com::Args&) {
            if (dispid == 1)
                ++heard;
        });
        subscribed = true;
        // Hung: serves nothing until told to go on (bounded).
        for (int i = 0; i < 2000 && !resume; ++i)
            std::this_thread::sleep_for(5ms);
        // Then it serves whatever reached it: only the event sent before it was passed over.
        auto until = std::chrono::steady_clock::now() + 300ms;
        while (std::chrono::steady_clock::now() < until)
            rpc::serveIncoming(20ms);
        back = true;
        // Heard from again, it hears the events that follow.
        eventually([&] { return done.load(); }, 10s);
    });
    for (int i = 0; i < 2000 && !subscribed; ++i)
        std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(subscribed);

    EXPECT_EQ(com::callMethod(*shared, u"Add", {Variant(int32_t(1))}).toI4(), 1);  // after the event timeout
    EXPECT_EQ(com::callMethod(*shared, u"Add", {Variant(int32_t(1))}).toI4(), 2);  // no longer waits for it
    resume = true;
    for (int i = 0; i < 2000 && !back; ++i)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(com::callMethod(*shared, u"Add", {Variant(int32_t(1))}).toI4(), 3);
    EXPECT_EQ(heard, 2);  // answered within the call
    done = true;
    hung.join();
}

TEST_F(Remote, TheServerLeavesAfterItsLastClient)
{
    com::Ref<com::Object> o = create();
    pid_t pid = serverOf(o);
    EXPECT_EQ(com::callMethod(*o, u"Add", {Variant(int32_t(1))}).toI4(), 1);
    o.reset();  // the last proxy: the connection closes
    EXPECT_TRUE(rpc::testing::waitExit(pid, 5s));
}

// Writes raw bytes to a fresh connection and tells whether the server hung up on it rather than answer.
// The connection is plain, without the client's own check of the server.
bool hangsUpOn(const std::string& socket, const std::string& bytes)
{
    rpc::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socket.c_str());
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        return false;
    if (::send(fd.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) != ssize_t(bytes.size()))
        return true;
    char buf[256];
    pollfd p{fd.get(), POLLIN, 0};
    if (::poll(&p, 1, 5000) <= 0)
        return false;
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    return n <= 0;  // an answer means it was served
}

std::string frame(const std::string& payload)
{
    uint32_t n = uint32_t(payload.size());
    return std::string{char(n), char(n >> 8), char(n >> 16), char(n >> 24)} + payload;
}

TEST_F(Remote, AMalformedFrameClosesOnlyItsConnection)
{
    com::Ref<com::Object> o = create();
    using namespace std::string_literals;
    const std::string bad[] = {
        frame("\x77"s),                                                         // unknown kind
        frame("\x01"s + std::string(8, '\0') + "\x02"s + std::string(8, '\x05')),  // unknown object
        frame("\x01"s + std::string(8, '\0') + "\x01\x10\0\0\0ab"s),              // string cut short
        "\xff\xff\xff\x7f"s,                                                  // length over the cap
    };
    for (const std::string& b : bad)
        EXPECT_TRUE(hangsUpOn(socket(), b));
    EXPECT_EQ(com::callMethod(*o, u"Add", {Variant(int32_t(2))}).toI4(), 2);
}

TEST_F(Remote, AnotherUserIsRefusedAtBothEnds)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    com::Ref<com::Object> o = create();
    // Let the other user reach the socket at all, so that only the server's own check stands in its way.
    ASSERT_EQ(::chmod(folder_.path().c_str(), 0711), 0);
    ASSERT_EQ(::chmod(sockets_.c_str(), 0711), 0);
    ASSERT_EQ(::chmod(socket().c_str(), 0666), 0);
    // A well-formed request, which the server would answer for its own user.
    rpc::Writer w;
    w.u8(rpc::proto::Request);
    w.u64(1);
    w.u8(rpc::proto::Create);
    w.string(kCounter);
    std::string request = w.finish();
    ASSERT_FALSE(hangsUpOn(socket(), request));
    pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        ::_exit(hangsUpOn(socket(), request) ? 0 : 1);
    }
    int code = rpc::testing::exitCodeOf(child, 10s);
    ::chmod(sockets_.c_str(), 0700);
    ::chmod(folder_.path().c_str(), 0700);
    EXPECT_EQ(code, 0) << "the server answered another user";
    EXPECT_EQ(com::callMethod(*o, u"Add", {Variant(int32_t(3))}).toI4(), 3);

    // And a client does not talk to a server of another user.
    std::string theirs = folder_.path() + "/theirs";
    ASSERT_EQ(::mkdir(theirs.c_str(), 0700), 0);
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(folder_.path().c_str(), 0711), 0);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t listener = ::fork();
    if (listener == 0) {
        ::close(ready[0]);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        std::string why;
        rpc::UniqueFd fd = rpc::listenAt(theirs + "/x.sock", why);
        char c = fd ? 'y' : 'n';
        if (::write(ready[1], &c, 1) == 1 && fd)
            ::sleep(10);
        ::_exit(0);
    }
    ::close(ready[1]);
    char c = 0;
    pollfd p{ready[0], POLLIN, 0};
    bool listening = ::poll(&p, 1, 10000) > 0 && ::read(ready[0], &c, 1) == 1 && c == 'y';
    ::close(ready[0]);
    rpc::UniqueFd fd;
    std::string why;
    rpc::ConnectResult r = listening ? rpc::connectTo(theirs + "/x.sock", fd, why) : rpc::ConnectResult::Connected;
    ::kill(listener, SIGKILL);
    rpc::testing::waitExit(listener, 5s);
    ::chmod(folder_.path().c_str(), 0700);
    ASSERT_TRUE(listening);
    EXPECT_EQ(r, rpc::ConnectResult::Refused);
    EXPECT_NE(why.find("another user"), std::string::npos) << why;
}

} // namespace
