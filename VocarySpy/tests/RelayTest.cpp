/*
 * Tests how spy objects relay what hosts post: RemoteUpdate fires the object's own event, then
 * appends a separate copy to its MsgCol log, with the sender element replaced by the target.
 * RemoteCommand passes its packet by reference through whichever host sink answers it. The logs
 * are bounded three ways: by message count, by bytes per log, and by a byte total shared by every
 * log, which drops the oldest message of any log first. Each test runs in the SpyTest fixture,
 * which restarts the module and installs a clock that moves one second per reading.
 */
#include "VocarySpy/Limits.h"

#include "VocarySpy/tests/SpyFixture.h"

namespace {

using com::Variant;
using VocarySpy::AppDictionary;
using VocarySpy::AppProcess;
using VocarySpy::AppTranslator;
using VocarySpy::MsgCol;
using Lines = std::vector<std::string>;

// Builds a five-element message: code, data, sender and two empty slots. The sender defaults to
// empty because the relaying object overwrites it in every case these tests check.
Variant spyMessage(int32_t code, Variant data, Variant sender = Variant())
{
    return Variant(com::Array{Variant(code), std::move(data), std::move(sender), Variant(), Variant()});
}

Variant lookupRecord()
{
    // A fixed record used as message data; later checks read back its first element, "Key", after
    // the caller's copy has been changed.
    return Variant(com::Array{Variant(u"Key"), Variant(u"{GUID}"), Variant(int32_t(1031)), Variant(int16_t(1)),
                              Variant(u"Schlüssel")});
}

using Relay = VocarySpy::testing::SpyTest;

// The message goes by reference, so the server's sender write also lands in the caller's variant.
// That is why logged == message holds even though a stranger was given as sender.
TEST_F(Relay, TheLogHoldsAnEqualSeparateCopyNamingTheObjectPostedTo)
{
    com::Ref<AppProcess> p = AppProcess::create();
    com::Ref<AppTranslator> t = p->CreateAppTranslator();
    com::Ref<AppProcess> stranger = AppProcess::create();
    // Every kind of spy object relays alike; the sender element is set by the server, whatever it said.
    for (com::Ref<VocarySpy::SpyObject> target : {com::Ref<VocarySpy::SpyObject>(p), com::Ref<VocarySpy::SpyObject>(t)}) {
        Variant message = spyMessage(164, lookupRecord(), Variant(stranger));
        com::callMethod(*target, u"RemoteUpdate", {Variant::byRef(&message)});
        com::Ref<MsgCol> log = target->get_MsgCol();
        Variant logged = log->get_Item(1);
        // Compares by identity: the logged sender must be the target itself, not the stranger
        // passed in.
        EXPECT_EQ(logged.array()[2].obj().get(), static_cast<com::Object*>(target.get()));
        EXPECT_TRUE(logged == message);

        // Both a nested data element and the top-level code are changed in the caller's variant.
        // The logged item still reading 164 and "Key" shows the log holds its own copy.
        message.array()[1].array()[0] = Variant(u"changed afterwards");
        message.array()[0] = Variant(int32_t(0));
        Variant again = log->get_Item(1);
        EXPECT_EQ(again.array()[0].toI4(), 164);
        EXPECT_EQ(again.array()[1].array()[0].toString(), u"Key");
    }
}

// The log refers to its sender weakly. Once the dictionary's last strong reference goes, the
// sender slot of a logged message holds an empty object.
TEST_F(Relay, TheLogDoesNotKeepItsObjectAlive)
{
    com::Ref<AppProcess> p = AppProcess::create();
    com::Ref<AppDictionary> d = p->CreateAppDictionary();
    Variant message = spyMessage(149, lookupRecord());
    d->RemoteUpdate(message);
    // Clears the caller's message, since it now holds d as sender and would keep it alive.
    message = Variant();
    com::Ref<MsgCol> log = d->get_MsgCol();
    com::WeakRef<AppDictionary> watch(d);
    // RemoveDictionary drops the process's reference and reset drops the test's. An expired watch
    // then proves that neither the log nor its items hold a strong one.
    p->RemoveDictionary(Variant(d));
    d.reset();
    EXPECT_TRUE(watch.expired());
    // The log outlives its object in a client's hands; the sender is then no object.
    Variant logged = log->get_Item(1);
    // The slot keeps its object type but yields no object.
    EXPECT_TRUE(logged.array()[2].isObject());
    EXPECT_FALSE(logged.array()[2].obj());
    EXPECT_EQ(logged.array()[0].toI4(), 149);
}

TEST_F(Relay, RemoteUpdateEventComesBeforeTheLogsAdd)
{
    com::Ref<AppProcess> p = AppProcess::create();
    Lines order;
    // One recorder is shared by the process's RemoteUpdate event and its log's Add event. Each
    // records the text in data element 1, so the interleaving of the two events can be checked per
    // message.
    rpc::Subscription onObject = rpc::subscribe(com::Ref<com::Object>(p), [&](int32_t dispid, com::Args& args) {
        if (dispid == VocarySpy::tlb::kRemoteUpdateEvent)
            order.push_back("RemoteUpdate " + com::toUtf8(args[0].array()[1].toString()));
    });
    rpc::Subscription onLog = rpc::subscribe(com::Ref<com::Object>(p->get_MsgCol()), [&](int32_t dispid, com::Args& args) {
        if (dispid == VocarySpy::tlb::kMsgColAddEvent)
            order.push_back("Add " + com::toUtf8(args[0].array()[1].toString()));
    });
    for (const char16_t* text : {u"one", u"two"}) {
        Variant m = spyMessage(131, Variant(text));
        p->RemoteUpdate(m);
    }
    // Each message fires its event before it is logged, and finishes before the next message
    // starts.
    EXPECT_EQ(order, (Lines{"RemoteUpdate one", "Add one", "RemoteUpdate two", "Add two"}));
}

TEST_F(Relay, CommandsAnsweredUnansweredAndToAHostThatHasGone)
{
    com::Ref<AppProcess> p = AppProcess::create();
    // A command packet with code 2 and a zero answer slot; it is copied back each time so every
    // step starts from the same packet.
    const Variant sent(com::Array{Variant(int32_t(2)), Variant(), Variant(int32_t(0)), Variant()});

    // No host subscriber: the packet comes back as it was sent, and nothing is logged.
    Variant packet = sent;
    // With no subscriber the by-reference packet is left exactly as sent.
    com::callMethod(*p, u"RemoteCommand", {Variant::byRef(&packet)});
    EXPECT_TRUE(packet == sent);

    // The sink answers only code 2, writing -1 into slot 2 and text into slot 3. Any other code
    // passes through it untouched.
    rpc::Subscription host = rpc::subscribe(com::Ref<com::Object>(p), [](int32_t dispid, com::Args& args) {
        if (dispid != VocarySpy::tlb::kRemoteCommandEvent)
            return;
        com::Array& cmd = args[0].array();
        if (cmd[0].toI4() == 2) {
            cmd[2] = Variant(int32_t(-1));
            cmd[3] = Variant(u"Demo");
        }
    });
    packet = sent;
    com::callMethod(*p, u"RemoteCommand", {Variant::byRef(&packet)});
    EXPECT_EQ(packet.array()[2].toI4(), -1);
    EXPECT_EQ(packet.array()[3].toString(), u"Demo");

    // Code 8 reaches the sink but gets no answer, so the packet comes back equal to its copy.
    Variant unknown(com::Array{Variant(int32_t(8)), Variant(), Variant(int32_t(0)), Variant()});
    Variant copy = unknown;
    p->RemoteCommand(unknown);
    EXPECT_TRUE(unknown == copy);

    host.disconnect();
    packet = sent;
    p->RemoteCommand(packet);
    EXPECT_TRUE(packet == sent);
    // Commands, answered or not, never add to the log.
    EXPECT_EQ(p->get_MsgCol()->count(), 0u);
}

TEST_F(Relay, MessagesReachInactiveAndRemovedObjects)
{
    com::Ref<AppProcess> p = AppProcess::create();
    com::Ref<AppDictionary> d = p->CreateAppDictionary();
    // The dictionary is first deactivated and then removed. Both posts are still logged, so
    // neither state stops relaying.
    d->put_Active(false);
    Variant m = spyMessage(145, Variant());
    d->RemoteUpdate(m);
    p->RemoveDictionary(Variant(d));
    d->RemoteUpdate(m);
    EXPECT_EQ(d->get_MsgCol()->count(), 2u);
}

TEST_F(Relay, ALogKeepsOnlyItsNewestMessages)
{
    com::Ref<AppProcess> p = AppProcess::create();
    com::Ref<MsgCol> log = p->get_MsgCol();
    const size_t extra = 5;
    for (size_t i = 0; i < VocarySpy::limits::kMaxMessages + extra; ++i) {
        // extra = 5, so values 0 to 4 are dropped. Item 1 is then 5, and the last item is
        // kMaxMessages + 4.
        Variant m{int32_t(i)};  // small messages keep the test quick; the log does not look inside
        log->Add(m);
    }
    EXPECT_EQ(log->count(), VocarySpy::limits::kMaxMessages);
    EXPECT_EQ(log->get_Item(1).toI4(), int32_t(extra));
    EXPECT_EQ(log->get_Item(int32_t(VocarySpy::limits::kMaxMessages)).toI4(),
              int32_t(VocarySpy::limits::kMaxMessages + extra - 1));

    // Large messages are bounded by their size as well.
    com::Ref<MsgCol> big = com::make<MsgCol>();
    // 4 << 20 = 4194304 UTF-16 units of 2 bytes each. Twenty such adds must leave fewer than
    // twenty messages, yet never an empty log.
    Variant huge{std::u16string(4 << 20, u'x')};  // 8 MiB
    for (int i = 0; i < 20; ++i)
        big->Add(huge);
    EXPECT_LT(big->count(), 20u);
    EXPECT_GT(big->count(), 0u);
}

TEST_F(Relay, AllLogsTogetherStayWithinOneBoundOldestMessagesFirst)
{
    using VocarySpy::limits::kMaxLogBytes;
    using VocarySpy::limits::kMaxLogBytesTotal;
    // Relies on every log from earlier tests having been freed, since the byte total is shared by
    // all logs.
    ASSERT_EQ(MsgCol::totalBytes(), 0u);
    // Pieces of a quarter of one log's bound: four fill a log, and the whole server holds this many logs.
    const size_t piece = kMaxLogBytes / 4;
    const size_t fullLogs = kMaxLogBytesTotal / kMaxLogBytes;
    // approximateSize is taken here as sizeof(Variant) plus 2 bytes per character. The length is
    // therefore (piece - sizeof(Variant)) / 2, and the assertion checks that this lands exactly on
    // piece.
    Variant m{std::u16string((piece - sizeof(Variant)) / 2, u'x')};
    ASSERT_EQ(VocarySpy::approximateSize(m), piece);
    std::vector<com::Ref<MsgCol>> logs;
    // One log more than the total bound holds: the extra, last log stays empty until it is used to
    // push past the bound.
    for (size_t i = 0; i <= fullLogs; ++i)
        logs.push_back(com::make<MsgCol>());
    for (size_t i = 0; i < fullLogs; ++i)
        for (int n = 0; n < 4; ++n)
            logs[i]->Add(m);
    EXPECT_EQ(MsgCol::totalBytes(), kMaxLogBytesTotal);
    EXPECT_EQ(logs[0]->count(), 4u) << "at the bound nothing goes";

    // One piece past the bound evicts logs[0]'s oldest message, the oldest on the server, not the
    // newest log's own.
    logs[fullLogs]->Add(m);
    EXPECT_EQ(logs[0]->count(), 3u) << "past it, the oldest message of the server goes";
    EXPECT_EQ(logs[1]->count(), 4u);
    logs[fullLogs]->Add(m);
    EXPECT_EQ(logs[0]->count(), 2u);
    EXPECT_EQ(MsgCol::totalBytes(), kMaxLogBytesTotal);

    // What a log lets go of itself no longer counts.
    logs[1]->Clear();
    logs[2] = nullptr;
    // Clear drops logs[1]'s four pieces and destroying logs[2] drops four more, so 8 * piece leave
    // the total.
    EXPECT_EQ(MsgCol::totalBytes(), kMaxLogBytesTotal - 8 * piece);
    logs[fullLogs]->Add(m);
    // With room freed, the next add fits, and logs[0] keeps both its remaining messages.
    EXPECT_EQ(logs[0]->count(), 2u);
}

TEST_F(Relay, ClearEmptiesTheLogAndSaysSo)
{
    com::Ref<AppProcess> p = AppProcess::create();
    Variant m = spyMessage(131, Variant(u"x"));
    p->RemoteUpdate(m);
    com::Ref<MsgCol> log = p->get_MsgCol();
    int cleared = 0;
    rpc::Subscription s = rpc::subscribe(com::Ref<com::Object>(log), [&](int32_t dispid, com::Args&) {
        // Adds 1 only for the Clear event, so a second event, or an Add fired by Clear, would show
        // as a count other than 1.
        cleared += dispid == VocarySpy::tlb::kMsgColClearEvent;
    });
    com::callMethod(*log, u"Clear");
    EXPECT_EQ(cleared, 1);
    com::Ref<com::Enumerator> e = com::getProperty(*log, u"NewEnum").toObjectOf<com::Enumerator>();
    Variant item;
    EXPECT_FALSE(e->Next(item));
    // Item 1 of an empty log must throw com::Error with SubscriptOutOfRange, not return an empty
    // variant.
    try {
        log->get_Item(1);
        ADD_FAILURE() << "no error";
    } catch (const com::Error& err) {
        EXPECT_EQ(err.number(), com::err::SubscriptOutOfRange);
    }
}

TEST_F(Relay, DeactivatingTwiceMovesEndTimeAndDeleteLeavesQuietly)
{
    com::Ref<AppProcess> p = AppProcess::create();
    com::Ref<AppDictionary> d = p->CreateAppDictionary();
    // EndTime reads 0.0 until the object is deactivated.
    EXPECT_EQ(d->get_EndTime().dateValue(), 0.0);
    d->put_Active(false);
    double first = d->get_EndTime().dateValue();
    d->put_Active(false);
    // The fixture clock moves on each reading, so a second deactivation must read a later EndTime,
    // not keep the first.
    EXPECT_GT(d->get_EndTime().dateValue(), first);

    // Delete removes the dictionary from its process's count, but d still reports the process's
    // UniqueID. Neither the dictionary's own subscribers nor the registry's Changed recorder hear
    // anything.
    watchRegistry();
    int ownEvents = 0;
    rpc::Subscription s = rpc::subscribe(com::Ref<com::Object>(d), [&](int32_t, com::Args&) { ++ownEvents; });
    d->Delete();
    EXPECT_EQ(p->get_DictionaryCount(), 0);
    EXPECT_EQ(d->get_ProcessUniqueID(), p->get_UniqueID());  // still attached
    EXPECT_EQ(ownEvents, 0);
    EXPECT_EQ(takeHeard(), Lines{});
}

} // namespace
