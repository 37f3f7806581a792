/*
 * Tests the registry end to end through a fixture whose name labels objects and whose takeHeard
 * returns the lines the watched registry reported since the last call, such as "INSERT p1". The
 * tests cover which events each operation raises, lookups that miss, the key and position rules,
 * the Spy and ClearInactiveObjects passes, release and remaking of the registry, and the range of
 * UniqueIDs. They also cover per-connection ownership, the per-peer bounds, forgetting ended peers
 * and descriptor sharing. Callers are set with rpc::CallerScope, which gives a peer's connection
 * number, process id and user.
 */
#include "VocarySpy/Access.h"
#include "VocarySpy/Limits.h"

#include "VocarySpy/tests/SpyFixture.h"
#include "platform/com/testing/ErrorOf.h"

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using com::Variant;
using com::testing::errorOf;
using VocarySpy::AppDictionary;
using VocarySpy::AppProcess;
using VocarySpy::AppProcesses;
using VocarySpy::AppTranslator;
using Lines = std::vector<std::string>;

// The objects are shared by the scripted steps, so a later step can reach what an earlier one
// made. The using declarations make name and registry public, so that the step lambdas, which only
// get a Registry&, can call them.
class Registry : public VocarySpy::testing::SpyTest {
public:
    using SpyTest::name;
    using SpyTest::registry;
    com::Ref<AppProcess> p1, p2;
    com::Ref<AppDictionary> d1;
    com::Ref<AppTranslator> t1;
};

// One scripted step: a label for failures, the action, and the exact lines the registry must
// report after it, in order; an empty list means the step must be silent.
struct Step {
    const char* what;
    std::function<void(Registry&)> run;
    Lines heard;
};

TEST_F(Registry, EachOperationRaisesExactlyItsEvents)
{
    // Watching starts before the first process registers, so that its INSERT is heard too.
    watchRegistry();
    const Step steps[] = {
        {"a process registers", [](Registry& r) { r.p1 = r.name("p1", AppProcess::create()); }, {"INSERT p1"}},
        {"its process id", [](Registry& r) { r.p1->put_ProcessID(::getpid()); }, {"UPDATE p1"}},
        {"its application", [](Registry& r) { r.p1->put_Application(u"Demo"); }, {"UPDATE p1"}},
        {"its user language", [](Registry& r) { r.p1->put_UserLanguage(1031); }, {"UPDATE p1"}},
        {"a dictionary", [](Registry& r) { r.d1 = r.name("d1", r.p1->CreateAppDictionary()); },
         {"INSERT d1"}},
        {"a translator", [](Registry& r) { r.t1 = r.name("t1", r.p1->CreateAppTranslator()); },
         {"INSERT t1"}},
        {"mirrored values",
         [](Registry& r) {
             // Six setters in one step give six UPDATE lines, in call order, each naming the
             // object it changed.
             r.d1->put_Name(u"main");
             r.d1->put_ProjectGUID(u"{x}");
             r.d1->put_DictionaryFile(u"\\..\\Demo[LangID].txt");
             r.t1->put_LangID(1033);
             r.t1->put_VolumeGUID(u"{v}");
             r.t1->put_Name(u"Form1");
         },
         {"UPDATE d1", "UPDATE d1", "UPDATE d1", "UPDATE t1", "UPDATE t1", "UPDATE t1"}},
        {"the process's own Changed", [](Registry& r) { r.p1->Changed(u"PING"); }, {"PING p1"}},
        {"a dictionary made inactive", [](Registry& r) { r.d1->put_Active(false); }, {"UPDATE d1"}},
        {"made active again: stored only", [](Registry& r) { r.d1->put_Active(true); }, {}},
        {"Delete of an active translator: nothing", [](Registry& r) { r.t1->Delete(); }, {}},
        {"Remove with an unknown key: false, silent",
         [](Registry& r) { EXPECT_FALSE(r.registry()->Remove(Variant(u"spy__999"))); }, {}},
        {"Add of a registered process or of nothing: false, silent",
         [](Registry& r) {
             // A process already registered, an empty object and a dictionary, which is no
             // process, are each refused with false and raise nothing.
             EXPECT_FALSE(r.registry()->Add(Variant(r.p1)));
             EXPECT_FALSE(r.registry()->Add(Variant(com::Ref<com::Object>())));
             EXPECT_FALSE(r.registry()->Add(Variant(r.d1)));
         },
         {}},
        {"RemoveDictionary by key detaches it",
         [](Registry& r) { EXPECT_TRUE(r.p1->RemoveDictionary(Variant(r.d1->get_UniqueID()))); },
         {"DELETE d1"}},
        {"a detached dictionary notifies only itself", [](Registry& r) { r.d1->put_Name(u"gone"); }, {}},
        {"an inactive translator is deleted quietly",
         [](Registry& r) {
             // A translator made inactive first can be deleted; only the UPDATE of becoming
             // inactive is heard, with no DELETE after it.
             r.t1->put_Active(false);
             r.t1->Delete();
             EXPECT_EQ(r.p1->get_TranslatorCount(), 0);
         },
         {"UPDATE t1"}},
        {"a second process", [](Registry& r) { r.p2 = r.name("p2", AppProcess::create()); }, {"INSERT p2"}},
        {"Remove by position", [](Registry& r) { EXPECT_TRUE(r.registry()->Remove(Variant(int32_t(2)))); },
         {"DELETE p2"}},
        {"Delete of an active process: nothing", [](Registry& r) { r.p1->Delete(); }, {}},
        {"the last active process ends", [](Registry& r) { r.p1->put_Active(false); }, {"UPDATE p1"}},
        {"with the registry released, only the process's own event",
         [](Registry& r) { r.p1->put_Application(u"Later"); }, {}},
    };
    // The heard lines are taken after every step, so each step is checked against its own events
    // alone and a failure carries the step's label.
    for (const Step& s : steps) {
        s.run(*this);
        EXPECT_EQ(takeHeard(), s.heard) << s.what;
    }
    // Once the last active process ended, the registry was released, so the fixture finds none.
    EXPECT_FALSE(registry());
}

TEST_F(Registry, LookupsGiveNullForWhatTheyDoNotFind)
{
    // The process made here registers in the current registry, at position 1.
    com::Ref<AppProcess> p = AppProcess::create();
    com::Ref<AppProcesses> r = registry();
    EXPECT_EQ(r->get_Item(Variant(int32_t(1))).get(), p.get());
    EXPECT_EQ(r->get_Item(Variant(p->get_UniqueID())).get(), p.get());
    // Each miss gives null rather than an error: positions 0 and 2 in a one-entry registry, a huge
    // double, an unknown key, an empty value, a null value and an empty array.
    const Variant misses[] = {Variant(int32_t(0)), Variant(int32_t(2)), Variant(1e300), Variant(u"spy__0"),
                              Variant(), Variant::null(), Variant(com::Array{})};
    for (const Variant& v : misses)
        EXPECT_FALSE(r->get_Item(v));
    // Positions of children are 1-based too, so 0 misses even before any dictionary exists.
    EXPECT_FALSE(p->get_AppDictionary(0));
    p->CreateAppDictionary();
    EXPECT_TRUE(p->get_AppDictionary(1));
    EXPECT_FALSE(p->get_AppDictionary(p->get_DictionaryCount() + 1));
    // Removal with a key that names no translator of the process, or with an object that is not
    // one of its dictionaries, gives false.
    EXPECT_FALSE(p->RemoveTranslator(Variant(u"spy__1")));
    EXPECT_FALSE(p->RemoveDictionary(Variant(com::Ref<com::Object>(p))));
}

TEST_F(Registry, KeysMatchExactlyAndPositionsFollowRemovals)
{
    com::Ref<AppProcess> p = AppProcess::create();
    std::vector<com::Ref<AppDictionary>> d;
    for (int i = 0; i < 6; ++i)
        d.push_back(p->CreateAppDictionary());
    std::u16string key = d[2]->get_UniqueID();
    // The key is upper-cased letter by letter while digits and underscores stay, so that a lookup
    // with it shows keys compare case by case.
    std::u16string upper = key;
    for (char16_t& c : upper)
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - 32);
    EXPECT_FALSE(p->RemoveDictionary(Variant(upper)));
    EXPECT_FALSE(registry()->get_Item(Variant(u"SPY__1")));
    // Removal by key takes d[2]; then removal by position 1 takes d[0], the first one left.
    EXPECT_TRUE(p->RemoveDictionary(Variant(key)));
    EXPECT_TRUE(p->RemoveDictionary(Variant(int32_t(1))));
    // An active dictionary ignores Delete, so d[4] is made inactive first.
    d[4]->put_Active(false);
    d[4]->Delete();
    // What is left keeps its order: 2, 4, 6 at positions 1 to 3.
    ASSERT_EQ(p->get_DictionaryCount(), 3);
    EXPECT_EQ(p->get_AppDictionary(1).get(), d[1].get());
    EXPECT_EQ(p->get_AppDictionary(2).get(), d[3].get());
    EXPECT_EQ(p->get_AppDictionary(3).get(), d[5].get());
    EXPECT_FALSE(p->get_AppDictionary(4));
    EXPECT_EQ(p->dictionaries().byKey(d[5]->get_UniqueID()).get(), d[5].get());
    // A key that left may come back as a new entry at the end.
    EXPECT_TRUE(p->dictionaries().add(d[0]));
    EXPECT_EQ(p->get_AppDictionary(4).get(), d[0].get());
}

TEST_F(Registry, SpyAndClearInactiveObjectsOverMixedStates)
{
    // ended: a child that has exited; alive: this process; unknown: an id that cannot be opened; silent: no id.
    pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    com::Ref<AppProcess> ended = name("ended", AppProcess::create());
    ended->put_ProcessID(child);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    com::Ref<AppProcess> alive = name("alive", AppProcess::create());
    alive->put_ProcessID(::getpid());
    com::Ref<AppProcess> unknown = name("unknown", AppProcess::create());
    unknown->put_ProcessID(0x7FFFFFF0);
    com::Ref<AppProcess> silent = name("silent", AppProcess::create());
    com::Ref<AppDictionary> oldDict = name("oldDict", alive->CreateAppDictionary());
    com::Ref<AppDictionary> liveDict = name("liveDict", alive->CreateAppDictionary());
    com::Ref<AppTranslator> oldTrans = name("oldTrans", alive->CreateAppTranslator());
    oldDict->put_Active(false);
    oldTrans->put_Active(false);
    com::Ref<AppTranslator> endedTrans = name("endedTrans", ended->CreateAppTranslator());
    watchRegistry();

    // Only the process whose handle reports an end becomes inactive. The unknown id and the silent
    // process have no handle to ask, so both stay active.
    registry()->Spy();
    EXPECT_EQ(takeHeard(), Lines{"UPDATE ended"});
    EXPECT_FALSE(ended->get_Active());
    EXPECT_GT(ended->get_EndTime().dateValue(), ended->get_StartTime().dateValue());
    EXPECT_TRUE(endedTrans->get_Active());  // the test leaves the host's objects as last reported
    // A second pass hears nothing, since the ended process is already inactive.
    registry()->Spy();
    EXPECT_EQ(takeHeard(), Lines{});

    // The inactive process goes, and so do the inactive children of the live one, one DELETE each
    // in this order; endedTrans raises no DELETE of its own.
    registry()->ClearInactiveObjects();
    EXPECT_EQ(takeHeard(), (Lines{"DELETE ended", "DELETE oldDict", "DELETE oldTrans"}));
    EXPECT_EQ(registry()->get_Count(), 3);
    EXPECT_EQ(alive->get_DictionaryCount(), 1);
    EXPECT_EQ(alive->get_TranslatorCount(), 0);
    EXPECT_EQ(alive->get_AppDictionary(1).get(), liveDict.get());
    EXPECT_TRUE(unknown->get_Active());
    EXPECT_TRUE(silent->get_Active());
}

TEST_F(Registry, ReleasedWhenNoProcessIsActiveAndMadeAgainByTheNext)
{
    // The helper returns the current registry, which is empty at this point.
    VocarySpy::VocarySpyHelper helper;
    com::Ref<AppProcesses> first = helper.GetAppProcesses();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->get_Count(), 0);

    com::Ref<AppProcess> a = AppProcess::create();
    com::Ref<AppProcess> b = AppProcess::create();
    a->put_Active(false);
    EXPECT_EQ(helper.GetAppProcesses().get(), first.get());  // b is still active
    b->put_Active(false);
    // With no process active the registry is released, and the helper now gives null.
    EXPECT_FALSE(helper.GetAppProcesses());
    EXPECT_EQ(first->get_Count(), 2);  // a holder keeps a valid registry

    // The next process makes a new registry that holds only itself, while the released one keeps
    // its two entries.
    com::Ref<AppProcess> c = AppProcess::create();
    com::Ref<AppProcesses> second = helper.GetAppProcesses();
    ASSERT_TRUE(second);
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(second->get_Count(), 1);
    EXPECT_EQ(second->get_Item(Variant(int32_t(1))).get(), c.get());
    EXPECT_EQ(first->get_Count(), 2);

    // Clearing the current registry empties it; the registry that a client holds may still be cleared.
    second->Clear();
    EXPECT_EQ(second->get_Count(), 0);
}

TEST_F(Registry, UniqueIDsDoNotOverflowThe32BitRange)
{
    // The counter is incremented before use: from INT32_MAX - 2 the registry takes INT32_MAX - 1,
    // a takes 2147483647 and b takes 2147483648, past the 32-bit range.
    VocarySpy::Module::instance().start(INT32_MAX - 2);  // the registry made at start takes one
    com::Ref<AppProcess> a = AppProcess::create();
    com::Ref<AppProcess> b = AppProcess::create();
    EXPECT_EQ(a->get_UniqueID(), u"spy__2147483647");
    EXPECT_EQ(b->get_UniqueID(), u"spy__2147483648");
}

// One call tried by a peer other than the owner, with the error it must get; 0 means the call goes
// through.
struct Attempt {
    const char* what;
    std::function<void(com::Object& process, com::Object& dict)> run;
    int32_t error;  // what a peer other than the owner gets
};

TEST_F(Registry, OnlyTheOwningConnectionChangesAnObject)
{
    // The two peers share process and user and differ only in connection number, so the checks
    // below are per connection.
    const rpc::Peer owner{1, ::getpid(), ::getuid()};
    const rpc::Peer other{2, ::getpid(), ::getuid()};
    com::Ref<AppProcess> p;
    com::Ref<AppDictionary> d;
    {
        rpc::CallerScope scope(owner);
        p = AppProcess::create();
        com::putProperty(*p, u"ProcessID", Variant(int32_t(::getpid())));
        EXPECT_EQ(errorOf([&] { com::putProperty(*p, u"ProcessID", Variant(int32_t(1))); }), com::err::InvalidArgument);
        d = com::callMethod(*p, u"CreateAppDictionary").toObjectOf<AppDictionary>();
        com::putProperty(*d, u"Name", Variant(u"mine"));
    }
    // Every change by the other connection is refused with kPermissionDenied. Sending a command,
    // reading a property, and the Spy and ClearInactiveObjects passes stay open to it.
    const Attempt attempts[] = {
        {"set Active", [](auto& o, auto&) { com::putProperty(o, u"Active", Variant(false)); }, VocarySpy::kPermissionDenied},
        {"set ProcessID", [](auto& o, auto&) { com::putProperty(o, u"ProcessID", Variant(int32_t(::getpid()))); },
         VocarySpy::kPermissionDenied},
        {"set Application", [](auto& o, auto&) { com::putProperty(o, u"Application", Variant(u"x")); },
         VocarySpy::kPermissionDenied},
        {"post to the process",
         [](auto& o, auto&) {
             Variant m(com::Array{Variant(int32_t(131)), Variant(u"x"), Variant(), Variant(), Variant()});
             com::callMethod(o, u"RemoteUpdate", {Variant::byRef(&m)});
         },
         VocarySpy::kPermissionDenied},
        {"make a child", [](auto& o, auto&) { com::callMethod(o, u"CreateAppTranslator"); }, VocarySpy::kPermissionDenied},
        {"raise its Changed", [](auto& o, auto&) { com::callMethod(o, u"Changed", {Variant(u"UPDATE")}); },
         VocarySpy::kPermissionDenied},
        {"set the dictionary's Name", [](auto&, auto& d) { com::putProperty(d, u"Name", Variant(u"x")); },
         VocarySpy::kPermissionDenied},
        {"set the dictionary's Active", [](auto&, auto& d) { com::putProperty(d, u"Active", Variant(false)); },
         VocarySpy::kPermissionDenied},
        {"add to a log",
         [](auto& o, auto&) {
             Variant m(u"x");
             // Add on a log is refused to any peer, the owner included, since MsgCol wraps it in
             // notForPeers.
             com::callMethod(*com::getProperty(o, u"MsgCol").toObject(), u"Add", {Variant::byRef(&m)});
         },
         VocarySpy::kPermissionDenied},
        {"send a command", [](auto& o, auto&) {
             Variant c(com::Array(4));
             com::callMethod(o, u"RemoteCommand", {Variant::byRef(&c)});
         }, 0},
        {"read and test", [](auto& o, auto&) {
             com::getProperty(o, u"Application");
             com::callMethod(o, u"Spy");
             com::callMethod(o, u"ClearInactiveObjects");
         }, 0},
    };
    {
        rpc::CallerScope scope(other);
        for (const Attempt& a : attempts)
            EXPECT_EQ(errorOf([&] { a.run(*p, *d); }), a.error) << a.what;
        com::Ref<AppProcesses> r = registry();
        // Changes to the registry itself are refused to this connection as well.
        EXPECT_EQ(errorOf([&] { com::callMethod(*r, u"Remove", {Variant(int32_t(1))}); }), VocarySpy::kPermissionDenied);
        EXPECT_EQ(errorOf([&] { com::callMethod(*r, u"Clear"); }), VocarySpy::kPermissionDenied);
        EXPECT_EQ(errorOf([&] { com::callMethod(*r, u"Add", {Variant(p)}); }), VocarySpy::kPermissionDenied);
    }
    // The refused calls left no trace: p is still active, the name is unchanged and nothing was
    // logged.
    EXPECT_TRUE(p->get_Active());
    EXPECT_EQ(d->get_Name(), u"mine");
    EXPECT_EQ(p->get_MsgCol()->count(), 0u);

    // Only the owner answers the object's commands.
    EXPECT_TRUE(VocarySpy::mayAnswer(*p, VocarySpy::tlb::kRemoteCommandEvent, owner));
    // mayAnswer is the filter that serveClasses installs: a command is answered only by the owning
    // connection, and a log's Add event by no peer at all.
    EXPECT_FALSE(VocarySpy::mayAnswer(*p, VocarySpy::tlb::kRemoteCommandEvent, other));
    EXPECT_FALSE(VocarySpy::mayAnswer(*p->get_MsgCol(), VocarySpy::tlb::kMsgColAddEvent, owner));

    // When the owner's connection ends its process becomes inactive.
    watchRegistry();
    name("p", p);
    // Closing a connection that owns nothing leaves p as it is; closing the owner's connection
    // ends p with a single UPDATE.
    VocarySpy::Module::instance().connectionClosed(other.connection);
    EXPECT_TRUE(p->get_Active());
    VocarySpy::Module::instance().connectionClosed(owner.connection);
    EXPECT_FALSE(p->get_Active());
    EXPECT_EQ(takeHeard(), Lines{"UPDATE p"});
}

// The bound holds for a peer process over all its connections together, and other processes are not held
// back by it.
TEST_F(Registry, APeerProcessRegistersABoundedNumberOfProcesses)
{
    using VocarySpy::limits::kMaxProcessesPerPeerProcess;
    // Connections 7 and 8 belong to peer process 4001 and connection 9 to process 4002; the bound
    // is counted per peer process.
    const rpc::Peer first{7, 4001, ::getuid()}, second{8, 4001, ::getuid()}, otherProcess{9, 4002, ::getuid()};
    std::vector<com::Ref<AppProcess>> mine;
    for (size_t i = 0; i < kMaxProcessesPerPeerProcess; ++i) {
        // The processes alternate between the two connections, 32 each and 64 together, so the
        // bound is met only by their sum.
        rpc::CallerScope scope(i % 2 ? first : second);
        mine.push_back(AppProcess::create());
    }
    for (const rpc::Peer& peer : {first, second}) {
        rpc::CallerScope scope(peer);
        // Both connections of the full peer process now get error 7, the out-of-memory error of
        // the limits.
        EXPECT_EQ(errorOf([] { AppProcess::create(); }), 7) << "connection " << peer.connection;
    }
    {
        rpc::CallerScope scope(otherProcess);
        EXPECT_NO_THROW(AppProcess::create()) << "other processes are not held back";
    }
    // Only active processes count: one made inactive frees one place, the next create takes it,
    // and error 7 returns after that.
    mine.back()->put_Active(false);
    rpc::CallerScope scope(second);
    EXPECT_NO_THROW(AppProcess::create());
    EXPECT_EQ(errorOf([] { AppProcess::create(); }), 7);
}

// A server outlives many hosts: a peer process is forgotten once its connections have ended, and not
// while another connection of it still has an active process.
TEST_F(Registry, APeerProcessIsForgottenOnceItsConnectionsHaveEnded)
{
    VocarySpy::Module& module = VocarySpy::Module::instance();
    // Counts are compared with this starting value, so entries that were there before do not
    // matter.
    const size_t before = module.trackedPeerProcesses();
    const rpc::Peer first{21, 4011, ::getuid()}, second{22, 4011, ::getuid()};
    std::vector<com::Ref<AppProcess>> made;
    for (const rpc::Peer& peer : {first, second}) {
        rpc::CallerScope scope(peer);
        made.push_back(AppProcess::create());
    }
    // Two connections of one peer process make a single entry.
    EXPECT_EQ(module.trackedPeerProcesses(), before + 1);
    // connectionClosed ends only that connection's processes, and it drops the peer's entry only
    // once none of the peer's processes is active.
    module.connectionClosed(first.connection);
    EXPECT_EQ(module.trackedPeerProcesses(), before + 1) << "the second connection's process is active";
    module.connectionClosed(second.connection);
    EXPECT_EQ(module.trackedPeerProcesses(), before);
    EXPECT_FALSE(made[0]->get_Active());
    EXPECT_FALSE(made[1]->get_Active());
}

TEST_F(Registry, APeerProcessHoldsABoundedNumberOfSpyObjects)
{
    using VocarySpy::limits::kMaxObjectsPerPeerProcess;
    static_assert(kMaxObjectsPerPeerProcess <= VocarySpy::limits::kMaxChildrenPerProcess,
                  "the peer's bound acts first");
    rpc::CallerScope scope(rpc::Peer{9, 4003, ::getuid()});
    com::Ref<AppProcess> p = AppProcess::create();
    std::vector<com::Ref<AppDictionary>> children;
    // The process itself is the first object, so kMaxObjectsPerPeerProcess - 1 dictionaries bring
    // the peer exactly to the bound: 1 + 65535 = 65536.
    for (size_t i = 1; i < kMaxObjectsPerPeerProcess; ++i)
        children.push_back(p->CreateAppDictionary());
    // Any further spy object fails with error 7, whether a child of p or a new process.
    EXPECT_EQ(errorOf([&] { p->CreateAppTranslator(); }), 7);
    EXPECT_EQ(errorOf([] { AppProcess::create(); }), 7);
    {
        // Connection 11 belongs to the same peer process, 4003, and so shares its count.
        rpc::CallerScope sameProcess(rpc::Peer{11, 4003, ::getuid()});
        EXPECT_EQ(errorOf([] { AppProcess::create(); }), 7) << "another connection of the same process";
    }
    {
        rpc::CallerScope other(rpc::Peer{10, 4004, ::getuid()});
        EXPECT_NO_THROW(AppProcess::create()) << "other peers are not held back";
    }
    // An object that has gone counts no more.
    ASSERT_TRUE(p->RemoveDictionary(Variant(children.back())));
    children.pop_back();
    EXPECT_TRUE(p->CreateAppTranslator());
}

TEST_F(Registry, TheProcessesOfOneHostShareOneDescriptor)
{
    // The descriptor count is taken relative to its value before, since handles may already be
    // open.
    const size_t before = VocarySpy::ProcessHandle::openDescriptors();
    std::vector<com::Ref<AppProcess>> mine;
    for (int i = 0; i < 50; ++i) {
        mine.push_back(AppProcess::create());
        // All fifty processes name this running process, so each new handle reuses the one shared
        // descriptor.
        mine.back()->put_ProcessID(int32_t(::getpid()));
    }
    EXPECT_EQ(VocarySpy::ProcessHandle::openDescriptors(), before + 1);
    // Making every process inactive releases their handles, and the descriptor closes with the
    // last of them.
    for (auto& p : mine)
        p->put_Active(false);
    EXPECT_EQ(VocarySpy::ProcessHandle::openDescriptors(), before);
}

} // namespace
