// GUID texts as the service accepts them: the root's IsValidGUID and SearchGUID and a volume's GUID.
#include "ServiceTest.h"
#include "TestDatabase.h"

#include "platform/com/Dispatch.h"

#include <gtest/gtest.h>

namespace {

using namespace srvtest;

// kUpper and kLower are the same GUID in two letter cases, so a test can feed the lower-case form
// in and expect the upper-case form back.
const std::u16string kUpper = u"{5A0C7A4E-96B1-4C55-8D0A-2B4F1D3C9E70}";
const std::u16string kLower = u"{5a0c7a4e-96b1-4c55-8d0a-2b4f1d3c9e70}";

// One text and the answer IsValidGUID should give for it; `what` names the case in the failure
// trace.
struct ValidCase {
    const char* what;
    std::u16string text;
    bool valid;
};

// IsValidGUID ignores letter case and blanks on either side of the text. It needs the braces and
// the full digit count, and a tab does not count as a blank it may ignore.
TEST(GuidText, IsValidGuidAcceptsGuidTextsInEitherCaseWithSpacesAround)
{
    // In "one digit short" the last group has 11 hex digits instead of 12, so the text between the
    // braces is 35 characters, not 36. "Without braces" takes characters 1 to 36 of kLower, which
    // is the GUID with both braces cut off.
    const ValidCase cases[] = {
        {"upper case", kUpper, true},
        {"lower case, two spaces before and one after", u"  " + kLower + u" ", true},
        {"all zero", u"{00000000-0000-0000-0000-000000000000}", true},
        {"without braces", kLower.substr(1, 36), false},
        {"empty", u"", false},
        {"spaces only", u"   ", false},
        {"tab around", u"\t" + kUpper, false},
        {"a class name", u"VocarySrv.Volume", false},
        {"one digit short", u"{5A0C7A4E-96B1-4C55-8D0A-2B4F1D3C9E7}", false},
    };
    onFreshThread([&] {
        auto helper = com::make<VocarySrv::VocarySrvHelper>();
        for (const ValidCase& c : cases) {
            SCOPED_TRACE(c.what);
            // The early-bound call is checked first; the late-bound one below must give the same
            // answer.
            EXPECT_EQ(helper->IsValidGUID(c.text), c.valid);
            // Late-bound callers get the same answer.
            EXPECT_EQ(com::callMethod(*helper, u"IsValidGUID", {com::Variant(c.text)}).toBool(), c.valid);
        }
    });
}

// One text passed to Volume.put_GUID and the GUID the volume should report afterwards.
struct SetterCase {
    const char* what;
    std::u16string text;
    std::u16string stored;  // empty: the setter refuses the text
};

// Unlike IsValidGUID, the setter does not trim blanks, so a single blank makes it refuse the text.
// Accepted texts of any letter case are stored in upper case.
TEST(GuidText, VolumeGuidSetterStoresUpperCaseAndRefusesOtherTexts)
{
    const SetterCase cases[] = {
        {"upper case", kUpper, kUpper},
        {"lower case", kLower, kUpper},
        {"mixed case", u"{5a0C7A4E-96b1-4C55-8d0a-2B4F1D3C9E70}", kUpper},
        {"blank before (not trimmed)", u" " + kUpper, u""},
        {"blank after (not trimmed)", kUpper + u" ", u""},
        {"empty", u"", u""},
        {"without braces", kUpper.substr(1, 36), u""},
        {"not a GUID", u"hello", u""},
    };
    onFreshThread([&] {
        for (const SetterCase& c : cases) {
            SCOPED_TRACE(c.what);
            // Each case gets its own volume, so a GUID taken in one case cannot carry over into
            // the next.
            auto vol = com::make<VocarySrv::Volume>();
            // A known GUID is set first, so that a refused text can be shown to leave it
            // unchanged.
            const std::u16string before = u"{11111111-2222-3333-4444-555555555555}";
            vol->put_GUID(before);
            // Accepted cases check only the stored text and skip the refusal checks below.
            if (!c.stored.empty()) {
                vol->put_GUID(c.text);
                EXPECT_EQ(vol->get_GUID(), c.stored);
                continue;
            }
            try {
                vol->put_GUID(c.text);
                ADD_FAILURE() << "accepted";
            } catch (const com::Error& e) {
                // A refusal raises a com::Error whose number, description and source all identify
                // the setter.
                EXPECT_EQ(e.number(), 10);
                EXPECT_EQ(e.description(), u"Not a valid GUID string");
                EXPECT_EQ(e.source(), u"Volume.put_GUID");
            }
            EXPECT_EQ(vol->get_GUID(), before);
        }
    });
}

// A new volume's field stays empty until its GUID is first read. That read creates a valid
// 38-character GUID (36 plus two braces), and later early-bound and late-bound reads give the same
// text.
TEST(GuidText, NewVolumeTakesItsGuidWhenFirstAskedAndKeepsIt)
{
    onFreshThread([] {
        auto vol = com::make<VocarySrv::Volume>();
        EXPECT_TRUE(vol->guidField().empty());
        std::u16string guid = vol->get_GUID();
        EXPECT_TRUE(com::make<VocarySrv::VocarySrvHelper>()->IsValidGUID(guid));
        EXPECT_EQ(guid.size(), 38u);
        EXPECT_EQ(vol->get_GUID(), guid);
        EXPECT_EQ(com::getProperty(*vol, u"GUID").toString(), guid);
    });
}

// Once Insert has made the volume valid, put_GUID no longer changes it: neither a junk text nor a
// valid GUID replaces the one inserted. The row keeps kLower in upper case.
TEST(GuidText, ValidVolumeKeepsItsGuidWhateverIsSet)
{
    TestDatabase database;
    ASSERT_TRUE(database.ok());
    onFreshThread([&] {
        // The service must be connected to the test database before Insert can write a row.
        openService(database.connectionString());
        auto vol = com::make<VocarySrv::Volume>();
        vol->put_GUID(kLower);
        ASSERT_TRUE(vol->Insert());
        vol->put_GUID(u"not a GUID at all");
        vol->put_GUID(u"{00000000-0000-0000-0000-000000000000}");
        EXPECT_EQ(vol->get_GUID(), kUpper);
        EXPECT_EQ(database.scalar("SELECT GUID FROM Volume"), text(kUpper));
    });
}

// SearchGUID trims blanks, ignores case, and returns the same object that was inserted among the
// system volumes. An unknown GUID, junk or an empty text gives a null reference.
TEST(GuidText, SearchGuidFindsSystemVolumesInAnyCase)
{
    TestDatabase database;
    ASSERT_TRUE(database.ok());
    onFreshThread([&] {
        auto helper = openService(database.connectionString());
        auto vol = com::make<VocarySrv::Volume>();
        vol->put_GUID(kUpper);
        ASSERT_TRUE(vol->Insert());
        // Blanks on both sides and lower case still find the volume stored under kUpper.
        EXPECT_EQ(helper->SearchGUID(u" " + kLower + u"  "), com::Ref<com::Object>(vol));
        EXPECT_FALSE(helper->SearchGUID(u"{00000000-0000-0000-0000-000000000000}"));
        EXPECT_FALSE(helper->SearchGUID(u"garbage"));
        EXPECT_FALSE(helper->SearchGUID(u""));
        EXPECT_EQ(com::callMethod(*helper, u"SearchGUID", {com::Variant(kLower)}).toObject(),
                  com::Ref<com::Object>(vol));
    });
}

} // namespace
