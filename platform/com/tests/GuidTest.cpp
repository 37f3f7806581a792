// New GUIDs: version-4 form, and randomness that no process state can repeat.
#include "platform/com/Guid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(Guid, NewGuidsAreVersionFourAndDistinct)
{
    std::set<std::u16string> seen;
    for (int i = 0; i < 1000; ++i) {
        const com::Guid g = com::Guid::create();
        EXPECT_EQ(g.bytes[6] >> 4, 4);
        EXPECT_EQ(g.bytes[8] >> 6, 2);
        const std::u16string text = g.toString();
        EXPECT_EQ(com::Guid::parse(text)->toString(), text);
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

// A generator seeded once per process hands a forked child the parent's next GUIDs; the kernel's random
// source does not.
TEST(Guid, AForkedChildDoesNotRepeatItsParentsGuids)
{
    com::Guid::create();  // whatever state a generator keeps is made before the fork
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const com::Guid g = com::Guid::create();
        const ssize_t written = ::write(pipeFds[1], g.bytes.data(), g.bytes.size());
        ::_exit(written == ssize_t(g.bytes.size()) ? 0 : 1);
    }
    ::close(pipeFds[1]);
    const com::Guid mine = com::Guid::create();
    com::Guid theirs;
    const ssize_t got = ::read(pipeFds[0], theirs.bytes.data(), theirs.bytes.size());
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(got, ssize_t(theirs.bytes.size()));
    EXPECT_NE(mine.toString(), theirs.toString());
}

} // namespace
