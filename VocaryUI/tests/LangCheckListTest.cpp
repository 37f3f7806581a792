// LangCheckList on a shown form: the rows, ticks and default look, the user's ticks and double clicks
// against the bound set, the set's own events, persistence and the late-bound members.
#include "ControlTestSupport.h"

#include "VocaryUI/LangCheckList.h"

#include <QHeaderView>

namespace uitest {
namespace {

using VocaryUI::LangCheckList;
using VocaryUI::ListItem;

// The fore colour a default row must show, checked together with bold in looksDefault.
constexpr int32_t kBlue = 0xFF0000;

class LangCheckListTest : public ControlTest {
protected:
    LangCheckList* list = nullptr;
    EventLog log;
    com::ScopedConnection changes;

    // NoDefault is set before any set is bound. The height lets the double-click cases leave empty
    // space below the rows.
    void make(bool noDefault = false, int height = 200)
    {
        list = place<LangCheckList>(300, height);
        list->put_NoDefault(noDefault);
        changes = list->Change.connect([this] { log.add("Change"); });
    }
    // Looks a row up by the catalogue language's key, so it finds rows for languages outside the
    // bound set too.
    ListItem* row(int32_t langID) { return list->List->Item(catalogue(langID)->get_Key()); }
    // A default row is bold in kBlue. A plain row is neither bold nor coloured, with fore colour
    // 0.
    bool looksDefault(int32_t langID) { return row(langID)->Bold() && row(langID)->ForeColor() == kBlue; }
    bool looksPlain(int32_t langID) { return !row(langID)->Bold() && row(langID)->ForeColor() == 0; }
};

// Binding a set lists the whole catalogue in catalogue order, each row with an icon. Only the
// set's members are ticked and tagged, and its default looks bold and blue. The header takes the
// "Name.Caption" text, and no Change is logged.
TEST_F(LangCheckListTest, LoadListsTheCatalogueAndTicksTheSetWithoutAnnouncingIt)
{
    studioText("Name.Caption", "Sprache");
    make();
    auto set = languageSet({kFrench, kGerman});
    list->putref_Languages(set);

    const auto catalogueLanguages = KelbVocary::SystemLanguages()->snapshot();
    ASSERT_EQ(list->List->Count(), int(catalogueLanguages.size()));
    for (size_t i = 0; i < catalogueLanguages.size(); ++i) {
        // Rows are numbered from 1, so catalogue index i is row i+1.
        ListItem* r = list->List->Row(int(i) + 1);
        EXPECT_EQ(r->Key(), catalogueLanguages[i]->get_Key());
        EXPECT_EQ(r->Text(), catalogueLanguages[i]->get_Name());
        EXPECT_FALSE(r->icon(0).isNull()) << utf8(r->Key());
    }
    EXPECT_TRUE(row(kFrench)->Checked());
    EXPECT_TRUE(row(kGerman)->Checked());
    EXPECT_FALSE(row(kEnglish)->Checked());
    // The tags are the set's own members, not catalogue copies.
    EXPECT_EQ(row(kGerman)->Tag.obj(), com::Ref<com::Object>(set->ItemByID(kGerman)));
    EXPECT_TRUE(row(kEnglish)->Tag.isEmpty());
    // French, the first id given to languageSet, is the set's default here, so it alone looks
    // default.
    EXPECT_TRUE(looksDefault(kFrench));
    EXPECT_TRUE(looksPlain(kGerman));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(list->List->headerItem()->text(0), "Sprache");
}

// The icons are compared as rendered 16×16 images. The two Azeri rows must match each other and
// differ from English. The set's contents do not matter, since every catalogue language has a row.
TEST_F(LangCheckListTest, AzeriLatinAndCyrillicShowTheSameIcon)
{
    make();
    list->putref_Languages(languageSet({kEnglish}));
    QImage latin = row(kAzeriLatin)->icon(0).pixmap(16, 16).toImage();
    QImage cyrillic = row(kAzeriCyrillic)->icon(0).pixmap(16, 16).toImage();
    EXPECT_FALSE(latin.isNull());
    EXPECT_EQ(latin, cyrillic);
    EXPECT_NE(latin, row(kEnglish)->icon(0).pixmap(16, 16).toImage());
}

// Clicking the box of the set's default does not untick it. The set still holds only French, yet
// the click counts as one Change.
TEST_F(LangCheckListTest, UntickingTheDefaultOfAPreservingSetTicksItAgain)
{
    make();
    auto set = languageSet({kFrench});
    list->putref_Languages(set);
    ASSERT_TRUE(looksDefault(kFrench));

    clickCheckBox(list->List, row(kFrench));
    EXPECT_TRUE(row(kFrench)->Checked());
    EXPECT_EQ(idsOf(set), std::vector<int32_t>{kFrench});
    EXPECT_EQ(log.count("Change"), 1u);
}

TEST_F(LangCheckListTest, TickingAndUntickingChangeTheCallersSet)
{
    make();
    auto set = languageSet({kFrench});
    list->putref_Languages(set);

    clickCheckBox(list->List, row(kGerman));
    EXPECT_EQ(idsOf(set), (std::vector<int32_t>{kFrench, kGerman}));
    EXPECT_TRUE(row(kGerman)->Checked());
    EXPECT_EQ(row(kGerman)->Tag.obj(), com::Ref<com::Object>(set->ItemByID(kGerman)));
    // The set's insert and the tick each announce a change.
    EXPECT_EQ(log.count("Change"), 2u);

    // Unticking removes German from the set and clears its tag, again with two Changes: one from
    // the set and one from the tick.
    log.clear();
    clickCheckBox(list->List, row(kGerman));
    EXPECT_EQ(idsOf(set), std::vector<int32_t>{kFrench});
    EXPECT_FALSE(row(kGerman)->Checked());
    EXPECT_TRUE(row(kGerman)->Tag.isEmpty());
    EXPECT_EQ(log.count("Change"), 2u);
}

// An empty set takes the first ticked language as its default, but the row is restyled only when
// Load reads the set again.
TEST_F(LangCheckListTest, TheFirstLanguageTickedIntoAnEmptySetBecomesItsDefaultButStaysPlain)
{
    make();
    auto set = com::make<KelbVocary::Languages>();
    list->putref_Languages(set);
    clickCheckBox(list->List, row(kGerman));
    EXPECT_EQ(set->get_Default(), kGerman);
    EXPECT_TRUE(looksPlain(kGerman));
    list->Load();
    EXPECT_TRUE(looksDefault(kGerman));
}

TEST_F(LangCheckListTest, DoubleClickOffersToMakeATickedLanguageTheDefault)
{
    // answer is the reply queued for the message box, asks says whether a box must appear, and
    // newDefault is the set's default expected afterwards.
    struct Case {
        const char* name;
        int32_t target;       // the row double-clicked; 0 for the empty space below the rows
        int answer;
        bool asks;
        int32_t newDefault;
    };
    const Case cases[] = {
        {"yes on a ticked language", kGerman, qtp::mb::Yes, true, kGerman},
        {"no on a ticked language", kGerman, qtp::mb::No, true, kFrench},
        {"the default itself", kFrench, qtp::mb::Yes, false, kFrench},
        {"an unticked language", kEnglish, qtp::mb::Yes, false, kFrench},
        {"empty space", 0, qtp::mb::Yes, false, kFrench},
    };
    // Each case builds its own list on the one form and deletes it at the end, so rows and
    // connections from an earlier case cannot leak into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tall enough for empty space below the last row.
        form->resize(400, 2000);
        make(false, 1900);
        auto set = languageSet({kFrench, kGerman});
        list->putref_Languages(set);
        // Clearing the records and queuing the answer make the box, if any, return this case's
        // reply.
        prompts.records.clear();
        prompts.msgBoxAnswers = {c.answer};
        log.clear();

        // A target of 0 means x 40, two pixels above the viewport's bottom, and the ASSERT proves
        // no row lies there.
        QPoint point = c.target ? textOf(list->List, row(c.target)) : QPoint(40, list->List->viewport()->height() - 2);
        ASSERT_EQ(list->List->itemAt(point) == nullptr, c.target == 0);
        doubleClickAt(list->List, point);

        ASSERT_EQ(prompts.records.size(), c.asks ? 1u : 0u);
        if (c.asks) {
            const auto& box = prompts.records[0];
            // For German the text reads "Set language " + German's catalogue name + " default?".
            EXPECT_EQ(box.text, u"Set language " + catalogue(c.target)->get_Name() + u" default?");
            EXPECT_EQ(box.title, u"Question");
            // The box has Yes and No, the question icon and the second button as default, so No is
            // preselected.
            EXPECT_EQ(box.buttons, qtp::mb::YesNo | qtp::mb::Question | qtp::mb::DefaultButton2);
        }
        // Whatever the answer, the default row must look default and the other ticked language
        // plain.
        EXPECT_EQ(set->get_Default(), c.newDefault);
        EXPECT_TRUE(looksDefault(c.newDefault));
        for (int32_t other : {kFrench, kGerman}) {
            if (other != c.newDefault) {
                EXPECT_TRUE(looksPlain(other));
            }
        }
        delete list;
    }
}

// With NoDefault on, no row is bold, a default changed by the set's holder raises just one Change,
// and a double click on a ticked row asks nothing.
TEST_F(LangCheckListTest, NoDefaultNeverShowsBoldAndNeverAsks)
{
    make(true);
    auto set = languageSet({kFrench, kGerman});
    list->putref_Languages(set);
    EXPECT_TRUE(looksPlain(kFrench));

    // The set's holder changes the default: only Change is announced.
    set->put_Default(com::Variant(kGerman));
    EXPECT_TRUE(looksPlain(kGerman));
    EXPECT_TRUE(looksPlain(kFrench));
    EXPECT_EQ(log.count("Change"), 1u);

    doubleClickAt(list->List, textOf(list->List, row(kGerman)));
    EXPECT_TRUE(prompts.records.empty());
}

// The list follows the set's own operations. A new default is restyled, an added language is
// ticked and tagged, and a removed one is unticked and untagged, giving one Change for each of the
// three operations.
TEST_F(LangCheckListTest, FollowsTheSetsHolder)
{
    make();
    auto set = languageSet({kFrench, kGerman});
    list->putref_Languages(set);

    set->put_Default(com::Variant(kGerman));
    EXPECT_TRUE(looksDefault(kGerman));
    EXPECT_TRUE(looksPlain(kFrench));

    set->Add(catalogue(kEnglish));
    EXPECT_TRUE(row(kEnglish)->Checked());
    EXPECT_EQ(row(kEnglish)->Tag.obj(), com::Ref<com::Object>(set->ItemByID(kEnglish)));
    // Remove takes the language's key wrapped in a Variant.
    set->Remove(com::Variant(catalogue(kFrench)->get_Key()));
    EXPECT_FALSE(row(kFrench)->Checked());
    EXPECT_TRUE(row(kFrench)->Tag.isEmpty());
    EXPECT_EQ(log.count("Change"), 3u);
}

// Nothing is returned until a row is selected. A selected ticked row gives the set's own member,
// and a selected unticked row gives null.
TEST_F(LangCheckListTest, SelectedLanguageIsTheSelectedRowWhileItIsTicked)
{
    make();
    auto set = languageSet({kFrench});
    list->putref_Languages(set);
    EXPECT_EQ(list->get_SelectedLanguage(), nullptr);
    list->List->Select(row(kFrench));
    EXPECT_EQ(list->get_SelectedLanguage(), set->ItemByID(kFrench));
    list->List->Select(row(kGerman));
    EXPECT_EQ(list->get_SelectedLanguage(), nullptr);
}

// A saved NoDefault of true reads back as true, and Load also makes the header sections
// unclickable.
TEST_F(LangCheckListTest, NoDefaultIsSavedAndReadBackAndReadingFlattensTheHeader)
{
    make(true);
    com::ByteStream saved;
    list->Save(saved);

    auto restored = com::make<LangCheckList>();
    // A fresh control's header is clickable, so the false read later comes from Load.
    ASSERT_TRUE(restored->List->header()->sectionsClickable());
    saved.rewind();
    static_cast<com::Control&>(*restored).Load(saved);
    EXPECT_TRUE(restored->get_NoDefault());
    EXPECT_FALSE(restored->List->header()->sectionsClickable());

    // The default is not written at all.
    com::ByteStream plain;
    com::make<LangCheckList>()->Save(plain);
    auto fresh = com::make<LangCheckList>();
    fresh->put_NoDefault(true);
    // fresh starts with NoDefault true, and loading the stream saved from a default control turns
    // it back to false.
    plain.rewind();
    static_cast<com::Control&>(*fresh).Load(plain);
    EXPECT_FALSE(fresh->get_NoDefault());
}

// Everything goes through ids. 0x68030002 takes a bool, 0x68030001 binds the set and ticks its
// member, and 0x68030000 yields the selected row's set member. After an Add, the call 0x60030003
// shows German ticked. Across all these steps exactly one late "event 1" is heard.
TEST_F(LangCheckListTest, TheStudioDrivesItByDispatchIdOnly)
{
    make();
    auto set = languageSet({kFrench});
    EventLog late;
    com::ScopedConnection sink = logLateEvents(*list, late);

    latePut(*list, 0x68030002, true);
    EXPECT_TRUE(lateGet(*list, 0x68030002).toBool());
    latePutRef(*list, 0x68030001, com::Variant(set));
    EXPECT_EQ(lateGet(*list, 0x68030001).obj(), com::Ref<com::Object>(set));
    EXPECT_TRUE(row(kFrench)->Checked());

    list->List->Select(row(kFrench));
    EXPECT_EQ(lateGet(*list, 0x68030000).obj(), com::Ref<com::Object>(set->ItemByID(kFrench)));
    set->Add(catalogue(kGerman));
    lateCall(*list, 0x60030003);
    EXPECT_TRUE(row(kGerman)->Checked());
    EXPECT_EQ(late.count("event 1"), 1u);
}

} // namespace
} // namespace uitest
