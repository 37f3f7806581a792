/*
 * Builds a private studio for each test and supplies the helpers the studio's tests share. The
 * fixture's constructor makes a fresh temporary root, and `SetUp` fills it with the dictionaries,
 * an empty database, a socket folder and a class registry. `SetUp` then resets process, thread and
 * locale state, so each test starts from the same English, UTF-8 studio. `TearDown` undoes the
 * global settings, and the destructor deletes the root. The free helpers inspect what the scripted
 * prompt recorded, drive the mouse, and hook the long-work progress so a test can read each step
 * or press Cancel at one of them.
 */
#include "StudioTestSupport.h"

#include "VocaryStd/MainFrm.h"
#include "VocaryStd/Studio.h"
#include "VocaryStd/WorkProgress.h"
#include "VocaryUI/UserControl.h"
#include "VocarySrv/ThreadState.h"
#include "VocaryX/ProcessState.h"
#include "interfaces/VocaryUI.h"
#include "platform/com/Activation.h"
#include "platform/com/Error.h"
#include "platform/com/Registry.h"
#include "platform/locale/CodePage.h"
#include "platform/locale/LangID.h"
#include "platform/rpc/Socket.h"
#include "tools/MakeDatabase.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <QProgressDialog>
#include <QPushButton>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <stdlib.h>

namespace studiotest {

namespace fsys = std::filesystem;

StudioTest::StudioTest()
{
    // `mkdtemp` replaces the trailing XXXXXX in place, so the pattern must be writable storage;
    // `pattern.data()` gives that in C++17.
    std::string pattern = (fsys::temp_directory_path() / "vocary-studio-XXXXXX").string();
    // On failure `root_` stays empty, and `SetUp`'s first assertion stops the test before anything
    // is written.
    if (char* made = ::mkdtemp(pattern.data()))
        root_ = made;
}

StudioTest::~StudioTest()
{
    // The error code keeps a failed removal from throwing out of a destructor.
    std::error_code ignored;
    fsys::remove_all(root_, ignored);
}

void StudioTest::SetUp()
{
    ASSERT_FALSE(root_.empty());
    // `create_directories` also makes the studio folder itself, which `copy_file` below needs to
    // exist.
    fsys::create_directories(folder() + "/Languages");
    // The dictionaries are copied under the same VC<langID>.lng names that `writeDictionary`
    // writes. The tests switch to 1031 and expect its captions.
    for (const char* name : {"VC1033.lng", "VC1031.lng", "VC2052.lng"})
        fsys::copy_file(fsys::path(VOCARY_SOURCE_DIR) / "VocaryStd" / "Languages" / name,
                        fsys::path(folder()) / "Languages" / name);
    // Every test gets a new database file, so rows stored by an earlier test are never seen.
    tools::makeDatabase(folder() + "/Data/VocaryDat.db");
    VocaryStd::setStudioFolder(com::fromUtf8(folder()));
    // The socket folder lies under the root, so the single-instance lock of one test cannot meet
    // that of another run.
    rpc::setSocketFolder(root_ + "/run");
    // A class registry of the test's own: no class of the user's registrations (a spy server) is reached.
    com::Registry::setPath(root_ + "/classes.xml");

    // Each test is a studio of its own, as if it were the first in its process: its own database, and no
    // volume, project or folder of an earlier test.
    VocarySrv::ThreadState::reset();
    // Process state is reset before its spy connector is cleared. Clearing the connector
    // afterwards keeps the reset state from keeping a connector.
    VocaryX::ProcessState::instance().reset();
    VocaryX::ProcessState::instance().spy().setConnector(nullptr);
    // The user, system and thread language ids are all set to 1033, which the tests' English
    // captions and messages rely on.
    locale::setUserDefaultLangID(1033);
    locale::setSystemDefaultLangID(1033);
    locale::setThreadLangID(1033);
    locale::setSystemAnsiCodePage(locale::kUtf8CodePage);
}

void StudioTest::TearDown()
{
    // The instance lock is released while the socket folder still points under the root, before
    // the folder setting is cleared below.
    VocaryStd::releaseInstanceLock();
    VocaryX::ProcessState::instance().reset();
    rpc::setSocketFolder("");
    com::Registry::setPath("");
    locale::resetLangIDs();
    locale::setSystemAnsiCodePage(0);
}

// A file that cannot be opened gives an empty string, since the empty stream inserts nothing.
std::string StudioTest::readFile(const std::string& relative) const
{
    // Binary mode returns the bytes unchanged, CR LF pairs included.
    std::ifstream in(file(relative), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void StudioTest::writeFile(const std::string& relative, const std::string& text) const
{
    // `trunc` replaces any earlier content. The parent folder must already exist, because nothing
    // here creates it.
    std::ofstream out(file(relative), std::ios::binary | std::ios::trunc);
    out << text;
}

// For example, `writeDictionary(1036, {"Unrelated=x"})` writes /Languages/VC1036.lng with two
// CRLF-ended lines: the fixed identifier line, then "Unrelated=x".
void StudioTest::writeDictionary(int langID, const std::vector<std::string>& lines) const
{
    std::string text = "{71D91F9A-ED36-4691-8FE2-A6DE97005F33}\r\n";
    for (const std::string& line : lines)
        text += line + "\r\n";
    writeFile("/Languages/VC" + std::to_string(langID) + ".lng", text);
}

void StudioTest::execSql(const std::string& sql) const
{
    sqlite3* db = nullptr;
    // ASSERT leaves this function at once when the database cannot be opened. EXPECT on the
    // statement lets the handle still be closed.
    ASSERT_EQ(sqlite3_open(file("/Data/VocaryDat.db").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

std::string StudioTest::storedTable(const std::u16string& guid) const
{
    sqlite3* db = nullptr;
    // This value is returned unchanged when `sqlite3_step` yields no row.
    std::string value = "<no row>";
    EXPECT_EQ(sqlite3_open(file("/Data/VocaryDat.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT TranslationTable FROM Volume WHERE GUID = ?", -1, &statement, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    const std::string key = com::toUtf8(guid);
    // `SQLITE_TRANSIENT` makes SQLite copy the key when it is bound.
    sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(statement, 0);
        // A NULL column gives a null text pointer, which is reported as "<null>" and distinguished
        // from a missing row.
        value = text ? reinterpret_cast<const char*>(text) : "<null>";
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

std::unique_ptr<VocaryStd::MainFrm> StudioTest::openStudio()
{
    // A start-up that does not end in Run (for example, a refused second instance) yields no
    // window, and callers assert on the null.
    if (VocaryStd::StartUp() != VocaryStd::StartUpResult::Run)
        return nullptr;
    auto form = std::make_unique<VocaryStd::MainFrm>();
    form->show();
    // Showing the window posts events; settling delivers them before the test looks at the window.
    settle();
    return form;
}

void StudioTest::settle()
{
    // Three rounds are used because an event handled in one round can post more, which only a
    // later round delivers.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
}

void registerControlLibrary()
{
    // A function inside the control library serves as an address, from which the path of the
    // loaded library module is found.
    const void* inLibrary = reinterpret_cast<const void*>(&VocaryUI::UserControl::liveControls);
    ASSERT_TRUE(com::registerLibrary(VocaryUI::tlb::kLibrary, {com::modulePathOf(inLibrary)}));
}

void rightClick(QWidget* widget, QPoint at)
{
    QTest::mousePress(widget, Qt::RightButton, {}, at);
    // The context-menu event carries both the widget position and its global position, as one
    // raised by the window system does.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QCoreApplication::sendEvent(widget, &menu);
    QTest::mouseRelease(widget, Qt::RightButton, {}, at);
}

// Message-box texts come back in the order the script recorded them; modal dialogs are skipped.
std::vector<std::u16string> messages(const qtp::ScriptedPrompt& script)
{
    std::vector<std::u16string> found;
    for (const auto& record : script.records)
        if (record.kind == qtp::ScriptedPrompt::Kind::MsgBox)
            found.push_back(record.text);
    return found;
}

::testing::AssertionResult oneMessageHolding(const qtp::ScriptedPrompt& script,
                                             std::initializer_list<std::u16string> texts)
{
    const std::vector<std::u16string> shown = messages(script);
    // Zero boxes and two boxes fail alike, and the failure reports how many there were.
    if (shown.size() != 1)
        return ::testing::AssertionFailure() << shown.size() << " message boxes";
    // Each text is checked as a substring of the single box; the first text missing ends the
    // check.
    for (const std::u16string& text : texts)
        if (shown[0].find(text) == std::u16string::npos)
            return ::testing::AssertionFailure() << "\"" << com::toUtf8(text) << "\" not in \"" << com::toUtf8(shown[0])
                                                 << "\"";
    return ::testing::AssertionSuccess();
}

// Names of the modal dialogs come back in the order they were shown; message boxes are skipped.
std::vector<std::u16string> modals(const qtp::ScriptedPrompt& script)
{
    std::vector<std::u16string> found;
    for (const auto& record : script.records)
        if (record.kind == qtp::ScriptedPrompt::Kind::Modal)
            found.push_back(record.text);
    return found;
}

ProgressSteps::ProgressSteps(size_t cancelAt)
{
    // A wait of zero makes the dialog show at the first step, so every step reaches the watcher.
    VocaryStd::WorkProgress::setShowAfter(std::chrono::milliseconds(0));
    // The watcher captures `this`, so the destructor must remove it before the object goes away.
    VocaryStd::WorkProgress::setWatcher([this, cancelAt](VocaryStd::WorkProgress& progress) {
        QProgressDialog& dialog = *progress.dialog();
        shown.push_back(dialog.windowTitle().toStdString() + "|" + dialog.labelText().toStdString());
        // `shown` already holds the current step, so its size is that step's number counted from
        // 1. With `cancelAt` 3, the third step clicks Cancel. With 0, no size ever matches.
        if (shown.size() != cancelAt)
            return;
        // The first push button among the dialog's children is taken as its Cancel.
        auto* cancel = dialog.findChild<QPushButton*>();
        ASSERT_TRUE(cancel) << "the work offers no Cancel";
        cancel->click();
    });
}

ProgressSteps::~ProgressSteps()
{
    // The default wait is restored so that later tests' progress shows only after it.
    VocaryStd::WorkProgress::setWatcher(nullptr);
    VocaryStd::WorkProgress::setShowAfter(VocaryStd::WorkProgress::kShowAfter);
}

} // namespace studiotest
