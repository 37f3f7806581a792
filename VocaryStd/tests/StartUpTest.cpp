/*
 * Tests of the studio's start-up, built on StudioTest: reading, checking, keeping aside and
 * rewriting the configuration file, opening the database and reporting rows it cannot read, and
 * noticing a second instance through a lock file. Each test writes its files with writeFile, where
 * file() gives the full path under the fixture's folder. It then calls StartUp, SaveConfig or the
 * XmlCfg functions directly. Last, it checks what the scripted prompts recorded in script: message
 * texts and the names of modal dialogs. count lets a test assert that a save wrote an element
 * exactly once.
 */
#include "StudioTestSupport.h"

#include "VocaryStd/MainFrm.h"
#include "VocaryStd/Studio.h"
#include "VocaryStd/TipFrm.h"
#include "VocaryStd/XmlCfg.h"
#include "KelbVocary/Language.h"
#include "VocarySrv/VocarySrvHelper.h"
#include "platform/rpc/Socket.h"
#include "platform/xml/Document.h"

#include <QPushButton>

#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using studiotest::StudioTest;

using StartUpTest = StudioTest;

// Counts the places where what occurs in text. Each search restarts one character past the last
// hit, so overlapping matches count too: "aa" occurs twice in "aaa".
size_t count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_F(StartUpTest, FirstStartShowsTheTipAndItsOKWritesOneStartupSectionHoweverOften)
{
    // The test needs a first start, with no configuration file yet.
    ASSERT_FALSE(std::filesystem::exists(file("/VocaryStd.cfg")));
    // Two OK clicks are queued: one for the tip shown at the first start, and one for the tip that
    // the ShowTip tool opens again.
    for (int i = 0; i < 2; ++i)
        script.modalHandlers.push_back([](QDialog& d) { static_cast<VocaryStd::TipFrm&>(d).btnOK->click(); });
    auto main = openStudio();
    ASSERT_TRUE(main);
    // During start-up itself only the tip dialog came up.
    EXPECT_EQ(studiotest::modals(script), std::vector<std::u16string>{u"TipFrm"});
    main->RunTool(QStringLiteral("ShowTip"));

    const std::string saved = readFile("/VocaryStd.cfg");
    EXPECT_NE(saved.find("<Configure xmlns:VOCARY=\"urn:quorvane:kelbvocary\">"), std::string::npos) << saved;
    // Each OK saves the configuration; a count of one after two saves shows that a save replaces
    // the sections rather than appending them.
    EXPECT_EQ(count(saved, "<Startup>"), 1u);
    EXPECT_EQ(count(saved, "<ShowTipFrm>"), 1u);
    EXPECT_EQ(count(saved, "<CurrentTip>2</CurrentTip>"), 1u) << saved;
}

TEST_F(StartUpTest, AConfigurationThatCannotBeReadIsToldApartFromAMissingOne)
{
    const std::string config = file("/VocaryStd.cfg");
    // Four ways a file can be unreadable: cut inside the closing tag, cut inside an open element,
    // no bytes at all, and a prolog with no root.
    const std::pair<const char*, std::string> damages[] = {
        {"last bytes cut off", "<Configure><Startup><ShowTipFrm>FALSE</ShowTipFrm></Startup></Conf"},
        {"cut inside a key", "<Configure><Startup><ShowTipFrm>"},
        {"empty", ""},
        {"no root element", "<?xml version=\"1.0\"?>"},
    };
    for (const auto& [label, text] : damages) {
        SCOPED_TRACE(label);
        writeFile("/VocaryStd.cfg", text);
        // Each damaged file makes LoadFile fail. The document is still usable afterwards: its root
        // is Configure and a key reads back as the empty string.
        EXPECT_FALSE(XmlCfg::LoadFile(com::fromUtf8(config)));
        EXPECT_EQ(XmlCfg::ConfigDocument().get_documentElement().get_tagName(), u"Configure");
        EXPECT_EQ(XmlCfg::GetValue(u"Startup", u"ShowTipFrm"), u"");
    }
    // A minimal valid file and a missing file both load as success, so only unreadable content
    // reports failure.
    writeFile("/VocaryStd.cfg", "<Configure/>");
    EXPECT_TRUE(XmlCfg::LoadFile(com::fromUtf8(config)));
    std::filesystem::remove(config);
    EXPECT_TRUE(XmlCfg::LoadFile(com::fromUtf8(config)));  // a first start

    // Kept aside under a name not yet taken.
    for (const char* kept : {"/VocaryStd.cfg.damaged", "/VocaryStd.cfg.damaged-2"}) {
        // The file's content is its expected kept name. The first pass finds ".damaged" free; the
        // second finds it taken and must move to ".damaged-2". Each move leaves no file at the
        // configuration's path.
        writeFile("/VocaryStd.cfg", kept);
        EXPECT_EQ(XmlCfg::KeepDamagedFile(com::fromUtf8(config)), com::fromUtf8(file(kept)));
        EXPECT_EQ(readFile(kept), kept);
        EXPECT_FALSE(std::filesystem::exists(config));
    }
}

TEST_F(StartUpTest, ADamagedConfigurationIsReportedAndKeptBesideBeforeASaveReplacesIt)
{
    const std::string whole = "<Configure><Database><Password>s3cret7</Password></Database>"
                              "<Startup><ShowTipFrm>FALSE</ShowTipFrm><CurrentTip>3</CurrentTip></Startup>"
                              "</Configure>";
    // Dropping the last seven characters cuts "</Configure>" down to "</Con", so the file no
    // longer parses.
    const std::string damaged = whole.substr(0, whole.size() - 7);
    writeFile("/VocaryStd.cfg", damaged);

    ASSERT_EQ(VocaryStd::StartUp(), VocaryStd::StartUpResult::Run);
    // None of the damaged file's values are used.
    EXPECT_EQ(XmlCfg::GetValue(u"Startup", u"ShowTipFrm"), u"");
    // The message names the configuration's path at the end of a line and the path of the kept
    // copy.
    const std::u16string named = com::fromUtf8(file("/VocaryStd.cfg") + "\n");
    const std::u16string kept = com::fromUtf8(file("/VocaryStd.cfg.damaged"));
    EXPECT_TRUE(studiotest::oneMessageHolding(script, {u"could not be read", named, kept}));
    // The password stored in the damaged file must not appear in the message.
    EXPECT_EQ(studiotest::messages(script)[0].find(u"s3cret7"), std::u16string::npos);

    // The next save of the configuration (the tip dialog's OK) writes a file of its own; the damaged one
    // stays as it was for the user to mend.
    XmlCfg::SetValue(u"Startup", u"CurrentTip", u"1");
    // The save writes a new file at the usual path, and the kept copy keeps its damaged bytes.
    ASSERT_TRUE(VocaryStd::SaveConfig());
    EXPECT_EQ(readFile("/VocaryStd.cfg.damaged"), damaged);
    EXPECT_NE(readFile("/VocaryStd.cfg").find("<CurrentTip>1</CurrentTip>"), std::string::npos);
}

TEST_F(StartUpTest, UnknownElementsSurviveASave)
{
    // The root is not named Configure, and it holds an element with an attribute that the studio
    // does not know; both must come through a save.
    writeFile("/VocaryStd.cfg", "<Settings><Other a=\"1\">kept</Other><Startup><X/></Startup></Settings>");
    XmlCfg::LoadFile(com::fromUtf8(file("/VocaryStd.cfg")));
    XmlCfg::SetValue(u"Startup", u"CurrentTip", u"4");
    // A second SetValue on the same key overwrites it rather than adding another element, so the
    // saved file holds one CurrentTip.
    XmlCfg::SetValue(u"Startup", u"CurrentTip", u"5");
    EXPECT_EQ(XmlCfg::GetValue(u"Startup", u"CurrentTip"), u"5");
    XmlCfg::DeleteEntries(u"Startup", u"X");
    // Deleting from a section that does not exist must not stop the test.
    XmlCfg::DeleteEntries(u"Missing", u"X");
    EXPECT_FALSE(XmlCfg::GetNode(u"Startup", u"X"));
    ASSERT_TRUE(VocaryStd::SaveConfig());
    const std::string saved = readFile("/VocaryStd.cfg");
    EXPECT_NE(saved.find("<Other a=\"1\">kept</Other>"), std::string::npos) << saved;
    EXPECT_EQ(count(saved, "<CurrentTip>"), 1u);
}

TEST_F(StartUpTest, LockedLanguagesAreReadFromTheConfiguration)
{
    // The language elements carry a namespace prefix, which the root declares.
    writeFile("/VocaryStd.cfg",
              "<Configure xmlns:VOCARY=\"urn:quorvane:kelbvocary\"><Vocary><LanguageLock>"
              "<VOCARY:Language LangID=\"7\"/><VOCARY:Language LangID=\"2052\"/>"
              "</LanguageLock></Vocary></Configure>");
    ASSERT_EQ(VocaryStd::StartUp(), VocaryStd::StartUpResult::Run);
    com::Ref<KelbVocary::Languages> locked = VocaryStd::LanguageLockList();
    // The lock list read from the file does not preserve a default language, and it holds both
    // entries.
    EXPECT_FALSE(locked->get_PreserveDefault());
    ASSERT_EQ(locked->get_Count(), 2);
}

// Rows that cannot be read keep the studio from none of the others: it starts, says once which rows it left
// out and why, and leaves them in the database as they are.
TEST_F(StartUpTest, UnreadableRowsAreNamedOnceAndTheOthersLoad)
{
    // One readable row and three that cannot be read: a NULL name, a GUID column that is not a
    // GUID, and a binary value in Description.
    const std::vector<std::string> planted = {
        "INSERT INTO Volume (GUID, Volume) VALUES ('{00000000-0000-4000-8000-000000000001}', 'Kept')",
        "INSERT INTO Volume (GUID, Volume) VALUES ('{00000000-0000-4000-8000-000000000002}', NULL)",
        "INSERT INTO Volume (GUID, Volume) VALUES ('no GUID at all', 'Odd')",
        "INSERT INTO Volume (GUID, Volume, Description) "
        "VALUES ('{00000000-0000-4000-8000-000000000003}', 'Blob', x'00')",
    };
    for (const std::string& statement : planted)
        execSql(statement);

    ASSERT_EQ(VocaryStd::StartUp(), VocaryStd::StartUpResult::Run);
    const auto shown = studiotest::messages(script);
    // All three bad rows are reported together in a single message.
    ASSERT_EQ(shown.size(), 1u);
    // Each bad row is named by table and GUID text. For the malformed GUID the reason is checked
    // as well.
    for (std::u16string_view named : {u"Volume \"{00000000-0000-4000-8000-000000000002}\": ",
                                        u"Volume \"no GUID at all\": Not a valid GUID string",
                                        u"Volume \"{00000000-0000-4000-8000-000000000003}\": "}) {
        EXPECT_NE(shown[0].find(named), std::u16string::npos) << com::toUtf8(shown[0]);
    }
    // The good row is among the system volumes and the row with the NULL name is not.
    com::Ref<VocarySrv::Volumes> volumes = com::make<VocarySrv::VocarySrvHelper>()->get_SystemVolumes();
    EXPECT_TRUE(volumes->find(u"{00000000-0000-4000-8000-000000000001}"));
    EXPECT_FALSE(volumes->find(u"{00000000-0000-4000-8000-000000000002}"));
}

TEST_F(StartUpTest, ASecondInstanceOpensTheDatabaseThenEndsSilently)
{
    // Another studio holds the lock.
    std::string why;
    // ensurePrivateFolder creates the socket folder if needed and fills why when it fails.
    ASSERT_TRUE(rpc::ensurePrivateFolder(rpc::socketFolder(), why)) << why;
    const int other = ::open((rpc::socketFolder() + "/studio.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(other, 0);
    // This descriptor holds an exclusive, non-blocking lock on studio.lock, the same file StartUp
    // tries to lock; the lock stays until close at the end of the test.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);

    EXPECT_EQ(VocaryStd::StartUp(), VocaryStd::StartUpResult::SecondInstance);
    // A second instance ends without any prompt or dialog.
    EXPECT_TRUE(script.records.empty());
    // The database is opened even though the studio does not go on to run.
    EXPECT_TRUE(com::make<VocarySrv::VocarySrvHelper>()->get_SystemVolumes()) << "the database was opened";
    ::close(other);
}

TEST_F(StartUpTest, AMissingDatabaseSaysWhichFileAndHowToMakeOne)
{
    std::filesystem::remove(file("/Data/VocaryDat.db"));
    // With no database file, start-up fails. Its one message names the missing path and mentions
    // the make-database step.
    EXPECT_EQ(VocaryStd::StartUp(), VocaryStd::StartUpResult::Failed);
    const auto shown = studiotest::messages(script);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(com::fromUtf8(file("/Data/VocaryDat.db"))), std::u16string::npos);
    EXPECT_NE(shown[0].find(u"make-database"), std::u16string::npos);
}

TEST_F(StartUpTest, TheDatabasePasswordNeverShows)
{
    // The semicolon in the password is the character that separates fields in a connection string;
    // the database file holds text that is not a database, so opening it fails.
    writeFile("/VocaryStd.cfg", "<Configure><Database><Password>S3cr;t7</Password></Database></Configure>");
    writeFile("/Data/VocaryDat.db", "this is no database");
    XmlCfg::LoadFile(com::fromUtf8(file("/VocaryStd.cfg")));
    // The password does reach the connection string, so its absence from the message below is not
    // an accident.
    EXPECT_NE(VocaryStd::ConnectionString().find(u"S3cr;t7"), std::u16string::npos);
    EXPECT_EQ(VocaryStd::StartUp(), VocaryStd::StartUpResult::Failed);
    const auto shown = studiotest::messages(script);
    ASSERT_EQ(shown.size(), 1u);
    // Not even the first four characters of the password may appear in the error.
    EXPECT_EQ(shown[0].find(u"S3cr"), std::u16string::npos) << com::toUtf8(shown[0]);
}

TEST_F(StartUpTest, AConfigurationThatCannotBeWrittenIsReportedAndTheStudioGoesOn)
{
    // A folder at the configuration's path makes every write to it fail.
    std::filesystem::create_directories(file("/VocaryStd.cfg"));  // a folder where the file should be
    ASSERT_EQ(VocaryStd::StartUp(), VocaryStd::StartUpResult::Run);
    XmlCfg::SetValue(u"Startup", u"ShowTipFrm", u"FALSE");
    // SaveConfig returns false and shows one message naming the path. Start-up still ran, and the
    // folder is left in place.
    EXPECT_FALSE(VocaryStd::SaveConfig());
    const auto shown = studiotest::messages(script);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(com::fromUtf8(file("/VocaryStd.cfg"))), std::u16string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(file("/VocaryStd.cfg")));
}

} // namespace
