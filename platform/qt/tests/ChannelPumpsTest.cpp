// The program's connections to server programs are served from the Qt event loop: an event that a server
// raises while the program waits for the user reaches its handler.
#include "platform/qt/ChannelPumps.h"

#include "platform/com/Activation.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Registry.h"
#include "platform/rpc/Channel.h"
#include "platform/rpc/Launcher.h"
#include "platform/rpc/Proxy.h"
#include "platform/rpc/Socket.h"
#include "platform/rpc/Subscription.h"
#include "platform/rpc/tests/ServerProcess.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace std::chrono_literals;

const std::u16string kCounter = u"{3E0C1B52-7A51-4F0C-9D7E-2A1B3C4D5E02}";

class ChannelPumpsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { rpc::testing::becomeSubreaper(); }

    void SetUp() override
    {
        // Each test gets its own socket folder and class registry under a temporary folder. The
        // counter class is registered to launch the test server.
        rpc::setSocketFolder(folder_.path() + "/run");
        com::Registry::setPath(folder_.path() + "/classes.xml");
        com::Registry::setValue(u"CLSID\\" + kCounter + u"\\LocalServer32", u"", com::fromUtf8(TEST_SERVER_PATH));
        // These arguments are passed to every server launched while the test runs.
        rpc::setLaunchArguments({"--linger-ms", "200", "--event-timeout-ms", "5000"});
    }

    void TearDown() override
    {
        // The server is stopped only when sharedCounter recorded its process id. The settings are
        // then reset so the next test starts from defaults.
        if (server_)
            rpc::testing::stopServer(server_);
        rpc::setSocketFolder("");
        rpc::setLaunchArguments({});
        com::Registry::setPath("");
    }

    // Creating the counter starts or reaches the server. Its process id is taken only when the
    // object is a proxy over a channel, and the object of its Shared property is returned.
    com::Ref<com::Object> sharedCounter()
    {
        com::Ref<com::Object> counter = com::createObject(kCounter);
        auto* proxy = dynamic_cast<rpc::Proxy*>(counter.get());
        auto* channel = proxy ? dynamic_cast<rpc::Channel*>(&proxy->endpoint()) : nullptr;
        if (channel)
            server_ = channel->serverPid();
        return com::getProperty(*counter, u"Shared").toObject();
    }

    rpc::testing::TempFolder folder_;
    pid_t server_ = 0;
};

TEST_F(ChannelPumpsTest, AnEventFromTheServerIsServedBetweenUserEvents)
{
    qtp::ChannelPumps pumps;
    EXPECT_EQ(pumps.count(), 0u);
    com::Ref<com::Object> counter = sharedCounter();
    ASSERT_TRUE(counter);
    EXPECT_EQ(pumps.count(), 1u) << "the connection opened is watched";

    std::atomic<int32_t> heard = 0;
    // The handler acts only on dispid 1 and stores the event's first argument.
    rpc::Subscription subscription = rpc::subscribe(counter, [&](int32_t dispid, com::Args& args) {
        if (dispid == 1)
            heard = args.at(0).toI4();
    });

    // Another client changes the shared counter while this thread only runs its event loop.
    std::thread other([] {
        // This thread makes its own connection, so the server sees a second client adding 5 to the
        // object both share.
        com::Ref<com::Object> mine = com::createObject(kCounter);
        com::Ref<com::Object> shared = com::getProperty(*mine, u"Shared").toObject();
        com::Args args{com::Variant(int32_t(5))};
        com::callMethod(*shared, u"Add", std::move(args));
    });
    // qWaitFor runs the Qt event loop for up to 5000 ms. The event reaches the handler only if the
    // pumps serve the channel from that loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return heard == 5; }, 5000));
    other.join();

    // Dropping the subscription and the last reference to the counter closes the connection.
    subscription.disconnect();
    counter.reset();
    EXPECT_EQ(pumps.count(), 0u) << "a connection that closed is watched no more";
}

TEST_F(ChannelPumpsTest, ConnectionsOpenBeforeThePumpsAreWatchedToo)
{
    com::Ref<com::Object> counter = sharedCounter();
    ASSERT_TRUE(counter);
    // The pumps are made after the connection is already open, and they still find it.
    qtp::ChannelPumps pumps;
    EXPECT_EQ(pumps.count(), 1u);
}

} // namespace
