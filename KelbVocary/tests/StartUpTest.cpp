// Per-thread start-up (system languages, the system default language, the id counter) and the library's
// registration and class objects.
#include "Support.h"

#include "KelbVocary/KelbVocaryHelper.h"
#include "KelbVocary/LiveObjects.h"
#include "interfaces/KelbVocary.h"
#include "platform/com/Activation.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Registry.h"
#include "platform/fs/tests/TempFolder.h"

#include <gtest/gtest.h>

extern "C" {
// The library's exported entry points, declared with C linkage so the tests can call them directly
// without loading the library.
com::HRESULT DllRegisterServer();
com::HRESULT DllUnregisterServer();
com::HRESULT DllGetClassObject(const char16_t* clsid, com::ClassFactory** factory);
com::HRESULT DllCanUnloadNow();
}

namespace KelbVocary::test {
namespace {

using Lines = std::vector<std::string>;

// One case: the system language id installed for the thread, and the LangID that
// SystemDefaultLanguage should pick from the catalogue.
struct SystemCase {
    uint16_t systemID;
    int32_t expected;  // 0: no system default language
};

// Entries with a primary id stand for every country variant; full ids match exactly or not at all.
constexpr SystemCase kSystems[] = {
    {0x0409, 9},     // English (United States)
    {0x0809, 9},     // English (United Kingdom)
    {0x0807, 7},     // German (Switzerland), 2055
    {0x0401, 1},     // Arabic (Saudi Arabia)
    {0x0416, 22},    // Portuguese (Brazil)
    {0x0804, 2052},  // Chinese (Simplified)
    {0x0C1A, 3098},  // Serbian (Cyrillic)
    {0x0419, 1049},  // Russian
    {0x0C04, 0},     // Chinese (Hong Kong): primary id 4 is not in the catalogue
    {0x0436, 1078},  // Afrikaans
};

// Each case gets a fresh thread with its own system id. For example, 0x0807 is the full id 2055,
// which is not in the catalogue, so its primary id 7 is taken. 0x0804 (2052) is in the catalogue
// and matches exactly. 0x0C04 matches neither way, so nothing is found; the system set then keeps
// its first member (1078) as default, and a new owner starts empty with default 0.
TEST(StartUp, SystemDefaultLanguageMatchesByFullOrPrimaryId)
{
    for (const SystemCase& c : kSystems) {
        SCOPED_TRACE(c.systemID);
        // Capturing c by reference is sound because onFreshThread joins the worker before the loop
        // moves on.
        onFreshThread(c.systemID, [&c] {
            com::Ref<Language> found = SystemDefaultLanguage();
            com::Ref<Languages> all = SystemLanguages();
            // The owner is made after the lookup to show that a new owner starts from the thread's
            // system default language alone.
            com::Ref<VocaryOwner> owner = com::make<VocaryOwner>();
            if (c.expected == 0) {
                EXPECT_FALSE(found);
                EXPECT_EQ(all->get_Default(), 1078) << "the first member stays the default";
                EXPECT_EQ(owner->get_Languages()->get_Count(), 0);
                EXPECT_EQ(owner->get_Default(), 0);
                return;
            }
            // ASSERT rather than EXPECT, because every later line dereferences found.
            ASSERT_TRUE(found);
            EXPECT_EQ(found->get_LangID(), c.expected);
            EXPECT_FALSE(found->get_Languages()) << "the remembered language is in no set";
            EXPECT_EQ(all->get_Default(), c.expected);
            EXPECT_TRUE(all->ItemByID(c.expected)->get_Default());
            EXPECT_EQ(owner->get_Languages()->get_Count(), 1);
            EXPECT_EQ(owner->get_Default(), c.expected);
        });
    }
}

// The system set holds all 67 catalogue entries, indexed from 1. Every route to it on one thread
// yields the same object: a repeat call, the helper's late-bound properties, and a helper made by
// its class.
TEST(StartUp, SystemLanguagesIsOneSharedSetOfTheWholeCatalogue)
{
    onFreshThread([] {
        com::Ref<Languages> all = SystemLanguages();
        ASSERT_EQ(all->get_Count(), 67);
        EXPECT_EQ(all->ItemAt(1)->get_Name(), u"Afrikaans");
        EXPECT_EQ(all->ItemAt(67)->get_Name(), u"Vietnamese");
        // Comparing raw pointers proves that a second call returns the one shared set, not a copy.
        EXPECT_EQ(all.get(), SystemLanguages().get());

        com::Ref<KelbVocaryHelper> helper = GetVocaryHelper();
        EXPECT_EQ(com::getProperty(*helper, u"SystemLanguages").obj().get(), all.get());
        EXPECT_EQ(com::getProperty(*helper, u"GetVocaryHelper").obj().get(), helper.get());
        // A helper made by its class reaches the same per-thread state.
        com::Ref<KelbVocaryHelper> another = com::make<KelbVocaryHelper>();
        EXPECT_EQ(another->get_SystemLanguages().get(), all.get());
        EXPECT_EQ(another->get_GetVocaryHelper().get(), helper.get());
    });
}

// keepFirst holds the first thread's set alive past its thread. Otherwise its memory could be
// reused by the second thread's set, and equal addresses would make this comparison meaningless.
TEST(StartUp, EachThreadHasItsOwnState)
{
    const Languages* first = nullptr;
    const Languages* second = nullptr;
    com::Ref<Languages> keepFirst;
    onFreshThread([&] {
        keepFirst = SystemLanguages();
        first = keepFirst.get();
    });
    onFreshThread([&] { second = SystemLanguages().get(); });
    EXPECT_NE(first, second);
}

// The counter restarts at 1 on each fresh thread, and every owner or text takes the next number.
// NewUniqueID gives vcy__1, the owner vcy__2 and the text vcy__3. The second pass through the loop
// sees the same three values.
TEST(UniqueID, CountsPerThreadFromOne)
{
    for (int thread = 0; thread < 2; ++thread) {
        onFreshThread([] {
            EXPECT_EQ(NewUniqueID(), u"vcy__1");
            com::Ref<VocaryOwner> owner = com::make<VocaryOwner>();
            com::Ref<VocaryText> text = com::make<VocaryText>();
            EXPECT_EQ(owner->get_UniqueID(), u"vcy__2");
            EXPECT_EQ(com::getProperty(*text, u"UniqueID").toString(), u"vcy__3");
        });
    }
}

// Each test writes registrations into a file inside its own temporary folder. The path is cleared
// in TearDown, before folder_ is destroyed, so no later registry call points at a deleted file.
class Registration : public ::testing::Test {
protected:
    void SetUp() override { com::Registry::setPath(folder_.file("classes.xml")); }
    void TearDown() override { com::Registry::setPath(""); }

    TempFolder folder_;
};

TEST_F(Registration, RegistersEveryClassAndCreatesThemByName)
{
    // After registration, each class in tlb::kClasses must resolve from "KelbVocary.<name>" to its
    // CLSID, be marked Apartment-threaded, and be creatable both by ProgID and by CLSID.
    ASSERT_EQ(DllRegisterServer(), com::S_OK);
    EXPECT_EQ(com::Registry::value(u"TypeLib\\{4159A11E-108E-4CFE-A0D1-958A566C1017}\\1.0"),
              u"Kelbworks Multi-Language Object 1.0");
    for (const typelib::ClassDef& cls : tlb::kClasses) {
        SCOPED_TRACE(std::string(cls.name));
        const std::u16string progID = u"KelbVocary." + com::fromUtf8(cls.name);
        const std::u16string clsid = com::fromUtf8(cls.clsid);
        EXPECT_EQ(com::clsidFromProgID(progID), clsid);
        EXPECT_EQ(com::Registry::value(u"CLSID\\" + clsid + u"\\InprocServer32", u"ThreadingModel"), u"Apartment");
        com::Ref<com::Object> byName = com::createObject(progID);
        com::Ref<com::Object> byID = com::createObject(clsid);
        ASSERT_TRUE(byName);
        ASSERT_TRUE(byID);
        EXPECT_TRUE(byName->members());
    }
    // A Languages made by name starts with PreserveDefault on. The versioned ProgID of VocaryOwner
    // also resolves, and the new owner draws a vcy__ id.
    com::Ref<com::Object> languages = com::createObject(u"KelbVocary.Languages");
    EXPECT_TRUE(com::getProperty(*languages, u"PreserveDefault").toBool());
    com::Ref<com::Object> owner = com::createObject(u"KelbVocary.VocaryOwner.1");
    EXPECT_EQ(com::getProperty(*owner, u"UniqueID").toString().substr(0, 5), u"vcy__");

    // Unregistering removes both the ProgID and type library keys, so creating by name afterwards
    // fails with CannotCreateObject.
    ASSERT_EQ(DllUnregisterServer(), com::S_OK);
    EXPECT_FALSE(com::Registry::keyExists(u"KelbVocary.Languages"));
    EXPECT_FALSE(com::Registry::keyExists(u"TypeLib\\{4159A11E-108E-4CFE-A0D1-958A566C1017}"));
    EXPECT_EQ(errorOf([] { com::createObject(u"KelbVocary.Languages"); }), com::CannotCreateObject);
}

TEST_F(Registration, ClassObjectsAndUnloading)
{
    com::ClassFactory* factory = nullptr;
    // A CLSID the library does not serve is refused with CLASS_E_CLASSNOTAVAILABLE.
    EXPECT_EQ(DllGetClassObject(u"{00000000-0000-0000-0000-000000000000}", &factory), com::CLASS_E_CLASSNOTAVAILABLE);
    ASSERT_EQ(DllGetClassObject(u"{b41cbc4e-f9b9-43fc-9668-6e9ffc54d218}", &factory), com::S_OK);
    // adopt takes over the reference that DllGetClassObject handed out without adding one, so the
    // factory is released exactly once, when held goes away.
    com::Ref<com::ClassFactory> held = com::Ref<com::ClassFactory>::adopt(factory);
    com::Ref<Language> language = com::cast<Language>(held->CreateInstance());
    ASSERT_TRUE(language);
    // While the factory and the language it made are still held, the library reports that it
    // cannot unload.
    EXPECT_EQ(DllCanUnloadNow(), com::S_FALSE);
}

} // namespace
} // namespace KelbVocary::test
