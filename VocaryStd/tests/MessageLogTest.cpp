// The message pane: the rows a log's messages show, the rows added as the log grows, the property pane a
// click on a lookup fills, and what a double click on a message opens or offers to create.
#include "SpyTestSupport.h"

#include "VocaryStd/MessageFrm.h"
#include "VocaryStd/MessageList.h"
#include "VocaryStd/NewProjFrm.h"
#include "VocaryStd/NewVolFrm.h"
#include "VocaryStd/ProjectFrm.h"
#include "VocaryStd/PropertyFrm.h"
#include "VocaryStd/PropertyList.h"
#include "VocaryStd/StringFrm.h"
#include "VocaryStd/VolumeStringFrm.h"
#include "VocaryUI/TransTable.h"
#include "VocarySrv/Project.h"
#include "VocarySrv/TranslateString.h"
#include "VocarySrv/TranslationTable.h"
#include "VocarySrv/Volume.h"

#include <QMdiArea>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

namespace {

using com::Variant;
using Lines = std::vector<std::string>;
using VocaryStd::MessageList;
using VocaryStd::MessageRow;
using namespace qtp::mb;

// A spy object's log, read by name as the studio reads it.
com::Ref<com::Object> logOf(const com::Ref<com::Object>& spyObject)
{
    // The studio reads the log through the "MsgCol" property by name rather than through a typed
    // getter, and the list tests attach this same object.
    return com::getProperty(*spyObject, u"MsgCol").toObject();
}

// A well-formed GUID that is never stored as a project or a volume here, so any lookup on it finds
// nothing and the double clicks reach their create offers.
constexpr char16_t kUnknownGUID[] = u"{0C3D6A47-2B1F-4E55-9A63-7D2E8F1B4C90}";

// Each test gets the host "Demo" together with its dictionary and translator. These three are the
// senders whose logs the list tests attach and whose messages the panes are fed.
class MessageLogTest : public studiotest::SpyStudioTest {
protected:
    void SetUp() override
    {
        SpyStudioTest::SetUp();
        demo = host(u"Demo", 4321);
        dictionary = demo->CreateAppDictionary();
        translator = demo->CreateAppTranslator();
    }

    // Builds a message in the layout a host posts: the code at index 0, the data at 1, the sender
    // at 2, then two empty slots. For example, message(translator, 164, record(...)) gives [164,
    // record, translator, {}, {}], so a record's string is at array()[1].array()[4].
    Variant message(const com::Ref<com::Object>& sender, int32_t code, Variant data) const
    {
        return Variant(com::Array{Variant(code), std::move(data), Variant(sender), {}, {}});
    }
    // Joins mark, kind and text with "|". Empty parts leave adjacent bars, so "||Application Demo"
    // means no mark, no kind and the text "Application Demo".
    std::string shown(const Variant& msg) const
    {
        const MessageRow row = VocaryStd::describeMessage(msg);
        return row.mark.toStdString() + "|" + row.kind.toStdString() + "|" + row.text.toStdString();
    }
    // Reads the property pane's top-level rows as "name=value" from columns 0 and 1. An emptied
    // pane gives an empty vector, which is what the click tests check for.
    Lines properties() const
    {
        Lines rows;
        QTreeWidget* list = main->propertyFrm()->list()->list();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows.push_back(list->topLevelItem(i)->text(0).toStdString() + "=" +
                           list->topLevelItem(i)->text(1).toStdString());
        return rows;
    }
    // Uses EXPECT_TRUE rather than ASSERT_TRUE, so a failed Insert marks the test failed but still
    // returns the volume.
    com::Ref<VocarySrv::Volume> storedVolume() const
    {
        auto volume = com::make<VocarySrv::Volume>();
        volume->put_Name(u"Forms");
        EXPECT_TRUE(volume->Insert());
        return volume;
    }
    // Counts every MDI sub-window of the main area, so any child window opened by a double click
    // adds to it, not only string windows.
    int stringWindows() const { return int(main->mdiArea()->subWindowList().size()); }

    com::Ref<VocarySpy::AppProcess> demo;
    com::Ref<VocarySpy::AppDictionary> dictionary;
    com::Ref<VocarySpy::AppTranslator> translator;
};

TEST_F(MessageLogTest, EachCodeShowsItsMarksAndText)
{
    // Each row pairs a sender, code and data with the exact "mark|kind|text" line it must show. A
    // record with success 1 shows "Pass" and one with 0 shows "Error"; code 149 is a Read and 150
    // a Write.
    const struct {
        com::Ref<com::Object> sender;
        int32_t code;
        Variant data;
        const char* expected;
    } cases[] = {
        {demo, 131, Variant(u"Demo"), "||Application Demo"},
        {demo, 132, Variant(int32_t(1031)), "||SwitchLanguage 1031"},
        {demo, 133, Variant(u"x"), "||"},
        {dictionary, 145, Variant(), "||DictionaryShutDown"},
        {dictionary, 146, Variant(u"{G}"), "|Action|ProjectGUID {G}"},
        {dictionary, 148, Variant(u"\\..\\Demo[LangID].txt"), "||DictionaryFile \\..\\Demo[LangID].txt"},
        {dictionary, 149, record(u"Hello", u"{G}", 1033, 1, u"Hallo"), "Pass|Read|Hello"},
        {dictionary, 150, record(u"Hello", u"{G}", 1033, 0, u"Hallo"), "Error|Write|Hello"},
        {dictionary, 151, Variant(u"/d/Demo1033.txt"), "|Read|Load /d/Demo1033.txt"},
        {translator, 162, Variant(u"{FORM1}"), "|Action|VolumeGUID {FORM1}"},
        {translator, 164, record(u"Form1", u"{FORM1}", 1031, 0, u"Form1"), "Error|Read|Form1"},
        {translator, 166, Variant(int32_t(2052)), "||ChangeLangID 2052"},
        // Messages of another layout than a host writes.
        {translator, 164, Variant(u"no record"), "||164 malformed"},
        {nullptr, 131, Variant(u"Demo"), "||131 malformed"},
    };
    // The code is streamed into the failure message so a failing row can be told apart from the
    // others with the same expectation.
    for (const auto& c : cases)
        EXPECT_EQ(shown(message(c.sender, c.code, c.data)), c.expected) << c.code;

    // Element 3 of a record is its success flag, the fourth argument to record. Setting it to null
    // must show "Error" just as a flag of 0 does.
    com::Array nullSuccess = record(u"Key", u"{G}", 1033, 1, u"").array();
    nullSuccess[3] = Variant::null();
    EXPECT_EQ(shown(message(translator, 164, Variant(nullSuccess))), "Error|Read|Key");
    // A bare string has no code to name, so it shows "||malformed" without a number, unlike the
    // array cases above.
    EXPECT_EQ(shown(Variant(u"text")), "||malformed");
}

TEST_F(MessageLogTest, TheListShowsTheLogAndFollowsItsGrowthButNotItsClear)
{
    // The message is posted before the list is attached, so putref_MsgCol must read what the log
    // already holds.
    post(translator, 163, Variant(u"Form1"));
    MessageList list;
    list.putref_MsgCol(logOf(translator));
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.rowAt(0).text, QStringLiteral("TranslatorName Form1"));

    // Posted after attaching, so this row only appears if the list follows the log as it grows.
    post(translator, 164, record(u"Close", u"{FORM1}", 1031, 1, u"Schließen"));
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.messageAt(1).array()[1].array()[4].toString(), u"Schließen");
    // Clearing the log removes no rows: the list keeps the two it has.
    com::callMethod(*logOf(translator), u"Clear");
    EXPECT_EQ(list.rowCount(), 2);

    // Another log replaces the rows; the first one is no longer followed.
    list.putref_MsgCol(logOf(dictionary));
    // The dictionary's log is empty, so zero rows show that the rows were replaced and that this
    // post to the old log was not followed.
    post(translator, 161, Variant());
    EXPECT_EQ(list.rowCount(), 0);
}

TEST_F(MessageLogTest, TheListKeepsAsManyRowsAsTheServerKeepsMessages)
{
    MessageList list;
    list.putref_MsgCol(logOf(translator));
    // Posts kMaxRows + 2 messages whose data run from 0 to kMaxRows + 1. The two oldest are
    // dropped, so the first row shows 2 and the last shows kMaxRows + 1.
    for (size_t i = 0; i < MessageList::kMaxRows + 2; ++i)
        post(translator, 166, Variant(int32_t(i)));
    ASSERT_EQ(size_t(list.rowCount()), MessageList::kMaxRows);
    EXPECT_EQ(list.rowAt(0).text, QStringLiteral("ChangeLangID 2"));
    EXPECT_EQ(list.rowAt(int(MessageList::kMaxRows) - 1).text,
              QStringLiteral("ChangeLangID ") + QString::number(MessageList::kMaxRows + 1));
}

TEST_F(MessageLogTest, DoubleClicksOnEmptySpaceDoNothing)
{
    post(translator, 164, record(u"Close", kUnknownGUID, 1031, 1, u"Close"));
    MessageList list;
    list.putref_MsgCol(logOf(translator));
    // The list must be sized and shown so the view has a geometry that mouse events and visualRect
    // can work with.
    list.resize(300, 300);
    list.show();
    std::vector<Variant> doubled;
    QObject::connect(&list, &MessageList::DblClick, [&](const Variant& msg) { doubled.push_back(msg); });
    // The list holds one row, so a point near the bottom of the 300-pixel viewport lies on no item
    // and must emit nothing.
    QTest::mouseDClick(list.list()->viewport(), Qt::LeftButton, {}, QPoint(150, 280));
    EXPECT_TRUE(doubled.empty());
    // Clicks the centre of column 2 of row 0, a cell that belongs to the single message.
    const QPoint first = list.list()->visualRect(list.list()->model()->index(0, 2)).center();
    QTest::mouseDClick(list.list()->viewport(), Qt::LeftButton, {}, first);
    ASSERT_EQ(doubled.size(), 1u);
    // DblClick carries the whole message, so its code is at index 0.
    EXPECT_EQ(doubled[0].array()[0].toI4(), 164);
}

TEST_F(MessageLogTest, AClickOnALookupFillsThePropertyPaneAndOtherClicksEmptyIt)
{
    // Later steps depend on main: properties() reads the property pane of this studio window.
    main = openStudio();
    ASSERT_TRUE(main);
    VocaryStd::MessageFrm& pane = *main->messageFrm();
    // A translator lookup with flag 1 fills six rows, with the success flag shown as "True".
    pane.List_ItemClick(message(translator, 164, record(u"Close", u"{FORM1}", 1031, 1, u"Schließen")));
    EXPECT_EQ(properties(), (Lines{"Command=GetText", "Key=Close", "VolumeGUID={FORM1}", "LangID=1031",
                                   "String=Schließen", "Success=True"}));
    // A dictionary's 149 or 162 message and a malformed 164 must each leave the pane empty. The
    // first of these clicks also empties the pane the lookup above had filled.
    for (int32_t code : {149, 162}) {
        pane.List_ItemClick(message(dictionary, code, record(u"Close", u"{FORM1}", 1031, 1, u"x")));
        EXPECT_TRUE(properties().empty()) << code;
        pane.List_ItemClick(message(translator, 164, Variant(u"no record")));
        EXPECT_TRUE(properties().empty()) << code;
    }
}

// The three fields of one recorded message box, which each case compares against what it expects.
struct Prompted {
    std::u16string text;
    std::u16string title;
    int buttons;
};

TEST_F(MessageLogTest, DoubleClicksRefuseWithANoticeWhatTheyCannotOpen)
{
    main = openStudio();
    ASSERT_TRUE(main);
    // Stores a project so its GUID is well formed and stored, but names no volume, for the cases
    // that use it as a volume GUID.
    auto project = com::make<VocarySrv::Project>();
    project->put_Name(u"Demo");
    ASSERT_TRUE(project->Insert());
    const std::u16string projectGUID = project->get_GUID();
    const struct {
        com::Ref<com::Object> sender;
        int32_t code;
        Variant data;
        // A null entry leaves the translator's VolumeGUID as the previous case set it; only the
        // 162 rows set it.
        const char16_t* volumeGUID;  // the translator's, for code 162
        const char16_t* notice;      // none for nothing at all
    } cases[] = {
        {dictionary, 146, Variant(u""), nullptr, u"Dictionary do not has a project GUID."},
        {dictionary, 146, Variant(u"{FORM1}"), nullptr, u"Project GUID is not a formal GUID."},
        {dictionary, 149, record(u"Close", u"{FORM1}", 1031, 1, u""), nullptr, u"String not in a valid volume."},
        {translator, 164, record(u"Close", u"{FORM1}", 1031, 1, u""), nullptr, u"String is not in a valid volume."},
        {translator, 164, record(u"Close", projectGUID, 1031, 1, u""), nullptr, u"String is not in a valid volume."},
        {translator, 162, Variant(u"x"), u"", u"Translator do not has a Volume GUID."},
        {translator, 162, Variant(u"x"), u"{FORM1}", u"Volume GUID is not a valid."},
        {translator, 162, Variant(u"x"), projectGUID.c_str(), u"Volume GUID is not valid."},
        {demo, 131, Variant(u"Demo"), nullptr, nullptr},
        {translator, 164, Variant(u"no record"), nullptr, nullptr},
        {nullptr, 146, Variant(u""), nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Set before the click, because a 162 message is judged by the translator's own VolumeGUID
        // property and not by the message data.
        if (c.volumeGUID)
            translator->put_VolumeGUID(c.volumeGUID);
        // Cleared so only the prompts of this click are compared.
        script.records.clear();
        main->messageFrm()->List_DblClick(message(c.sender, c.code, c.data));
        std::vector<Prompted> expected;
        if (c.notice)
            expected.push_back({c.notice, u"Information", Exclamation | OKOnly});
        std::vector<Prompted> prompted;
        for (const auto& r : script.records)
            prompted.push_back({r.text, r.title, r.buttons});
        EXPECT_EQ(prompted.size(), expected.size());
        // Fields are compared only when the counts agree, so a missing or extra prompt cannot
        // index past the end of either vector.
        if (prompted.size() == expected.size() && !expected.empty()) {
            EXPECT_EQ(prompted[0].text, expected[0].text);
            EXPECT_EQ(prompted[0].title, expected[0].title);
            EXPECT_EQ(prompted[0].buttons, expected[0].buttons);
        }
    }
    // None of the refused or ignored clicks may have opened a window.
    EXPECT_EQ(stringWindows(), 0);
}

// A translator whose host and server have gone: it still looks like a translator, but reading it fails.
class GoneTranslator : public com::Object {
public:
    // The member table is built once in a function-local static and shared by all instances.
    // Reading VolumeGUID (id 1) raises error 462 with the text the test expects, while
    // RemoteCommand (id 2) succeeds and returns an empty value.
    const com::MemberTable* members() const override
    {
        static const com::MemberTable table =
            com::MemberTableBuilder<GoneTranslator>()
                .get("VolumeGUID", 1,
                     [](GoneTranslator&, com::Args&) -> Variant {
                         com::raise(462, u"The remote server machine does not exist or is unavailable");
                     })
                .method("RemoteCommand", 2, [](GoneTranslator&, com::Args&) { return Variant(); })
                .build();
        return &table;
    }
};

TEST_F(MessageLogTest, DoubleClicksThatFailSayWhy)
{
    main = openStudio();
    ASSERT_TRUE(main);
    const struct {
        com::Ref<com::Object> sender;
        int32_t code;
        Variant data;
        const char16_t* reason;
    } cases[] = {
        {com::make<GoneTranslator>(), 162, Variant(u"{FORM1}"),
         u"The remote server machine does not exist or is unavailable"},
        {dictionary, 146, Variant(com::Array{Variant(u"not"), Variant(u"a GUID")}), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        script.records.clear();
        main->messageFrm()->List_DblClick(message(c.sender, c.code, c.data));
        // Exactly one prompt per failing click: the failure is reported once and nothing else is
        // asked.
        ASSERT_EQ(script.records.size(), 1u);
        if (c.reason)
            EXPECT_EQ(script.records[0].text, c.reason);
        else
            EXPECT_FALSE(script.records[0].text.empty());
        // Only the Critical bit is required, so other button flags may be combined with it.
        EXPECT_EQ(script.records[0].buttons & Critical, Critical);
        EXPECT_EQ(script.records[0].title, u"Message");
    }
}

TEST_F(MessageLogTest, DoubleClicksOfferToCreateWhatIsMissing)
{
    main = openStudio();
    ASSERT_TRUE(main);
    VocaryStd::MessageFrm& pane = *main->messageFrm();
    std::u16string dialogGUID;

    // An unknown project: on Yes the new-project dialog gets a project of that GUID.
    script.records.clear();
    // The answers are consumed in order: the first click is answered No and opens nothing, the
    // second is answered Yes.
    script.msgBoxAnswers = {No, Yes};
    // Runs only when a dialog is actually shown, recording the GUID of the project the new-project
    // dialog was given.
    script.modalHandlers.push_back([&](QDialog& d) {
        dialogGUID = static_cast<VocaryStd::NewProjFrm&>(d).get_Project()->get_GUID();
    });
    pane.List_DblClick(message(dictionary, 146, Variant(kUnknownGUID)));
    pane.List_DblClick(message(dictionary, 146, Variant(kUnknownGUID)));
    EXPECT_EQ(studiotest::messages(script), (std::vector<std::u16string>{u"Create New Project?", u"Create New Project?"}));
    EXPECT_EQ(script.records[0].title, u"Question");
    EXPECT_EQ(script.records[0].buttons, Question | YesNo);
    // One dialog for the two questions, because only the Yes answer opened it.
    EXPECT_EQ(studiotest::modals(script), std::vector<std::u16string>{u"NewProjFrm"});
    EXPECT_EQ(dialogGUID, kUnknownGUID);

    // An unknown volume, from a dictionary's lookup and from a translator's volume GUID.
    for (int32_t code : {149, 162}) {
        SCOPED_TRACE(code);
        script.records.clear();
        script.msgBoxAnswers = {Yes};
        dialogGUID.clear();
        script.modalHandlers.push_back([&](QDialog& d) {
            dialogGUID = static_cast<VocaryStd::NewVolFrm&>(d).get_Volume()->get_GUID();
        });
        translator->put_VolumeGUID(kUnknownGUID);
        // The explicit Ref<com::Object> gives the conditional's two branches a common type, since
        // the dictionary and translator refs differ.
        const com::Ref<com::Object> sender = code == 149 ? com::Ref<com::Object>(dictionary) : translator;
        pane.List_DblClick(message(sender, code, record(u"Close", kUnknownGUID, 1031, 0, u"")));
        EXPECT_EQ(studiotest::messages(script), std::vector<std::u16string>{u"Create volume?"});
        EXPECT_EQ(studiotest::modals(script), std::vector<std::u16string>{u"NewVolFrm"});
        EXPECT_EQ(dialogGUID, kUnknownGUID);
    }
}

TEST_F(MessageLogTest, ADoubleClickOnAStoredProjectsGUIDOpensItsProjectDialog)
{
    main = openStudio();
    ASSERT_TRUE(main);
    auto project = com::make<VocarySrv::Project>();
    project->put_Name(u"Demo");
    ASSERT_TRUE(project->Insert());
    com::Ref<VocarySrv::Project> shown;
    // A dynamic_cast on a reference throws if the dialog shown is not a ProjectFrm, which makes
    // the test fail.
    script.modalHandlers.push_back([&](QDialog& d) { shown = dynamic_cast<VocaryStd::ProjectFrm&>(d).get_Project(); });
    main->messageFrm()->List_DblClick(message(dictionary, 146, Variant(project->get_GUID())));
    // The dialog must hold the very project object that was stored, found by its GUID, and no
    // message box may have been shown.
    EXPECT_EQ(shown, project);
    EXPECT_TRUE(studiotest::messages(script).empty());
}

TEST_F(MessageLogTest, DoubleClicksOnLookupsOpenTheStringOrOfferToCreateIt)
{
    main = openStudio();
    ASSERT_TRUE(main);
    VocaryStd::MessageFrm& pane = *main->messageFrm();
    // The volume holds one string, "Close", so a lookup of "Close" finds it and a lookup of "Open"
    // does not.
    com::Ref<VocarySrv::Volume> volume = storedVolume();
    auto existing = com::make<VocarySrv::TranslateString>();
    existing->put_NativeString(u"Close");
    ASSERT_TRUE(volume->get_TranslationTable()->Add(existing));

    // A key the volume has: its string window, nothing asked.
    script.records.clear();
    pane.List_DblClick(message(translator, 164, record(u"Close", volume->get_GUID(), 1031, 1, u"")));
    EXPECT_TRUE(script.records.empty());
    EXPECT_EQ(stringWindows(), 1);
    // The double click also makes the found string the studio's current selection.
    EXPECT_EQ(main->selection().get(), existing.get());
    // The string is selected in its window and shown in the string pane.
    VocaryStd::VolumeStringFrm* window = main->ShowStringFrm(volume);
    EXPECT_EQ(window->editor()->get_SelectedItem(), existing);
    EXPECT_EQ(main->stringFrm()->get_SelectedString(), existing);

    // A key it lacks: asked; No adds nothing, Yes adds the string and shows it.
    script.msgBoxAnswers = {No, Yes};
    const Variant missing = message(translator, 164, record(u"Open", volume->get_GUID(), 1031, 0, u""));
    pane.List_DblClick(missing);
    EXPECT_FALSE(volume->get_TranslationTable()->get_Item(Variant(u"Open")));
    pane.List_DblClick(missing);
    // The added string is looked up by its key "Open" in the volume's table.
    com::Ref<VocarySrv::TranslateString> added = volume->get_TranslationTable()->get_Item(Variant(u"Open"));
    ASSERT_TRUE(added);
    EXPECT_EQ(main->selection().get(), added.get());
    EXPECT_EQ(window->editor()->get_SelectedItem(), added);
    EXPECT_EQ(main->stringFrm()->get_SelectedString(), added);
    EXPECT_EQ(studiotest::messages(script), (std::vector<std::u16string>{u"Create string?", u"Create string?"}));
    // Adding and showing the new string reuses the open window for the volume.
    EXPECT_EQ(stringWindows(), 1);

    // A translator's volume GUID that names the volume opens its string window.
    script.records.clear();
    // With the translator naming the stored volume, a 162 double click asks nothing and only
    // brings up the window already open.
    translator->put_VolumeGUID(volume->get_GUID());
    pane.List_DblClick(message(translator, 162, Variant(volume->get_GUID())));
    EXPECT_TRUE(script.records.empty());
    EXPECT_EQ(stringWindows(), 1);
}

} // namespace
