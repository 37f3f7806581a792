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

#include "platform/rpc/tests/RawClient.h"
#include "platform/rpc/tests/ServerProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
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

TEST_F(Remote, ASubscriberThatMissedItsTimeLosesThatSubscriptionUntilItSubscribesAgain)
{
    com::Ref<com::Object> o = create();
    com::Ref<com::Object> shared = com::getProperty(*o, u"Shared").toObject();

    std::atomic<int> heard{0};
    std::atomic<bool> subscribed{false}, resume{false}, back{false}, again{false}, done{false};
    std::thread hung([&] {
        com::Ref<com::Object> mine = com::createObject(kCounter);
        com::Ref<com::Object> theirs = com::getProperty(*mine, u"Shared").toObject();
        auto sink = [&](int32_t dispid, com::Args&) {
            if (dispid == 1)
                ++heard;
        };
        rpc::Subscription s = rpc::subscribe(theirs, sink);
        subscribed = true;
        // Hung: serves nothing until told to go on (bounded).
        for (int i = 0; i < 2000 && !resume; ++i)
            std::this_thread::sleep_for(5ms);
        // Then it serves whatever reached it (the event it missed, and word that the subscription ended),
        // and is heard from again through a call of its own.
        auto until = std::chrono::steady_clock::now() + 300ms;
        while (std::chrono::steady_clock::now() < until)
            rpc::serveIncoming(20ms);
        com::getProperty(*mine, u"Value");
        back = true;
        eventually([&] { return again.load(); }, 10s);
        rpc::Subscription renewed = rpc::subscribe(theirs, sink);
        subscribed = true;
        eventually([&] { return done.load(); }, 10s);
    });
    for (int i = 0; i < 2000 && !subscribed; ++i)
        std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(subscribed);

    EXPECT_EQ(com::callMethod(*shared, u"Add", {Variant(int32_t(1))}).toI4(), 1);  // after the event timeout
    resume = true;
    for (int i = 0; i < 2000 && !back; ++i)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(heard, 1) << "the missed event, answered late";
    // Though heard from again, it hears this event no more: no call waits for it again.
    subscribed = false;
    EXPECT_EQ(com::callMethod(*shared, u"Add", {Variant(int32_t(1))}).toI4(), 2);
    EXPECT_EQ(com::callMethod(*shared, u"Add", {Variant(int32_t(1))}).toI4(), 3);
    again = true;
    for (int i = 0; i < 2000 && !subscribed; ++i)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(heard, 1);
    // Subscribed again, it hears the next event within the call.
    EXPECT_EQ(com::callMethod(*shared, u"Add", {Variant(int32_t(1))}).toI4(), 4);
    EXPECT_EQ(heard, 2);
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

// ---- peers that are broken, hostile or heavy: one connection never degrades the others ----

using rpc::testing::RawClient;

com::Variant rawCreate(RawClient& raw)
{
    rpc::Writer w = raw.request(rpc::proto::Create);
    w.string(kCounter);
    return raw.call(w);
}

com::Variant rawShared(RawClient& raw, const com::Variant& counter)
{
    rpc::Writer w = raw.invoke(RawClient::idOf(counter), 12, typelib::Get, {});
    return raw.call(w);
}

TEST_F(Remote, AMalformedEventAnswerEndsItsCallAtOnceAndFreesItsPlace)
{
    com::Ref<com::Object> o = create();
    com::Ref<com::Object> shared = com::getProperty(*o, u"Shared").toObject();
    // More rounds than a connection may have calls under way: each must leave the count as it was.
    const int rounds = int(rpc::limits::kMaxPendingCalls) + 1;
    std::atomic<int> subscribed{0};
    std::atomic<bool> stop{false};
    std::thread subscribers([&] {
        for (int i = 0; i < rounds && !stop; ++i) {
            auto raw = com::make<RawClient>(socket());
            com::Variant theirs = rawShared(*raw, rawCreate(*raw));
            rpc::Writer sub = raw->request(rpc::proto::Subscribe);
            sub.u64(RawClient::idOf(theirs));
            sub.u32(1);
            raw->call(sub);
            ++subscribed;
            // The event comes; the answer is an array that ends after its length.
            std::string event;
            if (!raw->read(event))
                return;
            rpc::Reader r(event);
            r.u8();
            rpc::Writer answer;
            answer.u8(rpc::proto::Reply);
            answer.u64(r.u64());
            answer.u8(rpc::proto::Ok);
            answer.u8(0x20);
            answer.u32(5);
            raw->send(answer.finish());
            EXPECT_TRUE(raw->hungUp()) << "a subscriber that answers so is dropped";
        }
    });
    for (int i = 0; i < rounds; ++i) {
        for (int n = 0; n < 2000 && subscribed <= i; ++n)
            std::this_thread::sleep_for(5ms);
        ASSERT_GT(subscribed, i);
        EXPECT_EQ(errorOf([&] { com::callMethod(*shared, u"Add", {Variant(int32_t(1))}); }), rpc::err::CallFailed);
    }
    stop = true;
    subscribers.join();
    EXPECT_EQ(com::callMethod(*shared, u"Add", {Variant(int32_t(1))}).toI4(), rounds + 1);
}

TEST_F(Remote, ABurstFromOneClientDoesNotHoldUpAnotherClientsCall)
{
    constexpr int kBurst = 4000;
    com::Ref<com::Object> o = create();
    const pid_t server = serverOf(o);
    auto raw = com::make<RawClient>(socket());
    com::Variant theirs = rawShared(*raw, rawCreate(*raw));
    int room = 1 << 20;
    ::setsockopt(raw->descriptor(), SOL_SOCKET, SO_SNDBUF, &room, sizeof room);

    // The other client connects after the one that floods, so it is served after it in each turn.
    std::atomic<int> fd{-1};
    std::atomic<bool> go{false};
    std::atomic<int32_t> seen{-1};
    std::thread other([&] {
        com::Ref<com::Object> mine = com::createObject(kCounter);
        com::Ref<com::Object> shared = com::getProperty(*mine, u"Shared").toObject();
        fd = dynamic_cast<rpc::Channel&>(dynamic_cast<rpc::Proxy&>(*mine).endpoint()).descriptor();
        for (int n = 0; n < 2000 && !go; ++n)
            std::this_thread::sleep_for(5ms);
        seen = com::getProperty(*shared, u"Value").toI4();
    });
    for (int n = 0; n < 2000 && fd < 0; ++n)
        std::this_thread::sleep_for(5ms);
    ASSERT_GE(fd, 0);

    // With the server stopped, the burst and then the other client's call wait in their sockets.
    ::kill(server, SIGSTOP);
    std::string burst;
    for (int i = 0; i < kBurst; ++i) {
        rpc::Writer w = raw->invoke(RawClient::idOf(theirs), 1, typelib::Method, {Variant(int32_t(1))});
        burst += w.finish();
    }
    bool sent = raw->send(burst);
    go = true;
    int queued = 0;
    for (int n = 0; n < 2000 && queued == 0; ++n) {
        std::this_thread::sleep_for(1ms);
        ::ioctl(fd, SIOCOUTQ, &queued);
    }
    ::kill(server, SIGCONT);
    other.join();
    ASSERT_TRUE(sent);
    ASSERT_GT(queued, 0);
    EXPECT_GE(seen, 0);
    EXPECT_LT(seen, kBurst / 2) << "the call waited behind the burst";
    EXPECT_TRUE(eventually([&] { return com::getProperty(*o, u"Shared").toObject() &&
                                        com::getProperty(*com::getProperty(*o, u"Shared").toObject(), u"Value")
                                                .toI4() == kBurst; }));
}

TEST_F(Remote, OneProcessHoldsABoundedNumberOfConnectionsAndIdleOnesAreClosed)
{
    rpc::setLaunchArguments({"--linger-ms", "200", "--idle-timeout-ms", "300"});
    com::Ref<com::Object> o = create();  // this thread's connection, which holds its counter
    std::vector<com::Ref<RawClient>> raws;
    std::vector<com::Variant> held;
    for (size_t i = 1; i < rpc::limits::kMaxConnectionsPerProcess; ++i) {
        raws.push_back(com::make<RawClient>(socket()));
        held.push_back(rawCreate(*raws.back()));
    }
    auto extra = com::make<RawClient>(socket());
    ASSERT_TRUE(extra->connected());
    EXPECT_TRUE(extra->hungUp()) << "one connection over the cap of a process";

    pid_t child = ::fork();
    if (child == 0) {
        int code = 1;
        try {
            auto raw = com::make<RawClient>(socket());
            code = rawCreate(*raw).isObject() ? 0 : 1;
        } catch (...) {
        }
        ::_exit(code);
    }
    EXPECT_EQ(rpc::testing::exitCodeOf(child, 10s), 0) << "another process is served";

    // Letting go of its objects leaves a connection holding nothing: it is closed after the idle time,
    // while the others stay.
    held.front() = Variant();
    EXPECT_TRUE(raws.front()->hungUp());
    EXPECT_TRUE(rawShared(*raws.back(), held.back()).isObject());
    EXPECT_EQ(com::callMethod(*o, u"Add", {Variant(int32_t(1))}).toI4(), 1);
}

// Frames not yet complete count for their whole length, from their header on, against one budget of all
// connections together. Up to the budget every connection is served; the header that takes the total past it
// closes its own connection only; a frame that completes gives its share back.
TEST_F(Remote, FramesNotYetCompleteShareOneBudgetOfAllConnections)
{
    using rpc::limits::kIncompleteFrameBytes;
    using rpc::limits::kMaxFrame;
    com::Ref<com::Object> o = create();
    auto probe = com::make<RawClient>(socket());
    // Once the probe's call is answered, the server has read what other connections sent before it.
    auto settle = [&] { EXPECT_TRUE(rawCreate(*probe).isObject()); };
    auto openConnection = [&](const std::string& bytes) {
        auto raw = com::make<RawClient>(socket());
        EXPECT_TRUE(raw->connected());
        EXPECT_TRUE(raw->send(bytes));
        return raw;
    };

    // The first frame is a whole request (a creation of a class with a very long id), sent header first.
    com::Ref<RawClient> first = openConnection("");
    rpc::Writer request = first->request(rpc::proto::Create);
    request.string(std::u16string(rpc::limits::kMaxStringUnits, u'x'));
    const std::string whole = request.finish();
    std::vector<com::Ref<RawClient>> holders{first};
    ASSERT_TRUE(first->send(whole.substr(0, 4)));
    // Headers of frames that take the rest of the budget, to the byte (the last perhaps a header cut short,
    // which counts for the bytes it has).
    size_t left = kIncompleteFrameBytes - whole.size();
    while (left > 0) {
        const size_t headerBytes = std::min<size_t>(left, 4);
        const uint32_t n = uint32_t(std::min<size_t>(left - headerBytes, kMaxFrame));
        const std::string header{char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
        holders.push_back(openConnection(header.substr(0, headerBytes)));
        left -= headerBytes + n;
    }
    settle();
    for (const auto& holder : holders)
        EXPECT_FALSE(holder->hungUp(100ms)) << "within the budget";

    // One byte more: the frame that announced it is refused, and only its connection closes.
    auto over = openConnection(frame("\x01").substr(0, 4));
    settle();
    EXPECT_TRUE(over->hungUp());
    for (const auto& holder : holders)
        EXPECT_FALSE(holder->hungUp(100ms)) << "the others go on";

    // The first frame completes and is answered; its share serves another connection.
    ASSERT_TRUE(first->send(whole.substr(4)));
    std::string reply;
    ASSERT_TRUE(first->read(reply));
    EXPECT_EQ(reply[0], char(rpc::proto::Reply));
    auto next = openConnection(whole.substr(0, 4));
    settle();
    EXPECT_FALSE(next->hungUp(100ms));
    EXPECT_EQ(com::callMethod(*o, u"Add", {Variant(int32_t(2))}).toI4(), 2);
}

TEST_F(Remote, NearlyOutOfDescriptorsTheServerRefusesNewClientsAtOnceAndRecovers)
{
    com::Ref<com::Object> o = create();
    const pid_t server = serverOf(o);
    const std::string fds = "/proc/" + std::to_string(server) + "/fd";
    auto open = std::distance(std::filesystem::directory_iterator(fds), std::filesystem::directory_iterator());
    const rlim_t limit = rlim_t(open) + rpc::limits::kDescriptorHeadroom + 2;
    rlimit lim{limit, limit};
    ASSERT_EQ(::prlimit(server, RLIMIT_NOFILE, &lim, nullptr), 0);

    // Clients are served while enough descriptors are left, then refused at once rather than left waiting.
    std::vector<com::Ref<RawClient>> served;
    std::vector<com::Variant> held;
    com::Ref<RawClient> refused;
    for (int i = 0; i < 8 && !refused; ++i) {
        auto raw = com::make<RawClient>(socket());
        ASSERT_TRUE(raw->connected());
        try {
            held.push_back(rawCreate(*raw));
            served.push_back(raw);
        } catch (const std::exception&) {
            refused = raw;
        }
    }
    EXPECT_GE(served.size(), 1u);
    ASSERT_TRUE(refused) << "never refused";
    EXPECT_TRUE(refused->hungUp());
    EXPECT_EQ(com::callMethod(*o, u"Add", {Variant(int32_t(1))}).toI4(), 1);

    // Once a client leaves, a new one is served again.
    held.pop_back();
    served.pop_back();
    bool again = false;
    for (int n = 0; n < 100 && !again; ++n) {
        try {
            auto next = com::make<RawClient>(socket());
            again = rawCreate(*next).isObject();
        } catch (const std::exception&) {
            std::this_thread::sleep_for(20ms);
        }
    }
    EXPECT_TRUE(again);
}

TEST_F(Remote, AConnectionHoldsABoundedNumberOfObjectsAndBytes)
{
    constexpr size_t kObjects = 8;
    constexpr size_t kValues = 1000;
    rpc::setLaunchArguments({"--linger-ms", "200", "--connection-objects", std::to_string(kObjects),
                             "--connection-bytes", std::to_string(kValues * sizeof(Variant))});
    com::Ref<com::Object> o = create();

    // An array and its elements are one value each: at the bound the call is made, past it refused.
    EXPECT_NO_THROW(com::callMethod(*o, u"Echo", {Variant(com::Array(kValues - 1))}));
    EXPECT_EQ(errorOf([&] { com::callMethod(*o, u"Echo", {Variant(com::Array(kValues))}); }), rpc::err::OverBudget);
    EXPECT_EQ(com::callMethod(*o, u"Add", {Variant(int32_t(1))}).toI4(), 1) << "the connection goes on";

    std::vector<com::Ref<com::Object>> made;
    for (size_t i = 1; i < kObjects; ++i)
        made.push_back(com::callMethod(*o, u"Make").toObject());
    EXPECT_EQ(errorOf([&] { com::callMethod(*o, u"Make"); }), rpc::err::OverBudget);
    std::thread other([] {
        com::Ref<com::Object> mine = com::createObject(kCounter);
        EXPECT_TRUE(com::callMethod(*mine, u"Make").toObject()) << "other connections are served";
    });
    other.join();
    made.pop_back();
    EXPECT_TRUE(com::callMethod(*o, u"Make").toObject());
}

TEST_F(Remote, AWaitLimitBoundsCallsToAStoppedServerAndStartingOneThatExitsAtOnce)
{
    rpc::setCallTimeout(30s);
    com::Ref<com::Object> o = create();
    const pid_t server = serverOf(o);
    const auto start = std::chrono::steady_clock::now();
    ::kill(server, SIGSTOP);
    {
        rpc::WaitLimit limit(200ms);
        EXPECT_EQ(errorOf([&] { com::getProperty(*o, u"Value"); }), rpc::err::Timeout);
        EXPECT_EQ(errorOf([&] { com::createObject(kCounter); }), rpc::err::Timeout);
    }
    ::kill(server, SIGCONT);
    EXPECT_EQ(com::callMethod(*o, u"Add", {Variant(int32_t(1))}).toI4(), 1);

    const std::u16string quitter = u"{3E0C1B52-7A51-4F0C-9D7E-2A1B3C4D5E03}";
    com::Registry::setValue(u"CLSID\\" + quitter + u"\\LocalServer32", u"", u"/bin/true");
    {
        rpc::WaitLimit limit(200ms);
        EXPECT_EQ(errorOf([&] { com::createObject(quitter); }), rpc::err::ServerUnavailable);
    }
    // A guard against hanging, far below the call timeout and the start timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 8s);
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
