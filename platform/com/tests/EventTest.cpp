#include "platform/com/Dispatch.h"
#include "platform/com/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Source : public com::Object {
public:
    com::Event<int32_t, std::u16string> Changed{this, 7};
};

TEST(Event, SubscribersRunInConnectOrder)
{
    Source s;
    std::string log;
    auto a = s.Changed.connect([&](int32_t, std::u16string) { log += "a"; });
    auto b = s.Changed.connect([&](int32_t, std::u16string) { log += "b"; });
    s.Changed.raise(1, u"x");
    EXPECT_EQ(log, "ab");
}

TEST(Event, HandlerDisconnectsItselfAndAnotherAndDestroysTheSource)
{
    com::Ref<Source> src = com::make<Source>();
    std::string log;
    com::Connection first, second, third;
    first = src->Changed.connect([&](int32_t, std::u16string) {
        log += "1";
        first.disconnect();   // itself
        third.disconnect();   // a later subscriber: must be skipped in this very raise
        src.reset();          // the last reference to the source
    });
    second = src->Changed.connect([&](int32_t, std::u16string) { log += "2"; });
    third = src->Changed.connect([&](int32_t, std::u16string) { log += "3"; });

    com::Ref<Source> raiser = src;  // the raiser holds the source while raising, as sources do
    Source* raw = raiser.get();
    raiser.reset();
    raw->Changed.raise(0, u"");
    EXPECT_EQ(log, "12");
    EXPECT_FALSE(src);
}

TEST(Event, ConnectDuringRaiseIsHeardNextTime)
{
    Source s;
    int late = 0;
    com::Connection c;
    auto a = s.Changed.connect([&](int32_t, std::u16string) {
        if (!c)
            c = s.Changed.connect([&](int32_t, std::u16string) { ++late; });
    });
    s.Changed.raise(0, u"");
    EXPECT_EQ(late, 0);
    s.Changed.raise(0, u"");
    EXPECT_EQ(late, 1);
}

TEST(Event, LateBoundSinksHearDispatchIdAndVariants)
{
    Source s;
    int32_t seenId = -1;
    com::Args seen;
    auto c = s.eventHub().connect([&](int32_t id, com::Args& args) {
        seenId = id;
        seen = args;
    });
    s.Changed.raise(42, u"text");
    EXPECT_EQ(seenId, 7);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].toI4(), 42);
    EXPECT_EQ(seen[1].toString(), u"text");
}

// An event keeps no list of subscribers until its first connect: before it, after every subscriber left,
// and with a handle that outlives its source, an event behaves as one that had its list from the start.
TEST(Event, ListMadeOnFirstConnect)
{
    com::Ref<Source> s = com::make<Source>();
    EXPECT_TRUE(s->Changed.empty());
    s->Changed.raise(1, u"nobody");  // nothing to call, nothing to fail

    // A late-bound sink hears an event that no one ever connected to, and may end its source there.
    com::Ref<Source> other = com::make<Source>();
    Source* raw = other.get();
    int heard = 0;
    auto hub = other->eventHub().connect([&](int32_t, com::Args&) {
        ++heard;
        other.reset();
    });
    raw->Changed.raise(2, u"late");
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(other);

    // The first connect makes the list; once every subscriber has left the event is empty again and a
    // raise calls no one, while a subscriber that comes back is heard.
    std::string log;
    com::Connection first = s->Changed.connect([&](int32_t n, std::u16string) { log += "a" + std::to_string(n); });
    EXPECT_FALSE(s->Changed.empty());
    s->Changed.raise(3, u"");
    first.disconnect();
    EXPECT_TRUE(s->Changed.empty());
    s->Changed.raise(4, u"");
    com::Connection again = s->Changed.connect([&](int32_t n, std::u16string) { log += "b" + std::to_string(n); });
    s->Changed.raise(5, u"");
    EXPECT_EQ(log, "a3b5");

    // A handle that outlives its source disconnects harmlessly, once or twice.
    s.reset();
    again.disconnect();
    again.disconnect();
    EXPECT_FALSE(again);
}

TEST(Event, ScopedConnectionLeavesOnScopeExit)
{
    Source s;
    int n = 0;
    {
        com::ScopedConnection c = s.Changed.connect([&](int32_t, std::u16string) { ++n; });
        s.Changed.raise(0, u"");
    }
    s.Changed.raise(0, u"");
    EXPECT_EQ(n, 1);
}

// Subscribers that leave are swept out of the list in batches; whatever order they leave in, and however many
// of them, the ones still connected are called once each, in the order they connected.
TEST(Event, ManySubscribersLeaveInAnyOrder)
{
    constexpr int kCount = 64;
    struct Case {
        const char* name;
        bool (*leaves)(int i);
    };
    const Case cases[] = {
        {"the first half", [](int i) { return i < kCount / 2; }},
        {"the last half", [](int i) { return i >= kCount / 2; }},
        {"every other", [](int i) { return i % 2 == 0; }},
        {"all but the last", [](int i) { return i != kCount - 1; }},
        {"all but every seventh", [](int i) { return i % 7 != 0; }},
        {"all", [](int) { return true; }},
    };
    for (const Case& c : cases) {
        for (bool backwards : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (backwards ? ", last first" : ", first first"));
            Source s;
            std::vector<int> heard;
            std::vector<com::Connection> connections;
            for (int i = 0; i < kCount; ++i)
                connections.push_back(s.Changed.connect([&heard, i](int32_t, std::u16string) { heard.push_back(i); }));
            std::vector<int> expected;
            for (int k = 0; k < kCount; ++k) {
                const int i = backwards ? kCount - 1 - k : k;
                if (c.leaves(i))
                    connections[size_t(i)].disconnect();
            }
            for (int i = 0; i < kCount; ++i)
                if (!c.leaves(i))
                    expected.push_back(i);
            s.Changed.raise(0, u"");
            EXPECT_EQ(heard, expected);
            EXPECT_EQ(s.Changed.empty(), expected.empty());

            // Those who stay can still leave, once each, and newcomers are heard after them.
            heard.clear();
            connections.push_back(s.Changed.connect([&heard](int32_t, std::u16string) { heard.push_back(-1); }));
            for (int i = 0; i < kCount; ++i)
                connections[size_t(i)].disconnect();
            s.Changed.raise(0, u"");
            EXPECT_EQ(heard, std::vector<int>{-1});
        }
    }
}

// A raise under way walks the subscribers it began with: when a handler makes most of them leave (so that the
// list is swept while the raise goes on) and brings new ones, those who left are skipped, the others are called
// in order, and the newcomers are heard from the next raise on.
TEST(Event, SweepDuringRaiseKeepsTheWalk)
{
    Source s;
    std::string log;
    std::vector<com::Connection> connections(8);
    com::Connection newcomer;
    for (int i = 0; i < 8; ++i)
        connections[size_t(i)] = s.Changed.connect([&, i](int32_t, std::u16string) {
            log += char('0' + i);
            if (i != 2)
                return;
            for (int j : {0, 1, 3, 4, 6})
                connections[size_t(j)].disconnect();
            if (!newcomer)
                newcomer = s.Changed.connect([&](int32_t, std::u16string) { log += 'n'; });
        });
    s.Changed.raise(0, u"");
    EXPECT_EQ(log, "01257");
    log.clear();
    s.Changed.raise(0, u"");
    EXPECT_EQ(log, "257n");
}

// A late-bound sink leaves as a typed subscriber does.
TEST(Event, LateBoundSinksLeaveInAnyOrder)
{
    Source s;
    std::string log;
    std::vector<com::Connection> sinks;
    for (int i = 0; i < 6; ++i)
        sinks.push_back(s.eventHub().connect([&, i](int32_t, com::Args&) { log += char('0' + i); }));
    for (int i : {0, 1, 2, 4})
        sinks[size_t(i)].disconnect();
    s.Changed.raise(0, u"");
    EXPECT_EQ(log, "35");
    sinks[3].disconnect();
    sinks[5].disconnect();
    EXPECT_TRUE(s.eventHub().empty());
}

TEST(WeakRef, ExpiresWithItsTarget)
{
    com::Ref<Source> s = com::make<Source>();
    com::WeakRef<Source> w(s);
    EXPECT_EQ(w.lock().get(), s.get());
    s.reset();
    EXPECT_TRUE(w.expired());
    EXPECT_FALSE(w.lock());
}

} // namespace
