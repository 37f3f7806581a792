// Backup files: what a backup writes, what GetBackupInfo reads back, and what Restore brings back into the
// database and the system volumes. Every test runs on fresh threads over databases of its own.
#include "TestDatabase.h"

#include "KelbVocary/Languages.h"
#include "KelbVocary/ThreadState.h"
#include "VocarySrv/BackupTime.h"
#include "VocarySrv/TranslateString.h"
#include "VocarySrv/TranslationTable.h"
#include "VocarySrv/VocarySrvHelper.h"
#include "VocarySrv/Volume.h"
#include "VocarySrv/Volumes.h"
#include "platform/com/Dispatch.h"
#include "platform/com/testing/ErrorOf.h"
#include "platform/fs/tests/FileSizeLimit.h"
#include "platform/fs/tests/TempFolder.h"
#include "tools/MakeDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace VocarySrv {
namespace {

using com::Ref;
using srvtest::onFreshThread;

constexpr int32_t kGerman = 7;
constexpr int32_t kFrench = 12;
const std::u16string kFirst = u"{11111111-2222-4333-8444-555555555555}";
const std::u16string kSecond = u"{AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE}";
// 5 March 2024, 14:30:00.
const double kTime = 45356.0 + 14.5 / 24.0;

std::string narrow(const std::u16string& s)
{
    return com::toUtf8(s);
}

std::u16string wide(const std::string& s)
{
    return com::fromUtf8(s);
}

// A folder with an empty project database in it, and the files a test writes beside it.
class Workspace {
public:
    Workspace() { tools::makeDatabase(database()); }
    // Runs one statement on the database behind the service's back.
    void exec(const char* sql) const
    {
        sqlite3* handle = nullptr;
        sqlite3_open(database().c_str(), &handle);
        EXPECT_EQ(sqlite3_exec(handle, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(handle);
        sqlite3_close(handle);
    }
    std::string database() const { return temp_.file("VocaryDat.db"); }
    std::u16string connectionString() const { return u"Data Source=" + wide(database()) + u";"; }
    std::u16string file(const std::string& name) const { return wide(temp_.file(name)); }

private:
    TempFolder temp_;
};

Ref<VocarySrvHelper> openService(const Workspace& workspace)
{
    Ref<VocarySrvHelper> helper = com::make<VocarySrvHelper>();
    helper->put_ConnectionString(workspace.connectionString());
    return helper;
}

void addLanguage(const Ref<Volume>& vol, int32_t langID)
{
    vol->get_VocaryOwner()->get_Languages()->Add(KelbVocary::SystemLanguages()->ItemByID(langID));
}

void addString(const Ref<Volume>& vol, const std::u16string& native, const std::u16string& german)
{
    Ref<TranslateString> s = com::make<TranslateString>();
    s->put_NativeString(native);
    vol->get_TranslationTable()->Add(s);
    s->get_VocaryText()->put_Text(com::Variant(kGerman), german);
}

// A volume stored in the thread's database: GUID, name, description, German beside the default language,
// and its strings with their German texts.
Ref<Volume> storedVolume(const std::u16string& guid, const std::u16string& name,
                         std::initializer_list<std::pair<const char16_t*, const char16_t*>> strings)
{
    Ref<Volume> vol = com::make<Volume>();
    vol->put_GUID(guid);
    vol->put_Name(name);
    vol->put_Description(name + u" described");
    addLanguage(vol, kGerman);
    EXPECT_TRUE(vol->Insert());
    for (const auto& [native, german] : strings)
        addString(vol, native, german);
    vol->Save();
    return vol;
}

// A volume's languages as one line: "L9 L7".
std::string languagesOf(const Ref<Volume>& vol)
{
    std::string text;
    for (const auto& language : vol->get_VocaryOwner()->get_Languages()->snapshot())
        text += (text.empty() ? "L" : " L") + std::to_string(language->get_LangID());
    return text;
}

// A volume's languages and strings as one line: "L9 L7 | Open=Öffnen Close=Schließen".
std::string contentOf(const Ref<Volume>& vol)
{
    std::string text = languagesOf(vol) + " |";
    for (const Ref<TranslateString>& s : vol->get_TranslationTable()->snapshot())
        text += " " + narrow(s->get_NativeString()) + "=" +
                narrow(s->get_VocaryText()->get_Text(com::Variant(kGerman)));
    return text;
}

// What the thread's database holds for a volume, read by a new volume object.
std::string storedContentOf(const std::u16string& guid)
{
    Ref<Volume> reader = com::make<Volume>();
    reader->put_GUID(guid);
    if (!reader->Query())
        return "<no row>";
    return narrow(reader->get_Name()) + " / " + narrow(reader->get_Description()) + " / " + contentOf(reader);
}

// A collection of volumes that name the given GUIDs, as a choice for Restore.
Ref<Volumes> choiceOf(std::initializer_list<std::u16string> guids)
{
    Ref<Volumes> choice = com::make<Volumes>();
    for (const std::u16string& guid : guids) {
        Ref<Volume> vol = com::make<Volume>();
        vol->put_GUID(guid);
        choice->Insert(vol);
    }
    return choice;
}

std::string readFile(const std::u16string& path)
{
    std::ifstream in(narrow(path), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::u16string& path, const std::string& text)
{
    std::ofstream(narrow(path), std::ios::binary) << text;
}

// Makes a backup of two stored volumes (the second first) in workspace's database and returns its file.
std::u16string makeBackup(const Workspace& workspace)
{
    std::u16string file = workspace.file("two.vbk");
    onFreshThread([&] {
        Ref<VocarySrvHelper> helper = openService(workspace);
        Ref<Volume> first = storedVolume(kFirst, u"First", {{u"Open", u"Öffnen"}, {u"Close", u"Schließen"}});
        Ref<Volume> second = storedVolume(kSecond, u"Second", {{u"Yes", u"Ja"}});
        Ref<Volumes> selected = com::make<Volumes>();
        selected->Insert(second);
        selected->Insert(first);
        EXPECT_TRUE(helper->Backup(selected, file, {u"Weekly", u"Both volumes <all>", kTime}));
    });
    return file;
}

TEST(Backup, WritesHeaderAndVolumesInSelectionOrder)
{
    Workspace workspace;
    std::u16string file = makeBackup(workspace);
    std::string text = readFile(file);
    EXPECT_EQ(text.rfind("<VocaryBackup xmlns:VOCARY=\"urn:quorvane:kelbvocary\" Name=\"Weekly\" "
                         "Description=\"Both volumes &lt;all&gt;\" Time=\"2024-03-05 14:30:00\">"
                         "<Volume GUID=\"{AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE}\" Name=\"Second\" "
                         "Description=\"Second described\"><VOCARY:Language",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("<Volume GUID=\"{11111111-2222-4333-8444-555555555555}\" Name=\"First\""), std::string::npos);
    EXPECT_LT(text.find("Second"), text.find("First"));
    EXPECT_NE(text.find("Schließen"), std::string::npos);
}

struct Step {
    size_t step, steps;
    std::string name;
    friend bool operator==(const Step&, const Step&) = default;
};

// A report that records each step and stops the work at the step numbered stopAt.
StepReport stoppingAt(size_t stopAt, std::vector<Step>& steps)
{
    return [stopAt, &steps](size_t step, size_t count, std::u16string_view name) {
        steps.push_back({step, count, narrow(std::u16string(name))});
        return step != stopAt;
    };
}

// Each volume and then the file are reported first; a backup stopped at any of them writes no file.
TEST(Backup, EachStepIsReportedFirstAndAStoppedBackupWritesNothing)
{
    Workspace workspace;
    const std::u16string file = workspace.file("stopped.vbk");
    onFreshThread([&] {
        Ref<VocarySrvHelper> helper = openService(workspace);
        Ref<Volumes> selected = com::make<Volumes>();
        selected->Insert(storedVolume(kSecond, u"Second", {{u"Yes", u"Ja"}}));
        selected->Insert(storedVolume(kFirst, u"First", {{u"Open", u"Öffnen"}}));
        const std::vector<Step> all{{0, 3, "Second"}, {1, 3, "First"}, {2, 3, narrow(file)}};
        for (size_t stopAt : {size_t(0), size_t(2)}) {
            SCOPED_TRACE(stopAt);
            std::vector<Step> steps;
            std::u16string why = u"as it was";
            EXPECT_FALSE(helper->Backup(selected, file, {u"Weekly", u"", kTime}, &why, stoppingAt(stopAt, steps)));
            EXPECT_EQ(steps, std::vector<Step>(all.begin(), all.begin() + stopAt + 1));
            EXPECT_EQ(why, u"as it was");
            EXPECT_FALSE(std::ifstream(narrow(file)).good());
        }
        std::vector<Step> steps;
        EXPECT_TRUE(helper->Backup(selected, file, {u"Weekly", u"", kTime}, nullptr, stoppingAt(3, steps)));
        EXPECT_EQ(steps, all);
    });
}

// Each chosen volume is reported first, by name; a restore stopped before one has restored those before it
// whole and left it and those after it untouched.
TEST(Backup, EachStepIsReportedFirstAndAStoppedRestoreLeavesTheRestUntouched)
{
    Workspace source;
    const std::u16string file = makeBackup(source);  // Second, then First
    Workspace target;
    onFreshThread([&] {
        Ref<VocarySrvHelper> helper = openService(target);
        Ref<Volume> first = storedVolume(kFirst, u"First", {{u"Open", u"Offen"}});
        std::vector<Step> steps;
        EXPECT_TRUE(helper->Restore(file, choiceOf({kFirst, kSecond}), nullptr, stoppingAt(1, steps)));
        EXPECT_EQ(steps, (std::vector<Step>{{0, 2, "Second"}, {1, 2, "First"}}));
        EXPECT_EQ(contentOf(helper->get_SystemVolumes()->get_Item(com::Variant(kSecond))), "L9 L7 | Yes=Ja");
        EXPECT_EQ(contentOf(first), "L9 L7 | Open=Offen");
        EXPECT_FALSE(first->get_DataChanged());
    });
    onFreshThread([&] {
        openService(target);
        EXPECT_EQ(storedContentOf(kSecond), "Second / Second described / L9 L7 | Yes=Ja");
        EXPECT_EQ(storedContentOf(kFirst), "First / First described / L9 L7 | Open=Offen");
    });
}

TEST(Backup, GetBackupInfoReadsTheHeaderAndTheVolumesInFileOrder)
{
    Workspace workspace;
    std::u16string file = makeBackup(workspace);
    onFreshThread([&] {
        Ref<VocarySrvHelper> helper = com::make<VocarySrvHelper>();
        VocaryBackupInfo info;
        Ref<Volumes> volumes;
        ASSERT_TRUE(helper->GetBackupInfo(file, info, volumes));
        EXPECT_EQ(info.Name, u"Weekly");
        EXPECT_EQ(info.Description, u"Both volumes <all>");
        EXPECT_DOUBLE_EQ(info.Time, kTime);
        ASSERT_TRUE(volumes);
        ASSERT_EQ(volumes->get_Count(), 2);
        Ref<Volume> first = volumes->get_Item(com::Variant(int32_t(1)));
        EXPECT_EQ(first->get_GUID(), kSecond);
        EXPECT_EQ(first->get_Name(), u"Second");
        // Only GUID and name are read; the volume belongs to the new collection and to no database row.
        EXPECT_EQ(first->get_Description(), u"");
        EXPECT_FALSE(first->get_Valid());
        EXPECT_EQ(first->get_Volumes(), volumes);
        EXPECT_EQ(volumes->get_Item(com::Variant(int32_t(2)))->get_GUID(), kFirst);
        EXPECT_EQ(helper->get_SystemVolumes()->get_Count(), 0);
    });
}

TEST(Backup, RestoreOfAChosenVolumeIntoAnEmptyDatabaseStoresIt)
{
    Workspace source;
    std::u16string file = makeBackup(source);
    Workspace target;
    onFreshThread([&] {
        Ref<VocarySrvHelper> helper = openService(target);
        std::vector<std::string> inserted;
        com::ScopedConnection c = helper->get_SystemVolumes()->Changed.connect(
            [&](const Ref<Volume>& vol, std::u16string method) {
                inserted.push_back(narrow(method) + " " + narrow(vol->get_Name()) + " " + languagesOf(vol));
            });
        int resets = 0;
        com::ScopedConnection r =
            helper->get_SystemVolumes()->ResetStringTable.connect([&](const Ref<Volume>&) { ++resets; });

        ASSERT_TRUE(helper->Restore(file, choiceOf({kFirst})));
        Ref<Volumes> system = helper->get_SystemVolumes();
        ASSERT_EQ(system->get_Count(), 1);
        Ref<Volume> vol = system->get_Item(com::Variant(kFirst));
        ASSERT_TRUE(vol);
        EXPECT_TRUE(vol->get_Valid());
        EXPECT_EQ(vol->get_Name(), u"First");
        EXPECT_EQ(vol->get_Description(), u"First described");
        // Stored whole, its strings are read from the row on first use, as after a load.
        EXPECT_FALSE(vol->get_DataChanged());
        EXPECT_EQ(contentOf(vol), "L9 L7 | Open=Öffnen Close=Schließen");
        // The volume joins whole, and open views are told to rebuild its strings.
        EXPECT_EQ(inserted, (std::vector<std::string>{"INSERT First L9 L7"}));
        EXPECT_EQ(resets, 1);
    });
    // The row, its languages and its strings are in the database.
    onFreshThread([&] {
        openService(target);
        EXPECT_EQ(storedContentOf(kFirst), "First / First described / L9 L7 | Open=Öffnen Close=Schließen");
        EXPECT_EQ(storedContentOf(kSecond), "<no row>");
    });
}

// A column of a volume's row as stored, byte for byte.
std::string storedColumn(const Workspace& workspace, const std::string& column, const std::u16string& guid)
{
    sqlite3* handle = nullptr;
    sqlite3_open(workspace.database().c_str(), &handle);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(handle, ("SELECT " + column + " FROM Volume WHERE GUID = ?").c_str(), -1, &select, nullptr);
    const std::string key = narrow(guid);
    sqlite3_bind_text(select, 1, key.data(), int(key.size()), SQLITE_STATIC);
    std::string text = "<no row>";
    if (sqlite3_step(select) == SQLITE_ROW) {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        text = bytes ? std::string(bytes, size_t(sqlite3_column_bytes(select, 0))) : "<null>";
    }
    sqlite3_finalize(select);
    sqlite3_close(handle);
    return text;
}

std::string storedStringTable(const Workspace& workspace, const std::u16string& guid)
{
    return storedColumn(workspace, "TranslationTable", guid);
}

// A restored volume's strings go to its row as the file holds them; the row must read exactly as the row
// that the volume's own save wrote, escapes and all, for every reader of that column.
TEST(Backup, RestoredStringTableIsStoredAsTheVolumeItselfStoresIt)
{
    Workspace source;
    const std::u16string file = source.file("awkward.vbk");
    onFreshThread([&] {
        Ref<VocarySrvHelper> helper = openService(source);
        Ref<Volume> vol = storedVolume(kFirst, u"Awkward", {{u"Save & <close>", u"Sichern\r\n\t\"jetzt\" & ]]>"},
                                                             {u"  spaced  ", u"\u00e4\U0001F600"}});
        Ref<Volumes> selected = com::make<Volumes>();
        selected->Insert(vol);
        EXPECT_TRUE(helper->Backup(selected, file, {u"Awkward", u"", kTime}));
    });
    Workspace target;
    onFreshThread([&] {
        Ref<VocarySrvHelper> helper = openService(target);
        ASSERT_TRUE(helper->Restore(file, choiceOf({kFirst})));
    });
    const std::string saved = storedStringTable(source, kFirst);
    EXPECT_NE(saved.find("Sichern"), std::string::npos) << saved;
    EXPECT_EQ(storedStringTable(target, kFirst), saved);
}

// Volumes of several language sets restored together: each takes the languages, in memory and in its row,
// that it takes when it is restored alone, whether its language fragment repeats an earlier volume's, differs
// only in its default, names a language the catalogue lacks, stands after its strings or is missing.
TEST(Backup, RestoredVolumesEachTakeTheLanguagesOfTheirOwnElement)
{
    struct Case {
        const char16_t* guid;
        const char* languages;  // the volume's language elements in the file
        const char* expected;   // its languages once restored
    };
    const Case cases[] = {
        {u"{00000001-0000-4000-8000-000000000000}",
         "<VOCARY:Language LangID=\"9\" Default=\"True\"/><VOCARY:Language LangID=\"7\"/>", "L9 L7 default 9"},
        {u"{00000002-0000-4000-8000-000000000000}",
         "<VOCARY:Language LangID=\"9\"/><VOCARY:Language LangID=\"7\" Default=\"True\"/>", "L9 L7 default 7"},
        {u"{00000003-0000-4000-8000-000000000000}",
         "<VOCARY:Language LangID=\"9\" Default=\"True\"/><VOCARY:Language LangID=\"7\"/>", "L9 L7 default 9"},
        {u"{00000004-0000-4000-8000-000000000000}",
         "<VOCARY:Language LangID=\"12\" Default=\"True\"/><VOCARY:Language LangID=\"99999\"/>",
         "L12 default 12"},
        {u"{00000005-0000-4000-8000-000000000000}", "", "L9 default 9"},
        {u"{00000006-0000-4000-8000-000000000000}", "after", "L7 default 7"},
    };
    Workspace source;
    const std::u16string file = source.file("mixed.vbk");
    std::string text = "<?xml version=\"1.0\"?>\n<VocaryBackup xmlns:VOCARY=\"urn:quorvane:kelbvocary\" Name=\"Mixed\" "
                       "Description=\"\" Time=\"2024-03-05 14:30:00\">";
    const std::string strings = "<TranslateString NativeString=\"Open\"><VOCARY:Text LangID=\"7\">Offen</VOCARY:Text>"
                                "</TranslateString>";
    const std::string german = "<VOCARY:Language LangID=\"7\" Default=\"True\"/>";
    for (const Case& c : cases) {
        const bool after = std::string(c.languages) == "after";
        text += "\n<Volume GUID=\"" + narrow(c.guid) + "\" Name=\"" + narrow(c.guid).substr(1, 8) +
                "\" Description=\"\">" + (after ? strings + german : c.languages + strings) + "</Volume>";
    }
    writeFile(file, text + "\n</VocaryBackup>\n");
    const auto described = [](const Ref<Volume>& vol) {
        return vol ? languagesOf(vol) + " default " + std::to_string(vol->get_VocaryOwner()->get_Default())
                   : std::string("<none>");
    };

    Workspace together;
    onFreshThread([&] {
        Ref<VocarySrvHelper> helper = openService(together);
        Ref<Volumes> all = com::make<Volumes>();
        for (const Case& c : cases)
            all->Insert(choiceOf({c.guid})->get_Item(com::Variant(int32_t(1))));
        ASSERT_TRUE(helper->Restore(file, all));
        for (const Case& c : cases)
            EXPECT_EQ(described(helper->get_SystemVolumes()->get_Item(com::Variant(std::u16string(c.guid)))),
                      c.expected)
                << narrow(c.guid);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.guid));
        Workspace alone;
        onFreshThread([&] {
            Ref<VocarySrvHelper> helper = openService(alone);
            ASSERT_TRUE(helper->Restore(file, choiceOf({c.guid})));
            EXPECT_EQ(described(helper->get_SystemVolumes()->get_Item(com::Variant(std::u16string(c.guid)))),
                      c.expected);
        });
        // The rows hold the same languages, byte for byte, and a later start reads them back.
        EXPECT_EQ(storedColumn(together, "Languages", c.guid), storedColumn(alone, "Languages", c.guid));
        EXPECT_EQ(storedStringTable(together, c.guid), storedStringTable(alone, c.guid));
        onFreshThread([&] {
            Ref<VocarySrvHelper> helper = openService(together);
            EXPECT_EQ(described(helper->get_SystemVolumes()->get_Item(com::Variant(std::u16string(c.guid)))),
                      c.expected);
        });
    }
}

TEST(Backup, RestoreOfANewVolumeThatCannotBeStoredWholeLeavesNoRowAndSaysWhy)
{
    Workspace source;
    std::u16string file = makeBackup(source);
    Workspace target;
    // The disk fills as the volume's row is written.
    target.exec("CREATE TRIGGER diskFull BEFORE INSERT ON Volume "
                "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;");
    onFreshThread([&] {
        Ref<VocarySrvHelper> helper = openService(target);
        std::u16string reason;
        try {
            helper->Restore(file, choiceOf({kFirst}));
            ADD_FAILURE() << "the restore did not say that the volume could not be stored";
        } catch (const com::Error& e) {
            reason = e.description();
        }
        EXPECT_NE(reason.find(u"First"), std::u16string::npos) << narrow(reason);
        EXPECT_NE(reason.find(kFirst), std::u16string::npos) << narrow(reason);
        EXPECT_NE(reason.find(u"database or disk is full"), std::u16string::npos) << narrow(reason);
        EXPECT_EQ(helper->get_SystemVolumes()->get_Count(), 0);
        EXPECT_EQ(storedContentOf(kFirst), "<no row>");
    });
    // Once the disk has room, the same restore stores the volume whole.
    target.exec("DROP TRIGGER diskFull;");
    onFreshThread([&] {
        Ref<VocarySrvHelper> helper = openService(target);
        ASSERT_TRUE(helper->Restore(file, choiceOf({kFirst})));
        EXPECT_EQ(storedContentOf(kFirst), "First / First described / L9 L7 | Open=Öffnen Close=Schließen");
    });
}

// Restoring several volumes, one of which cannot be stored: the error names that volume, the volumes before
// it in the file are stored whole and join the system volumes, and neither it nor any volume after it leaves
// a row, a member of the system volumes or an event behind.
TEST(Backup, RestoreOfSeveralVolumesStopsWholeAtTheOneThatCannotBeStored)
{
    Workspace source;
    const std::u16string file = makeBackup(source);  // Second, then First
    struct Case {
        const char16_t* failing;
        const char16_t* failingName;
        std::vector<std::string> joined;  // name of each volume that joined, in order
    };
    const Case cases[] = {
        {kFirst.c_str(), u"First", {"Second"}},
        {kSecond.c_str(), u"Second", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.failingName));
        Workspace target;
        // The disk fills as the failing volume's row is written.
        target.exec(("CREATE TRIGGER diskFull BEFORE INSERT ON Volume WHEN NEW.GUID = '" +
                     narrow(c.failing) + "' BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;")
                        .c_str());
        onFreshThread([&] {
            Ref<VocarySrvHelper> helper = openService(target);
            std::vector<std::string> heard;
            com::ScopedConnection inserted = helper->get_SystemVolumes()->Changed.connect(
                [&](const Ref<Volume>& vol, std::u16string method) {
                    heard.push_back(narrow(method) + " " + narrow(vol->get_Name()));
                });
            com::ScopedConnection resets = helper->get_SystemVolumes()->ResetStringTable.connect(
                [&](const Ref<Volume>& vol) { heard.push_back("RESET " + narrow(vol->get_Name())); });
            std::u16string reason;
            try {
                helper->Restore(file, choiceOf({kFirst, kSecond}));
                ADD_FAILURE() << "the restore did not say that a volume could not be stored";
            } catch (const VolumeNotStored& e) {
                reason = e.description();
            }
            EXPECT_NE(reason.find(c.failingName), std::u16string::npos) << narrow(reason);
            EXPECT_NE(reason.find(c.failing), std::u16string::npos) << narrow(reason);

            std::vector<std::string> joined, expectedHeard;
            for (const Ref<Volume>& vol : helper->get_SystemVolumes()->snapshot())
                joined.push_back(narrow(vol->get_Name()));
            for (const std::string& name : c.joined)
                expectedHeard.insert(expectedHeard.end(), {"INSERT " + name, "RESET " + name});
            EXPECT_EQ(joined, c.joined);
            EXPECT_EQ(heard, expectedHeard);
        });
        // What the database kept, as a later start reads it.
        onFreshThread([&] {
            Ref<VocarySrvHelper> helper = openService(target);
            EXPECT_EQ(helper->get_SystemVolumes()->get_Count(), int32_t(c.joined.size()));
            EXPECT_EQ(storedContentOf(c.failing), "<no row>");
            if (!c.joined.empty())
                EXPECT_EQ(storedContentOf(kSecond), "Second / Second described / L9 L7 | Yes=Ja");
            else
                EXPECT_EQ(storedContentOf(kFirst), "<no row>");
        });
    }
}

TEST(Backup, RestoreIntoADatabaseThatHasTheVolumeMarksItChanged)
{
    Workspace workspace;
    std::u16string file = makeBackup(workspace);
    onFreshThread([&] {
        Ref<VocarySrvHelper> helper = openService(workspace);
        Ref<Volume> vol = helper->get_SystemVolumes()->get_Item(com::Variant(kFirst));
        ASSERT_TRUE(vol);
        // Edited and saved after the backup.
        vol->get_VocaryOwner()->get_Languages()->Add(KelbVocary::SystemLanguages()->ItemByID(kFrench));
        vol->get_TranslationTable()->Remove(com::Variant(u"Open"));
        vol->put_Name(u"Renamed");
        vol->Update();
        vol->Save();
        ASSERT_EQ(contentOf(vol), "L9 L7 L12 | Close=Schließen");
        int resets = 0;
        com::ScopedConnection r = vol->ResetStringTable.connect([&] { ++resets; });

        // The choice names the volume in other letter case.
        std::u16string lower = kFirst;
        for (char16_t& ch : lower)
            ch = char16_t(std::tolower(ch));
        ASSERT_TRUE(helper->Restore(file, choiceOf({lower})));
        EXPECT_EQ(helper->get_SystemVolumes()->get_Count(), 2);
        EXPECT_EQ(helper->get_SystemVolumes()->get_Item(com::Variant(kFirst)), vol);
        EXPECT_EQ(contentOf(vol), "L9 L7 | Open=Öffnen Close=Schließen");
        EXPECT_EQ(resets, 1);
        // Held in memory and marked, so that the studio's save writes it; name and row stay as they were.
        EXPECT_TRUE(vol->get_DataChanged());
        EXPECT_EQ(vol->get_Name(), u"Renamed");
        EXPECT_EQ(storedContentOf(kFirst), "Renamed / First described / L9 L7 L12 | Close=Schließen");
        // The other volume of the file was not chosen.
        EXPECT_EQ(contentOf(helper->get_SystemVolumes()->get_Item(com::Variant(kSecond))), "L9 L7 | Yes=Ja");

        // The studio's save command: Save on every changed system volume, nothing else.
        for (const Ref<Volume>& changed : helper->get_SystemVolumes()->snapshot()) {
            if (changed->get_DataChanged())
                changed->Save();
        }
        EXPECT_FALSE(vol->get_DataChanged());
        EXPECT_EQ(storedContentOf(kFirst), "Renamed / First described / L9 L7 | Open=Öffnen Close=Schließen");
    });
}

TEST(Backup, RestoreWithoutADatabaseToWriteToRaises)
{
    Workspace source;
    std::u16string file = makeBackup(source);
    onFreshThread([&] {
        // No connection: the volume the system volumes lack cannot be inserted, and the error says so.
        Ref<VocarySrvHelper> helper = com::make<VocarySrvHelper>();
        EXPECT_NE(com::testing::errorOf([&] { helper->Restore(file, choiceOf({kFirst})); }), 0);
        EXPECT_EQ(helper->get_SystemVolumes()->get_Count(), 0);
        // Choosing nothing that the file holds restores nothing and succeeds.
        EXPECT_TRUE(helper->Restore(file, choiceOf({u"{00000000-0000-4000-8000-000000000000}"})));
        EXPECT_FALSE(helper->Restore(file, nullptr));
    });
}

TEST(Backup, BackupToAFileThatCannotBeWrittenGivesFalse)
{
    Workspace workspace;
    onFreshThread([&] {
        Ref<VocarySrvHelper> helper = openService(workspace);
        Ref<Volumes> selected = com::make<Volumes>();
        selected->Insert(storedVolume(kFirst, u"First", {}));
        std::u16string why;
        EXPECT_FALSE(helper->Backup(selected, workspace.file("missing/folder/x.vbk"), {u"n", u"d", kTime}, &why));
        // The reason names the file and what the system said.
        EXPECT_NE(why.find(u"missing/folder/x.vbk"), std::u16string::npos) << narrow(why);
        EXPECT_NE(why.find(u"No such file"), std::u16string::npos) << narrow(why);
        EXPECT_EQ(com::testing::errorOf([&] { helper->Backup(nullptr, workspace.file("x.vbk"), {}); }), 91);
    });
}

TEST(Backup, BackingUpOverABackupWhileTheDiskFillsKeepsTheOldBackup)
{
    Workspace workspace;
    std::u16string file = makeBackup(workspace);
    const std::string oldBackup = readFile(file);
    onFreshThread([&] {
        Ref<VocarySrvHelper> helper = openService(workspace);
        Ref<Volume> big = helper->get_SystemVolumes()->get_Item(com::Variant(kFirst));
        ASSERT_TRUE(big);
        for (int i = 0; i < 2000; ++i)
            addString(big, u"String number " + wide(std::to_string(i)), u"Zeichenkette " + wide(std::to_string(i)));
        Ref<Volumes> selected = com::make<Volumes>();
        selected->Insert(big);
        FileSizeLimit diskFullAt(64 * 1024);
        EXPECT_FALSE(helper->Backup(selected, file, {u"Weekly", u"Bigger", kTime}));
    });
    EXPECT_EQ(readFile(file), oldBackup);
}

struct ForeignFile {
    const char* name;
    const char* text;  // nullptr: no file
    bool infoRead;
    const char* infoName;  // what Info.Name holds afterwards
    int volumes;           // volumes read; -1 when the collection was not replaced
    bool restored;
};

const ForeignFile kForeignFiles[] = {
    {"NoFile", nullptr, false, "", -1, false},
    {"NotXml", "this is no backup", false, "", -1, false},
    {"NoHeader", "<VocaryBackup/>", false, "", -1, true},
    {"TimeMissing", "<VocaryBackup Name=\"n\" Description=\"d\"/>", false, "n", -1, true},
    // A time in a regional format is not the stored form.
    {"RegionalTime", "<VocaryBackup Name=\"n\" Description=\"d\" Time=\"05.03.2024 14:30\"/>", false, "n", -1,
     true},
    {"NoSuchDay", "<VocaryBackup Name=\"n\" Description=\"d\" Time=\"2023-02-29 00:00:00\"/>", false, "n", -1,
     true},
    {"OtherRootName",
     "<Other Name=\"n\" Description=\"d\" Time=\"2024-03-05\"><Volume GUID=\"{AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE}\" "
     "Name=\"v\"/></Other>",
     true, "n", 1, true},
    // The second volume of a GUID is refused and the first stands.
    {"TwoVolumesOfOneGuid",
     "<VocaryBackup Name=\"n\" Description=\"d\" Time=\"2024-03-05 14:30:00\">"
     "<Volume GUID=\"{AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE}\" Name=\"v\"/>"
     "<Volume GUID=\"{aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee}\" Name=\"w\"/></VocaryBackup>",
     true, "n", 1, true},
    // Restore skips a volume without GUID; GetBackupInfo cannot read it.
    {"VolumeWithoutGuid",
     "<VocaryBackup Name=\"n\" Description=\"d\" Time=\"2024-03-05 14:30:00\"><Volume Name=\"v\"/></VocaryBackup>",
     false, "n", 0, true},
    {"VolumeWithoutGuidText",
     "<VocaryBackup Name=\"n\" Description=\"d\" Time=\"2024-03-05 14:30:00\"><Volume GUID=\"{x}\" Name=\"v\"/>"
     "</VocaryBackup>",
     false, "n", 0, true},
};

class NotABackup : public ::testing::TestWithParam<ForeignFile> {};

TEST_P(NotABackup, IsReadAsFarAsItGoes)
{
    const ForeignFile& c = GetParam();
    Workspace workspace;
    std::u16string file = workspace.file("foreign.vbk");
    if (c.text)
        writeFile(file, c.text);
    onFreshThread([&] {
        Ref<VocarySrvHelper> helper = openService(workspace);
        VocaryBackupInfo info;
        Ref<Volumes> volumes;
        EXPECT_EQ(helper->GetBackupInfo(file, info, volumes), c.infoRead);
        EXPECT_EQ(narrow(info.Name), c.infoName);
        EXPECT_EQ(volumes ? volumes->get_Count() : -1, c.volumes);
        std::u16string why;
        EXPECT_EQ(helper->Restore(file, choiceOf({kFirst}), &why), c.restored);
        EXPECT_EQ(helper->get_SystemVolumes()->get_Count(), 0);
        // A restore that fails says which file.
        EXPECT_EQ(why.find(file) == 0, !c.restored) << narrow(why);
    });
}

INSTANTIATE_TEST_SUITE_P(Files, NotABackup, ::testing::ValuesIn(kForeignFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Backup, LateBoundCallersPassTheRecordAsAnArrayByReference)
{
    Workspace workspace;
    std::u16string file = workspace.file("late.vbk");
    onFreshThread([&] {
        Ref<VocarySrvHelper> helper = openService(workspace);
        Ref<Volumes> selected = com::make<Volumes>();
        selected->Insert(storedVolume(kFirst, u"First", {{u"Open", u"Öffnen"}}));
        com::Variant record(com::Array{com::Variant(u"Late"), com::Variant(u"bound"), com::Variant::date(kTime)});
        EXPECT_TRUE(com::callMethod(*helper, u"Backup",
                                    {com::Variant(selected), com::Variant(file), com::Variant::byRef(&record)})
                        .toBool());

        com::Variant info;
        com::Variant volumes;
        EXPECT_TRUE(com::callMethod(*helper, u"GetBackupInfo",
                                    {com::Variant(file), com::Variant::byRef(&info), com::Variant::byRef(&volumes)})
                        .toBool());
        ASSERT_TRUE(info.isArray());
        EXPECT_EQ(info.array()[0].toString(), u"Late");
        EXPECT_EQ(info.array()[1].toString(), u"bound");
        EXPECT_EQ(info.array()[2].type(), com::VarType::Date);
        EXPECT_DOUBLE_EQ(info.array()[2].toR8(), kTime);
        Ref<Volumes> read = volumes.toObjectOf<Volumes>();
        ASSERT_TRUE(read);
        EXPECT_EQ(read->get_Count(), 1);

        EXPECT_TRUE(com::callMethod(*helper, u"Restore", {com::Variant(file), volumes}).toBool());
        EXPECT_TRUE(helper->get_SystemVolumes()->get_Item(com::Variant(kFirst))->get_DataChanged());
        EXPECT_EQ(com::dispidOf(*helper, u"Restore"), 0x6003000a);
    });
}

// ---- the time's text form ---------------------------------------------------------------------------------

struct TimeCase {
    double date;
    const char* text;
};

const TimeCase kTimes[] = {
    {0.0, "1899-12-30 00:00:00"},
    {2.0, "1900-01-01 00:00:00"},
    {45356.0 + 14.5 / 24.0, "2024-03-05 14:30:00"},
    {36585.0, "2000-02-29 00:00:00"},
    {2958465.0 + 86399.0 / 86400.0, "9999-12-31 23:59:59"},
    // Before 1899 the whole part counts days back and the fraction still runs forward through the day.
    {-1.25, "1899-12-29 06:00:00"},
    {-657434.0, "0100-01-01 00:00:00"},
};

TEST(BackupTime, FormatAndParseAreInverse)
{
    for (const TimeCase& c : kTimes) {
        EXPECT_EQ(narrow(BackupTime::format(c.date)), c.text) << c.date;
        std::optional<double> parsed = BackupTime::parse(wide(c.text));
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_NEAR(*parsed, c.date, 1e-9) << c.text;
    }
}

TEST(BackupTime, RoundsToTheSecondAndRefusesWhatIsNoTime)
{
    EXPECT_EQ(narrow(BackupTime::format(1.0 - 0.2 / 86400.0)), "1899-12-31 00:00:00");
    EXPECT_EQ(narrow(BackupTime::format(1.0 + 0.6 / 86400.0)), "1899-12-31 00:00:01");
    EXPECT_NEAR(*BackupTime::parse(u"2024-03-05"), 45356.0, 1e-12);
    for (const char16_t* bad : {u"", u"2024-3-5", u"2024-03-05 14:30", u"2024-13-01 00:00:00",
                                u"2024-04-31 00:00:00", u"2024-03-05 24:00:00", u"2024-03-05T14:30:00",
                                u"0099-12-31 00:00:00", u"05/03/2024 14:30:00", u"２０２４-03-05"})
        EXPECT_FALSE(BackupTime::parse(bad)) << narrow(bad);
    for (double bad : {double(NAN), double(INFINITY), 2958466.0, -657435.0})
        EXPECT_EQ(com::testing::errorOf([&] { BackupTime::format(bad); }), 5) << bad;
}

} // namespace
} // namespace VocarySrv
