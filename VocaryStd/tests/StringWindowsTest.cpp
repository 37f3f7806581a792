// The string windows: a volume's window with its grid, its tools and keys, the pending string, and the
// string pane that shows the string selected in any window, with the locked languages read-only.
#include "StudioTestSupport.h"

#include "KelbVocary/Languages.h"
#include "KelbVocary/ThreadState.h"
#include "VocaryStd/FormText.h"
#include "VocaryStd/MainFrm.h"
#include "VocaryStd/PublishsFrm.h"
#include "VocaryStd/StringFrm.h"
#include "VocaryStd/Studio.h"
#include "VocaryStd/VolumeStringFrm.h"
#include "VocaryUI/TransTable.h"
#include "VocaryUI/VocaryTextEdit.h"
#include "VocarySrv/Package.h"
#include "VocarySrv/Project.h"
#include "VocarySrv/TranslateString.h"
#include "VocarySrv/TranslationTable.h"
#include "VocarySrv/Volume.h"
#include "platform/locale/AnsiText.h"
#include "platform/locale/CodePage.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>

namespace {

using Strings = std::vector<std::u16string>;
using VocaryStd::StringFrm;
using VocaryStd::VolumeStringFrm;
using VocarySrv::TranslateString;

using studiotest::kGerman;
using studiotest::kFrench;

// A fixture that opens the studio at 1200×800 in SetUp. Its helpers make stored volumes, add
// strings, and reach a string window's grid and tool bar and the studio's string pane.
class StringWindowsTest : public studiotest::StudioTest {
protected:
    void SetUp() override
    {
        StudioTest::SetUp();
        main = openStudio();
        ASSERT_TRUE(main);
        main->resize(1200, 800);
        // The tip dialog shown when the studio opened is forgotten, so each test counts only its
        // own prompts.
        script.records.clear();  // the tip of the day
    }
    void TearDown() override
    {
        main.reset();
        StudioTest::TearDown();
    }

    // A stored volume with French (its default) and German.
    com::Ref<VocarySrv::Volume> storedVolume(const std::u16string& name)
    {
        auto volume = com::make<VocarySrv::Volume>();
        volume->put_Name(name);
        com::Ref<KelbVocary::Languages> languages = volume->get_VocaryOwner()->get_Languages();
        languages->Add(KelbVocary::SystemLanguages()->ItemByID(kFrench));
        languages->Add(KelbVocary::SystemLanguages()->ItemByID(kGerman));
        // French becomes the default. PreserveDefault is off while the loop removes every language
        // other than French and German, whatever the new volume's owner started with, and is
        // switched back on afterwards.
        languages->put_Default(com::Variant(kFrench));
        languages->put_PreserveDefault(false);
        for (const auto& l : languages->snapshot())
            if (l->get_LangID() != kFrench && l->get_LangID() != kGerman)
                languages->Remove(com::Variant(l->get_Key()));
        languages->put_PreserveDefault(true);
        // EXPECT rather than ASSERT, so the volume is returned even if the insert fails.
        EXPECT_TRUE(volume->Insert());
        return volume;
    }
    static com::Ref<TranslateString> add(const com::Ref<VocarySrv::Volume>& volume, const std::u16string& native)
    {
        auto s = com::make<TranslateString>();
        s->put_NativeString(native);
        // The string goes straight into the volume's translation table; a table that refuses it
        // fails the test.
        EXPECT_TRUE(volume->get_TranslationTable()->Add(s));
        return s;
    }
    StringFrm& pane() const { return *main->stringFrm(); }
    VocaryUI::VocaryTextEdit& paneEditor() const { return *pane().editor(); }
    static VocaryUI::TransTable& grid(VolumeStringFrm* window) { return *window->editor(); }
    static void clickTool(VolumeStringFrm* window, const char* band, const char* tool)
    {
        // Finds the tool by its band's name and its own name; both must exist.
        window->bar().band(QString::fromLatin1(band))->tool(QString::fromLatin1(tool))->click();
    }
    // Clicks the grid's cell of a row (from 1) and column (from 0).
    static QPoint cellPoint(VolumeStringFrm* window, int row, int column)
    {
        settle();  // the rows are laid out
        VocaryUI::ListView* list = grid(window).List;
        QRect r = list->visualItemRect(list->Row(row));
        QHeaderView* header = list->header();
        // The x coordinate is the middle of the column's header section in viewport coordinates,
        // and y is the centre of the row's rectangle. Rows are counted from 1, as ListView::Row
        // numbers them.
        return {header->sectionViewportPosition(column) + header->sectionSize(column) / 2, r.center().y()};
    }
    // Shows the volume's string window and clicks the German cell of its first row.
    VolumeStringFrm* clickGermanOfFirstRow(const com::Ref<VocarySrv::Volume>& volume)
    {
        VolumeStringFrm* window = main->ShowStringFrm(volume);
        // The window's frame is given room for its grid, and the test waits for it to be on screen
        // so that the click lands on a laid-out cell.
        window->parentWidget()->resize(900, 400);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        // Row 1, column 2 is the cell that this helper's comment calls the German cell.
        QTest::mouseClick(grid(window).List->viewport(), Qt::LeftButton, {}, cellPoint(window, 1, 2));
        return window;
    }
    std::u16string nativeStrings(const com::Ref<VocarySrv::Volume>& volume) const
    {
        // Joins the native strings in table order with a ";" after each; two strings give
        // "Open;Close;".
        std::u16string all;
        for (const auto& s : volume->get_TranslationTable()->snapshot())
            all += s->get_NativeString() + u";";
        return all;
    }

    std::unique_ptr<VocaryStd::MainFrm> main;
};

TEST_F(StringWindowsTest, AWindowShowsItsVolumeAndSelectsThePendingStringOnceLoaded)
{
    auto volume = storedVolume(u"Forms");
    add(volume, u"Open");
    auto close = add(volume, u"Close");

    // The window is never shown before putref_SelectedString, so the string stays pending until
    // the window loads.
    VolumeStringFrm window;
    window.putref_Volume(volume);
    window.putref_SelectedString(close);
    // Until it is shown the window loads nothing, and its grid is empty.
    EXPECT_FALSE(window.loaded());
    EXPECT_EQ(grid(&window).List->Count(), 0);
    window.show();
    // Showing the window loads both rows and then selects the pending string.
    EXPECT_TRUE(window.loaded());
    EXPECT_EQ(grid(&window).get_Volume(), volume);
    EXPECT_EQ(grid(&window).List->Count(), 2);
    EXPECT_EQ(grid(&window).get_SelectedItem(), close);
    // The title is the volume's name and its GUID, joined by a colon.
    EXPECT_EQ(window.windowTitle().toStdU16String(), u"Forms:" + volume->get_GUID());
    EXPECT_EQ(grid(&window).get_Caption(), u"String");
}

TEST_F(StringWindowsTest, TypingInThePaneChangesTheGridAtOnceAndSaveStoresIt)
{
    auto volume = storedVolume(u"Forms");
    auto open = add(volume, u"Open");

    // A click on the German cell of the row: the pane shows the string in German, the string is the
    // studio's selection.
    VolumeStringFrm* window = clickGermanOfFirstRow(volume);
    EXPECT_EQ(pane().get_SelectedString(), open);
    EXPECT_EQ(main->selection().get(), open.get());
    EXPECT_EQ(paneEditor().Combo->get_SelectedLanguage()->get_LangID(), kGerman);

    // Typing in the pane's text field changes the grid's German cell at once, before anything is
    // saved.
    QTest::keyClicks(paneEditor().MLineText, QString::fromUtf8("Öffnen"));
    EXPECT_EQ(grid(window).List->Row(1)->SubItem(2), u"Öffnen");

    // Save stores the table. The volume is no longer marked changed, and the stored table holds
    // the German text.
    main->RunTool(QStringLiteral("Save"));
    EXPECT_FALSE(volume->get_DataChanged());
    const std::string stored = storedTable(volume->get_GUID());
    EXPECT_NE(stored.find("Öffnen"), std::string::npos) << stored;
}

// Two lines typed in the pane (which keeps a lone LF between them) are published as one text of two lines,
// which the run-time component reads back whole.
TEST_F(StringWindowsTest, TwoLinesTypedInThePanePublishAsOneTextOfTwoLines)
{
    auto volume = storedVolume(u"Forms");
    auto ratio = add(volume, u"Ratio");
    clickGermanOfFirstRow(volume);
    ASSERT_EQ(paneEditor().Combo->get_SelectedLanguage()->get_LangID(), kGerman);
    QTest::keyClicks(paneEditor().MLineText, QStringLiteral("Verhaeltnis"));
    // Return in the pane's editor adds a lone LF, which the text read back below shows.
    QTest::keyClick(paneEditor().MLineText, Qt::Key_Return);
    QTest::keyClicks(paneEditor().MLineText, QStringLiteral("1:2"));
    ASSERT_EQ(ratio->get_VocaryText()->get_Text(com::Variant(kGerman)), u"Verhaeltnis\n1:2");

    // Publishing needs a stored project that holds the volume, and a package that belongs to that
    // project and lists German.
    auto project = com::make<VocarySrv::Project>();
    project->put_Name(u"Demo");
    ASSERT_TRUE(project->Insert());
    project->get_Volumes()->Insert(volume);
    auto package = com::make<VocarySrv::Package>();
    package->put_Name(u"Demo files");
    package->put_File(com::fromUtf8(folder()) + u"/Demo[LangID].txt");
    package->get_VocaryOwner()->get_Languages()->Add(KelbVocary::SystemLanguages()->ItemByID(kGerman));
    package->putref_Packages(project->get_Packages());
    // The call is followed by the one "Publish OK!" message.
    VocaryStd::PublishPackage(*package, nullptr);
    EXPECT_EQ(studiotest::messages(script), Strings{u"Publish OK!"});

    const std::string published = readFile("/Demo" + std::to_string(kGerman) + ".txt");
    // In the published file the two lines sit inside "<!--" and "-->" after "Ratio=", with CRLF
    // line breaks. They are compared as bytes in the system ANSI code page.
    const std::string block =
        locale::toAnsi(u"\r\nRatio=<!--\r\nVerhaeltnis\r\n1:2\r\n-->\r\n", locale::systemAnsiCodePage());
    EXPECT_NE(published.find(block), std::string::npos) << published;
}

TEST_F(StringWindowsTest, AddStringTrimsTheTextAndAddsNothingForBlanksOrACaseOnlyDuplicate)
{
    auto volume = storedVolume(u"Forms");
    add(volume, u"Open");
    VolumeStringFrm* window = main->ShowStringFrm(volume);

    // One answer per prompt, in order: padded text, a case-only duplicate of "Open", blanks only,
    // and the empty text that Cancel gives.
    script.textAnswers = {u"  Save as  ", u"OPEN", u"   ", u""};
    clickTool(window, "Blank", "AddString");
    // The string was added under its trimmed text, and the grid, the pane and the studio all
    // select it.
    com::Ref<TranslateString> added = volume->get_TranslationTable()->get_Item(com::Variant(u"Save as"));
    ASSERT_TRUE(added);
    EXPECT_EQ(grid(window).get_SelectedItem(), added);
    EXPECT_EQ(pane().get_SelectedString(), added);
    EXPECT_EQ(main->selection().get(), added.get());

    // The Popup band's tool, the Blank band's tool and Ctrl+N use the three remaining answers, and
    // none of them adds a string.
    clickTool(window, "Popup", "AddString");
    clickTool(window, "Blank", "AddString");
    // Ctrl+N in the grid is the same tool; Cancel gives the empty text.
    QTest::keyClick(grid(window).List, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(nativeStrings(volume), u"Open;Save as;");
    // Four prompts, all of them input boxes with the same text and title.
    ASSERT_EQ(script.records.size(), 4u);
    for (const auto& record : script.records) {
        EXPECT_EQ(record.kind, qtp::ScriptedPrompt::Kind::InputBox);
        EXPECT_EQ(record.text, u"Input new string");
        EXPECT_EQ(record.title, u"Add String");
    }
}

TEST_F(StringWindowsTest, DeleteAlwaysAsksAndRemovesTheSelectedStringOnYes)
{
    auto volume = storedVolume(u"Forms");
    add(volume, u"Open");
    auto close = add(volume, u"Close");
    VolumeStringFrm* window = main->ShowStringFrm(volume);

    // Three answers for three Delete clicks: Yes, then No, then Yes.
    script.msgBoxAnswers = {qtp::mb::Yes, qtp::mb::No, qtp::mb::Yes};
    // The first Yes, given with no string selected, deletes nothing; the check after the second
    // click still finds both strings.
    clickTool(window, "Popup", "Delete");  // nothing selected: asked all the same
    grid(window).putref_SelectedItem(close);
    clickTool(window, "Popup", "Delete");
    EXPECT_EQ(nativeStrings(volume), u"Open;Close;");
    // Close is selected in the grid and also shown in the pane when the second Yes deletes it.
    pane().putref_SelectedString(close);
    clickTool(window, "Popup", "Delete");
    EXPECT_EQ(nativeStrings(volume), u"Open;");
    EXPECT_EQ(grid(window).List->Count(), 1);
    // The pane showed the deleted string and let go of it.
    EXPECT_EQ(pane().get_SelectedString(), nullptr);
    ASSERT_EQ(script.records.size(), 3u);
    // The question goes through TranslateStudioText with its text spelled exactly as the code
    // spells it.
    EXPECT_EQ(script.records[0].text, VocaryStd::TranslateStudioText(u"Comfirm delete?"));
    EXPECT_EQ(script.records[0].title, u"Question");
    // Yes/No buttons with the exclamation icon, with the second button (No) as the default.
    EXPECT_EQ(script.records[0].buttons, qtp::mb::YesNo | qtp::mb::Exclamation | qtp::mb::DefaultButton2);
}

TEST_F(StringWindowsTest, CopyIDAndRenameActOnTheSelectedString)
{
    auto volume = storedVolume(u"Forms");
    auto open = add(volume, u"Open");
    VolumeStringFrm* window = main->ShowStringFrm(volume);
    script.clipboard = u"before";

    // Ctrl+C with nothing selected does nothing.
    grid(window).List->ClearSelection();
    // With no selection, Ctrl+C leaves the clipboard as it was and shows nothing.
    QTest::keyClick(grid(window).List, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(script.clipboard, u"before");
    EXPECT_TRUE(script.records.empty());

    grid(window).putref_SelectedItem(open);
    QTest::keyClick(grid(window).List, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(script.clipboard, u"Open");
    // Ctrl+C copies the selected string's native text and opens CopyIDFrm as a modal dialog.
    EXPECT_EQ(studiotest::modals(script), Strings{u"CopyIDFrm"});

    clickTool(window, "Popup", "Rename");
    // Rename opens a line editor inside the grid's viewport, which the test finds as a child
    // widget.
    auto* editor = grid(window).List->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Open file"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Processing events lets the edit that Return committed reach the string.
    QApplication::processEvents();
    EXPECT_EQ(open->get_NativeString(), u"Open file");
}

TEST_F(StringWindowsTest, RightClicksPopUpTheBandOfWhatIsUnderTheMouse)
{
    auto volume = storedVolume(u"Forms");
    add(volume, u"Open");
    VolumeStringFrm* window = main->ShowStringFrm(volume);
    window->parentWidget()->resize(900, 400);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QMenu* popup = window->bar().band(QStringLiteral("Popup"))->menu();
    QMenu* blank = window->bar().band(QStringLiteral("Blank"))->menu();

    // The pop-ups open as the button goes down.
    VocaryUI::ListView* list = grid(window).List;
    // The popup menu opens on the button press alone, with no release. A press on a row opens the
    // Popup band.
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, cellPoint(window, 1, 0));
    EXPECT_TRUE(popup->isVisible());
    popup->hide();
    // Five pixels above the viewport's bottom edge lies below the only row, and a press there
    // opens the Blank band instead of Popup.
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, {10, list->viewport()->height() - 5});
    EXPECT_TRUE(blank->isVisible());
    EXPECT_FALSE(popup->isVisible());
    blank->hide();

    // The pane's editor: its band "Blank", with "Attachable" as the pane sits.
    QTest::mousePress(paneEditor().lDescription, Qt::RightButton);
    QMenu* paneBlank = pane().bar().band(QStringLiteral("Blank"))->menu();
    EXPECT_TRUE(paneBlank->isVisible());
    paneBlank->hide();
}

TEST_F(StringWindowsTest, ThePaneShowsLockedLanguagesReadOnly)
{
    // German is locked before the volume and the string exist.
    VocaryStd::LanguageLockList()->Add(KelbVocary::SystemLanguages()->ItemByID(kGerman));
    auto volume = storedVolume(u"Forms");
    auto open = add(volume, u"Open");
    pane().putref_SelectedString(open);
    pane().putref_SelectedLanguage(KelbVocary::SystemLanguages()->ItemByID(kGerman));
    // Whether the text field is read-only follows the language selected in the pane: read-only for
    // the locked German, editable for French.
    EXPECT_TRUE(paneEditor().MLineText->isReadOnly());
    pane().putref_SelectedLanguage(KelbVocary::SystemLanguages()->ItemByID(kFrench));
    EXPECT_FALSE(paneEditor().MLineText->isReadOnly());
}

TEST_F(StringWindowsTest, ClosingAnyStringWindowEmptiesThePane)
{
    auto forms = storedVolume(u"Forms");
    auto menus = storedVolume(u"Menus");
    auto open = add(forms, u"Open");
    main->ShowStringFrm(forms);
    VolumeStringFrm* other = main->ShowStringFrm(menus);
    pane().putref_SelectedString(open);

    // The string window's parent is its MDI frame, and closing that frame closes the window.
    auto* window = qobject_cast<QMdiSubWindow*>(other->parentWidget());
    ASSERT_TRUE(window);
    window->close();
    // The pane was showing a string from the other volume, yet closing this window empties it too;
    // "..." is the label's empty text.
    EXPECT_EQ(pane().get_SelectedString(), nullptr);
    EXPECT_EQ(paneEditor().lDescription->text(), QStringLiteral("..."));
}

TEST_F(StringWindowsTest, TheWindowTranslatesItsToolsAndTheGridHeader)
{
    // The dictionary holds the header text under "String" and the tool captions under
    // "<tool>.Caption".
    writeDictionary(1031, {"String=Texte", "Delete.Caption=Löschen", "AddString.Caption=Text hinzufügen"});
    auto volume = storedVolume(u"Forms");
    VolumeStringFrm* window = main->ShowStringFrm(volume);
    // The user language changes after the window is already open, so the open window must
    // translate its header and tool captions in place.
    main->languages().put_UserLanguage(1031);
    EXPECT_EQ(grid(window).List->headerItem()->text(0), QStringLiteral("Texte"));
    EXPECT_EQ(window->bar().band(QStringLiteral("Popup"))->tool(QStringLiteral("Delete"))->caption(),
              QStringLiteral("Löschen"));
    EXPECT_EQ(window->bar().band(QStringLiteral("Blank"))->tool(QStringLiteral("AddString"))->caption(),
              QString::fromUtf8("Text hinzufügen"));
}


// A new string window opens at a size that shows its grid, never as a bare title bar: alone it fills the
// free area of the main window, beside others it is cascaded below the last one; its language columns are
// wide enough to read their texts side by side.
class StringWindowPlacementTest : public StringWindowsTest {
protected:
    // A stored volume in French, German and English, a few strings translated into each.
    com::Ref<VocarySrv::Volume> translatedVolume(const std::u16string& name)
    {
        // Adds English to the stored volume's French and German. The three rows have texts of
        // different lengths, so the widths of the columns depend on their contents.
        auto volume = storedVolume(name);
        volume->get_VocaryOwner()->get_Languages()->Add(KelbVocary::SystemLanguages()->ItemByID(kEnglish));
        const struct {
            const char16_t* native;
            const char16_t* french;
            const char16_t* german;
            const char16_t* english;
        } rows[] = {
            {u"Open", u"Ouvrir le fichier choisi", u"Die gewählte Datei öffnen", u"Open the chosen file"},
            {u"Close", u"Fermer toutes les fenêtres", u"Alle Fenster schließen", u"Close every window"},
            {u"Ratio", u"Rapport", u"Verhältnis", u"Ratio"},
        };
        for (const auto& row : rows) {
            auto s = add(volume, row.native);
            s->get_VocaryText()->put_Text(com::Variant(kFrench), row.french);
            s->get_VocaryText()->put_Text(com::Variant(kGerman), row.german);
            s->get_VocaryText()->put_Text(com::Variant(kEnglish), row.english);
        }
        return volume;
    }
    // The MDI frame around a string window; qobject_cast gives null if the parent is not a
    // QMdiSubWindow.
    static QMdiSubWindow* frameOf(VolumeStringFrm* window) { return qobject_cast<QMdiSubWindow*>(window->parentWidget()); }
    // The MDI area's viewport rectangle, in the coordinates that the frames' geometries use.
    QRect freeArea() const { return main->mdiArea()->viewport()->rect(); }
    // The grid shows rows: its visible part is several rows high and wider than the native column.
    static void expectGridInSight(VolumeStringFrm* window)
    {
        VocaryUI::ListView* list = grid(window).List;
        // The first row's height is the unit of the check below.
        const int row = list->visualItemRect(list->Row(1)).height();
        // At least five rows fit in the visible grid, and it is wider than the native column, so a
        // language column shows too.
        EXPECT_GE(list->viewport()->height(), 5 * row);
        EXPECT_GT(list->viewport()->width(), list->columnWidth(0));
    }

    static constexpr int32_t kEnglish = 9;
};

TEST_F(StringWindowPlacementTest, TheOnlyWindowFillsTheFreeAreaWithEveryLanguageReadable)
{
    main->show();
    settle();
    VolumeStringFrm* window = main->ShowStringFrm(translatedVolume(u"Forms"));
    settle();
    QMdiSubWindow* frame = frameOf(window);
    ASSERT_TRUE(frame);
    EXPECT_FALSE(frame->isMaximized());
    EXPECT_FALSE(frame->isMinimized());
    // The frame is neither maximised nor minimised, yet its geometry is exactly the free area.
    EXPECT_EQ(frame->geometry(), freeArea());
    expectGridInSight(window);

    // Every language column shows its longest text whole, and all of them side by side in the window.
    VocaryUI::ListView* list = grid(window).List;
    ASSERT_EQ(list->columnCount(), 4);
    // Columns 1 to 3 are the languages. Each must be wider than its longest text across the three
    // rows, measured with the list's own font.
    for (int column = 1; column < 4; ++column) {
        int widest = 0;
        for (int row = 1; row <= 3; ++row)
            widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->Row(row)->text(column)));
        EXPECT_GT(list->columnWidth(column), widest) << column;
    }
    // The header's total length fits inside the viewport, so all columns show side by side without
    // scrolling.
    EXPECT_LE(list->header()->length(), list->viewport()->width());
}

// A volume without strings yet: its columns share the grid, so that the first strings typed are read whole
// rather than cut to "..." in columns as narrow as their headers.
TEST_F(StringWindowPlacementTest, AnEmptyVolumesColumnsShareTheGrid)
{
    main->show();
    settle();
    auto volume = storedVolume(u"Empty");
    volume->get_VocaryOwner()->get_Languages()->Add(KelbVocary::SystemLanguages()->ItemByID(kEnglish));
    VolumeStringFrm* window = main->ShowStringFrm(volume);
    settle();
    VocaryUI::ListView* list = grid(window).List;
    ASSERT_GT(list->columnCount(), 1);
    // The columns fill the grid between them, each wider than its header.
    EXPECT_GE(list->header()->length(), list->viewport()->width() - list->columnCount());
    for (int column = 0; column < list->columnCount(); ++column)
        EXPECT_GT(list->columnWidth(column), list->header()->sectionSizeHint(column) + 20) << column;
    EXPECT_LE(list->header()->length(), list->viewport()->width());
}

TEST_F(StringWindowPlacementTest, FurtherWindowsAreCascadedAndShowTheirGridsToo)
{
    main->show();
    settle();
    VolumeStringFrm* first = main->ShowStringFrm(translatedVolume(u"Forms"));
    settle();
    VolumeStringFrm* second = main->ShowStringFrm(translatedVolume(u"Menus"));
    settle();
    VolumeStringFrm* third = main->ShowStringFrm(translatedVolume(u"Dialogs"));
    settle();
    const QRect a = frameOf(first)->geometry(), b = frameOf(second)->geometry(), c = frameOf(third)->geometry();
    // Each one below and to the right of the one before, its title bar clear of it, inside the free area.
    EXPECT_GT(b.top(), a.top());
    EXPECT_GT(b.left(), a.left());
    EXPECT_GT(c.top(), b.top());
    EXPECT_GT(c.left(), b.left());
    for (const QRect& r : {b, c})
        EXPECT_TRUE(freeArea().contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    for (VolumeStringFrm* window : {first, second, third}) {
        EXPECT_FALSE(frameOf(window)->isMaximized());
        expectGridInSight(window);
    }
    // The window opened last is the active one.
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), frameOf(third));
}

// The "Window" menu arranges the string windows and lists them.
class WindowMenuTest : public StringWindowPlacementTest {
protected:
    void SetUp() override
    {
        StringWindowPlacementTest::SetUp();
        // The width leaves room for three minimised windows in one row along the bottom.
        main->resize(1600, 800);  // room for three minimised windows in one row
        main->show();
        settle();
        for (const char16_t* name : {u"Forms", u"Menus", u"Dialogs"}) {
            // windows keeps the three frames in the order they were opened, which is the order the
            // tests expect in the bottom row and in the window list.
            windows.push_back(frameOf(main->ShowStringFrm(translatedVolume(name))));
            settle();
        }
    }
    QMenu* windowMenu() const { return main->bar().band(QStringLiteral("Window"))->menu(); }

    std::vector<QMdiSubWindow*> windows;
};

TEST_F(WindowMenuTest, ArrangeIconsLinesUpTheMinimisedWindowsAlongTheBottom)
{
    for (QMdiSubWindow* window : windows)
        window->showMinimized();
    settle();
    // The user drags two of them away.
    windows[0]->move(200, 150);
    windows[2]->move(40, 60);
    main->RunTool(QStringLiteral("ArrangeIcons"));
    // Icons run left to right in opening order from x 0, each starting where the previous one
    // ends, and their bottoms sit on the free area's bottom; icons of width w go to 0, w and 2w.
    int x = 0;
    for (QMdiSubWindow* window : windows) {
        EXPECT_TRUE(window->isMinimized());
        EXPECT_EQ(window->x(), x);
        EXPECT_EQ(window->geometry().bottom(), freeArea().bottom());
        x += window->width();
    }
    // A window that is not minimised stays where it is.
    windows[1]->showNormal();
    windows[1]->setGeometry(30, 20, 400, 300);
    main->RunTool(QStringLiteral("ArrangeIcons"));
    EXPECT_EQ(windows[1]->geometry(), QRect(30, 20, 400, 300));
    EXPECT_EQ(windows[2]->x(), windows[0]->width());
}

TEST_F(WindowMenuTest, TilingSharesTheAreaAndLeavesMinimisedWindowsAlone)
{
    windows[2]->showMinimized();
    settle();
    const QRect iconPlace = windows[2]->geometry();
    const QRect area = freeArea();

    // Only the two windows that are not minimised share the area, each at full width and half
    // height. With an area 800 high they get (0, 0, width, 400) and (0, 400, width, 400); integer
    // halves lose one pixel when the height is odd.
    main->RunTool(QStringLiteral("TileHorizontally"));  // one above the other
    EXPECT_EQ(windows[0]->geometry(), QRect(0, 0, area.width(), area.height() / 2));
    EXPECT_EQ(windows[1]->geometry(), QRect(0, area.height() / 2, area.width(), area.height() / 2));
    // The minimised window keeps the place it had as an icon.
    EXPECT_EQ(windows[2]->geometry(), iconPlace);

    main->RunTool(QStringLiteral("TileVertically"));  // side by side
    EXPECT_EQ(windows[0]->geometry(), QRect(0, 0, area.width() / 2, area.height()));
    EXPECT_EQ(windows[1]->geometry(), QRect(area.width() / 2, 0, area.width() / 2, area.height()));
    EXPECT_TRUE(windows[2]->isMinimized());
}

TEST_F(WindowMenuTest, CascadeStaggersTheWindowsAndEachShowsItsGrid)
{
    // One window starts maximised; Cascade must bring it back to normal as well.
    windows[0]->showMaximized();
    settle();
    main->RunTool(QStringLiteral("Cascade"));
    settle();
    // Each window is staggered below and to the right of the previous one, and each shows its
    // grid.
    for (size_t i = 0; i < windows.size(); ++i) {
        EXPECT_FALSE(windows[i]->isMaximized()) << i;
        expectGridInSight(qobject_cast<VolumeStringFrm*>(windows[i]->widget()));
        if (i > 0) {
            EXPECT_GT(windows[i]->y(), windows[i - 1]->y()) << i;
            EXPECT_GT(windows[i]->x(), windows[i - 1]->x()) << i;
        }
    }
}

TEST_F(WindowMenuTest, TheWindowListNamesEveryWindowChecksTheActiveOneAndActivatesAPick)
{
    windowMenu()->popup(main->mapToGlobal(QPoint(10, 10)));
    settle();
    QStringList entries;
    QAction* first = nullptr;
    for (QAction* action : windowMenu()->actions()) {
        // Only actions marked with the windowListEntry property count; the menu's other tools are
        // skipped.
        if (!action->property("windowListEntry").toBool())
            continue;
        entries << action->text();
        // Only the third entry is checked: the window opened last is the active one.
        EXPECT_EQ(action->isChecked(), entries.size() == 3) << action->text().toStdString();
        if (!first)
            first = action;
    }
    windowMenu()->hide();
    ASSERT_EQ(entries.size(), 3);
    // Each entry starts with "&" and its position number, then the window's title.
    EXPECT_EQ(entries[0], QStringLiteral("&1 ") + windows[0]->windowTitle());
    EXPECT_TRUE(entries[1].startsWith(QStringLiteral("&2 Menus:")));
    EXPECT_TRUE(entries[2].startsWith(QStringLiteral("&3 Dialogs:")));

    // Triggering the first entry activates the first window.
    first->trigger();
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), windows[0]);
    // Opened again, the menu lists each window once.
    windowMenu()->popup(main->mapToGlobal(QPoint(10, 10)));
    settle();
    int listed = 0;
    for (QAction* action : windowMenu()->actions())
        listed += action->property("windowListEntry").toBool();
    windowMenu()->hide();
    EXPECT_EQ(listed, 3);
}

} // namespace
