/*
 * Tests the code page chosen for a language id, the code page named by a POSIX codeset, which code
 * pages count as supported, and setting the system code page. TearDown sets it to 0, which returns
 * it to the environment's value, as the last test checks.
 */
#include "platform/locale/CodePage.h"

#include <gtest/gtest.h>

namespace {

class CodePage : public ::testing::Test {
protected:
    void TearDown() override { locale::setSystemAnsiCodePage(0); }
};

struct LanguageCodePageCase {
    uint16_t id;
    uint32_t codePage;
};

// Sublanguages are listed as well as primary languages, because the code page can follow the
// region or script: 0x0804 and 0x0404 differ, and so do 0x081A and 0x0C1A.
constexpr LanguageCodePageCase kLanguageCases[] = {
    {0x0409, 1252}, {0x0809, 1252}, {0x0407, 1252}, {0x040C, 1252}, {0x0405, 1250}, {0x0415, 1250},
    {0x041C, 1250}, {0x0419, 1251}, {0x0422, 1251}, {0x0408, 1253}, {0x041F, 1254}, {0x040D, 1255},
    {0x0401, 1256}, {0x0C01, 1256}, {0x0429, 1256}, {0x0425, 1257}, {0x0426, 1257}, {0x042A, 1258},
    {0x041E, 874},  {0x0411, 932},  {0x0412, 949},  {0x0804, 936},  {0x1004, 936},  {0x0404, 950},
    {0x0C04, 950},  {0x041A, 1250}, {0x081A, 1250}, {0x0C1A, 1251}, {0x241A, 1250}, {0x281A, 1251},
    {0x0450, 1251}, {0x0850, 0},
    // Written only in Unicode.
    {0x0439, 0},    {0x0437, 0},    {0x042B, 0},
    // Not languages.
    {0x0000, 0},    {0x0C00, 0},    {0x7FFF, 0},
};

TEST_F(CodePage, DefaultAnsiCodePageOfLanguages)
{
    for (const LanguageCodePageCase& c : kLanguageCases)
        EXPECT_EQ(locale::defaultAnsiCodePage(c.id), c.codePage) << std::hex << c.id;
}

struct CodesetCase {
    const char* codeset;
    uint32_t codePage;
};

// An unknown codeset and the plain ASCII name both give 65001, so UTF-8 is the fallback here
// rather than 0.
constexpr CodesetCase kCodesetCases[] = {
    {"UTF-8", 65001},      {"utf8", 65001},        {"ISO-8859-1", 1252}, {"CP1252", 1252},
    {"ISO-8859-15", 28605}, {"ISO-8859-2", 28592}, {"KOI8-R", 20866},    {"EUC-JP", 20932},
    {"BIG5", 950},          {"GB18030", 54936},    {"ANSI_X3.4-1968", 65001}, {"no-such-set", 65001},
};

TEST_F(CodePage, CodePageOfPosixCharacterSets)
{
    for (const CodesetCase& c : kCodesetCases)
        EXPECT_EQ(locale::codePageOfCodeset(c.codeset), c.codePage) << c.codeset;
}

TEST_F(CodePage, SupportedCodePages)
{
    for (uint32_t codePage : {65001u, 874u, 932u, 936u, 949u, 950u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u,
                              1256u, 1257u, 1258u, 20127u, 20866u, 28591u, 28592u, 28605u, 54936u})
        EXPECT_TRUE(locale::isSupportedCodePage(codePage)) << codePage;
    // 0 selects the system code page when passed to a conversion, so it is not itself a supported
    // code page.
    EXPECT_FALSE(locale::isSupportedCodePage(0));
    EXPECT_FALSE(locale::isSupportedCodePage(12345));
}

TEST_F(CodePage, SystemCodePageIsSetAndReset)
{
    const uint32_t fromEnvironment = locale::systemAnsiCodePage();
    EXPECT_TRUE(locale::isSupportedCodePage(fromEnvironment));

    ASSERT_TRUE(locale::setSystemAnsiCodePage(1252));
    EXPECT_EQ(locale::systemAnsiCodePage(), 1252u);

    // A rejected code page returns false and leaves the earlier setting in place.
    EXPECT_FALSE(locale::setSystemAnsiCodePage(12345));
    EXPECT_EQ(locale::systemAnsiCodePage(), 1252u);

    // Setting 0 is accepted and drops the override, so the environment's code page comes back.
    ASSERT_TRUE(locale::setSystemAnsiCodePage(0));
    EXPECT_EQ(locale::systemAnsiCodePage(), fromEnvironment);
}

} // namespace
