// The tools pane and the backup and restore dialogs: which dialog a tool opens, the pane's pop-up, the
// captions in the studio's language, the messages of each outcome and what a restore brings back.
#include "StudioTestSupport.h"

#include "KelbVocary/Languages.h"
#include "KelbVocary/ThreadState.h"
#include "KelbVocary/VocaryOwner.h"
#include "KelbVocary/VocaryText.h"
#include "VocaryStd/BackupFrm.h"
#include "VocaryStd/BackupInfoFrm.h"
#include "VocaryStd/MainFrm.h"
#include "VocaryStd/RestoreFrm.h"
#include "VocaryStd/ToolList.h"
#include "VocaryStd/ToolsFrm.h"
#include "VocaryStd/WorkProgress.h"
#include "VocarySrv/SetFolder.h"
#include "VocarySrv/SetItem.h"
#include "VocarySrv/TranslateString.h"
#include "VocarySrv/TranslationTable.h"
#include "VocarySrv/VocarySrvHelper.h"
#include "VocarySrv/Volume.h"
#include "VocarySrv/Volumes.h"
#include "VocaryUI/ListView.h"
#include "VocaryUI/VolumeCheckList.h"
#include "common/KelbListView/KelbListView.h"

#include <QApplication>
#include <QLineEdit>
#include <QProgressDialog>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <filesystem>

namespace {

using studiotest::StudioTest;
using VocarySrv::Volume;

using studiotest::kGerman;

// Each test opens a real main window over the private studio; the window is dropped before the
// shared teardown.
class ToolsTest : public StudioTest {
protected:
    void SetUp() override
    {
        StudioTest::SetUp();
        // The configuration turns off the tip dialog at start-up, so the scripted prompt has no
        // box to answer before the test begins.
        writeFile("/VocaryStd.cfg", "<Configure><Startup><ShowTipFrm>FALSE</ShowTipFrm></Startup></Configure>");
        main = openStudio();
        ASSERT_TRUE(main);
    }
    void TearDown() override
    {
        // The main window goes first, while process state and the instance lock that it uses still
        // exist.
        main.reset();
        StudioTest::TearDown();
    }

    // Each call makes a new helper object; the tests reach the shared system volumes through it.
    static com::Ref<VocarySrv::VocarySrvHelper> helper() { return com::make<VocarySrv::VocarySrvHelper>(); }

    // A stored volume with German beside its default language and one string per native text (its German
    // text the native one in capitals), placed at the root of the system volume tree as the volume pane
    // places every volume.
    static com::Ref<Volume> storedVolume(const std::u16string& name, std::initializer_list<const char16_t*> natives)
    {
        // The volume is inserted before strings are added to it; `Save` then writes its table of
        // strings.
        auto vol = com::make<Volume>();
        vol->put_Name(name);
        // German is added to the volume's own languages, so the stored content lists the default
        // language and then L7.
        vol->get_VocaryOwner()->get_Languages()->Add(KelbVocary::SystemLanguages()->ItemByID(kGerman));
        EXPECT_TRUE(vol->Insert());
        for (const char16_t* native : natives) {
            auto string = com::make<VocarySrv::TranslateString>();
            string->put_NativeString(native);
            EXPECT_TRUE(vol->get_TranslationTable()->Add(string));
            // For example, native "Open" gets the German text "OPEN"; `storedContentOf` then shows
            // "Open=OPEN".
            string->get_VocaryText()->put_Text(com::Variant(kGerman),
                                               QString::fromStdU16String(native).toUpper().toStdU16String());
        }
        vol->Save();
        // The set item is keyed by the volume's GUID and tagged with the volume. Check lists and
        // restores find the volume through this item in the system volumes folder.
        auto item = com::make<VocarySrv::SetItem>();
        item->put_UniqueID(vol->get_GUID());
        item->putref_Tag(vol);
        helper()->get_SystemVolumesFolder()->Add(item);
        return vol;
    }

    // Deletes a stored volume as the volume pane does: its row, its object and its place in the tree.
    static void deleteVolume(const com::Ref<Volume>& vol)
    {
        // The GUID is read before `Delete`, because it is needed afterwards to remove the tree
        // item.
        const std::u16string guid = vol->get_GUID();
        ASSERT_TRUE(vol->Delete());
        helper()->get_SystemVolumesFolder()->Remove(guid);
    }

    // What the database holds for a volume: "L1033 L7 | Open=OPEN", or "<no row>".
    static std::string storedContentOf(const std::u16string& guid)
    {
        // A new volume reads the row by GUID, so the result shows what is stored, not what a live
        // object holds in memory.
        auto reader = com::make<Volume>();
        reader->put_GUID(guid);
        // A failed query is taken to mean that the volume has no row.
        if (!reader->Query())
            return "<no row>";
        std::string text;
        // Languages and strings are listed in their stored order. For example, a volume with
        // natives File and Exit gives "L9 L7 | File=FILE Exit=EXIT".
        for (const auto& language : reader->get_VocaryOwner()->get_Languages()->snapshot())
            text += "L" + std::to_string(language->get_LangID()) + " ";
        text += "|";
        for (const auto& string : reader->get_TranslationTable()->snapshot())
            text += " " + com::toUtf8(string->get_NativeString()) + "=" +
                    com::toUtf8(string->get_VocaryText()->get_Text(com::Variant(kGerman)));
        return text;
    }

    // The volumes a check list holds, by name.
    static std::vector<std::u16string> namesIn(VocaryUI::VolumeCheckList& list)
    {
        std::vector<std::u16string> names;
        // A list with no volumes object gives an empty vector.
        if (com::Ref<VocarySrv::Volumes> volumes = list.get_Volumes())
            for (const auto& vol : volumes->snapshot())
                names.push_back(vol->get_Name());
        return names;
    }

    // Ticks the row of a volume as the user does.
    static void tick(VocaryUI::VolumeCheckList& list, const com::Ref<Volume>& vol, bool ticked = true)
    {
        // The row is found by the volume's GUID. A missing row fails the test here rather than
        // crashing on the next line.
        VocaryUI::ListItem* row = list.List->Find(vol->get_GUID());
        ASSERT_TRUE(row);
        // Setting the check state of column 0 goes through the same path as a user click on the
        // box.
        row->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    }

    // Answers the backup information dialog: name, description, the file through "...", then OK.
    void answerBackupInfo(const std::u16string& path)
    {
        // The handler waits in the script's queue and runs when the information dialog is shown
        // modally from the backup's OK.
        script.modalHandlers.push_back([this, path](QDialog& dialog) {
            auto& info = dynamic_cast<VocaryStd::BackupInfoFrm&>(dialog);
            info.txtName->setText(QStringLiteral("Weekly"));
            info.txtDescription->setText(QStringLiteral("Before the release"));
            // The path is queued before "..." is clicked, so the script's file dialog returns it.
            script.textAnswers.push_back(path);
            info.btnPath->click();
            info.btnOK->click();
        });
    }

    std::u16string backupFile(const char* name) const { return com::fromUtf8(file(std::string("/") + name)); }

    // Writes a backup of the volumes through the backup dialog.
    void backUp(std::initializer_list<com::Ref<Volume>> volumes, const std::u16string& path)
    {
        // The dialog is parented on the main window, as when it is opened from the tools pane.
        VocaryStd::BackupFrm dialog(main.get());
        for (const auto& vol : volumes)
            tick(*dialog.List, vol);
        answerBackupInfo(path);
        dialog.btnOK->click();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        // Records of the backup are cleared, so each test's assertions see only what follows.
        script.records.clear();
    }

    // Chooses a file in the restore dialog, answering the question about missing volumes when it comes.
    void choose(VocaryStd::RestoreFrm& dialog, const std::u16string& path, int answer = qtp::mb::No)
    {
        // The file dialog takes the path. The first box is the backup header (OK), and the second
        // is the question about missing volumes when one is asked.
        script.textAnswers.push_back(path);
        script.msgBoxAnswers = {qtp::mb::OK, answer};
        dialog.btnSelectBackup->click();
        // Answers left unused when no question came are dropped, so they do not answer a later
        // box.
        script.msgBoxAnswers.clear();
    }

    VocaryStd::ToolList& tools() const { return *main->toolsFrm()->List; }

    std::unique_ptr<VocaryStd::MainFrm> main;
};

// ---- the tools pane ----

TEST_F(ToolsTest, DoubleClickingAToolOpensItsDialogAndEmptySpaceNothing)
{
    // The pane is shown so that its list has a layout and its items have positions to click.
    main->ShowFrm(main->toolsFrm(), true);
    settle();
    QListWidget* list = tools().List;
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(VocaryStd::ToolList::keyOf(list->item(0)), QStringLiteral("Backup"));
    EXPECT_EQ(VocaryStd::ToolList::keyOf(list->item(1)), QStringLiteral("Restore"));
    EXPECT_FALSE(list->item(0)->icon().isNull());

    // A double click on empty space near the bottom-right corner must open nothing.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->viewport()->rect().bottomRight() - QPoint(2, 2));
    EXPECT_TRUE(studiotest::modals(script).empty());
    // Restore is clicked before Backup, so the expected order proves that each click opened its
    // own dialog.
    for (const char* key : {"Restore", "Backup"}) {
        QListWidgetItem* tool = tools().item(QString::fromLatin1(key));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(tool).center());
    }
    EXPECT_EQ(studiotest::modals(script), (std::vector<std::u16string>{u"RestoreFrm", u"BackupFrm"}));
}

// A caption longer than an icon's cell, as the German "Wiederherstellen", is shown whole, not cut short.
TEST_F(ToolsTest, ALongCaptionIsShownWhole)
{
    main->ShowFrm(main->toolsFrm(), true);
    // German is the longest caption; `settle` lets the list lay out again before the widths are
    // measured.
    tools().put_RestoreCaption(QStringLiteral("Wiederherstellen"));
    settle();
    QListWidget* list = tools().List;
    const QFontMetrics metrics(list->font());
    for (int row = 0; row < list->count(); ++row) {
        const QListWidgetItem* tool = list->item(row);
        SCOPED_TRACE(tool->text().toStdString());
        // Each cell must be at least as wide as the text drawn in the list's font.
        EXPECT_GE(list->visualItemRect(tool).width(), metrics.horizontalAdvance(tool->text()));
    }
}

TEST_F(ToolsTest, RightClickPopsUpTheDockingCommandsCheckedByWhereThePaneSits)
{
    main->ShowFrm(main->toolsFrm(), true);
    settle();
    QListWidget* list = tools().List;
    QMenu* blank = main->toolsFrm()->bar().band(QStringLiteral("Blank"))->menu();
    VocaryStd::Tool* attachable = main->toolsFrm()->bar().band(QStringLiteral("Blank"))->tool(QStringLiteral("Attachable"));
    // In the first round the pane sits in the workspace. `Attach` at the end of the round moves
    // it, and the second round expects the opposite check.
    for (bool inWorkSpace : {true, false}) {
        SCOPED_TRACE(inWorkSpace);
        ASSERT_EQ(main->Attachable(main->toolsFrm()), inWorkSpace);
        settle();
        // An item's centre and empty space must both raise the same pop-up menu.
        const QPoint points[] = {list->visualItemRect(list->item(0)).center(),
                                 list->viewport()->rect().bottomRight() - QPoint(2, 2)};
        for (const QPoint& at : points) {
            QTest::mouseClick(list->viewport(), Qt::RightButton, {}, at);
            EXPECT_TRUE(blank->isVisible());
            EXPECT_EQ(attachable->checked(), inWorkSpace);
            // The menu is hidden so the next click shows it anew.
            blank->hide();
        }
        main->Attach(main->toolsFrm());
    }
    EXPECT_TRUE(studiotest::modals(script).empty());
}

TEST_F(ToolsTest, CaptionsFollowTheStudiosLanguageWithoutReloading)
{
    // The items are kept to show that the language change renames these same items and does not
    // rebuild them.
    QListWidgetItem* backup = tools().item(QStringLiteral("Backup"));
    QListWidgetItem* restore = tools().item(QStringLiteral("Restore"));
    main->languages().put_UserLanguage(1031);
    settle();
    EXPECT_EQ(backup->text(), QStringLiteral("Sichern"));
    EXPECT_EQ(restore->text(), QStringLiteral("Wiederherstellen"));
    EXPECT_EQ(tools().item(QStringLiteral("Backup")), backup);
    // A dictionary without the keys leaves the English captions.
    writeDictionary(1036, {"Unrelated=x"});
    // The dictionary is reloaded so that the file just written is the one used for 1036.
    main->dictionary().Load();
    main->languages().put_UserLanguage(1036);
    settle();
    EXPECT_EQ(backup->text(), QStringLiteral("Backup"));
    EXPECT_EQ(restore->text(), QStringLiteral("Restore"));
}

// ---- backup ----

TEST_F(ToolsTest, BackupWithNothingTickedWarnsAndStaysOpen)
{
    // A stored volume exists, so the warning comes from nothing being ticked, not from an empty
    // list.
    storedVolume(u"Forms", {u"Open"});
    VocaryStd::BackupFrm dialog(main.get());
    dialog.btnOK->click();
    ASSERT_EQ(script.records.size(), 1u);
    EXPECT_EQ(script.records[0].text, u"Please select backup volume.");
    EXPECT_EQ(script.records[0].title, u"Information");
    EXPECT_EQ(script.records[0].buttons, qtp::mb::Exclamation);
    // A result other than Accepted means the dialog did not close.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(ToolsTest, CancellingTheInformationReturnsWithoutAMessage)
{
    auto forms = storedVolume(u"Forms", {u"Open"});
    VocaryStd::BackupFrm dialog(main.get());
    tick(*dialog.List, forms);
    // `static_cast` is used because the only modal expected here is the information dialog.
    script.modalHandlers.push_back([](QDialog& info) {
        static_cast<VocaryStd::BackupInfoFrm&>(info).txtName->setText(QStringLiteral("Never"));
        static_cast<VocaryStd::BackupInfoFrm&>(info).btnCancel->click();
    });
    dialog.btnOK->click();
    // Cancelling the information dialog ends the backup with no file dialog and no outcome box.
    EXPECT_EQ(studiotest::modals(script), std::vector<std::u16string>{u"BackupInfoFrm"});
    EXPECT_TRUE(studiotest::messages(script).empty());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(ToolsTest, BackupSaysHowItWentAndClosesOnlyWhenItWorked)
{
    auto forms = storedVolume(u"Forms", {u"Open", u"Close"});
    auto menus = storedVolume(u"Menus", {u"File"});
    struct Case {
        const char* file;
        bool written;
    };
    // The second path's folder does not exist, so writing the file fails.
    for (const Case c : {Case{"/weekly.vbk", true}, Case{"/no/such/folder/weekly.vbk", false}}) {
        SCOPED_TRACE(c.file);
        script.records.clear();
        const std::u16string path = com::fromUtf8(file(c.file));
        VocaryStd::BackupFrm dialog(main.get());
        tick(*dialog.List, menus);
        tick(*dialog.List, forms);
        answerBackupInfo(path);
        dialog.btnOK->click();

        // The file dialog is recorded by its filter text.
        ASSERT_EQ(script.records.size(), 3u);  // the information dialog, its file dialog, the outcome
        EXPECT_EQ(script.records[1].text, u"Vocary Backup File (*.vbk)");
        const auto& outcome = script.records[2];
        EXPECT_EQ(outcome.title, u"Information");
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.written);
        if (c.written) {
            EXPECT_EQ(outcome.text, u"Backup OK!");
            EXPECT_EQ(outcome.buttons, qtp::mb::Information);
            VocarySrv::VocaryBackupInfo info;
            com::Ref<VocarySrv::Volumes> volumes;
            ASSERT_TRUE(helper()->GetBackupInfo(path, info, volumes));
            EXPECT_EQ(info.Name, u"Weekly");
            EXPECT_EQ(info.Description, u"Before the release");
            ASSERT_EQ(volumes->get_Count(), 2);
            EXPECT_EQ(volumes->get_Item(com::Variant(1))->get_Name(), u"Menus");
        } else {
            // The reason names the file and what the system said.
            EXPECT_EQ(outcome.text.rfind(u"Backup failed!\n", 0), 0u) << com::toUtf8(outcome.text);
            EXPECT_NE(outcome.text.find(path), std::u16string::npos);
            // This is the system's text for a missing folder, appended to the message.
            EXPECT_NE(outcome.text.find(u"No such file"), std::u16string::npos);
            EXPECT_EQ(outcome.buttons, qtp::mb::Exclamation);
        }
    }
}

// ---- restore ----

TEST_F(ToolsTest, RestoreAsksForAFileFirstAndRefusesFilesThatAreNoBackups)
{
    auto forms = storedVolume(u"Forms", {u"Open"});
    auto menus = storedVolume(u"Menus", {u"File"});
    backUp({forms}, backupFile("forms.vbk"));
    backUp({menus}, backupFile("menus.vbk"));
    // The file carries the backup extension but not the content of a backup.
    writeFile("/notes.vbk", "<notes>not a backup</notes>");

    VocaryStd::RestoreFrm dialog(main.get());
    dialog.btnOK->click();
    EXPECT_EQ(studiotest::messages(script), std::vector<std::u16string>{u"Please select backup file to restore."});
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // The list stays empty until a backup file is chosen.
    EXPECT_EQ(dialog.List->List->Count(), 0);

    // A cancelled file dialog changes nothing.
    script.records.clear();
    // No path is queued, so the script's file dialog returns none, as a cancelled dialog does.
    dialog.btnSelectBackup->click();
    EXPECT_TRUE(studiotest::messages(script).empty());
    EXPECT_TRUE(dialog.path().empty());

    // The default answer No is never used here, because the repository still has Forms.
    choose(dialog, backupFile("forms.vbk"));
    EXPECT_EQ(namesIn(*dialog.List), std::vector<std::u16string>{u"Forms"});
    EXPECT_TRUE(dialog.List->List->Find(forms->get_GUID())->Checked());
    EXPECT_FALSE(dialog.List->List->Find(menus->get_GUID())->Checked());

    // Not a backup: said so, and the list and its file stay.
    script.records.clear();
    choose(dialog, backupFile("notes.vbk"));
    // For a file that is no backup, only the error box is recorded; no header is shown.
    EXPECT_EQ(studiotest::messages(script), std::vector<std::u16string>{u"This file is not a Vocary backup file!"});
    EXPECT_EQ(script.records.back().buttons, qtp::mb::Exclamation);
    EXPECT_EQ(namesIn(*dialog.List), std::vector<std::u16string>{u"Forms"});
    // The previously chosen file stays the dialog's file.
    EXPECT_EQ(dialog.path(), backupFile("forms.vbk"));

    // A second backup replaces the tree and the selection of the first.
    choose(dialog, backupFile("menus.vbk"));
    EXPECT_EQ(namesIn(*dialog.List), std::vector<std::u16string>{u"Menus"});
    EXPECT_FALSE(dialog.List->List->Find(forms->get_GUID())->Checked());
    EXPECT_TRUE(dialog.List->List->Find(menus->get_GUID())->Checked());
}

TEST_F(ToolsTest, ChoosingABackupShowsItsHeader)
{
    auto forms = storedVolume(u"Forms", {u"Open"});
    backUp({forms}, backupFile("forms.vbk"));
    VocaryStd::RestoreFrm dialog(main.get());
    choose(dialog, backupFile("forms.vbk"));
    // `msgBoxAnswers` gave OK to the header; no question follows, since Forms is still stored.
    ASSERT_EQ(script.records.size(), 2u);  // the file dialog, the header
    const auto& header = script.records[1];
    EXPECT_EQ(header.title, u"Information");
    EXPECT_EQ(header.buttons, qtp::mb::Information);
    const QStringList lines = QString::fromStdU16String(header.text).split(u'\n');
    ASSERT_EQ(lines.size(), 5) << com::toUtf8(header.text);
    EXPECT_EQ(lines[0], QStringLiteral("Vocary backup file"));
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], QStringLiteral("Name = \"Weekly\""));
    EXPECT_EQ(lines[3], QStringLiteral("Description = \"Before the release\""));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("Time = \"")) && lines[4].endsWith(u'"')) << lines[4].toStdString();
    // `Time = "` plus the closing quote is 9 characters, so a length above 12 means at least 4
    // characters of time between the quotes.
    EXPECT_GT(lines[4].size(), 12);
}

TEST_F(ToolsTest, AVolumeTheRepositoryLacksIsLeftOutOnNoAndOfferedAtTheRootOnYes)
{
    auto forms = storedVolume(u"Forms", {u"Open"});
    auto menus = storedVolume(u"Menus", {u"File", u"Exit"});
    const std::u16string menusGUID = menus->get_GUID();
    backUp({forms, menus}, backupFile("both.vbk"));
    // Menus is deleted after the backup, so the backup now holds a volume that the repository
    // lacks.
    deleteVolume(menus);

    for (const int answer : {qtp::mb::No, qtp::mb::Yes}) {
        SCOPED_TRACE(answer);
        script.records.clear();
        VocaryStd::RestoreFrm dialog(main.get());
        choose(dialog, backupFile("both.vbk"), answer);
        const auto& question = script.records.back();
        EXPECT_EQ(question.text, u"Restore Volumes not in current repository?");
        EXPECT_EQ(question.title, u"Question");
        // With the second button as default, No is the answer that Enter gives.
        EXPECT_EQ(question.buttons, qtp::mb::YesNo | qtp::mb::DefaultButton2);

        VocaryUI::ListItem* row = dialog.List->List->Find(menusGUID);
        if (answer == qtp::mb::No) {
            EXPECT_EQ(namesIn(*dialog.List), std::vector<std::u16string>{u"Forms"});
            EXPECT_FALSE(row);
        } else {
            EXPECT_EQ(namesIn(*dialog.List), (std::vector<std::u16string>{u"Forms", u"Menus"}));
            ASSERT_TRUE(row);
            EXPECT_TRUE(row->Checked());
            // An indent of 1 is the root level of the tree.
            EXPECT_EQ(KelbListView::ItemIndent(row), 1);  // at the root
        }
        script.records.clear();
        dialog.btnOK->click();
        EXPECT_EQ(studiotest::messages(script), std::vector<std::u16string>{u"Restore OK!"});
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // Only a Yes brings Menus back into the system volumes.
        EXPECT_EQ(bool(helper()->get_SystemVolumes()->get_Item(com::Variant(menusGUID))), answer == qtp::mb::Yes);
    }
    // The loop ends with the Yes round, so Menus has a row again with both languages and both
    // strings.
    EXPECT_EQ(storedContentOf(menusGUID), "L9 L7 | File=FILE Exit=EXIT");
}

// A backup shows each volume and then its file; stopped at the file it writes nothing, says nothing and
// stays open.
TEST_F(ToolsTest, ABackupShowsItsStepsAndWritesNothingWhenCancelled)
{
    auto forms = storedVolume(u"Forms", {u"Open"});
    auto menus = storedVolume(u"Menus", {u"File"});
    const std::u16string path = backupFile("weekly.vbk");
    // The steps are Menus, Forms and then the file, so cancelling at 3 stops the backup at its
    // file.
    studiotest::ProgressSteps steps(3);
    VocaryStd::BackupFrm dialog(main.get());
    tick(*dialog.List, menus);
    tick(*dialog.List, forms);
    answerBackupInfo(path);
    dialog.btnOK->click();
    EXPECT_EQ(steps.shown, (std::vector<std::string>{"Backup|Backing up: Menus", "Backup|Backing up: Forms",
                                                     "Backup|Backing up: " + com::toUtf8(path)}));
    EXPECT_TRUE(studiotest::messages(script).empty());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // No file is left behind, not even a partial one.
    EXPECT_FALSE(std::filesystem::exists(com::toUtf8(path)));
}

// The progress of a finished backup or restore is gone when the outcome is told, and does not show later
// over it once its wait is over.
TEST_F(ToolsTest, TheProgressIsGoneWhenTheOutcomeIsTold)
{
    auto forms = storedVolume(u"Forms", {u"Open"});
    std::vector<std::u16string> progressShownWith;
    // Each box checks, when it is recorded, whether any progress dialog is still visible on
    // screen.
    script.onMsgBox = [&](const qtp::ScriptedPrompt::Record& box) {
        for (QWidget* widget : QApplication::allWidgets()) {
            if (qobject_cast<QProgressDialog*>(widget) && widget->isVisible())
                progressShownWith.push_back(box.text);
        }
    };
    {
        // With `cancelAt` 0 the progress shows at once and never cancels.
        studiotest::ProgressSteps steps;  // the progress shows at once
        VocaryStd::BackupFrm backup(main.get());
        tick(*backup.List, forms);
        answerBackupInfo(backupFile("forms.vbk"));
        backup.btnOK->click();
        ASSERT_EQ(studiotest::messages(script), std::vector<std::u16string>{u"Backup OK!"});
        // One volume gives two steps: the volume and then the file.
        ASSERT_EQ(steps.shown.size(), 2u);

        script.records.clear();
        VocaryStd::RestoreFrm restore(main.get());
        choose(restore, backupFile("forms.vbk"));
        script.records.clear();
        restore.btnOK->click();
        ASSERT_EQ(studiotest::messages(script), std::vector<std::u16string>{u"Restore OK!"});
    }
    EXPECT_EQ(progressShownWith, std::vector<std::u16string>{});

    // Work that ends before the progress shows: its wait runs out while the outcome is told.
    VocaryStd::WorkProgress::setShowAfter(std::chrono::milliseconds(20));
    VocaryStd::WorkProgress progress(main.get(), u"Backup", u"Backing up:", 1,
                                     VocaryStd::WorkProgress::Stopping::Offered);
    // The step comes before the wait runs out, so the dialog has not shown yet.
    ASSERT_TRUE(progress.step(u"Forms"));
    progress.finish();
    // 100 ms is five times the 20 ms wait, so a show that was still pending would have happened by
    // now.
    QTest::qWait(100);
    VocaryStd::WorkProgress::setShowAfter(VocaryStd::WorkProgress::kShowAfter);
    EXPECT_FALSE(progress.dialog()->isVisible());
}

// A restore shows each volume it restores; cancelled, the volumes before stay restored, the rest untouched,
// and it says that it stopped.
TEST_F(ToolsTest, ARestoreShowsEachVolumeAndStopsWhereTheUserCancels)
{
    auto forms = storedVolume(u"Forms", {u"Open"});
    auto menus = storedVolume(u"Menus", {u"File", u"Exit"});
    const std::u16string formsGUID = forms->get_GUID();
    const std::u16string menusGUID = menus->get_GUID();
    backUp({forms, menus}, backupFile("both.vbk"));
    deleteVolume(forms);
    deleteVolume(menus);

    // Forms restores first; cancelling at step 2 stops at Menus.
    studiotest::ProgressSteps steps(2);
    VocaryStd::RestoreFrm dialog(main.get());
    // Yes offers both deleted volumes, and both come ticked.
    choose(dialog, backupFile("both.vbk"), qtp::mb::Yes);
    script.records.clear();
    dialog.btnOK->click();
    EXPECT_EQ(steps.shown, (std::vector<std::string>{"Restore|Restoring: Forms", "Restore|Restoring: Menus"}));
    EXPECT_EQ(studiotest::messages(script), std::vector<std::u16string>{u"Restore stopped."});
    // Forms was restored before the cancel and keeps both its languages.
    EXPECT_EQ(storedContentOf(formsGUID), "L9 L7 | Open=OPEN");
    EXPECT_EQ(storedContentOf(menusGUID), "<no row>");
    EXPECT_FALSE(helper()->get_SystemVolumes()->get_Item(com::Variant(menusGUID)));
}

TEST_F(ToolsTest, AFailedRestoreSaysSoAndWhy)
{
    auto forms = storedVolume(u"Forms", {u"Open"});
    backUp({forms}, backupFile("forms.vbk"));
    VocaryStd::RestoreFrm dialog(main.get());
    choose(dialog, backupFile("forms.vbk"));
    // The file is removed after it was read for the list, so only the restore itself fails.
    std::filesystem::remove(file("/forms.vbk"));  // gone before OK
    script.records.clear();
    dialog.btnOK->click();
    const auto shown = studiotest::messages(script);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind(u"Restore failed!\n", 0), 0u) << com::toUtf8(shown[0]);
    EXPECT_NE(shown[0].find(backupFile("forms.vbk")), std::u16string::npos);
}

// Back up two volumes from the studio, delete one, restore it from the dialog: after Save its strings and
// languages are in the database again, and the volume that stayed keeps its own.
TEST_F(ToolsTest, ABackedUpVolumeComesBackAfterItWasDeleted)
{
    auto forms = storedVolume(u"Forms", {u"Open", u"Close"});
    auto menus = storedVolume(u"Menus", {u"File", u"Exit"});
    const std::u16string formsGUID = forms->get_GUID();
    const std::u16string menusGUID = menus->get_GUID();
    // The stored contents are taken before anything happens, so they can be compared after the
    // restore.
    const std::string formsStored = storedContentOf(formsGUID);
    const std::string menusStored = storedContentOf(menusGUID);
    ASSERT_EQ(menusStored, "L9 L7 | File=FILE Exit=EXIT");

    main->ShowFrm(main->toolsFrm(), true);
    settle();
    // The double click below opens the backup dialog, and this handler answers it. Its call to
    // `answerBackupInfo` queues the next handler, which answers the information dialog that OK
    // then opens.
    script.modalHandlers.push_back([&](QDialog& dialog) {
        auto& backup = dynamic_cast<VocaryStd::BackupFrm&>(dialog);
        tick(*backup.List, forms);
        tick(*backup.List, menus);
        answerBackupInfo(backupFile("both.vbk"));
        backup.btnOK->click();
    });
    QListWidget* list = tools().List;
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                       list->visualItemRect(tools().item(QStringLiteral("Backup"))).center());
    ASSERT_TRUE(std::filesystem::exists(file("/both.vbk")));

    deleteVolume(menus);
    // The test drops its own reference, so only the restore can bring Menus back.
    menus.reset();
    ASSERT_EQ(storedContentOf(menusGUID), "<no row>");

    script.records.clear();
    script.modalHandlers.push_back([&](QDialog& dialog) {
        auto& restore = dynamic_cast<VocaryStd::RestoreFrm&>(dialog);
        choose(restore, backupFile("both.vbk"), qtp::mb::Yes);
        // Unticking Forms restores Menus alone, and Forms stays as it was in the store.
        tick(*restore.List, forms, false);  // only the deleted volume comes back
        restore.btnOK->click();
    });
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                       list->visualItemRect(tools().item(QStringLiteral("Restore"))).center());
    EXPECT_EQ(studiotest::messages(script).back(), u"Restore OK!");

    // `Save` is run so the restored volume is written to the database before `storedContentOf`
    // reads the rows.
    main->RunTool(QStringLiteral("Save"));
    EXPECT_EQ(storedContentOf(menusGUID), menusStored);
    EXPECT_EQ(storedContentOf(formsGUID), formsStored);
    // Forms was not touched by the restore, so it is not marked as changed.
    EXPECT_FALSE(forms->get_DataChanged());
}

} // namespace
