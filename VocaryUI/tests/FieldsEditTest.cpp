// VolumeEdit and ProjectEdit, the twin field editors, each case run on both: loading an object without
// announcing it, one Change per keystroke, the GUID trimmed and lockable, the labels translated, and the
// members reached by dispatch id only.
#include "ControlTestSupport.h"

#include "VocarySrv/Project.h"
#include "VocarySrv/Volume.h"
#include "VocaryUI/ProjectEdit.h"
#include "VocaryUI/VolumeEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>
#include <ostream>

namespace uitest {
namespace {

using VocaryUI::FieldsEdit;

// One parameter row. It holds how to build the editor on the form, how to make a fresh object for
// it, and the property names under which that editor exposes the object and its name. Each case
// can then be written once and read the same on both editors.
struct Twin {
    const char* name;
    std::function<FieldsEdit*(QWidget*)> make;
    std::function<com::Ref<com::Object>()> object;  // a new object that has no GUID yet
    const char16_t* objectProperty;
    const char16_t* nameProperty;
};

const Twin kTwins[] = {
    {"VolumeEdit", [](QWidget* form) -> FieldsEdit* { return new VocaryUI::VolumeEdit(form); },
     [] { return com::Ref<com::Object>(com::make<VocarySrv::Volume>()); }, u"Volume", u"VolumeName"},
    {"ProjectEdit", [](QWidget* form) -> FieldsEdit* { return new VocaryUI::ProjectEdit(form); },
     [] { return com::Ref<com::Object>(com::make<VocarySrv::Project>()); }, u"Project", u"ProjectName"},
};

// googletest calls this to print a parameter in failure messages, so a failure names the editor
// instead of dumping the struct's bytes.
void PrintTo(const Twin& twin, std::ostream* out)
{
    *out << twin.name;
}

class FieldsEditTest : public ControlTest, public ::testing::WithParamInterface<Twin> {
protected:
    FieldsEdit* edit = nullptr;
    EventLog log;
    com::ScopedConnection changes;

    // The form is shown and exposed before any QTest key click, so keystrokes reach real widgets.
    // Change is connected last, so only what happens after make lands in the log.
    void make()
    {
        edit = GetParam().make(form.get());
        edit->setGeometry(0, 0, 300, 220);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        changes = edit->Change.connect([this] { log.add("Change"); });
    }
    // A fresh object with Name and Description set by property name, which works for either object
    // type.
    com::Ref<com::Object> named(const char16_t* name, const char16_t* description)
    {
        com::Ref<com::Object> o = GetParam().object();
        com::putProperty(*o, u"Name", com::Variant(name));
        com::putProperty(*o, u"Description", com::Variant(description));
        return o;
    }
    // Both the setter and nameText go through the twin's property names, since the two editors
    // name these properties differently.
    void setObject(const com::Ref<com::Object>& o) { com::putRefProperty(*edit, GetParam().objectProperty, o); }
    std::u16string nameText() { return com::getProperty(*edit, GetParam().nameProperty).toString(); }
};

// Loading goes through the object property and must fill the boxes without logging anything. Each
// later key click adds exactly one Change. No Shift is held, so Key_Y types a lower-case y at the
// end of " Main ", giving " Main y".
TEST_P(FieldsEditTest, SettingTheObjectFillsTheBoxesQuietlyAndEachKeystrokeAnnouncesOnce)
{
    make();
    com::Ref<com::Object> o = named(u" Main ", u"First line");
    setObject(o);
    const std::u16string guid = com::getProperty(*o, u"GUID").toString();
    // A braced GUID is 36 hex digits and dashes plus two braces, 38 characters. The object, made
    // without one, carries a GUID once it has been set on the editor.
    EXPECT_EQ(guid.size(), 38u);
    EXPECT_EQ(edit->get_GUID(), guid);
    EXPECT_EQ(nameText(), u" Main ");
    EXPECT_EQ(edit->get_Description(), u"First line");
    EXPECT_TRUE(log.lines.empty());

    QTest::keyClick(edit->txtDescription, Qt::Key_X);
    EXPECT_EQ(log.count("Change"), 1u);
    QTest::keyClick(edit->txtName, Qt::Key_Y);
    EXPECT_EQ(log.count("Change"), 2u);
    EXPECT_EQ(nameText(), u" Main y");
    // The object itself is not written.
    EXPECT_EQ(com::getProperty(*o, u"Name").toString(), u" Main ");
}

// put_GUID with two blanks on each side reads back as the bare 38-character GUID. The name and
// description keep their blanks, and none of these setters logs a Change.
TEST_P(FieldsEditTest, TheGuidIsTrimmedWhileNamesKeepTheirBlanks)
{
    make();
    const std::u16string guid = u"{0E5F1C2A-9B7D-4C3E-8A61-2F4B6D8C0A13}";
    edit->put_GUID(u"  " + guid + u"  ");
    com::putProperty(*edit, GetParam().nameProperty, com::Variant(u"  spaced  "));
    edit->put_Description(u"  also  ");
    EXPECT_EQ(edit->get_GUID(), guid);
    EXPECT_EQ(nameText(), u"  spaced  ");
    EXPECT_EQ(edit->get_Description(), u"  also  ");
    EXPECT_TRUE(log.lines.empty());
}

// With the lock on, the keyboard cannot alter the GUID box and no Change is logged. put_GUID still
// replaces the text, and loading another object does not reset the lock.
TEST_P(FieldsEditTest, ALockedGuidResistsTheKeyboardButNotTheSetter)
{
    make();
    edit->put_GUIDLocked(true);
    setObject(named(u"A", u""));
    const std::u16string shown = edit->get_GUID();
    // Focus and End put the cursor after the last character, so Z would be appended if the box
    // accepted typing.
    edit->txtGUID->setFocus();
    QTest::keyClick(edit->txtGUID, Qt::Key_End);
    QTest::keyClick(edit->txtGUID, Qt::Key_Z);
    EXPECT_EQ(edit->get_GUID(), shown);
    EXPECT_TRUE(log.lines.empty());

    edit->put_GUID(u"{11111111-2222-3333-4444-555555555555}");
    EXPECT_EQ(edit->get_GUID(), u"{11111111-2222-3333-4444-555555555555}");
    // A new object leaves the lock as it was.
    setObject(named(u"B", u""));
    EXPECT_TRUE(edit->get_GUIDLocked());
}

// Load called by name with no object throws com::Error number 91. The description typed earlier
// must survive the failed call.
TEST_P(FieldsEditTest, LoadWithoutAnObjectFailsAndChangesNothing)
{
    make();
    edit->put_Description(u"kept");
    try {
        com::callMethod(*edit, u"Load");
        ADD_FAILURE() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), 91);
    }
    EXPECT_EQ(edit->get_Description(), u"kept");
}

TEST_P(FieldsEditTest, AnErrorOfTheHostsChangeHandlerIsReportedAndTypingGoesOn)
{
    make();
    // A second handler on Change that always raises. The logging handler from make stays connected
    // beside it.
    com::ScopedConnection failing = edit->Change.connect([] { com::raise(5, u"Invalid procedure call"); });
    std::vector<int> errors;
    QObject::connect(edit, &VocaryUI::UserControl::ErrorRaised,
                     [&errors](int number, const QString&) { errors.push_back(number); });
    QTest::keyClick(edit->txtName, Qt::Key_A);
    QTest::keyClick(edit->txtName, Qt::Key_B);
    // One forwarded error per keystroke, while both letters still reach the name box.
    EXPECT_EQ(errors, (std::vector<int>{5, 5}));
    EXPECT_EQ(nameText(), u"ab");
}

// The texts are registered before make so the load can look them up. lblGUID has no entry and
// keeps its own caption.
TEST_P(FieldsEditTest, LoadTranslatesTheLabels)
{
    studioText("lblName.Caption", "Nom");
    studioText("lblDescription.Caption", "");
    make();
    setObject(named(u"A", u""));
    EXPECT_EQ(edit->lblName->text(), "Nom");
    EXPECT_EQ(edit->lblDescription->text(), "");
    EXPECT_EQ(edit->lblGUID->text(), "GUID");
}

// Every member is reached through numeric ids, as a host without the type information would. The
// object put under 0x68030004 reads back, and the other ids yield the name, description and GUID
// it carries. After "Other" is put into the name, the call 0x60030005 brings back "Name" from the
// object. None of these steps raises a late event, but a keystroke raises event 1.
TEST_P(FieldsEditTest, TheStudioDrivesItByDispatchIdOnly)
{
    make();
    EventLog late;
    com::ScopedConnection sink = logLateEvents(*edit, late);
    com::Ref<com::Object> o = named(u"Name", u"Text");
    latePutRef(*edit, 0x68030004, com::Variant(o));
    EXPECT_EQ(lateGet(*edit, 0x68030004).obj(), o);
    EXPECT_EQ(lateGet(*edit, 0x68030001).toString(), u"Name");
    EXPECT_EQ(lateGet(*edit, 0x68030000).toString(), u"Text");
    EXPECT_EQ(lateGet(*edit, 0x68030002).toString(), com::getProperty(*o, u"GUID").toString());
    latePut(*edit, 0x68030003, true);
    EXPECT_TRUE(lateGet(*edit, 0x68030003).toBool());
    latePut(*edit, 0x68030001, com::Variant(u"Other"));
    lateCall(*edit, 0x60030005);
    EXPECT_EQ(lateGet(*edit, 0x68030001).toString(), u"Name");
    EXPECT_TRUE(late.lines.empty());
    QTest::keyClick(edit->txtName, Qt::Key_A);
    EXPECT_EQ(late.lines, std::vector<std::string>{"event 1"});
}

// The name generator appends the twin's name, so each instance reports as …/VolumeEdit or
// …/ProjectEdit.
INSTANTIATE_TEST_SUITE_P(Twins, FieldsEditTest, ::testing::ValuesIn(kTwins),
                         [](const ::testing::TestParamInfo<Twin>& info) { return std::string(info.param.name); });

} // namespace
} // namespace uitest
