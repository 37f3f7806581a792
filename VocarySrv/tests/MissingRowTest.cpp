// What each operation of a volume does when the volume's row is not in the database: some give false, some
// raise, some give an empty result.
#include "ServiceTest.h"
#include "TestDatabase.h"

#include "VocarySrv/TranslationTable.h"
#include "platform/com/Dispatch.h"
#include "platform/com/testing/ErrorOf.h"
#include "platform/db/Errors.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace srvtest;

// One operation run on a volume whose row is absent, with what it should raise or return. Also
// records whether the volume is still valid afterwards and whether it is still registered.
struct MissingRowCase {
    const char* operation;
    bool insertedFirst;  // the row was inserted and then deleted behind the volume's back
    std::function<com::Variant(VocarySrv::Volume&)> run;
    int32_t error;       // the error raised, 0 for none
    com::Variant result; // the result when nothing is raised
    bool validAfter;
    bool memberAfter;    // still one of the system volumes
};

// Calls a member by name without arguments, as a late-bound caller would.
com::Variant call(VocarySrv::Volume& vol, const char16_t* member)
{
    return com::callMethod(vol, member);
}

// The same five operations are run in two situations: on a volume never inserted, and after its
// row was deleted underneath it. Query and Delete return false in both situations, while Update
// and Save raise NoCurrentRecord. After the row went, Delete leaves the volume valid, but Query
// makes it invalid; in both cases the volume stays among the system volumes. The string count is 0
// either way.
const MissingRowCase kCases[] = {
    {"Query of a new volume", false, [](auto& v) { return call(v, u"Query"); }, 0, com::Variant(false), false, false},
    {"Delete of a new volume", false, [](auto& v) { return call(v, u"Delete"); }, 0, com::Variant(false), false,
     false},
    {"Update of a new volume", false, [](auto& v) { return call(v, u"Update"); }, db::err::NoCurrentRecord, {},
     false, false},
    {"Save of a new volume", false, [](auto& v) { return call(v, u"Save"); }, db::err::NoCurrentRecord, {}, false,
     false},
    {"string count of a new volume", false,
     [](auto& v) { return com::Variant(v.get_TranslationTable()->count()); }, 0, com::Variant(int32_t(0)), false,
     false},
    {"Query after the row went", true, [](auto& v) { return call(v, u"Query"); }, 0, com::Variant(false), false,
     true},
    {"Delete after the row went", true, [](auto& v) { return call(v, u"Delete"); }, 0, com::Variant(false), true,
     true},
    {"Update after the row went", true, [](auto& v) { return call(v, u"Update"); }, db::err::NoCurrentRecord, {},
     true, true},
    {"Save after the row went", true, [](auto& v) { return call(v, u"Save"); }, db::err::NoCurrentRecord, {}, true,
     true},
    {"string count after the row went", true,
     [](auto& v) { return com::Variant(v.get_TranslationTable()->count()); }, 0, com::Variant(int32_t(0)), true,
     true},
};

TEST(MissingRow, EachOperationOfAVolumeWithoutItsRow)
{
    TestDatabase database;
    ASSERT_TRUE(database.ok());
    onFreshThread([&] {
        openService(database.connectionString());
        for (const MissingRowCase& c : kCases) {
            SCOPED_TRACE(c.operation);
            // A fresh volume per case, so that the validity and membership checked below come from
            // that case alone.
            auto vol = com::make<VocarySrv::Volume>();
            vol->put_Name(u"Forms");
            if (c.insertedFirst) {
                ASSERT_TRUE(vol->Insert());
                // The row goes through plain SQL, so the volume still holds itself valid and
                // registered.
                database.exec("DELETE FROM Volume");
            }
            // Stays 0 when nothing is raised, which matches cases whose expected error is 0.
            int32_t error = 0;
            com::Variant result;
            try {
                result = c.run(*vol);
            } catch (const com::Error& e) {
                error = e.number();
            }
            EXPECT_EQ(error, c.error);
            // The result is compared only when nothing was raised, because a throw leaves it an
            // empty variant.
            if (!c.error) {
                EXPECT_EQ(result, c.result);
            }
            EXPECT_EQ(vol->get_Valid(), c.validAfter);
            // Membership is looked up by the volume's GUID; a null reference means the volume is
            // not registered.
            EXPECT_EQ(bool(systemVolumes()->get_Item(com::Variant(vol->get_GUID()))), c.memberAfter);
            // No operation here writes a row: every case ends with an empty Volume table.
            EXPECT_EQ(database.scalar("SELECT COUNT(*) FROM Volume"), "0");
        }
    });
}

// A second Insert of a valid volume returns false and leaves its row and name unchanged. A new
// object with the same GUID is refused too and stays invalid, so Delete still finds exactly one
// row.
TEST(MissingRow, SecondInsertGivesFalseAndLeavesOneRowThatDeletes)
{
    TestDatabase database;
    ASSERT_TRUE(database.ok());
    onFreshThread([&] {
        openService(database.connectionString());
        auto vol = com::make<VocarySrv::Volume>();
        vol->put_Name(u"first");
        ASSERT_TRUE(vol->Insert());
        vol->put_Name(u"second");
        EXPECT_FALSE(vol->Insert());
        EXPECT_TRUE(vol->get_Valid());

        // Another object for the same GUID cannot add a second row either.
        auto twin = com::make<VocarySrv::Volume>();
        twin->put_GUID(vol->get_GUID());
        EXPECT_FALSE(twin->Insert());
        EXPECT_FALSE(twin->get_Valid());

        // The count and the stored name are joined into one text, so "1 first" shows one row that
        // still holds the first name.
        EXPECT_EQ(database.scalar("SELECT COUNT(*) || ' ' || Volume FROM Volume"), "1 first");
        EXPECT_TRUE(vol->Delete());
        EXPECT_EQ(database.scalar("SELECT COUNT(*) FROM Volume"), "0");
    });
}

// Here the service is never opened. The GUID is read first so the volume has one, then Query
// raises, Delete returns false, and no volume gets registered.
TEST(MissingRow, VolumeWithoutConnectionRaisesOnQueryAndFailsDelete)
{
    onFreshThread([] {
        auto vol = com::make<VocarySrv::Volume>();
        vol->get_GUID();
        EXPECT_NE(com::testing::errorOf([&] { vol->Query(); }), 0);
        EXPECT_FALSE(vol->Delete());
        EXPECT_EQ(systemVolumes()->get_Count(), 0);
    });
}

} // namespace
