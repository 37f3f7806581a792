// The volume dialog and the new-volume dialog over the studio's database: what their buttons write into the
// volume and the database (Update, Save, Insert), the copy of the language set, the locked GUID and the
// refused GUID text.
#include "StudioTestSupport.h"

#include "VocaryUI/tests/ControlTestSupport.h"

#include "VocaryStd/MainFrm.h"
#include "VocaryStd/NewVolFrm.h"
#include "VocaryStd/Studio.h"
#include "VocaryStd/VolumeFrm.h"
#include "VocarySrv/TranslateString.h"
#include "VocarySrv/TranslationTable.h"
#include "VocaryUI/LangCheckList.h"
#include "VocaryUI/VolumeEdit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>


namespace {

using com::Ref;
using VocarySrv::Volume;

using studiotest::kGerman;
using studiotest::kFrench;

class VolumeDialogsTest : public studiotest::StudioTest {
protected:
    void SetUp() override
    {
        StudioTest::SetUp();
        // A fatal failure in SetUp skips the test body, so no dialog test runs against a studio
        // whose StartUp did not return Run.
        ASSERT_EQ(VocaryStd::StartUp(), VocaryStd::StartUpResult::Run);
    }

    // A volume stored in the database, English and German, with one string that makes its data changed.
    static Ref<Volume> storedVolume(const std::u16string& name)
    {
        auto vol = com::make<Volume>();
        vol->put_Name(name);
        vol->put_Description(u"first");
        // The languages go in in this order. Every expectation below compares against {9, kGerman}
        // in that order, with kFrench appended when it is ticked.
        for (int32_t id : {9, kGerman})
            vol->get_VocaryOwner()->get_Languages()->Add(KelbVocary::SystemLanguages()->ItemByID(id));
        // The volume is inserted before the string is added. Its row holds the name, the
        // description and both languages, while the string table exists only in memory. That keeps
        // DataChanged true, and a later false means a Save ran.
        EXPECT_TRUE(vol->Insert());
        auto s = com::make<VocarySrv::TranslateString>();
        s->put_NativeString(u"Hello");
        vol->get_TranslationTable()->Add(s);
        EXPECT_TRUE(vol->get_DataChanged());
        return vol;
    }

    // The volume's row as the database holds it now, read into a volume object of its own.
    static Ref<Volume> rowOf(const Ref<Volume>& vol)
    {
        // A fresh object that carries only the GUID and then runs Query reads the database, not
        // the in-memory volume. Comparing vol with rowOf(vol) tells what was stored apart from
        // what was only set.
        auto row = com::make<Volume>();
        row->put_GUID(vol->get_GUID());
        EXPECT_TRUE(row->Query());
        return row;
    }

    static std::vector<int32_t> languagesOf(const Ref<Volume>& vol)
    {
        // The ids come back in the set's order, so the vector comparisons below are
        // order-sensitive.
        return uitest::idsOf(vol->get_VocaryOwner()->get_Languages());
    }

    template <class Dialog>
    static void showNow(Dialog& dialog)
    {
        dialog.show();
        // Visibility checks and synthetic clicks need a mapped window. An ASSERT here ends only
        // this helper, and the test goes on after the failure is recorded.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    static void typeInto(QLineEdit* box, const QString& text)
    {
        // Selecting all first makes the typed text replace the box's contents. "Alpha" becomes
        // "Beta", not "AlphaBeta".
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    // Ticks a language on the page "Languages" with the mouse.
    static void tick(VocaryStd::VolumeFrm& dialog, int32_t langID)
    {
        // Index 1 is the "Languages" page. The first test shows the list hidden while the first
        // page is current, so the page is switched before the click.
        dialog.TabStrip->setCurrentIndex(1);
        VocaryUI::ListView* list = dialog.LangList->List;
        // The list row is found by the system language's key, and the click goes to its check box.
        uitest::clickCheckBox(list, list->Item(KelbVocary::SystemLanguages()->ItemByID(langID)->get_Key()));
    }
};

TEST_F(VolumeDialogsTest, VolumeDialogShowsTheVolumeLockedAndOkWithoutAnEditWritesNothing)
{
    Ref<Volume> vol = storedVolume(u"Alpha");
    vol->put_Name(u"Renamed in memory");  // not written yet: only an Update would store it
    VocaryStd::VolumeFrm dialog;
    dialog.putref_Volume(vol);
    showNow(dialog);

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Volume"));
    EXPECT_EQ(dialog.TabStrip->count(), 2);
    EXPECT_EQ(dialog.TabStrip->tabText(1), QStringLiteral("Languages"));
    EXPECT_EQ(dialog.Common->txtName->text(), QStringLiteral("Renamed in memory"));
    EXPECT_EQ(dialog.Common->txtGUID->text().toStdU16String(), vol->get_GUID());
    // An already stored volume keeps its GUID box read-only, unlike the new-volume dialog before
    // its first insert.
    EXPECT_TRUE(dialog.Common->txtGUID->isReadOnly());
    EXPECT_TRUE(dialog.Common->isVisible());
    EXPECT_FALSE(dialog.LangList->isVisible());
    EXPECT_FALSE(dialog.btnApply->isEnabled());
    // The list ticks a copy of the volume's set.
    EXPECT_NE(dialog.LangList->get_Languages(), vol->get_VocaryOwner()->get_Languages());
    EXPECT_EQ(uitest::idsOf(dialog.LangList->get_Languages()), languagesOf(vol));

    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(rowOf(vol)->get_Name(), u"Alpha");
    // DataChanged stays true, so OK without an edit ran no Save of the string table either.
    EXPECT_TRUE(vol->get_DataChanged());
}

TEST_F(VolumeDialogsTest, ApplyUpdatesTheVolumeAndSavesItsStringsOnlyWhenTheLanguagesChanged)
{
    struct Case {
        const char* what;
        bool tickFrench;
        bool saved;  // the string table was stored too
    };
    // Each case adds " more" to the description; the second also ticks French. Only the second
    // expects the string table to be saved along with the Update.
    for (const Case& c : {Case{"description only", false, false}, Case{"description and a language", true, true}}) {
        SCOPED_TRACE(c.what);
        Ref<Volume> vol = storedVolume(u"Alpha");
        VocaryStd::VolumeFrm dialog;
        dialog.putref_Volume(vol);
        showNow(dialog);

        // Ctrl+End puts the caret after the existing text, so the typed text appends: "first"
        // becomes "first more".
        QTest::keyClick(dialog.Common->txtDescription, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(dialog.Common->txtDescription, " more");
        if (c.tickFrench)
            tick(dialog, kFrench);
        EXPECT_TRUE(dialog.btnApply->isEnabled());
        QTest::mouseClick(dialog.btnApply, Qt::LeftButton);

        // Apply writes but keeps the dialog open, and it disables itself again until the next
        // edit.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(dialog.btnApply->isEnabled());
        EXPECT_EQ(vol->get_Description(), u"first more");
        EXPECT_EQ(rowOf(vol)->get_Description(), u"first more");
        // DataChanged false means the table was saved. The description-only case leaves it true;
        // the language case turns it false.
        EXPECT_EQ(vol->get_DataChanged(), !c.saved);
        const std::vector<int32_t> expected =
            c.tickFrench ? std::vector<int32_t>{9, kGerman, kFrench} : std::vector<int32_t>{9, kGerman};
        EXPECT_EQ(languagesOf(vol), expected);
        // The ticked copy is written back to the volume and its row alike, with French after the
        // existing ids.
        EXPECT_EQ(languagesOf(rowOf(vol)), expected);
    }
}

TEST_F(VolumeDialogsTest, CancelLeavesTheVolumesLanguagesAsTheyWere)
{
    Ref<Volume> vol = storedVolume(u"Alpha");
    VocaryStd::VolumeFrm dialog;
    dialog.putref_Volume(vol);
    showNow(dialog);
    tick(dialog, kFrench);
    // Ticking switched to the Languages page, so the common page is now hidden.
    EXPECT_TRUE(dialog.LangList->isVisible());
    EXPECT_FALSE(dialog.Common->isVisible());
    EXPECT_TRUE(dialog.btnApply->isEnabled());

    QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    // Cancel drops the ticked copy: neither memory nor the row gains French.
    EXPECT_EQ(languagesOf(vol), (std::vector<int32_t>{9, kGerman}));
    EXPECT_EQ(languagesOf(rowOf(vol)), (std::vector<int32_t>{9, kGerman}));
}

TEST_F(VolumeDialogsTest, OkAfterAnEditStoresTheNameAndHides)
{
    Ref<Volume> vol = storedVolume(u"Alpha");
    VocaryStd::VolumeFrm dialog;
    dialog.putref_Volume(vol);
    showNow(dialog);
    typeInto(dialog.Common->txtName, QStringLiteral("Beta"));
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(rowOf(vol)->get_Name(), u"Beta");
}

// The database's own text ("Either BOF or EOF is True...") tells a translator nothing: the message names the
// volume and what was not stored, in the user's language, the database's reason on a line below.
TEST_F(VolumeDialogsTest, AnUpdateThatFailsNamesTheVolumeInTheUsersLanguage)
{
    VocaryStd::MainFrm main;  // the studio's dictionary and language
    Ref<Volume> vol = storedVolume(u"Alpha");
    // With every Volume row deleted, the Update on Apply finds nothing to change and fails.
    execSql("DELETE FROM Volume");  // the volume's row goes behind the studio's back

    const struct {
        int langID;
        const char16_t* message;
    } cases[] = {
        {1033, u"The volume \"Lost\" could not be saved."},
        {1031, u"Der Band „Lost“ konnte nicht gespeichert werden."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.langID);
        main.languages().put_UserLanguage(c.langID);
        // Clearing the records each pass makes the one-message check count only this pass's box.
        script.records.clear();
        VocaryStd::VolumeFrm dialog(&main);
        dialog.putref_Volume(vol);
        showNow(dialog);
        typeInto(dialog.Common->txtName, QStringLiteral("Lost"));
        QTest::mouseClick(dialog.btnApply, Qt::LeftButton);

        const auto shown = studiotest::messages(script);
        ASSERT_EQ(shown.size(), 1u);
        const std::u16string& text = shown[0];
        // Only the text before the first newline is compared. The database's reason follows after
        // a blank line, checked next as "\n\n".
        EXPECT_EQ(text.substr(0, text.find(u'\n')), c.message);
        EXPECT_NE(text.find(u"\n\n"), std::u16string::npos) << "the database's reason below";
        // The message box carries the dialog's own title.
        EXPECT_EQ(script.records.back().title, dialog.windowTitle().toStdU16String());
        // After the failure Apply stays enabled and the dialog stays open, so the edit can be
        // retried.
        EXPECT_TRUE(dialog.btnApply->isEnabled());
        EXPECT_TRUE(dialog.isVisible());
    }
}

TEST_F(VolumeDialogsTest, AFailedUpdateIsReportedAndLeavesTheVolumeAsItWas)
{
    // The trigger aborts any update of the Volume column with "disk is full". storedVolume only
    // inserts, so each pass can still create its volume.
    execSql("CREATE TRIGGER refuse BEFORE UPDATE OF Volume ON Volume BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Apply");
        script.records.clear();
        Ref<Volume> vol = storedVolume(u"Alpha");
        VocaryStd::VolumeFrm dialog;
        dialog.putref_Volume(vol);
        showNow(dialog);
        typeInto(dialog.Common->txtName, QStringLiteral("Beta"));
        tick(dialog, kFrench);
        // The first pass presses Apply and the second OK; both go through the same failing update.
        QTest::mouseClick(ok ? dialog.btnOK : dialog.btnApply, Qt::LeftButton);

        EXPECT_TRUE(studiotest::oneMessageHolding(script, {u"could not be saved", u"disk is full"}));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.btnApply->isEnabled());
        // Neither the name nor the ticked language reaches the in-memory volume after the failure,
        // so memory and the row still agree.
        EXPECT_EQ(vol->get_Name(), u"Alpha");
        EXPECT_EQ(languagesOf(vol), (std::vector<int32_t>{9, kGerman}));
        EXPECT_EQ(rowOf(vol)->get_Name(), u"Alpha");
        EXPECT_EQ(languagesOf(rowOf(vol)), (std::vector<int32_t>{9, kGerman}));
    }
}

TEST_F(VolumeDialogsTest, NewVolumeAppliedTwiceIsInsertedOnceThenUpdatedWithItsGuidLocked)
{
    auto vol = com::make<Volume>();
    VocaryStd::NewVolFrm dialog;
    dialog.putref_Volume(vol);
    showNow(dialog);
    // The new volume already has a GUID before any insert. The box shows it and stays editable
    // until the volume is stored.
    const std::u16string guid = vol->get_GUID();
    EXPECT_EQ(dialog.Info->txtGUID->text().toStdU16String(), guid);
    EXPECT_FALSE(dialog.Info->txtGUID->isReadOnly());
    EXPECT_FALSE(dialog.btnApply->isEnabled());

    typeInto(dialog.Info->txtName, QStringLiteral("Fresh"));
    EXPECT_TRUE(dialog.btnApply->isEnabled());
    QTest::mouseClick(dialog.btnApply, Qt::LeftButton);
    // Valid turning true marks the first Apply as the insert.
    EXPECT_TRUE(vol->get_Valid());
    EXPECT_FALSE(dialog.btnApply->isEnabled());
    // Once inserted, the GUID box locks, as in the volume dialog.
    EXPECT_TRUE(dialog.Info->txtGUID->isReadOnly());
    EXPECT_EQ(rowOf(vol)->get_Name(), u"Fresh");
    // The count is taken after the insert. The second Apply must leave it unchanged, so it updated
    // instead of inserting a second volume.
    const auto system = com::make<VocarySrv::VocarySrvHelper>()->get_SystemVolumes();
    const int32_t count = system->get_Count();

    typeInto(dialog.Info->txtName, QStringLiteral("Fresher"));
    QTest::mouseClick(dialog.btnApply, Qt::LeftButton);
    EXPECT_FALSE(dialog.btnApply->isEnabled());
    EXPECT_EQ(rowOf(vol)->get_Name(), u"Fresher");
    EXPECT_EQ(system->get_Count(), count);  // updated, not inserted again
    EXPECT_EQ(vol->get_GUID(), guid);
    EXPECT_TRUE(dialog.isVisible());
    // Neither Apply showed a message box.
    EXPECT_TRUE(script.records.empty());
}

TEST_F(VolumeDialogsTest, NewVolumeCancelledBeforeApplyIsNotStored)
{
    auto vol = com::make<Volume>();
    VocaryStd::NewVolFrm dialog;
    dialog.putref_Volume(vol);
    showNow(dialog);
    typeInto(dialog.Info->txtName, QStringLiteral("Never"));
    QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    // Cancel before any Apply writes nothing into the volume: it is not Valid and its name stays
    // empty.
    EXPECT_FALSE(vol->get_Valid());
    EXPECT_EQ(vol->get_Name(), u"");
}

TEST_F(VolumeDialogsTest, NewVolumeOkInsertsAGuidTypedInLowerCase)
{
    auto vol = com::make<Volume>();
    VocaryStd::NewVolFrm dialog;
    dialog.putref_Volume(vol);
    showNow(dialog);
    // The GUID is typed in lower case. The stored form comes back in upper case, "{0a1b…}" as
    // "{0A1B…}".
    typeInto(dialog.Info->txtGUID, QStringLiteral("{0a1b2c3d-1111-2222-3333-444455556666}"));
    typeInto(dialog.Info->txtName, QStringLiteral("Typed"));
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(vol->get_Valid());
    EXPECT_EQ(vol->get_GUID(), u"{0A1B2C3D-1111-2222-3333-444455556666}");
    EXPECT_EQ(rowOf(vol)->get_Name(), u"Typed");
}

TEST_F(VolumeDialogsTest, ARefusedGuidTextIsNamedAndTheDialogStaysOpenWithItsFields)
{
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Apply");
        script.records.clear();
        auto vol = com::make<Volume>();
        VocaryStd::NewVolFrm dialog;
        dialog.putref_Volume(vol);
        showNow(dialog);
        typeInto(dialog.Info->txtName, QStringLiteral("Named"));
        typeInto(dialog.Info->txtGUID, QStringLiteral("not a guid"));
        // The first pass presses Apply and the second OK. Each must refuse the text with the same
        // single message.
        QTest::mouseClick(ok ? dialog.btnOK : dialog.btnApply, Qt::LeftButton);

        ASSERT_EQ(studiotest::messages(script).size(), 1u);
        EXPECT_EQ(studiotest::messages(script)[0], u"Not a valid GUID string: \"not a guid\"");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.btnApply->isEnabled());
        // The refused text stays in the box, so the user can correct it in place.
        EXPECT_EQ(dialog.Info->txtGUID->text(), QStringLiteral("not a guid"));
        EXPECT_EQ(dialog.Info->txtName->text(), QStringLiteral("Named"));
        EXPECT_FALSE(vol->get_Valid());
        EXPECT_EQ(vol->get_Name(), u"Named");  // written before the GUID, as the dialog orders it
    }
}

TEST_F(VolumeDialogsTest, AGuidInUseIsReportedAndTheDialogStaysOpenWithNothingCreated)
{
    const Ref<Volume> taken = storedVolume(u"Taken");
    const auto system = com::make<VocarySrv::VocarySrvHelper>()->get_SystemVolumes();
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Apply");
        script.records.clear();
        // The count is read each pass, so "nothing created" is measured against this pass's start.
        const int32_t count = system->get_Count();
        auto vol = com::make<Volume>();
        VocaryStd::NewVolFrm dialog;
        dialog.putref_Volume(vol);
        showNow(dialog);
        const std::u16string ownGuid = vol->get_GUID();
        typeInto(dialog.Info->txtName, QStringLiteral("Second"));
        // The GUID of the already stored "Taken" volume is typed into the new volume.
        typeInto(dialog.Info->txtGUID, QString::fromStdU16String(taken->get_GUID()));
        QTest::mouseClick(ok ? dialog.btnOK : dialog.btnApply, Qt::LeftButton);

        EXPECT_TRUE(studiotest::oneMessageHolding(script, {u"could not be stored", u"Second", u"exists already"}));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.btnApply->isEnabled());
        // The GUID box stays editable because no insert happened.
        EXPECT_FALSE(dialog.Info->txtGUID->isReadOnly());
        EXPECT_EQ(dialog.Info->txtName->text(), QStringLiteral("Second"));
        // Nothing was created, and neither the stored volume nor the new one changed.
        EXPECT_EQ(system->get_Count(), count);
        EXPECT_FALSE(vol->get_Valid());
        // Unlike a refused GUID text, a GUID in use leaves the new volume's name empty and its own
        // GUID in place.
        EXPECT_EQ(vol->get_Name(), u"");
        EXPECT_EQ(vol->get_GUID(), ownGuid);
        EXPECT_EQ(rowOf(taken)->get_Name(), u"Taken");

        // Corrected, it is stored.
        typeInto(dialog.Info->txtGUID, QString::fromStdU16String(ownGuid));
        QTest::mouseClick(ok ? dialog.btnOK : dialog.btnApply, Qt::LeftButton);
        EXPECT_TRUE(vol->get_Valid());
        // A successful OK hides the dialog, while a successful Apply keeps it open.
        EXPECT_EQ(dialog.isVisible(), !ok);
        EXPECT_EQ(rowOf(vol)->get_Name(), u"Second");
    }
}

} // namespace
