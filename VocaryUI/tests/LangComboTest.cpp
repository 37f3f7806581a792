// LangCombo on a shown form: entries from the bound set, picks by mouse and by Alt with a digit, the
// selection set by code, the set's insertions and removals, persistence and the late-bound members.
#include "ControlTestSupport.h"

#include "VocaryUI/LangCombo.h"


namespace uitest {
namespace {

using VocaryUI::LangCombo;

// Each test binds its own set, kept in the fixture for ItemByID lookups and Add/Remove calls.
class LangComboTest : public ControlTest {
protected:
    LangCombo* combo = nullptr;
    EventLog log;
    com::ScopedConnection picks;

    // The set is bound before SelectLanguage is connected, so the load itself is never logged.
    // Each event is logged with the language's key, or "nothing" for null.
    void make(std::initializer_list<int32_t> ids)
    {
        combo = place<LangCombo>(250, 80);
        set = languageSet(ids);
        combo->putref_Languages(set);
        picks = combo->SelectLanguage.connect([this](com::Ref<KelbVocary::Language> l) {
            log.add(l ? "SelectLanguage " + utf8(l->get_Key()) : "SelectLanguage nothing");
        });
    }
    std::vector<std::string> keys()
    {
        std::vector<std::string> k;
        for (int i = 0; i < combo->Combo->count(); ++i)
            k.push_back(utf8(combo->Combo->Key(i)));
        return k;
    }
    std::string key(int32_t id) { return utf8(catalogue(id)->get_Key()); }

    com::Ref<KelbVocary::Languages> set;
};

// Entries keep the order of the ids given, and nothing is selected after loading. Index 1 is
// German, the second id, carrying its name, an icon and the set's member as tag.
TEST_F(LangComboTest, LoadShowsTheSetInOrderWithNothingSelected)
{
    make({kFrench, kGerman, kEnglish});
    EXPECT_EQ(keys(), (std::vector<std::string>{key(kFrench), key(kGerman), key(kEnglish)}));
    EXPECT_EQ(combo->Combo->itemText(1).toStdU16String(), catalogue(kGerman)->get_Name());
    EXPECT_FALSE(combo->Combo->itemIcon(1).isNull());
    EXPECT_EQ(combo->Combo->Tag(1).obj(), com::Ref<com::Object>(set->ItemByID(kGerman)));
    EXPECT_EQ(combo->Combo->currentIndex(), -1);
    EXPECT_EQ(combo->get_SelectedLanguage(), nullptr);
    // The control is exactly as tall as its combo and the combo spans its width.
    EXPECT_EQ(combo->height(), combo->Combo->height());
    EXPECT_EQ(combo->Combo->width(), combo->width());
}

// Index 1 of [French, German] is German, and choosing it raises one SelectLanguage for German.
TEST_F(LangComboTest, ChoosingAnEntryWithTheMouseRaisesSelectLanguage)
{
    make({kFrench, kGerman});
    chooseInPopup(combo->Combo, 1);
    EXPECT_EQ(log.lines, std::vector<std::string>{"SelectLanguage " + key(kGerman)});
    EXPECT_EQ(combo->get_SelectedLanguage(), set->ItemByID(kGerman));
}

// Alt with a digit picks by 1-based position, so Alt+2 gives index 1, German. With only two
// entries, Alt+3 clears both the selection and the text without raising anything.
TEST_F(LangComboTest, AltWithADigitPicksByPositionAndAPositionBeyondTheSetClearsSilently)
{
    make({kFrench, kGerman});
    QTest::keyClick(combo->Combo, Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(combo->get_SelectedLanguage(), set->ItemByID(kGerman));
    EXPECT_EQ(log.lines, std::vector<std::string>{"SelectLanguage " + key(kGerman)});

    log.clear();
    QTest::keyClick(combo->Combo, Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(combo->get_SelectedLanguage(), nullptr);
    EXPECT_TRUE(combo->Combo->currentText().isEmpty());
    EXPECT_TRUE(log.lines.empty());
}

// Selecting by code raises SelectLanguage. Clearing with null raises nothing, and a language
// absent from the combo throws 35601.
TEST_F(LangComboTest, SelectedLanguageByCode)
{
    make({kFrench, kGerman});
    combo->putref_SelectedLanguage(set->ItemByID(kFrench));
    EXPECT_EQ(combo->Combo->currentIndex(), 0);
    EXPECT_EQ(log.lines, std::vector<std::string>{"SelectLanguage " + key(kFrench)});

    log.clear();
    combo->putref_SelectedLanguage(nullptr);
    EXPECT_EQ(combo->Combo->currentIndex(), -1);
    EXPECT_TRUE(log.lines.empty());

    // A language the combo does not show is the combo's lookup error.
    try {
        combo->putref_SelectedLanguage(catalogue(kEnglish));
        ADD_FAILURE() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), 35601);
    }
}

// The position given to Add counts from 1, so English at 2 turns [French, German] into [French,
// English, German], and its tag is the set's new member.
TEST_F(LangComboTest, FollowsInsertionsAndRemovalsOfTheSet)
{
    make({kFrench, kGerman});
    set->Add(catalogue(kEnglish), com::Variant(uint8_t(2)));
    EXPECT_EQ(keys(), (std::vector<std::string>{key(kFrench), key(kEnglish), key(kGerman)}));
    EXPECT_EQ(combo->Combo->Tag(1).obj(), com::Ref<com::Object>(set->ItemByID(kEnglish)));

    // Removing a language while another one is selected still clears the selection and says so.
    combo->putref_SelectedLanguage(set->ItemByID(kFrench));
    log.clear();
    set->Remove(com::Variant(catalogue(kGerman)->get_Key()));
    EXPECT_EQ(keys(), (std::vector<std::string>{key(kFrench), key(kEnglish)}));
    EXPECT_EQ(combo->Combo->currentIndex(), -1);
    EXPECT_EQ(log.lines, std::vector<std::string>{"SelectLanguage nothing"});

    // Without a selection a removal raises nothing.
    log.clear();
    set->Remove(com::Variant(catalogue(kEnglish)->get_Key()));
    EXPECT_TRUE(log.lines.empty());
}

// Disabling marks the control dirty. The restored copy is disabled at both levels, the control and
// its inner combo.
TEST_F(LangComboTest, EnabledIsSavedAndReadBack)
{
    make({kFrench});
    combo->put_Enabled(false);
    EXPECT_TRUE(combo->IsDirty());
    com::ByteStream saved;
    combo->Save(saved);
    auto restored = com::make<LangCombo>();
    saved.rewind();
    static_cast<com::Control&>(*restored).Load(saved);
    EXPECT_FALSE(restored->get_Enabled());
    EXPECT_FALSE(restored->Combo->isEnabled());
}

// Binding a set and putting -514 raise nothing late. Only putting a selection through 0x68030000
// raises event 1 with the object. The call 0x60030002 leaves nothing selected.
TEST_F(LangComboTest, TheStudioDrivesItByDispatchIdOnly)
{
    make({});
    EventLog late;
    com::ScopedConnection sink = logLateEvents(*combo, late);
    auto other = languageSet({kGerman, kFrench});
    latePutRef(*combo, 0x68030001, com::Variant(other));
    EXPECT_EQ(lateGet(*combo, 0x68030001).obj(), com::Ref<com::Object>(other));
    latePut(*combo, -514, false);
    EXPECT_FALSE(lateGet(*combo, -514).toBool());
    latePutRef(*combo, 0x68030000, com::Variant(other->ItemByID(kFrench)));
    EXPECT_EQ(lateGet(*combo, 0x68030000).obj(), com::Ref<com::Object>(other->ItemByID(kFrench)));
    EXPECT_EQ(late.lines, std::vector<std::string>{"event 1 object"});
    lateCall(*combo, 0x60030002);
    EXPECT_EQ(combo->Combo->currentIndex(), -1);
}

} // namespace
} // namespace uitest
