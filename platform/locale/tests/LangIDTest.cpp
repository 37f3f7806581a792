/*
 * Tests reading language ids from POSIX locale names and the environment, along with the rules for
 * overriding, resetting and per-thread languages. TearDown calls resetLangIDs so overrides from
 * one test do not carry over; that clears only the main thread's language, and that is enough
 * because the thread started in the last test has ended before then.
 */
#include "platform/locale/LangID.h"

#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

namespace {

class LangID : public ::testing::Test {
protected:
    void TearDown() override { locale::resetLangIDs(); }
};

struct PosixLocaleCase {
    const char* name;
    uint16_t id;
};

// The cases exercise each part of a name: the codeset and @euro are dropped, @latin and @cyrillic
// pick a script, and an unknown language falls back to 0x0409.
constexpr PosixLocaleCase kPosixLocales[] = {
    {"", 0x0409},
    {"C", 0x0409},
    {"POSIX", 0x0409},
    {"C.UTF-8", 0x0409},
    {"en_US.UTF-8", 0x0409},
    {"en_GB", 0x0809},
    {"de", 0x0007},
    {"de_DE", 0x0407},
    {"de_DE.UTF-8@euro", 0x0407},
    {"de_AT.ISO-8859-1", 0x0C07},
    {"fr_CA.UTF-8", 0x0C0C},
    {"ja_JP.eucJP", 0x0411},
    {"zh_CN.GB18030", 0x0804},
    {"zh_TW.UTF-8", 0x0404},
    {"sr_RS@latin", 0x241A},
    {"uz_UZ@cyrillic", 0x0843},
    {"xx_YY.UTF-8", 0x0409},
};

TEST_F(LangID, LangIDOfPosixLocaleNames)
{
    for (const PosixLocaleCase& c : kPosixLocales)
        EXPECT_EQ(locale::langIDFromPosixLocale(c.name), c.id) << c.name;
}

// What the process environment gives; the tests read it but never change it.
uint16_t fromEnvironment(std::initializer_list<const char*> variables)
{
    // Repeats the lookup order on its own, so the expected value comes straight from the
    // environment and not from the values the library has cached.
    for (const char* variable : variables) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return locale::langIDFromPosixLocale(value);
    }
    return 0x0409;
}

TEST_F(LangID, DefaultsComeFromTheEnvironment)
{
    EXPECT_EQ(locale::userDefaultLangID(), fromEnvironment({"LC_ALL", "LC_MESSAGES", "LANG"}));
    EXPECT_EQ(locale::systemDefaultLangID(), fromEnvironment({"LC_ALL", "LANG"}));
    EXPECT_EQ(locale::threadLangID(), locale::userDefaultLangID());
}

TEST_F(LangID, SettersOverrideAndResetRestores)
{
    // Read first, so the environment's values are cached before the setters overwrite them and can
    // be compared after the reset.
    const uint16_t user = locale::userDefaultLangID();
    const uint16_t system = locale::systemDefaultLangID();

    locale::setUserDefaultLangID(0x0407);
    locale::setSystemDefaultLangID(0x0804);
    EXPECT_EQ(locale::userDefaultLangID(), 0x0407);
    EXPECT_EQ(locale::systemDefaultLangID(), 0x0804);
    EXPECT_EQ(locale::threadLangID(), 0x0407) << "the thread follows the user default until it sets its own";

    locale::setThreadLangID(0x0411);
    EXPECT_EQ(locale::threadLangID(), 0x0411);
    EXPECT_EQ(locale::userDefaultLangID(), 0x0407);

    // After the reset, the next call reads the environment again; it has not changed, so the same
    // values come back.
    locale::resetLangIDs();
    EXPECT_EQ(locale::userDefaultLangID(), user);
    EXPECT_EQ(locale::systemDefaultLangID(), system);
    EXPECT_EQ(locale::threadLangID(), user);
}

TEST_F(LangID, ThreadLanguageBelongsToItsThread)
{
    locale::setUserDefaultLangID(0x0407);
    locale::setThreadLangID(0x0411);

    uint16_t otherBefore = 0;
    uint16_t otherAfter = 0;
    // A new thread has no thread language of its own, so it sees the user default 0x0407 and not
    // the main thread's 0x0411.
    std::thread other([&] {
        otherBefore = locale::threadLangID();
        locale::setThreadLangID(0x040C);
        otherAfter = locale::threadLangID();
    });
    other.join();

    EXPECT_EQ(otherBefore, 0x0407);
    EXPECT_EQ(otherAfter, 0x040C);
    EXPECT_EQ(locale::threadLangID(), 0x0411);
}

} // namespace
