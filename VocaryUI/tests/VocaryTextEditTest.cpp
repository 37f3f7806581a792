// VocaryTextEdit on a shown form: the string's texts language by language, the language kept across
// strings, the lock list, typing straight into the string (and a grid of the same volume following at
// once), Alt with a digit, and the string's own events.
#include "ControlTestSupport.h"

#include "VocaryUI/TransTable.h"
#include "VocaryUI/VocaryTextEdit.h"
#include "VocarySrv/TranslateString.h"
#include "VocarySrv/TranslationTable.h"
#include "VocarySrv/Volume.h"

#include <QSignalSpy>

namespace uitest {
namespace {

using Lines = std::vector<std::string>;
using VocaryUI::VocaryTextEdit;
using VocarySrv::TranslateString;

constexpr int32_t kVocaryString = 0x68030000;
constexpr int32_t kSelectedLanguage = 0x68030001;
constexpr int32_t kLockList = 0x68030002;

class VocaryTextEditTest : public ControlTest {
protected:
    ProjectDatabase database;
    com::Ref<VocarySrv::Volume> volume = com::make<VocarySrv::Volume>();
    VocaryTextEdit* editor = nullptr;

    void make(std::initializer_list<int32_t> ids)
    {
        holdLanguages(volume->get_VocaryOwner()->get_Languages(), ids);
        editor = place<VocaryTextEdit>(400, 200);
    }
    com::Ref<TranslateString> add(const std::u16string& native, std::initializer_list<LanguageText> texts = {})
    {
        return addString(volume, native, texts);
    }
    void show(const com::Ref<TranslateString>& s) { latePutRef(*editor, kVocaryString, com::Variant(s)); }
    void choose(int32_t id) { latePutRef(*editor, kSelectedLanguage, com::Variant(catalogue(id))); }
    std::string box() const { return editor->MLineText->toPlainText().toStdString(); }
    std::string label() const { return editor->lDescription->text().toStdString(); }
    std::string chosen() const
    {
        auto l = editor->Combo->get_SelectedLanguage();
        return l ? utf8(l->get_Key()) : "none";
    }
    std::string key(int32_t id) { return utf8(catalogue(id)->get_Key()); }
    bool isEmptyAndDisabled() const
    {
        return label() == "..." && box().empty() && !editor->MLineText->isEnabled() && !editor->Combo->get_Enabled() &&
               chosen() == "none";
    }
};

TEST_F(VocaryTextEditTest, WithoutAStringTheEditorIsEmptyAndDisabled)
{
    make({kFrench});
    EXPECT_TRUE(isEmptyAndDisabled());
    EXPECT_EQ(lateGet(*editor, kVocaryString).obj(), nullptr);
    // Loading the control's properties puts "..." back on the label and persists nothing.
    editor->lDescription->setText(QStringLiteral("x"));
    com::ByteStream stream;
    editor->Save(stream);
    editor->Load(stream);
    EXPECT_EQ(label(), "...");
}

TEST_F(VocaryTextEditTest, TheLanguageChosenLastIsKeptForTheNextStringThatHasIt)
{
    make({kFrench, kGerman});
    auto open = add(u"Open", {{kFrench, u"Ouvrir"}, {kGerman, u"Öffnen"}});
    auto close = add(u"Close", {{kFrench, u"Fermer"}, {kGerman, u"Schließen"}});
    show(open);
    EXPECT_EQ(label(), "Open");
    EXPECT_EQ(chosen(), key(kFrench));  // the set's default at first
    EXPECT_EQ(box(), "Ouvrir");
    EXPECT_TRUE(editor->MLineText->isEnabled());

    choose(kGerman);
    EXPECT_EQ(box(), "Öffnen");
    show(close);
    EXPECT_EQ(box(), "Schließen");

    // A language the string's set lacks changes nothing; without a string nothing happens either.
    choose(kEnglish);
    EXPECT_EQ(chosen(), key(kGerman));
    EXPECT_EQ(box(), "Schließen");

    // A string without the last language shows its default language; German comes back with a string
    // that has it.
    volume->get_VocaryOwner()->get_Languages()->Remove(com::Variant(kGerman));
    EXPECT_TRUE(isEmptyAndDisabled());  // the picker lost German: the editor let go of the string
    show(open);
    EXPECT_EQ(chosen(), key(kFrench));
    EXPECT_EQ(box(), "Ouvrir");

    show(nullptr);
    EXPECT_TRUE(isEmptyAndDisabled());
    choose(kFrench);
    EXPECT_TRUE(isEmptyAndDisabled());
}

TEST_F(VocaryTextEditTest, TypingWritesIntoTheStringAndAGridOfTheVolumeFollowsAtOnce)
{
    make({kFrench, kGerman});
    auto open = add(u"Open", {{kFrench, u"Ouvrir"}});
    auto* grid = place<VocaryUI::TransTable>(300, 100);
    grid->putref_Volume(volume);
    QSignalSpy errors(editor, &VocaryUI::UserControl::ErrorRaised);
    show(open);
    choose(kGerman);

    QTest::keyClicks(editor->MLineText, QStringLiteral("Öffn"));
    EXPECT_EQ(utf8(open->get_VocaryText()->get_Text(com::Variant(kGerman))), "Öffn");
    EXPECT_EQ(utf8(grid->List->Row(1)->SubItem(2)), "Öffn");
    EXPECT_EQ(utf8(open->get_VocaryText()->get_Text(com::Variant(kFrench))), "Ouvrir");
    EXPECT_TRUE(volume->get_DataChanged());

    // With no language chosen, typing changes nothing and reports nothing.
    editor->Combo->putref_SelectedLanguage(nullptr);
    QTest::keyClicks(editor->MLineText, QStringLiteral("en"));
    EXPECT_EQ(utf8(open->get_VocaryText()->get_Text(com::Variant(kGerman))), "Öffn");
    EXPECT_EQ(errors.count(), 0);
    EXPECT_TRUE(prompts.records.empty());
}

TEST_F(VocaryTextEditTest, LockedLanguagesAreReadOnly)
{
    make({kFrench, kGerman});
    auto open = add(u"Open");
    latePutRef(*editor, kLockList, com::Variant(languageSet({kGerman})));
    show(open);
    choose(kGerman);
    EXPECT_TRUE(editor->MLineText->isReadOnly());
    QTest::keyClicks(editor->MLineText, QStringLiteral("x"));
    EXPECT_TRUE(open->get_VocaryText()->get_Text(com::Variant(kGerman)).empty());
    choose(kFrench);
    EXPECT_FALSE(editor->MLineText->isReadOnly());

    // Without a lock list every language is editable.
    latePutRef(*editor, kLockList, com::Variant());
    choose(kGerman);
    EXPECT_FALSE(editor->MLineText->isReadOnly());
}

TEST_F(VocaryTextEditTest, AltWithADigitChoosesByPositionAndAPositionWithoutALanguageDoesNothing)
{
    make({kFrench, kGerman});
    auto open = add(u"Open", {{kGerman, u"Öffnen"}});
    show(open);
    QTest::keyClick(editor->MLineText, Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(chosen(), key(kGerman));
    EXPECT_EQ(box(), "Öffnen");
    QTest::keyClick(editor->MLineText, Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(chosen(), key(kGerman));
    EXPECT_EQ(box(), "Öffnen");
}

TEST_F(VocaryTextEditTest, TheStringsEventsRenameTheLabelOrEmptyTheEditor)
{
    make({kFrench});
    auto open = add(u"Open", {{kFrench, u"Ouvrir"}});
    show(open);
    EventLog log;
    com::ScopedConnection late = logLateEvents(*editor, log);

    editor->MLineText->setPlainText(QStringLiteral("Ouvrir!"));
    open->put_NativeString(u"Open file");
    EXPECT_EQ(label(), "Open file");
    EXPECT_EQ(box(), "Ouvrir!");

    QTest::mouseClick(editor->lDescription, Qt::RightButton);
    EXPECT_EQ(log.lines, (Lines{"event 1"}));

    volume->get_TranslationTable()->Remove(com::Variant(open));
    EXPECT_TRUE(isEmptyAndDisabled());
}

} // namespace
} // namespace uitest
