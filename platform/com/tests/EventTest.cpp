#include "platform/com/Dispatch.h"
#include "platform/com/Event.h"

#include <gtest/gtest.h>

#include <string>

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
