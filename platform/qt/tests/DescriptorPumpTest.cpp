// The descriptor pump: a readable descriptor runs the callback from the event loop, once at a time.
#include "platform/qt/DescriptorPump.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace {

class Pipe {
public:
    Pipe()
    {
        EXPECT_EQ(::pipe2(fds_, O_NONBLOCK | O_CLOEXEC), 0);
    }
    ~Pipe()
    {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    int readEnd() const { return fds_[0]; }
    void put(char c = 'x') { ASSERT_EQ(::write(fds_[1], &c, 1), 1); }
    // Reads what is waiting; the number of bytes.
    int drain()
    {
        char buffer[64];
        int total = 0;
        for (ssize_t n; (n = ::read(fds_[0], buffer, sizeof buffer)) > 0;)
            total += int(n);
        return total;
    }

private:
    int fds_[2] = {-1, -1};
};

// Runs the event loop until done() holds; every round waits for an event, so nothing is timed.
template <class Done>
void runUntil(Done done, int rounds = 50)
{
    for (int i = 0; i < rounds && !done(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Rounds of the event loop that do not wait: enough for a ready descriptor to be served.
void pollAFewTimes()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

TEST(DescriptorPump, ReadableDataRunsTheCallback)
{
    Pipe pipe;
    int calls = 0, bytes = 0;
    qtp::DescriptorPump pump(pipe.readEnd(), [&] {
        ++calls;
        bytes += pipe.drain();
    });
    EXPECT_EQ(pump.descriptor(), pipe.readEnd());
    pipe.put();
    pipe.put();
    runUntil([&] { return bytes == 2; });
    EXPECT_EQ(bytes, 2);
    EXPECT_GE(calls, 1);

    pipe.put();
    runUntil([&] { return bytes == 3; });
    EXPECT_EQ(bytes, 3);
}

TEST(DescriptorPump, APausedPumpLeavesTheDescriptorAlone)
{
    Pipe pipe;
    int calls = 0;
    qtp::DescriptorPump pump(pipe.readEnd(), [&] {
        ++calls;
        pipe.drain();
    });
    pump.setEnabled(false);
    EXPECT_FALSE(pump.isEnabled());
    pipe.put();
    pollAFewTimes();
    EXPECT_EQ(calls, 0);
    pump.setEnabled(true);
    runUntil([&] { return calls > 0; });
    EXPECT_EQ(calls, 1);
}

TEST(DescriptorPump, TheCallbackIsNotEnteredAgainFromANestedLoop)
{
    Pipe pipe;
    int depth = 0, deepest = 0, calls = 0;
    qtp::DescriptorPump pump(pipe.readEnd(), [&] {
        ++calls;
        deepest = std::max(deepest, ++depth);
        // Leave the data unread and spin the loop, as a call waiting for its answer does.
        pollAFewTimes();
        pipe.drain();
        --depth;
    });
    pipe.put();
    runUntil([&] { return calls > 0; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(deepest, 1);

    pipe.put();
    runUntil([&] { return calls > 1; });
    EXPECT_EQ(calls, 2) << "served again after the callback returned";
}

TEST(DescriptorPump, TheCallbackMayDestroyThePump)
{
    Pipe pipe;
    int calls = 0;
    std::unique_ptr<qtp::DescriptorPump> pump;
    pump = std::make_unique<qtp::DescriptorPump>(pipe.readEnd(), [&] {
        ++calls;
        pipe.drain();
        pump.reset();
    });
    pipe.put();
    runUntil([&] { return calls > 0; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(pump, nullptr);
    pipe.put();
    pollAFewTimes();
    EXPECT_EQ(calls, 1);
}

} // namespace
