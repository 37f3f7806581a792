/*
 * Checks the built library the way a host uses it: loaded by absolute path, reached only through
 * its four exported entry points, with the class registry kept in a file inside each test's
 * folder. A table of the seven classes gives each one's names, class id, description, threading
 * model, safety flag, toolbox bitmap and a type check, and the tests walk it. The tests check that
 * registration writes every expected key, that every name creates the right class until
 * unregistering, and that stale keys are replaced. They also check that factories answer only the
 * library's class ids, and when the library may be unloaded.
 */
#include "VocaryX/Dictionary.h"
#include "VocaryX/Language.h"
#include "VocaryX/Languages.h"
#include "VocaryX/Translator.h"
#include "VocaryX/xDictionary.h"
#include "VocaryX/xLanguages.h"
#include "VocaryX/xTranslator.h"

#include "TestSupport.h"
#include "interfaces/VocaryX.h"
#include "platform/com/Activation.h"
#include "platform/com/Error.h"
#include "platform/com/Registry.h"
#include "platform/com/testing/ErrorOf.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <functional>
#include <string>

namespace VocaryX::test {
namespace {

// One row per class: the expected registry contents, and isA, which tells whether a created object
// is of that class.
struct ClassCase {
    const char16_t* name;
    const char16_t* clsid;
    const char16_t* description;
    const char16_t* threading;
    bool safe;
    int toolboxBitmap;  // 0: not a control
    std::function<bool(com::Object&)> isA;
};

// Checks the dynamic type, so a wrong class behind a right name fails the test.
template <class T>
bool isA(com::Object& o)
{
    return dynamic_cast<T*>(&o) != nullptr;
}

const ClassCase kClassCases[] = {
    {u"Languages", u"{12421E7D-1008-4051-867F-13CF87A35DB1}", u"Languages Class", u"Both", true, 0, isA<Languages>},
    {u"Translator", u"{3A812747-25C4-4E82-ACA3-164AAB805897}", u"Translator Class", u"Both", true, 0,
     isA<Translator>},
    {u"Dictionary", u"{9D84BC75-92AC-43E9-8426-76DC8CCFF43F}", u"Dictionary Class", u"Both", true, 0,
     isA<Dictionary>},
    {u"Language", u"{DA63A887-5D9B-46C4-8A80-CA515A0ACFFE}", u"Language Class", u"Apartment", false, 0,
     isA<Language>},
    {u"xTranslator", u"{FF54BCDE-BD6F-40EB-A4BF-6ECFBCC884F5}", u"xTranslator Control", u"Apartment", true, 203,
     isA<xTranslator>},
    {u"xDictionary", u"{A0379149-8893-4243-83CF-DF7C7503084C}", u"xDictionary Control", u"Apartment", true, 122,
     isA<xDictionary>},
    {u"xLanguages", u"{63A5838A-78C3-4E3D-8C30-7071C03DBE24}", u"xLanguages Control", u"Apartment", true, 124,
     isA<xLanguages>},
};

const char16_t* const kLibraryID = u"{B1EC50B7-34A4-4951-AEB2-74338FF4B612}";

// Names with and without the .1 suffix, and the key under which a class id is registered.
std::u16string independent(const ClassCase& c) { return u"VocaryX." + std::u16string(c.name); }
std::u16string versioned(const ClassCase& c) { return independent(c) + u".1"; }
std::u16string classKey(const ClassCase& c) { return u"CLSID\\" + std::u16string(c.clsid); }

// The library loaded by its absolute path, as a host loads it, with its entry points; each test has a
// class registry of its own.
class ModuleTest : public ComponentTest {
protected:
    // The registry path is set before loading, so registration writes into this test's own file;
    // RTLD_NOW resolves every symbol at load, so a missing one fails here.
    void SetUp() override
    {
        ComponentTest::SetUp();
        com::Registry::setPath(folder.file("classes.xml"));
        library_ = dlopen(VOCARYX_LIBRARY_PATH, RTLD_NOW);
        ASSERT_NE(library_, nullptr) << dlerror();
        reg = reinterpret_cast<com::DllRegisterServerFn>(dlsym(library_, "DllRegisterServer"));
        unreg = reinterpret_cast<com::DllRegisterServerFn>(dlsym(library_, "DllUnregisterServer"));
        getClass = reinterpret_cast<com::DllGetClassObjectFn>(dlsym(library_, "DllGetClassObject"));
        canUnload = reinterpret_cast<com::DllCanUnloadNowFn>(dlsym(library_, "DllCanUnloadNow"));
        ASSERT_TRUE(reg && unreg && getClass && canUnload);
    }
    // The registry path is cleared and the library closed before the base teardown removes the
    // folder.
    void TearDown() override
    {
        com::Registry::setPath("");
        if (library_)
            dlclose(library_);
        ComponentTest::TearDown();
    }

    com::DllRegisterServerFn reg = nullptr;
    com::DllRegisterServerFn unreg = nullptr;
    com::DllGetClassObjectFn getClass = nullptr;
    com::DllCanUnloadNowFn canUnload = nullptr;

private:
    void* library_ = nullptr;
};

TEST_F(ModuleTest, RegistrationWritesEveryEntryOfEveryClass)
{
    ASSERT_EQ(reg(), com::S_OK);
    const std::u16string path = u16(VOCARYX_LIBRARY_PATH);
    // SCOPED_TRACE names the class in every failure inside this loop.
    for (const ClassCase& c : kClassCases) {
        SCOPED_TRACE(testing::PrintToString(independent(c)));
        const std::u16string key = classKey(c);
        EXPECT_EQ(com::Registry::value(versioned(c)), c.description);
        EXPECT_EQ(com::Registry::value(versioned(c) + u"\\CLSID"), c.clsid);
        EXPECT_EQ(com::Registry::value(independent(c)), c.description);
        EXPECT_EQ(com::Registry::value(independent(c) + u"\\CLSID"), c.clsid);
        EXPECT_EQ(com::Registry::value(independent(c) + u"\\CurVer"), versioned(c));
        EXPECT_EQ(com::Registry::value(key), c.description);
        EXPECT_EQ(com::Registry::value(key + u"\\ProgID"), versioned(c));
        EXPECT_EQ(com::Registry::value(key + u"\\VersionIndependentProgID"), independent(c));
        EXPECT_TRUE(com::Registry::keyExists(key + u"\\Programmable"));
        EXPECT_EQ(com::Registry::value(key + u"\\InprocServer32"), path);
        EXPECT_EQ(com::Registry::value(key + u"\\InprocServer32", u"ThreadingModel"), c.threading);
        EXPECT_EQ(com::Registry::value(key + u"\\TypeLib"), kLibraryID);
        // The two category keys exist exactly when the class is marked safe.
        for (const char16_t* category :
             {u"{7DD95801-9882-11CF-9FA9-00AA006C42C4}", u"{7DD95802-9882-11CF-9FA9-00AA006C42C4}"})
            EXPECT_EQ(com::Registry::keyExists(key + u"\\Implemented Categories\\" + category), c.safe);
        // A toolbox bitmap of 0 marks a plain class; only controls get the Control and Insertable
        // keys.
        const bool control = c.toolboxBitmap != 0;
        EXPECT_EQ(com::Registry::keyExists(key + u"\\Control"), control);
        EXPECT_EQ(com::Registry::keyExists(key + u"\\Insertable"), control);
        if (control) {
            // The value is the library path, a comma and the resource number, for example the path
            // followed by ", 203" for xTranslator.
            EXPECT_EQ(com::Registry::value(key + u"\\ToolboxBitmap32"),
                      path + u", " + u16(std::to_string(c.toolboxBitmap)));
            // The resource it names is in the library: a toolbox picture of 16 by 15 pixels.
            EXPECT_EQ(bitmapShape(com::libraryResource(VOCARYX_LIBRARY_PATH, c.toolboxBitmap)),
                      (BitmapShape{16, 15, 4}));
            EXPECT_EQ(com::Registry::value(key + u"\\MiscStatus"), u"0");
            EXPECT_EQ(com::Registry::value(key + u"\\MiscStatus\\1"), u"132497");
            EXPECT_EQ(com::Registry::value(key + u"\\Version"), u"1.0");
        }
    }
    EXPECT_EQ(com::Registry::value(u"TypeLib\\" + std::u16string(kLibraryID) + u"\\1.0"), u"VOCARYX");
}

TEST_F(ModuleTest, EveryNameAndClassIdCreatesItsClassUntilUnregistered)
{
    ASSERT_EQ(reg(), com::S_OK);
    for (const ClassCase& c : kClassCases) {
        // All three names, the two names and the class id, must create the class while it is
        // registered.
        for (const std::u16string& name : {independent(c), versioned(c), std::u16string(c.clsid)}) {
            SCOPED_TRACE(testing::PrintToString(name));
            com::Ref<com::Object> object = com::createObject(name);
            ASSERT_TRUE(object);
            EXPECT_TRUE(c.isA(*object));
        }
    }

    ASSERT_EQ(unreg(), com::S_OK);
    for (const ClassCase& c : kClassCases) {
        for (const std::u16string& name : {independent(c), versioned(c), classKey(c)}) {
            SCOPED_TRACE(testing::PrintToString(name));
            EXPECT_FALSE(com::Registry::keyExists(name));
        }
        // Once the keys are gone, creating by name or by class id fails with CannotCreateObject.
        EXPECT_EQ(com::testing::errorOf([&] { com::createObject(independent(c)); }), com::CannotCreateObject);
        EXPECT_EQ(com::testing::errorOf([&] { com::createObject(c.clsid); }), com::CannotCreateObject);
    }
    EXPECT_FALSE(com::Registry::keyExists(u"TypeLib\\" + std::u16string(kLibraryID)));
    // Unregistering also removes the interface keys of every interface in the type library.
    for (const typelib::InterfaceDef* iface : tlb::kInterfaces)
        EXPECT_FALSE(com::Registry::keyExists(u"Interface\\" + u16(iface->iid)));
}

TEST_F(ModuleTest, RegistrationReplacesAClassKeyLeftFromBefore)
{
    // Row 4 is xTranslator; a subkey planted beforehand under its class key must be gone after
    // registration, so registration replaces the whole key.
    com::Registry::setValue(classKey(kClassCases[4]) + u"\\LocalServer32", u"", u"/old/server");
    ASSERT_EQ(reg(), com::S_OK);
    EXPECT_FALSE(com::Registry::keyExists(classKey(kClassCases[4]) + u"\\LocalServer32"));
    EXPECT_TRUE(isA<xTranslator>(*com::createObject(u"VocaryX.xTranslator")));
}

TEST_F(ModuleTest, FactoriesAnswerOnlyTheLibrarysClassIds)
{
    com::ClassFactory* factory = nullptr;
    // An unknown class id is refused and the output pointer stays null.
    EXPECT_EQ(getClass(u"{00000000-0000-0000-0000-000000000000}", &factory), com::CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(factory, nullptr);
    ASSERT_EQ(getClass(u"{ff54bcde-bd6f-40eb-a4bf-6ecfbcc884f5}", &factory), com::S_OK) << "any letter case";
    // adopt takes over the reference the factory call handed out, so resetting held releases it.
    com::Ref<com::ClassFactory> held = com::Ref<com::ClassFactory>::adopt(factory);
    EXPECT_EQ(canUnload(), com::S_FALSE) << "a factory held keeps the library";
    EXPECT_TRUE(isA<xTranslator>(*held->CreateInstance()));
    held.reset();
    EXPECT_EQ(canUnload(), com::S_OK);
}

// The library may go only when nothing of it lives outside it: its objects, the languages handed out, the
// factories. The languages that only its own list holds go with it.
TEST_F(ModuleTest, TheLibraryCanUnloadOnlyWhenNoObjectIsLeft)
{
    EXPECT_EQ(canUnload(), com::S_OK);
    // A language held only by the library's own list does not block unloading.
    state().languageList().GetLanguage(1033);
    EXPECT_EQ(canUnload(), com::S_OK);

    // Each holder returns one kind of object that lives outside the library; the temporary
    // Languages objects die inside the lambdas, so only the returned object is left.
    const std::array<std::function<com::Ref<com::Object>()>, 6> holders = {
        [] { return com::Ref<com::Object>(com::make<Dictionary>()); },
        [] { return com::Ref<com::Object>(com::make<Translator>()); },
        [] { return com::Ref<com::Object>(com::make<Languages>()); },
        [] { return com::Ref<com::Object>(com::make<xLanguages>()); },
        [] { return com::Ref<com::Object>(com::make<Languages>()->get_Item(1)); },
        [] { return com::Ref<com::Object>(com::make<Languages>()->get__NewEnum()); },
    };
    // Each object alone must block unloading, and releasing it must lift the block.
    for (size_t i = 0; i < holders.size(); ++i) {
        SCOPED_TRACE(i);
        com::Ref<com::Object> held = holders[i]();
        ASSERT_TRUE(held);
        EXPECT_EQ(canUnload(), com::S_FALSE);
        held.reset();
        EXPECT_EQ(canUnload(), com::S_OK);
    }
}

// A host loads the library, subclasses a window through a language popup, lets every object go and
// unloads the library: the window works on with its own procedure. Runs in a process of its own, one that
// does not link the library, so that the unload is real.
TEST_F(ModuleTest, UnloadingLeavesSubclassedWindowsWithTheirOwnProcedure)
{
    // Both paths are quoted for the shell, and 2>&1 folds errors into the output shown on failure.
    const std::string command = std::string("'") + UNLOAD_HOST_PATH + "' '" + VOCARYX_LIBRARY_PATH + "' '" +
                                folder.file("host-classes.xml") + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    // Reads until end of file, so the whole output is kept whatever its length.
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    // pclose waits for the host process and returns its status; the test needs status 0 and ok in
    // the output.
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("ok"), std::string::npos) << output;
}

} // namespace
} // namespace VocaryX::test
