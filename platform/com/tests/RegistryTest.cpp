// The class registry's file: writers in several processes, and files or folders that others could have
// written.
#include "platform/com/Error.h"
#include "platform/com/Registry.h"

#include "platform/fs/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::u16string keyName(int writer, int key)
{
    return u"CLSID\\{Writer" + com::fromUtf8(std::to_string(writer)) + u"}\\Key" + com::fromUtf8(std::to_string(key));
}

class RegistryFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        file_ = folder_.file("classes.xml");
        com::Registry::setPath(file_);
    }
    void TearDown() override { com::Registry::setPath(""); }

    TempFolder folder_;
    std::string file_;
};

// Four libraries registering at once, each in a process of its own, as a build registers them.
TEST_F(RegistryFile, WritersInSeveralProcessesLoseNoKey)
{
    constexpr int kWriters = 4;
    constexpr int kKeys = 22;
    std::vector<pid_t> children;
    for (int writer = 0; writer < kWriters; ++writer) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            bool ok = true;
            for (int key = 0; key < kKeys; ++key)
                ok &= com::Registry::setValue(keyName(writer, key), u"", u"value");
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    int found = 0;
    for (int writer = 0; writer < kWriters; ++writer)
        for (int key = 0; key < kKeys; ++key)
            found += com::Registry::value(keyName(writer, key)) == u"value";
    EXPECT_EQ(found, kWriters * kKeys);
    // Nothing is left beside the registry but its lock.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"classes.xml", "classes.xml.lock"}));
}

// A registry that another user owns, or that others can write, may hold a server path planted by them: it
// is neither read nor written.
TEST_F(RegistryFile, AFileOrFolderOthersCouldHaveWrittenIsRefused)
{
    const std::u16string key = u"CLSID\\{5C3B1C63-55A4-4C41-9E0D-0F1D2C8E1A02}\\LocalServer32";
    ASSERT_TRUE(com::Registry::setValue(key, u"", u"/usr/bin/true"));
    ASSERT_EQ(com::Registry::problem(), "");
    const uid_t stranger = ::geteuid() + 4242;

    struct Case {
        const char* name;
        std::string path;  // what is changed
        mode_t mode;       // 0: the mode stays
        bool foreign;      // handed to another user
    };
    const Case cases[] = {
        {"fileWritableByAll", file_, 0666, false},
        {"fileWritableByGroup", file_, 0620, false},
        {"folderWritableByAll", folder_.path(), 01777, false},
        // Last: only a privileged user can give files away.
        {"fileOfAnotherUser", file_, 0, true},
        {"folderOfAnotherUser", folder_.path(), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct stat before;
        ASSERT_EQ(::stat(c.path.c_str(), &before), 0);
        if (c.mode) {
            ASSERT_EQ(::chmod(c.path.c_str(), c.mode), 0);
        }
        if (c.foreign && ::chown(c.path.c_str(), stranger, before.st_gid) != 0) {
            GTEST_SKIP() << "files cannot be given to another user here";
        }

        EXPECT_EQ(com::Registry::value(key), std::nullopt);
        EXPECT_NE(com::Registry::problem().find(c.path), std::string::npos) << com::Registry::problem();
        EXPECT_FALSE(com::Registry::setValue(key, u"", u"/tmp/planted"));
        EXPECT_FALSE(com::Registry::keyExists(key));

        ASSERT_EQ(::chmod(c.path.c_str(), before.st_mode & 07777), 0);
        ASSERT_EQ(::chown(c.path.c_str(), before.st_uid, before.st_gid), 0);
        EXPECT_EQ(com::Registry::value(key), u"/usr/bin/true");
    }
}

// Sets an environment variable for the life of the object ("unset" when value is null).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(RegistryDefault, NeverFallsBackToASharedFolder)
{
    com::Registry::setPath("");
    const passwd* entry = ::getpwuid(::geteuid());
    ASSERT_NE(entry, nullptr);
    const std::string home = entry->pw_dir;
    {
        ScopedEnv noHome("HOME", nullptr);
        ScopedEnv noConfig("XDG_CONFIG_HOME", nullptr);
        const std::string path = com::Registry::path();
        if (home.empty() || home == "/")
            EXPECT_EQ(path, "");
        else
            EXPECT_EQ(path, home + "/.config/vocary/classes.xml");
        EXPECT_NE(path.rfind("/tmp/", 0), 0u);
    }
    {
        // A relative configuration folder would depend on the working folder: the home folder is used.
        ScopedEnv home2("HOME", "/home/someone");
        ScopedEnv relative("XDG_CONFIG_HOME", "config");
        EXPECT_EQ(com::Registry::path(), "/home/someone/.config/vocary/classes.xml");
    }
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/home/someone/cfg");
        EXPECT_EQ(com::Registry::path(), "/home/someone/cfg/vocary/classes.xml");
    }
}

} // namespace
