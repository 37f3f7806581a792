// The service root: per-thread state, the connection string and its password, self-registration.
#include "ServiceTest.h"
#include "TestDatabase.h"

#include "VocarySrv/ServiceObject.h"
#include "VocarySrv/SetFolder.h"
#include "VocarySrv/SetItem.h"
#include "interfaces/VocarySrv.h"
#include "platform/com/Activation.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Registry.h"
#include "platform/com/testing/ErrorOf.h"
#include "platform/db/Errors.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace srvtest;

TEST(ServiceRoot, EveryHelperOfAThreadSeesTheSameStateAndIdsStartAtOne)
{
    TestDatabase database;
    ASSERT_TRUE(database.ok());
    // The row goes in before any connection is set, so the collection stays empty until the
    // connection string is put further down, and only then reports this one volume.
    database.exec("INSERT INTO Volume (GUID, Volume) VALUES ('{00000000-0000-4000-8000-00000000000A}', 'A')");
    for (int thread = 0; thread < 2; ++thread) {
        // Both loop passes expect the same ids from str__1 on, so the id sequence does not carry
        // over from the first pass's thread to the second's.
        onFreshThread([&] {
            auto first = com::make<VocarySrv::VocarySrvHelper>();
            auto second = com::make<VocarySrv::VocarySrvHelper>();
            com::Ref<VocarySrv::Volumes> volumes = first->get_SystemVolumes();
            // The system volumes are the thread's first object; they are empty until a connection is set.
            EXPECT_EQ(volumes->get_UniqueID(), u"str__1");
            EXPECT_EQ(volumes->get_Count(), 0);
            // Ref equality means the second helper hands back the very collection the first one
            // returned, not a copy with equal content.
            EXPECT_EQ(second->get_SystemVolumes(), volumes);
            // The system projects, then the projects folder and the volumes folder take the next three ids.
            EXPECT_EQ(first->get_SystemProjects()->get_UniqueID(), u"str__2");
            // Making this volume does not build the thread state again; it takes the next free id,
            // the fifth.
            auto vol = com::make<VocarySrv::Volume>();
            EXPECT_EQ(vol->get_UniqueID(), u"str__5");

            // The connection is put through the second helper, yet the first helper's volumes fill
            // up, because both helpers share the thread's one collection; its count goes from 0 to
            // 1.
            second->put_ConnectionString(database.connectionString());
            EXPECT_EQ(first->get_SystemVolumes()->get_Count(), 1);
            // Reading SystemVolumes by name through dispatch yields the same object as the typed
            // getter.
            EXPECT_EQ(com::getProperty(*first, u"SystemVolumes").toObject(), com::Ref<com::Object>(volumes));
        });
    }
}

// Whatever object a thread makes first, the thread's state is made before it (its objects take the first four
// ids), once: the next folder takes the fifth. Each new thread makes its own state again.
TEST(ServiceRoot, TheFirstObjectOfEveryThreadMakesTheThreadsStateFirstAndOnce)
{
    // make builds the object under test and name labels the trace. A null ownID marks an object
    // that takes no id, and the test then checks the next folder instead.
    struct Case {
        const char* name;
        std::function<com::Ref<com::Object>()> make;
        const char16_t* ownID;  // the first object's own id, when it takes one
    };
    const Case cases[] = {
        {"an item", [] { return com::Ref<com::Object>(com::make<VocarySrv::SetItem>()); }, nullptr},
        {"a folder", [] { return com::Ref<com::Object>(com::make<VocarySrv::SetFolder>()); }, u"str__5"},
        {"a volume", [] { return com::Ref<com::Object>(com::make<VocarySrv::Volume>()); }, u"str__5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int thread = 0; thread < 2; ++thread) {
            onFreshThread([&] {
                // Two objects are made before any helper, so the first has to build the thread
                // state. The helper still finding its volumes at str__1 shows that the second
                // object did not build the state again.
                com::Ref<com::Object> first = c.make();
                com::Ref<com::Object> second = c.make();
                auto helper = com::make<VocarySrv::VocarySrvHelper>();
                EXPECT_EQ(helper->get_SystemVolumes()->get_UniqueID(), u"str__1");
                // A folder or a volume made first must hold str__5, because the thread state took
                // ids one to four just before it. The return skips the folder check, which fits
                // only the item case.
                if (c.ownID) {
                    EXPECT_EQ(com::getProperty(*first, u"UniqueID").toString(), c.ownID);
                    return;
                }
                // Items take no id, so the two items leave the counter at four and a new folder
                // gets the fifth; building the state a second time would have pushed this number
                // higher.
                EXPECT_EQ(com::make<VocarySrv::SetFolder>()->get_UniqueID(), u"str__5");
            });
        }
    }
}

TEST(ServiceRoot, ThreadsHaveTheirOwnConnectionsAndVolumes)
{
    TestDatabase one;
    TestDatabase two;
    ASSERT_TRUE(one.ok() && two.ok());
    one.exec("INSERT INTO Volume (GUID, Volume) VALUES ('{00000000-0000-4000-8000-00000000000A}', 'one')");
    two.exec("INSERT INTO Volume (GUID, Volume) VALUES ('{00000000-0000-4000-8000-00000000000B}', 'two')");
    // Each thread writes its own slot, and the slots are read only after both joins.
    std::u16string seen[2];
    // The returned closure holds database and name by reference; both outlive the threads because
    // the threads are joined before the test ends.
    auto body = [&](const TestDatabase& database, std::u16string& name) {
        return [&] {
            openService(database.connectionString());
            com::Ref<VocarySrv::Volumes> volumes = systemVolumes();
            ASSERT_EQ(volumes->get_Count(), 1);
            // Items are indexed from one here: with a single volume, index 1 is its only entry.
            name = volumes->get_Item(com::Variant(int32_t(1)))->get_Name();
        };
    };
    // Both threads run at once. If they shared one connection or collection, a thread would see a
    // count of 2 or the other thread's volume name.
    std::thread a([&] { onFreshThread(body(one, seen[0])); });
    std::thread b([&] { onFreshThread(body(two, seen[1])); });
    a.join();
    b.join();
    EXPECT_EQ(seen[0], u"one");
    EXPECT_EQ(seen[1], u"two");
}

TEST(ServiceRoot, SecondConnectionStringRaisesAndLoadsNothingMore)
{
    TestDatabase database;
    ASSERT_TRUE(database.ok());
    onFreshThread([&] {
        auto helper = openService(database.connectionString());
        // The row is added after the service is open, so it can show up only if something reloads
        // the volumes.
        database.exec("INSERT INTO Volume (GUID, Volume) VALUES ('{00000000-0000-4000-8000-00000000000A}', 'A')");
        // A second connection string is refused with db::err::ObjectOpen, even when it is the same
        // string.
        EXPECT_EQ(com::testing::errorOf([&] { helper->put_ConnectionString(database.connectionString()); }),
                  db::err::ObjectOpen);
        // The count stays zero, so the refused put did not reload the volumes either.
        EXPECT_EQ(systemVolumes()->get_Count(), 0);
    });
}

TEST(ServiceRoot, PasswordNeverAppearsInAnError)
{
    TestDatabase database;
    ASSERT_TRUE(database.ok());
    const std::u16string secret = u"s3cr3t-Pa55";
    // Each of these strings must fail to open, with the password in a different place: after a
    // data source that does not exist, before a data source that is a folder, inside a quote that
    // never closes, and after a quote with no data source at all.
    const std::u16string strings[] = {
        u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + com::fromUtf8((database.folder() / "missing.db").string()) +
            u";Jet OLEDB:Database Password=" + secret + u";",
        u"Provider=Microsoft.Jet.OLEDB.4.0;Password=" + secret + u";Data Source=" +
            com::fromUtf8(database.folder().string()),
        u"Data Source=\"" + com::fromUtf8(database.file().string()) + u";Password=" + secret,
        u"Password='" + secret,
    };
    onFreshThread([&] {
        for (const std::u16string& s : strings) {
            SCOPED_TRACE(com::toUtf8(s.substr(0, 30)));
            try {
                openService(s);
                ADD_FAILURE() << "opened";
            } catch (const com::Error& e) {
                // The description, the source and the narrow what() text are each checked; what()
                // is searched for the UTF-8 form of the secret.
                EXPECT_EQ(e.description().find(secret), std::u16string::npos) << e.what();
                EXPECT_EQ(e.source().find(secret), std::u16string::npos);
                EXPECT_EQ(std::string(e.what()).find(com::toUtf8(secret)), std::string::npos);
            }
        }
        // A password the engine does not need is passed on and the database opens.
        openService(u"Data Source=" + com::fromUtf8(database.file().string()) + u";Password=" + secret);
    });
}

// The fixture points com::Registry at a classes.xml inside the test database's folder and loads
// the service library with dlopen, so tests can call its exported entry points directly. TearDown
// resets the path to empty and closes the library.
class Registration : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(database_.ok());
        com::Registry::setPath((database_.folder() / "classes.xml").string());
        // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here rather
        // than at the first call.
        library_ = dlopen(VOCARYSRV_LIBRARY_PATH, RTLD_NOW);
        ASSERT_NE(library_, nullptr);
    }
    void TearDown() override
    {
        com::Registry::setPath("");
        // SetUp can stop at an assertion with library_ still null, so it is closed only when it
        // was opened.
        if (library_)
            dlclose(library_);
    }
    template <class Fn>
    Fn entry(const char* name)
    {
        // dlsym returns null for a missing export; callers check for null before calling.
        return reinterpret_cast<Fn>(dlsym(library_, name));
    }

    TestDatabase database_;
    void* library_ = nullptr;
};

TEST_F(Registration, ClassesAreCreatedByProgIDAndDrivenByName)
{
    auto registerServer = entry<com::DllRegisterServerFn>("DllRegisterServer");
    auto unregisterServer = entry<com::DllRegisterServerFn>("DllUnregisterServer");
    // DllCanUnloadNow is only required to be exported; it is never called here.
    ASSERT_TRUE(registerServer && unregisterServer && entry<com::DllCanUnloadNowFn>("DllCanUnloadNow"));
    ASSERT_EQ(registerServer(), com::S_OK);
    // After registration, the ProgID without a version names the versioned ProgID through CurVer.
    EXPECT_EQ(com::Registry::value(u"VocarySrv.Volume\\CurVer"), u"VocarySrv.Volume.1");

    onFreshThread([&] {
        // The helper is created by ProgID and from here on is driven only by member names through
        // dispatch.
        com::Ref<com::Object> helper = com::createObject(u"VocarySrv.VocarySrvHelper");
        com::putProperty(*helper, u"ConnectionString", com::Variant(database_.connectionString()));

        com::Ref<com::Object> vol = com::createObject(u"VocarySrv.Volume");
        com::putProperty(*vol, u"Name", com::Variant(u"Late"));
        com::putProperty(*vol, u"GUID", com::Variant(u"{aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee}"));
        EXPECT_TRUE(com::callMethod(*vol, u"Insert").toBool());
        // The GUID went in lower case and comes back upper case, so Insert stores it in upper
        // case.
        EXPECT_EQ(com::getProperty(*vol, u"GUID").toString(), u"{AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE}");

        com::Ref<com::Object> volumes = com::getProperty(*helper, u"SystemVolumes").toObject();
        com::Variant key(u"{AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE}");
        // A lookup by GUID in the helper's SystemVolumes returns the very volume that was
        // inserted, so Insert also added it to the thread's collection.
        EXPECT_EQ(com::getProperty(*volumes, u"Item", {key}).toObject(), vol);

        com::Ref<com::Object> table = com::getProperty(*vol, u"TranslationTable").toObject();
        com::Ref<com::Object> s = com::createObject(u"VocarySrv.TranslateString");
        com::putProperty(*s, u"NativeString", com::Variant(u"Open"));
        EXPECT_TRUE(com::callMethod(*table, u"Add", {com::Variant(s)}).toBool());
        com::Args byKey{com::Variant(u"open")};
        // The entry was added under "Open" and is found through the default member under "open",
        // so the table's key lookup ignores letter case.
        EXPECT_EQ(com::invoke(*table, typelib::DISPID_VALUE, typelib::Get, byKey).toObject(), s);
        // Adding a translation marks the volume as changed, and Save clears the mark.
        EXPECT_TRUE(com::getProperty(*vol, u"DataChanged").toBool());
        com::callMethod(*vol, u"Save");
        EXPECT_FALSE(com::getProperty(*vol, u"DataChanged").toBool());
    });

    // Projects and packages are served too, and a class id is one in either letter case.
    onFreshThread([] { EXPECT_TRUE(com::createObject(u"VocarySrv.Package")); });
    auto getClass = entry<com::DllGetClassObjectFn>("DllGetClassObject");
    // The volume's class id is spelled all in lower case and all in upper case; each spelling must
    // give back a factory.
    std::u16string lower = com::fromUtf8(VocarySrv::tlb::kVolumeClass.clsid), upper = lower;
    for (size_t i = 0; i < lower.size(); ++i) {
        lower[i] = char16_t(std::tolower(lower[i]));
        upper[i] = char16_t(std::toupper(upper[i]));
    }
    for (const std::u16string& spelling : {lower, upper}) {
        com::ClassFactory* factory = nullptr;
        ASSERT_EQ(getClass(spelling.c_str(), &factory), com::S_OK) << com::toUtf8(spelling);
        // adopt takes over the reference DllGetClassObject handed out, so it is released at the
        // end of each pass.
        com::Ref<com::ClassFactory> owned = com::Ref<com::ClassFactory>::adopt(factory);
    }
    ASSERT_EQ(unregisterServer(), com::S_OK);
    // Unregistering removes the ProgID key that registration wrote.
    EXPECT_FALSE(com::Registry::keyExists(u"VocarySrv.Volume"));
}

TEST(ServiceRoot, ObjectsOfAFinishedThreadAreGone)
{
    // The count is taken before the thread runs, as the baseline it must come back to.
    long before = VocarySrv::ServiceObject::liveCount();
    TestDatabase database;
    ASSERT_TRUE(database.ok());
    onFreshThread([&] {
        openService(database.connectionString());
        auto vol = com::make<VocarySrv::Volume>();
        ASSERT_TRUE(vol->Insert());
        EXPECT_GT(VocarySrv::ServiceObject::liveCount(), before);
    });
    // Once the thread has finished, everything it made is gone, including its thread state, and
    // the count is back at the baseline.
    EXPECT_EQ(VocarySrv::ServiceObject::liveCount(), before);
}

// The host asks whether the library may go while other threads make and end its objects, some ending on
// another thread than the one that made them: the count never falls below the objects that live through
// the whole question, so that the library is never let go under a live object.
TEST(ServiceRoot, TheLiveCountNeverMissesAnObjectWhileOthersComeAndGoOnOtherThreads)
{
    using VocarySrv::ServiceObject;
    using VocarySrv::SetItem;
    // ready counts threads that hold their first object, go starts the maker's loop, and stop ends
    // both loops. handed is a one-pointer slot through which the maker passes ownership of an item
    // to the ender.
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::atomic<bool> stop{false};
    std::atomic<SetItem*> handed{nullptr};
    auto waitFor = [](const std::atomic<bool>& flag) {
        while (!flag.load(std::memory_order_acquire))
            std::this_thread::yield();
    };
    auto waitReady = [&](int count) {
        while (ready.load(std::memory_order_acquire) < count)
            std::this_thread::yield();
    };
    std::promise<void> over;
    // Shared so that all 48 bystanders can wait on the one signal.
    const std::shared_future<void> overSeen = over.get_future().share();
    std::vector<std::thread> threads;
    // Ends the objects that the maker hands over, holding one of its own throughout.
    threads.emplace_back([&] {
        // kept makes sure the ender's thread holds a live object for the whole measurement.
        com::Ref<SetItem> kept = com::make<SetItem>();
        ready.fetch_add(1, std::memory_order_release);
        while (!stop.load(std::memory_order_acquire)) {
            // Exchanging the slot to null takes ownership of what was handed. Adopting it into a
            // temporary Ref releases it at once, on this thread and not on the maker's.
            if (SetItem* item = handed.exchange(nullptr, std::memory_order_acq_rel))
                com::Ref<SetItem>::adopt(item);
        }
    });
    waitReady(1);
    // Threads with objects of their own, which the count visits between the other two.
    constexpr int kBystanders = 48;
    for (int i = 0; i < kBystanders; ++i) {
        threads.emplace_back([&] {
            com::Ref<SetItem> own = com::make<SetItem>();
            ready.fetch_add(1, std::memory_order_release);
            overSeen.wait();
        });
    }
    waitReady(1 + kBystanders);
    // Makes objects and hands each over to be ended on the other thread.
    threads.emplace_back([&] {
        // This object is made and dropped at once, so the maker's thread has made its first object
        // before the baseline is read.
        com::make<SetItem>();
        ready.fetch_add(1, std::memory_order_release);
        waitFor(go);
        while (!stop.load(std::memory_order_acquire)) {
            // detach gives up the Ref without releasing it; from here on the raw pointer owns the
            // item until someone adopts it.
            SetItem* item = com::make<SetItem>().detach();
            SetItem* none = nullptr;
            // The exchange fails while the slot is still full, and a failed exchange writes the
            // slot's value into none, so none is reset before each try. On stop, the item is
            // released here instead of being handed over.
            while (!handed.compare_exchange_weak(none, item, std::memory_order_acq_rel)) {
                none = nullptr;
                if (stop.load(std::memory_order_acquire)) {
                    com::Ref<SetItem>::adopt(item);
                    break;
                }
            }
        }
    });
    waitReady(2 + kBystanders);
    // Nothing is on its way between the threads now; from here on there are only more objects, never fewer.
    const long alive = ServiceObject::liveCount();
    long least = alive;
    go.store(true, std::memory_order_release);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    // The count is polled for 300 ms and the lowest value seen is kept.
    while (std::chrono::steady_clock::now() < until)
        least = std::min(least, ServiceObject::liveCount());
    stop.store(true, std::memory_order_release);
    // The bystanders are let go only after stop, so their objects live through the whole polling
    // window.
    over.set_value();
    for (std::thread& thread : threads)
        thread.join();
    // After the joins, the slot may still hold one item the ender never took; adopting it releases
    // that item.
    com::Ref<SetItem>::adopt(handed.exchange(nullptr));
    // Passes only if no reading in the window fell below the objects known to be alive throughout.
    EXPECT_GE(least, alive);
}

} // namespace
