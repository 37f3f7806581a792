// The events of a volume, its string table and the system volumes, and the order in which they come.
#include "ServiceTest.h"
#include "TestDatabase.h"

#include "VocarySrv/TranslateString.h"
#include "VocarySrv/TranslationTable.h"
#include "platform/com/Dispatch.h"

#include <gtest/gtest.h>

namespace {

using namespace srvtest;

// Records every event of one volume, the system volumes and (once asked) the volume's string table.
class Listener {
public:
    // Each handler appends one text line, so one log holds the volume's own events and the system
    // volumes' relays in the order they arrived, and a test can compare that exact order.
    Listener(const com::Ref<VocarySrv::Volume>& vol, const com::Ref<VocarySrv::Volumes>& volumes)
    {
        connections_.emplace_back(
            vol->Changed.connect([this](std::u16string m) { log("volume Changed " + text(m)); }));
        connections_.emplace_back(
            vol->LanguageChanged.connect([this](com::Ref<KelbVocary::Language> l, std::u16string m) {
                // A null language is logged as "null" rather than a number, so the handler does
                // not call into a null reference.
                std::string id = l ? std::to_string(l->get_LangID()) : std::string("null");
                log("volume LanguageChanged " + id + " " + text(m));
            }));
        connections_.emplace_back(vol->ResetStringTable.connect([this] { log("volume ResetStringTable"); }));
        connections_.emplace_back(volumes->Changed.connect([this](com::Ref<VocarySrv::Volume> v, std::u16string m) {
            log("volumes Changed " + text(v->get_Name()) + " " + text(m));
        }));
        connections_.emplace_back(volumes->ResetStringTable.connect(
            [this](com::Ref<VocarySrv::Volume> v) { log("volumes ResetStringTable " + text(v->get_Name())); }));
    }

    // The table is watched only on request, and after the constructor's connections exist. The
    // handler reads the volume's DataChanged at the moment the table event arrives, which shows
    // whether the volume had already marked itself changed.
    void watchTable(const com::Ref<VocarySrv::Volume>& vol)
    {
        volume_ = vol.get();
        connections_.emplace_back(vol->get_TranslationTable()->Changed.connect(
            [this](com::Ref<VocarySrv::TranslateString> s, std::u16string m) {
                // The volume hears the table before any later listener does.
                log("table Changed " + text(s->get_NativeString()) + " " + text(m) +
                    (volume_->get_DataChanged() ? " (changed)" : " (unchanged)"));
            }));
    }

    void log(std::string line) { lines.push_back(std::move(line)); }
    // Returns what was recorded and leaves the log empty, so each expectation covers only the
    // events since the previous take.
    EventLog take() { return std::exchange(lines, {}); }

    EventLog lines;

private:
    // Not owned. It is set only by watchTable, which is the only place that registers a handler
    // that reads it, so the volume must outlive that connection.
    VocarySrv::Volume* volume_ = nullptr;
    std::vector<com::ScopedConnection> connections_;
};

// Traces one volume from creation to deletion and checks which steps announce events, and whether
// the volume's own event comes before the system volumes' relay.
TEST(VolumeEvents, VolumeAnnouncesFirstAndTheSystemVolumesRelay)
{
    TestDatabase database;
    ASSERT_TRUE(database.ok());
    onFreshThread([&] {
        openService(database.connectionString());
        auto vol = com::make<VocarySrv::Volume>();
        Listener listener(vol, systemVolumes());

        // Not valid yet: names change silently, languages do not.
        vol->put_Name(u"Forms");
        addLanguage(vol, kGerman);
        // Before Insert only the language addition is heard. The earlier name change produced
        // nothing.
        EXPECT_EQ(listener.take(), (EventLog{"volume LanguageChanged 7 INSERT"}));

        ASSERT_TRUE(vol->Insert());
        // Insert puts the volume into the system volumes, which then relay its event by name after
        // the volume's own.
        EXPECT_EQ(listener.take(), (EventLog{"volume Changed INSERT", "volumes Changed Forms INSERT"}));

        vol->put_Description(u"Main forms");
        EXPECT_EQ(listener.take(), (EventLog{"volume Changed UPDATE", "volumes Changed Forms UPDATE"}));

        // Language events stay with the volume; a new default announces the previous one first.
        vol->get_VocaryOwner()->put_Default(kGerman);
        // Moving the default produces two events, the previous default's first, and the system
        // volumes relay neither of them.
        EXPECT_EQ(listener.take(), (EventLog{"volume LanguageChanged 9 UPDATE", "volume LanguageChanged 7 UPDATE"}));

        vol->RaiseResetStringTable();
        EXPECT_EQ(listener.take(), (EventLog{"volume ResetStringTable", "volumes ResetStringTable Forms"}));

        // Update and Save announce nothing.
        ASSERT_TRUE(vol->Update());
        vol->Save();
        // Neither Update nor Save after it produced any line.
        EXPECT_EQ(listener.take(), EventLog{});

        ASSERT_TRUE(vol->Delete());
        // Delete is still relayed, with the volume's event first.
        EXPECT_EQ(listener.take(), (EventLog{"volume Changed DELETE", "volumes Changed Forms DELETE"}));
        vol->put_Name(u"Gone");
        // After Delete, a name change is neither announced by the volume nor relayed.
        EXPECT_EQ(listener.take(), EventLog{});
    });
}

// Checks the order string, then table, and that the volume is already marked changed when a later
// table listener runs.
TEST(VolumeEvents, StringTableEventsMarkTheVolumeChangedBeforeOthersHearThem)
{
    TestDatabase database;
    ASSERT_TRUE(database.ok());
    onFreshThread([&] {
        openService(database.connectionString());
        auto vol = com::make<VocarySrv::Volume>();
        vol->put_Name(u"Forms");
        ASSERT_TRUE(vol->Insert());
        vol->Save();
        // The listener is made after Insert and Save, so their events are not in the log.
        Listener listener(vol, systemVolumes());
        listener.watchTable(vol);

        auto s = com::make<VocarySrv::TranslateString>();
        s->put_NativeString(u"Open");
        // A direct handler on the string itself, which fires before the table's event reaches the
        // listener.
        com::ScopedConnection own =
            s->Changed.connect([&](std::u16string m) { listener.log("string Changed " + text(m)); });
        ASSERT_TRUE(vol->get_TranslationTable()->Add(s));
        EXPECT_EQ(listener.take(), (EventLog{"string Changed INSERT", "table Changed Open INSERT (changed)"}));
        // Save clears DataChanged, so the next "(changed)" shows that the text edit alone marked
        // the volume.
        vol->Save();

        s->get_VocaryText()->put_Text(com::Variant(kEnglish), u"Open");
        EXPECT_EQ(listener.take(), (EventLog{"string Changed UPDATE", "table Changed Open UPDATE (changed)"}));
        vol->Save();

        // A new language reaches every string's text; the volume announces it once.
        addLanguage(vol, kFrench);
        // Only the volume event appears, with no table or string event, yet the string's text
        // gains an entry.
        EXPECT_EQ(listener.take(), (EventLog{"volume LanguageChanged 12 INSERT"}));
        EXPECT_EQ(s->get_VocaryText()->get_Count(), 2);
    });
}

// Both rows exist before the service opens, so loading them is the first thing the system volumes
// announce.
TEST(VolumeEvents, LoadingAndInsertingIntoTheSystemVolumes)
{
    TestDatabase database;
    ASSERT_TRUE(database.ok());
    database.exec("INSERT INTO Volume (GUID, Volume) VALUES ('{00000000-0000-4000-8000-00000000000A}', 'A')");
    database.exec("INSERT INTO Volume (GUID, Volume) VALUES ('{00000000-0000-4000-8000-00000000000B}', 'B')");
    onFreshThread([&] {
        com::Ref<VocarySrv::Volumes> volumes = systemVolumes();
        EventLog log;
        com::ScopedConnection c = volumes->Changed.connect([&](com::Ref<VocarySrv::Volume> v, std::u16string m) {
            log.push_back(text(v->get_Name()) + " " + text(m));
        });
        // Late-bound listeners hear the same events under their dispatch ids.
        std::vector<int32_t> dispids;
        // Connected before openService, so the load's announcements reach both this handler and
        // the typed one.
        com::Connection late = volumes->eventHub().connect(
            [&](int32_t dispid, std::vector<com::Variant>&) { dispids.push_back(dispid); });
        openService(database.connectionString());
        EXPECT_EQ(log, (EventLog{"A INSERT", "B INSERT"}));
        // Each of the two load announcements arrives under dispatch id 1.
        EXPECT_EQ(dispids, (std::vector<int32_t>{1, 1}));
        // A plain Connection, so it is cut here explicitly. The lookups below then run with no
        // late-bound listener.
        late.disconnect();

        // Members in load order, found by GUID in any case, by position from 1.
        EXPECT_EQ(volumes->get_Item(com::Variant(u"{00000000-0000-4000-8000-00000000000b}"))->get_Name(), u"B");
        EXPECT_EQ(volumes->get_Item(com::Variant(int32_t(1)))->get_Name(), u"A");
        // A double is taken as a position, just as an int32 is.
        EXPECT_EQ(volumes->get_Item(com::Variant(2.0))->get_Name(), u"B");
        // Position 0, a position past the count, a null and an unknown GUID all give no volume.
        EXPECT_FALSE(volumes->get_Item(com::Variant(int32_t(0))));
        EXPECT_FALSE(volumes->get_Item(com::Variant(int32_t(3))));
        EXPECT_FALSE(volumes->get_Item(com::Variant::null()));
        EXPECT_FALSE(volumes->get_Item(com::Variant(u"{00000000-0000-4000-8000-00000000000C}")));
        // Count is also reachable through late-bound property access.
        EXPECT_EQ(com::getProperty(*volumes, u"Count").toI4(), 2);
    });
}

// Uses no database: a collection made directly, with its Insert, Delete and Assign and the events
// each one raises.
TEST(VolumeEvents, PlainInsertDeleteAndAssignOfACollection)
{
    onFreshThread([] {
        auto a = com::make<VocarySrv::Volume>();
        auto b = com::make<VocarySrv::Volume>();
        auto c = com::make<VocarySrv::Volume>();
        a->put_Name(u"A");
        b->put_Name(u"B");
        c->put_Name(u"C");
        auto volumes = com::make<VocarySrv::Volumes>();
        EventLog log;
        com::ScopedConnection conn = volumes->Changed.connect([&](com::Ref<VocarySrv::Volume> v, std::u16string m) {
            log.push_back(text(v->get_Name()) + " " + text(m));
        });

        volumes->Insert(a);
        volumes->Insert(b);
        volumes->Insert(a);  // a member already: nothing
        volumes->Delete(c);  // no member: nothing
        EXPECT_EQ(log, (EventLog{"A INSERT", "B INSERT"}));
        // Insert does not make the collection the owner.
        EXPECT_NE(a->get_Volumes(), volumes);
        log.clear();

        com::Ref<VocarySrv::Volumes> copy = volumes->Clone();
        EXPECT_EQ(copy->get_Count(), 2);
        // The clone has the same members but an identity of its own.
        EXPECT_NE(copy->get_UniqueID(), volumes->get_UniqueID());
        volumes->Assign(copy);
        // Assigning identical members announces nothing.
        EXPECT_EQ(log, EventLog{});

        copy->Delete(a);
        copy->Insert(c);
        volumes->Assign(copy);
        // Assign announces only the differences, the removal before the addition.
        EXPECT_EQ(log, (EventLog{"A DELETE", "C INSERT"}));
        // The remaining member keeps its place and the added one goes to the end.
        EXPECT_EQ(volumes->snapshot(), (std::vector<com::Ref<VocarySrv::Volume>>{b, c}));
    });
}

TEST(VolumeEvents, ListenerThatDropsTheVolumeDuringItsEventIsSafe)
{
    TestDatabase database;
    ASSERT_TRUE(database.ok());
    onFreshThread([&] {
        openService(database.connectionString());
        auto vol = com::make<VocarySrv::Volume>();
        ASSERT_TRUE(vol->Insert());
        // The raw pointer keeps the volume reachable after the handler resets vol.
        VocarySrv::Volume* raw = vol.get();
        // Drops this test's reference while the volume is in the middle of raising its own event.
        com::ScopedConnection c = raw->Changed.connect([&](std::u16string) { vol.reset(); });
        int relayed = 0;
        com::ScopedConnection d =
            systemVolumes()->Changed.connect([&](com::Ref<VocarySrv::Volume>, std::u16string) { ++relayed; });
        EXPECT_TRUE(raw->Delete());  // the system volumes held the last other reference
        // The relay still arrives, once, after the handler dropped the reference.
        EXPECT_EQ(relayed, 1);
    });
}

} // namespace
