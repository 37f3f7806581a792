/*
 * Checks that a library loaded at run time registers its classes, can be created by each of its
 * names, and unregisters cleanly. Each test gets its own registry file in a fresh temporary
 * directory. The library's register and unregister entry points are looked up once per test and
 * called by the tests themselves.
 */
#include "platform/com/Activation.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Registry.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>

namespace {

class Activation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name together give each test of each run a directory of its
        // own, so no test reads keys that another one wrote.
        dir_ = std::filesystem::temp_directory_path() /
               ("vocary-reg-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        com::Registry::setPath((dir_ / "classes.xml").string());
        // RTLD_NOW resolves every symbol at load time, so a library with an unresolved symbol
        // fails here instead of midway through a test.
        lib_ = dlopen(TEST_LIBRARY_PATH, RTLD_NOW);
        ASSERT_NE(lib_, nullptr);
        reg_ = reinterpret_cast<com::DllRegisterServerFn>(dlsym(lib_, "DllRegisterServer"));
        unreg_ = reinterpret_cast<com::DllRegisterServerFn>(dlsym(lib_, "DllUnregisterServer"));
    }
    void TearDown() override
    {
        // The registry path is reset before its directory is removed, so no later code writes to a
        // file that no longer exists.
        com::Registry::setPath("");
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path dir_;
    void* lib_ = nullptr;
    com::DllRegisterServerFn reg_ = nullptr;
    com::DllRegisterServerFn unreg_ = nullptr;
};

const char16_t* const kNames[] = {
    u"TestLib.Greeter", u"TestLib.Greeter.1", u"{5C3B1C63-55A4-4C41-9E0D-0F1D2C8E1A02}",
};

TEST_F(Activation, RegisterCreateByEveryNameThenUnregister)
{
    ASSERT_EQ(reg_(), com::S_OK);
    // The class must be creatable by its plain ProgID, its versioned ProgID and its CLSID text
    // alike.
    for (const char16_t* name : kNames) {
        com::Ref<com::Object> o = com::createObject(name);
        ASSERT_TRUE(o);
        EXPECT_EQ(com::getProperty(*o, u"Greeting").toString(), u"hello");
    }
    com::Ref<com::Object> ctl = com::createObject(u"TestLib.GreeterCtl");
    EXPECT_EQ(com::getProperty(*ctl, u"Greeting").toString(), u"hello from a control");

    const std::u16string key = u"CLSID\\{5C3B1C63-55A4-4C41-9E0D-0F1D2C8E1A03}";
    EXPECT_EQ(com::Registry::value(u"TestLib.GreeterCtl\\CurVer"), u"TestLib.GreeterCtl.1");
    EXPECT_EQ(com::Registry::value(key + u"\\InprocServer32", u"ThreadingModel"), u"Apartment");
    EXPECT_EQ(com::Registry::value(key + u"\\MiscStatus\\1"), u"132497");
    EXPECT_TRUE(com::Registry::keyExists(key + u"\\Implemented Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}"));
    auto bitmap = com::Registry::value(key + u"\\ToolboxBitmap32");
    ASSERT_TRUE(bitmap);
    // Only the last five characters are compared, so the start of the value may differ between
    // builds.
    EXPECT_EQ(bitmap->substr(bitmap->size() - 5), u", 122");

    // After unregistering, every name's key is gone, and creating the class by any name must raise
    // CannotCreateObject rather than return an object.
    ASSERT_EQ(unreg_(), com::S_OK);
    for (const char16_t* name : kNames) {
        EXPECT_FALSE(com::Registry::keyExists(name));
        try {
            com::createObject(name);
            ADD_FAILURE() << "still creatable";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), com::CannotCreateObject);
        }
    }
    EXPECT_FALSE(com::Registry::keyExists(u"TypeLib\\{5C3B1C63-55A4-4C41-9E0D-0F1D2C8E1A00}"));
    EXPECT_FALSE(com::Registry::keyExists(u"Interface\\{5C3B1C63-55A4-4C41-9E0D-0F1D2C8E1A01}"));
}

TEST_F(Activation, RelativeLibraryPathIsRefused)
{
    ASSERT_EQ(reg_(), com::S_OK);
    // Replaces the registered library path with a bare file name; createObject must refuse it
    // rather than load whatever library that name resolves to.
    com::Registry::setValue(u"CLSID\\{5C3B1C63-55A4-4C41-9E0D-0F1D2C8E1A02}\\InprocServer32", u"",
                            u"libvocary_com_testlib.so");
    EXPECT_THROW(com::createObject(u"TestLib.Greeter"), com::Error);
}

TEST_F(Activation, RegistryKeysIgnoreLetterCase)
{
    // Key paths and value names match regardless of letter case, and deleting a top key also
    // removes the keys beneath it.
    com::Registry::setValue(u"Some\\Key", u"Name", u"v");
    EXPECT_EQ(com::Registry::value(u"SOME\\key", u"name"), u"v");
    EXPECT_TRUE(com::Registry::deleteTree(u"some"));
    EXPECT_FALSE(com::Registry::keyExists(u"Some\\Key"));
}

} // namespace
