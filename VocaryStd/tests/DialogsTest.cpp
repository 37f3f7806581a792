/*
 * Checks how the studio translates window captions from per-language dictionaries, and covers the
 * tip-of-the-day dialog's stored flag and tip index, the ID-copy dialog and the options dialog's
 * language locking. TranslationTest writes a configuration with tips turned off and opens the main
 * window only when a test asks, so each test can write its dictionaries first. TipTest and
 * OptionTest build on it and open the window in their own SetUp. Message boxes, modal dialogs,
 * input answers and the clipboard go through the scripted prompt `script`, which records them
 * instead of showing them.
 */
#include "StudioTestSupport.h"

#include "VocaryStd/AboutFrm.h"
#include "VocaryStd/CopyIDFrm.h"
#include "VocaryStd/FormText.h"
#include "VocaryStd/MainFrm.h"
#include "VocaryStd/OptionFrm.h"
#include "VocaryStd/Studio.h"
#include "VocaryStd/TipFrm.h"
#include "VocaryStd/XmlCfg.h"
#include "KelbVocary/Languages.h"
#include "VocaryUI/LangCheckList.h"
#include "VocaryUI/ListView.h"
#include "common/KelbWin/KelbWin.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>

namespace {

using studiotest::StudioTest;

// Dictionaries of two languages written by each test; tips are switched off so that the main window opens
// without its tip dialog.
class TranslationTest : public StudioTest {
protected:
    void SetUp() override
    {
        StudioTest::SetUp();
        // The configuration exists before any window opens, so the startup step reads ShowTipFrm
        // as FALSE and no TipFrm modal is recorded at load.
        writeFile("/VocaryStd.cfg", "<Configure><Startup><ShowTipFrm>FALSE</ShowTipFrm></Startup></Configure>");
    }
    void TearDown() override
    {
        // The window is destroyed before the base TearDown, while the environment it was opened in
        // still exists.
        main.reset();
        StudioTest::TearDown();
    }
    void open()
    {
        // ASSERT_TRUE inside a helper only returns from the helper, so after a failed open the
        // calling test goes on with a null main.
        main = openStudio();
        ASSERT_TRUE(main);
    }
    void switchTo(int langID)
    {
        // Changing the user language retranslates the open windows; settle lets the queued events
        // run before the test reads any caption.
        main->languages().put_UserLanguage(langID);
        settle();
    }
    // Position 0 is the File menu and 1 the View menu, as the tests read them.
    QString menuTitle(int position) const { return main->menuBar()->actions().value(position)->text(); }

    std::unique_ptr<VocaryStd::MainFrm> main;
};

// Only keys present in the new dictionary replace a caption. 1033 has no View.Caption, so View
// first keeps its designed "&View". After 1031 it reads "View B", and switching back to 1033
// leaves "View B", because A has nothing to put over it.
TEST_F(TranslationTest, SwitchingAToBToARestoresOnlyTheKeysThatAHas)
{
    writeDictionary(1033, {"MainFrm.Caption=Studio A", "File.Caption=File A"});
    writeDictionary(1031, {"MainFrm.Caption=Studio B", "File.Caption=File B", "View.Caption=View B"});
    open();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Studio A"));
    EXPECT_EQ(menuTitle(1), QStringLiteral("&View"));  // no entry: the designed caption stays
    switchTo(1031);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Studio B"));
    EXPECT_EQ(menuTitle(0), QStringLiteral("File B"));
    EXPECT_EQ(menuTitle(1), QStringLiteral("View B"));
    switchTo(1033);
    EXPECT_EQ(menuTitle(0), QStringLiteral("File A"));
    EXPECT_EQ(menuTitle(1), QStringLiteral("View B"));
}

// Without MainFrm.Caption the main window shows the key itself, while AboutFrm keeps the texts it
// was designed with.
TEST_F(TranslationTest, AMissingCaptionShowsItsKeyOnlyOnTheMainWindow)
{
    writeDictionary(1033, {"Unrelated=x"});
    open();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("MainFrm.Caption"));
    VocaryStd::AboutFrm about(main.get());
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Vocary Studio"));
    EXPECT_EQ(about.lblSoftWareTitle->text(), QStringLiteral("Title"));
    EXPECT_EQ(about.btnOK->text(), QStringLiteral("OK"));
}

// Save.TooltipText sets the toolbar tool's tip, but btnOK.tooltiptext leaves the About dialog's
// button tip empty, while its caption and label still translate.
TEST_F(TranslationTest, ToolTipsAreTranslatedOnlyInTheMainWindowsStep)
{
    writeDictionary(1033, {"Save.TooltipText=Save it all", "btnOK.Caption=Fine", "btnOK.tooltiptext=Press me",
                           "lblSoftWareVersion.Caption=Version 9"});
    open();
    EXPECT_EQ(main->bar().band(QStringLiteral("MainTool"))->tool(QStringLiteral("Save"))->toolTip(),
              QStringLiteral("Save it all"));
    VocaryStd::AboutFrm about(main.get());
    EXPECT_EQ(about.btnOK->text(), QStringLiteral("Fine"));
    EXPECT_EQ(about.btnOK->toolTip(), QString());
    EXPECT_EQ(about.lblSoftWareVersion->text(), QStringLiteral("Version 9"));
}

// MsgBoxT looks up both the text and the title. An unknown text is shown as written, and a null
// translator shows the key text unchanged.
TEST_F(TranslationTest, MessageBoxesShowTheFoundTextOrTheEnglishOne)
{
    writeDictionary(1033, {"Comfirm delete?=Really delete?", "Delete=Remove"});
    open();
    VocaryStd::MsgBoxT(u"Comfirm delete?", qtp::mb::YesNo, u"Delete", main->translator());
    VocaryStd::MsgBoxT(u"Not in the dictionary", qtp::mb::OKOnly, u"Delete", main->translator());
    VocaryStd::MsgBoxT(u"Comfirm delete?", qtp::mb::OKOnly, u"Delete", nullptr);
    // messages returns the recorded message texts in order, so index 0 matches records[0], whose
    // title was translated to "Remove".
    const auto shown = studiotest::messages(script);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], u"Really delete?");
    EXPECT_EQ(script.records[0].title, u"Remove");
    EXPECT_EQ(shown[1], u"Not in the dictionary");
    EXPECT_EQ(shown[2], u"Comfirm delete?");
    // The queued answer is what the scripted input box returns; its recorded text shows that the
    // prompt was translated as well.
    script.textAnswers = {u"typed"};
    EXPECT_EQ(VocaryStd::InputBoxT(u"Comfirm delete?", u"Delete", u"", main->translator()), u"typed");
    EXPECT_EQ(script.records.back().text, u"Really delete?");
}

class TipTest : public TranslationTest {
protected:
    // The base configuration keeps tips off, so open shows no TipFrm; only three tips exist in the
    // dictionary.
    void SetUp() override
    {
        TranslationTest::SetUp();
        writeDictionary(1033, {"TipOfTheDay1=First", "TipOfTheDay2=Second", "TipOfTheDay3=Third"});
        open();
    }
    void store(const char* show, const char* current)
    {
        // Values are set in the in-memory configuration only; the file gains CurrentTip only when
        // the dialog's OK saves it, as ClosingOtherwiseStoresNothing shows.
        XmlCfg::SetValue(u"Startup", u"ShowTipFrm", com::fromUtf8(show));
        XmlCfg::SetValue(u"Startup", u"CurrentTip", com::fromUtf8(current));
    }
};

TEST_F(TipTest, OpensOnTheTipAfterTheStoredOneAndOKStoresTheTipOnDisplay)
{
    struct Case {
        const char* stored;
        int opens;
    };
    // The dialog opens on the stored tip plus one: "0" opens 1 and "1" opens 2. "3" is the last of
    // three tips, so it wraps to 1. Values out of range ("7", "-5", "2147483647") and text that is
    // not a number also open tip 1.
    for (const Case c : {Case{"0", 1}, Case{"1", 2}, Case{"3", 1}, Case{"7", 1}, Case{"-5", 1}, Case{"2147483647", 1},
                         Case{"junk", 1}}) {
        SCOPED_TRACE(c.stored);
        store("TRUE", c.stored);
        VocaryStd::TipFrm tip(main.get());
        ASSERT_TRUE(tip.loaded());
        EXPECT_EQ(tip.currentTip(), c.opens);
    }

    // Stored "3" wraps to tip 1 ("First"), and Next moves to 2. OK stores the tip on display (2),
    // not the stored value plus one.
    store("TRUE", "3");
    VocaryStd::TipFrm tip(main.get());
    EXPECT_EQ(tip.lblTipText->text(), QStringLiteral("First"));
    tip.btnNextTip->click();
    EXPECT_EQ(tip.lblTipText->text(), QStringLiteral("Second"));
    tip.btnOK->click();
    EXPECT_EQ(XmlCfg::GetValue(u"Startup", u"CurrentTip"), u"2");
    EXPECT_EQ(XmlCfg::GetValue(u"Startup", u"ShowTipFrm"), u"TRUE");
    // The stored tip must reach the file on disk, not only the in-memory value.
    EXPECT_NE(readFile("/VocaryStd.cfg").find("<CurrentTip>2</CurrentTip>"), std::string::npos);
}

TEST_F(TipTest, TipsSwitchedOffShowOnlyWhenAskedFor)
{
    struct Case {
        const char* flag;
        bool showsAtStart;
    };
    // Only "FALSE" in either case and "0" switch tips off; any other value, even an empty one,
    // shows them. The second constructor argument true loads the dialog whatever the flag says.
    for (const Case c : {Case{"FALSE", false}, Case{"false", false}, Case{"0", false}, Case{"TRUE", true},
                         Case{"no", true}, Case{"", true}, Case{"2", true}}) {
        SCOPED_TRACE(c.flag);
        store(c.flag, "0");
        // Each TipFrm here is a temporary, built and destroyed within the expression.
        EXPECT_EQ(VocaryStd::TipFrm(main.get()).loaded(), c.showsAtStart);
        EXPECT_TRUE(VocaryStd::TipFrm(main.get(), true).loaded());
    }

    // Unticking and OK stores "FALSE"; the Help menu's tool still shows the dialog.
    store("TRUE", "0");
    {
        // The inner scope destroys the dialog before the stored flag is checked.
        VocaryStd::TipFrm tip(main.get());
        tip.chkLoadTipsAtStartup->setChecked(false);
        tip.btnOK->click();
    }
    EXPECT_EQ(XmlCfg::GetValue(u"Startup", u"ShowTipFrm"), u"FALSE");
    script.records.clear();
    // Records are cleared first, so the only modal counted is the one ShowTip opens despite the
    // FALSE flag.
    main->RunTool(QStringLiteral("ShowTip"));
    EXPECT_EQ(studiotest::modals(script), std::vector<std::u16string>{u"TipFrm"});
}

TEST_F(TipTest, ClosingOtherwiseStoresNothing)
{
    store("TRUE", "1");
    VocaryStd::TipFrm tip(main.get());
    tip.chkLoadTipsAtStartup->setChecked(false);
    // reject keeps the unticked box from being stored, and CurrentTip set by store never reaches
    // the file.
    tip.reject();
    EXPECT_EQ(XmlCfg::GetValue(u"Startup", u"ShowTipFrm"), u"TRUE");
    EXPECT_EQ(readFile("/VocaryStd.cfg").find("CurrentTip"), std::string::npos);
}

TEST_F(TranslationTest, CopyIDShowsTheClipboard)
{
    open();
    // CopyIDFrm fills txtCopy from the clipboard when it is constructed.
    script.clipboard = u"{00000000-0000-0000-0000-000000000001}";
    VocaryStd::CopyIDFrm dialog(main.get());
    EXPECT_EQ(dialog.txtCopy->text(), QStringLiteral("{00000000-0000-0000-0000-000000000001}"));

    QString shown;
    // The handler runs while the dialog is modal, so it reads the text before the dialog goes
    // away.
    script.modalHandlers.push_back(
        [&](QDialog& d) { shown = static_cast<VocaryStd::CopyIDFrm&>(d).txtCopy->text(); });
    main->RunTool(QStringLiteral("NewGUID"));
    // 38 characters is a braced GUID: 32 hex digits, 4 hyphens and 2 braces.
    EXPECT_EQ(shown.size(), 38);
    EXPECT_EQ(shown.toStdU16String(), script.clipboard);
}

// The options dialog edits a copy of the locked languages: Cancel keeps list and file, OK stores both.
class OptionTest : public TranslationTest {
protected:
    void SetUp() override
    {
        TranslationTest::SetUp();
        open();
        // The snapshot is taken after open, so Cancel is compared against whatever opening the
        // studio already wrote.
        savedConfig = readFile("/VocaryStd.cfg");
    }
    static void tick(VocaryStd::OptionFrm& dialog, int langID, bool ticked)
    {
        // Rows are named "L" followed by the language ID, for example 12 gives "L12". ASSERT_TRUE
        // returns only from this helper.
        VocaryUI::ListItem* row = dialog.LockList->List->Find(u"L" + com::fromUtf8(std::to_string(langID)));
        ASSERT_TRUE(row);
        row->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    }
    static std::vector<int32_t> locked()
    {
        std::vector<int32_t> ids;
        for (const auto& language : VocaryStd::LanguageLockList()->snapshot())
            ids.push_back(language->get_LangID());
        return ids;
    }
    // The locked languages as the configuration file holds them.
    std::vector<int32_t> lockedInFile() const
    {
        // Reloads the configuration from disk, so the IDs reflect the file and not the in-memory
        // state.
        XmlCfg::LoadFile(com::fromUtf8(file("/VocaryStd.cfg")));
        auto stored = com::make<KelbVocary::Languages>();
        // The Languages object is filled from the Vocary/LanguageLock node of the reloaded file.
        stored->TransformFromNode(XmlCfg::GetNode(u"Vocary", u"LanguageLock"));
        std::vector<int32_t> ids;
        for (const auto& language : stored->snapshot())
            ids.push_back(language->get_LangID());
        return ids;
    }

    std::string savedConfig;
};

TEST_F(OptionTest, CancelChangesNothingAndOKStoresTheTickedLanguages)
{
    {
        VocaryStd::OptionFrm dialog(main.get());
        // The dialog has exactly one tab, keyed "LockList".
        ASSERT_EQ(dialog.TabStrip->count(), 1);
        EXPECT_EQ(dialog.TabStrip->tabData(0).toString(), QStringLiteral("LockList"));
        EXPECT_EQ(dialog.TabStrip->tabText(0), QStringLiteral("Lock Languages"));
        tick(dialog, 12, true);
        // Cancel after ticking 12 leaves the global list empty and the file byte for byte as it
        // was.
        dialog.btnCancel->click();
    }
    EXPECT_TRUE(locked().empty());
    EXPECT_EQ(readFile("/VocaryStd.cfg"), savedConfig);

    {
        VocaryStd::OptionFrm dialog(main.get());
        tick(dialog, 7, true);
        tick(dialog, 12, true);
        // OK stores the ticked languages in list order, 7 then 12, both in memory and in the file.
        dialog.btnOK->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(locked(), (std::vector<int32_t>{7, 12}));
    EXPECT_EQ(lockedInFile(), (std::vector<int32_t>{7, 12}));

    // Every language can be unlocked again, the first one too; the list is stored once, not appended.
    {
        VocaryStd::OptionFrm dialog(main.get());
        // Unticking the first entry, 7, leaves only 12; the file holds the new list, not the old
        // one with 12 added.
        tick(dialog, 7, false);
        dialog.btnOK->click();
    }
    EXPECT_EQ(locked(), std::vector<int32_t>{12});
    EXPECT_EQ(lockedInFile(), std::vector<int32_t>{12});
    EXPECT_EQ(XmlCfg::GetValue(u"Startup", u"ShowTipFrm"), u"FALSE");  // the rest of the file stays
}

TEST_F(OptionTest, TheLockListStandsInTheTabStripByTheSameMarginAndNeverBelowNothing)
{
    VocaryStd::OptionFrm dialog(main.get());
    dialog.show();
    dialog.resize(420, 480);
    settle();
    // 200 twips converted to pixels on each axis; at 96 DPI and 1440 twips per inch that is about
    // 13 pixels.
    const int inset = KelbWin::TwipsToPixels({200, 200}).x;
    const QRect client = dialog.tabStripClientArea();
    // The lock list sits inside the tab strip's client area with that inset on all four sides.
    EXPECT_EQ(dialog.LockList->geometry(), client.adjusted(inset, inset, -inset, -inset));

    // At 10 by 10 the client area is smaller than two insets; the width must not go negative, and
    // the height comes out as 0.
    dialog.resize(10, 10);
    settle();
    EXPECT_GE(dialog.LockList->width(), 0);
    EXPECT_EQ(dialog.LockList->height(), 0);
    dialog.hide();
}

} // namespace
