// VocaryFormsDemo: its two forms translated at start, its own language menu and the "Languages" popups,
// the "-FD" mark, and its commands.
#include "DemoTestSupport.h"

#include "VocaryFormsDemo/Form1.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

namespace {

using demotest::DemoTest;
using demotest::kChinese;
using demotest::kDefault;
using demotest::kGerman;
using demotest::textOf;
using VocaryFormsDemo::Form1;

// Fixture for the forms demo: starts Form1 from the program folder, opens its second form when
// needed, and checks every translated text of both forms against the fixture dictionaries.
class FormsDemo : public DemoTest {
protected:
    // The caller owns the shown form, so resetting the pointer destroys it; the restart test
    // relies on this before it starts a new one.
    std::unique_ptr<Form1> start()
    {
        auto form = std::make_unique<Form1>(programFolder());
        form->show();
        return form;
    }

    // What the second form shows, loading it on first use.
    static VocaryFormsDemo::Form2& showForm2(Form1& form)
    {
        // Command1 toggles the second form, so it is clicked only when the form is missing or
        // hidden; clicking a visible form would hide it and break the checks that follow.
        if (!form.form2() || !form.form2()->isVisible())
            form.Command1->click();
        return *form.form2();
    }

    // Every text of both forms in the language, the main caption with its one mark.
    static void expectLanguage(Form1& form, const demotest::FixtureLanguage& language)
    {
        // Each failure then names the language's prefix, such as "de:", so a mismatch in a long
        // list of checks shows which language was expected.
        SCOPED_TRACE(language.prefix);
        auto t = [&](const char* key) { return DemoTest::fixtureText(language, key); };
        // The mark stands exactly once behind the dictionary's caption text, so a caption that
        // gains a second mark fails here.
        EXPECT_EQ(textOf(&form), t("Form1") + QStringLiteral("-FD"));
        EXPECT_EQ(textOf(form.Check1), t("Check1"));
        EXPECT_EQ(textOf(form.Check3), t("Check3"));
        EXPECT_EQ(textOf(form.Frame1), t("Frame1"));
        EXPECT_EQ(textOf(form.Option2), t("Option2"));
        EXPECT_EQ(textOf(form.Command1), t("Command1"));
        EXPECT_EQ(form.mnuFile->title(), t("mnuFile"));
        EXPECT_EQ(form.mnuExit->text(), t("mnuExit"));
        EXPECT_EQ(form.mnuView->title(), t("mnuView"));
        EXPECT_EQ(form.mnuLanguages->title(), t("mnuLanguages"));

        // Checking the second form loads and shows it, so every caller of expectLanguage leaves
        // Form2 visible.
        VocaryFormsDemo::Form2& second = showForm2(form);
        EXPECT_EQ(textOf(&second), t("Form2"));
        EXPECT_EQ(textOf(second.Command1), t("Close"));
        EXPECT_EQ(second.mnuHello->title(), t("mnuHello"));
        EXPECT_EQ(second.mnuThanks->text(), t("mnuThanks"));
        EXPECT_EQ(second.mnuClose->text(), t("mnuClose"));
        EXPECT_EQ(textOf(second.Label1), t("Description")) << "set by the Translate handler";
    }

    // Finds the language menu element whose data is the id in decimal, skipping separators; it
    // returns nullptr when no element carries that id, and the test at 166 asserts against that.
    static QAction* languageElement(Form1& form, uint16_t langID)
    {
        for (QAction* element : form.mnuLang)
            if (!element->isSeparator() && element->data().toString() == QString::number(langID))
                return element;
        return nullptr;
    }
};

// The fixtures make German the user's language, so both forms start in German without any pick.
TEST_F(FormsDemo, StartsInTheUsersLanguageWithBothFormsTranslated)
{
    writeFixtures();
    auto form = start();
    expectLanguage(*form, kGerman);
    EXPECT_EQ(form->translator().get_LangID(), kGerman.langID);
    // The stored dictionary text already carries the mark, so the mark lives in the dictionary
    // entry and not only in the caption.
    EXPECT_EQ(form->dictionary().get_Text(u"Form1", u"{FORM1}", kGerman.langID), u"de:Form1-FD");
    std::u16string found;
    // Find fails on the second form's translator yet still fills found with the German text, while
    // the main form's translator at 88 succeeds for the same key.
    EXPECT_FALSE(form->form2()->translator().Find(u"Form2", found)) << "the second form's translator has no volume";
    EXPECT_EQ(found, u"de:Form2") << "it looks in every section of its language";
    EXPECT_TRUE(form->translator().Find(u"Form2", found));
}

TEST_F(FormsDemo, BuildsItsLanguageMenuFromTheLanguagesFound)
{
    writeFixtures();
    auto form = start();
    // Default, a line, then the languages in ascending id order with their native names.
    ASSERT_EQ(form->mnuLang.size(), 4u);
    // The first element is the action the menu was designed with, reused rather than replaced.
    EXPECT_EQ(form->mnuLang[0], form->mnuLanguages->actions()[0]) << "element 0 stays the first";
    EXPECT_EQ(form->mnuLang[0]->text(), QStringLiteral("Default"));
    EXPECT_EQ(form->mnuLang[0]->data().toString(), QStringLiteral("0"));
    EXPECT_TRUE(form->mnuLang[1]->isSeparator());
    EXPECT_EQ(form->mnuLang[2]->data().toString(), QStringLiteral("1031"));
    EXPECT_TRUE(form->mnuLang[2]->text().startsWith(QStringLiteral("Deutsch"))) << form->mnuLang[2]->text().toStdString();
    EXPECT_EQ(form->mnuLang[3]->data().toString(), QStringLiteral("2052"));
    // The menu holds exactly the mnuLang elements, with no leftover designed items.
    EXPECT_EQ(form->mnuLanguages->actions().size(), 4);
}

TEST_F(FormsDemo, OffersTheLanguagesInTheSystemMenuAndAtTheEndOfTheFileMenu)
{
    writeFixtures();
    auto form = start();
    // mnuExit, a separator and the "Languages" popup, whose caption the translator captured.
    const QList<QAction*> items = form->mnuFile->actions();
    // Three items: mnuExit, a separator and the popup that holds the languages.
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items[1]->isSeparator());
    ASSERT_NE(items[2]->menu(), nullptr);
    EXPECT_EQ(items[2]->text(), fixtureText(kGerman, "Languages"));
    // The popup lists three languages with no separator, while the main form's own menu at 96 has
    // four elements.
    EXPECT_EQ(items[2]->menu()->actions().size(), 3);

    // A pick in the File menu's popup arrives as a menu command from 32768 on.
    items[2]->menu()->actions()[2]->trigger();
    // The pick is posted as a menu command, so pending events must be delivered before the texts
    // change; entry 2 must then be Chinese.
    deliverPosted();
    expectLanguage(*form, kChinese);
}

// The program scans the dictionary files and fills its menus once, at start: a language file that appears
// while it runs shows in its popups and its own language menu only when it starts again.
TEST_F(FormsDemo, ALanguageFileAddedWhileRunningShowsOnlyAfterARestart)
{
    writeFixtures();
    // Returns the pair (popup entries, language menu elements); the popup count is -1 when the
    // File menu has no popup at index 2, so the pair fails to match instead of crashing.
    auto languagesOffered = [](Form1& form) {
        const QList<QAction*> items = form.mnuFile->actions();
        EXPECT_EQ(items.size(), 3);
        const int popup = items.size() == 3 && items[2]->menu() ? int(items[2]->menu()->actions().size()) : -1;
        return std::make_pair(popup, int(form.mnuLang.size()));
    };
    auto form = start();
    // Three popup entries and four menu elements, as in the tests above.
    EXPECT_EQ(languagesOffered(*form), std::make_pair(3, 4));

    writeFixture(demotest::FixtureLanguage{1036, "fr:"});
    // Picking entry 1 reloads the dictionaries, yet the counts at 142 stay the same because the
    // file list is not read again.
    form->mnuFile->actions()[2]->menu()->actions()[1]->trigger();  // a full switch reloads, but rescans nothing
    deliverPosted();
    EXPECT_EQ(languagesOffered(*form), std::make_pair(3, 4));

    // The old form must be destroyed and the component reset before the new start, which then sees
    // the French file: one more popup entry and one more menu element.
    form.reset();
    resetComponent();
    form = start();
    EXPECT_EQ(languagesOffered(*form), std::make_pair(4, 5));
    // French, 1036, falls between 1031 at index 2 and 2052 at index 4.
    EXPECT_EQ(form->mnuLang[3]->data().toString(), QStringLiteral("1036")) << "in ascending order of id";
}

// A system menu pick sets the user language and retranslates both forms, including Label1, which
// only the Translate handler sets.
TEST_F(FormsDemo, ASystemMenuPickRetranslatesBothFormsAndTheirHandlersFollow)
{
    writeFixtures();
    auto form = start();
    showForm2(*form);
    pickInSystemMenu(*form, kChinese.langID);
    EXPECT_EQ(form->languages().get_UserLanguage(), kChinese.langID);
    expectLanguage(*form, kChinese);
}

// Triggering an element switches at once: unlike the system menu, no posted events need delivering
// before the checks.
TEST_F(FormsDemo, ItsOwnLanguageMenuSwitchesTheLanguage)
{
    writeFixtures();
    auto form = start();
    showForm2(*form);
    QAction* chinese = languageElement(*form, kChinese.langID);
    ASSERT_NE(chinese, nullptr);
    chinese->trigger();
    expectLanguage(*form, kChinese);

    languageElement(*form, kGerman.langID)->trigger();
    expectLanguage(*form, kGerman);
}

// Switching back and forth twice replaces the caption each time, so the mark never accumulates;
// reloading at 183 leaves the stored text with one mark.
TEST_F(FormsDemo, TheMarkStandsOnceBehindTheTextAfterEveryLoad)
{
    writeFixtures();
    auto form = start();
    for (const demotest::FixtureLanguage* language : {&kChinese, &kGerman, &kChinese, &kGerman}) {
        languageElement(*form, language->langID)->trigger();
        EXPECT_EQ(textOf(form.get()), fixtureText(*language, "Form1") + QStringLiteral("-FD"));
    }
    form->dictionary().Load();
    EXPECT_EQ(form->dictionary().get_Text(u"Form1", u"{FORM1}", kGerman.langID), u"de:Form1-FD");
}

// Only the default and Chinese dictionaries exist, so the German user falls back to the default
// dictionary's texts.
TEST_F(FormsDemo, TheDefaultDictionaryServesAUserLanguageWithoutOne)
{
    writeFixture(kDefault);
    writeFixture(kChinese);
    auto form = start();
    EXPECT_EQ(textOf(form.get()), fixtureText(kDefault, "Form1") + QStringLiteral("-FD"));
    EXPECT_EQ(textOf(form->Check2), fixtureText(kDefault, "Check2"));
}

// With no fixtures, controls keep their designed names as texts and the caption gains one mark per
// load.
TEST_F(FormsDemo, WithoutADictionaryTheMarksPileUpInTheCaption)
{
    auto form = start();
    // The restored dictionary's load and the form's own load each add one.
    EXPECT_EQ(textOf(form.get()), QStringLiteral("-FD-FD"));
    EXPECT_EQ(textOf(form->Check1), QStringLiteral("Check1"));
    EXPECT_EQ(textOf(form->Command1), QStringLiteral("Command1"));
    EXPECT_EQ(form->mnuFile->title(), QStringLiteral("mnuFile"));
    // No language was found, so the menu keeps its one designed element, whose text is its own
    // name.
    ASSERT_EQ(form->mnuLang.size(), 1u) << "no language was found, not even the default";
    EXPECT_EQ(form->mnuLang[0]->text(), QStringLiteral("mnuLang"));

    form->dictionary().Load();
    EXPECT_EQ(textOf(form.get()), QStringLiteral("-FD-FD")) << "the caption shows it after a translation";
    // A translation pass adds another mark to the caption, taking it from two marks to three.
    form->translator().TranslateAllWindow();
    EXPECT_EQ(textOf(form.get()), QStringLiteral("-FD-FD-FD"));
}

// The second form is created on the first click and then kept: hiding it through Command1, its
// Close button or mnuClose leaves form2() non-null.
TEST_F(FormsDemo, Command1TogglesTheSecondFormAndItsCloseHidesIt)
{
    writeFixtures();
    auto form = start();
    EXPECT_EQ(form->form2(), nullptr) << "loaded on first use";
    form->Command1->click();
    ASSERT_NE(form->form2(), nullptr);
    EXPECT_TRUE(form->form2()->isVisible());
    form->Command1->click();
    EXPECT_FALSE(form->form2()->isVisible());
    form->Command1->click();
    form->form2()->Command1->click();
    EXPECT_FALSE(form->form2()->isVisible());
    form->Command1->click();
    form->form2()->mnuClose->trigger();
    EXPECT_FALSE(form->form2()->isVisible());
}

// Exit destroys the second form, so form2() becomes null, and hides the main form.
TEST_F(FormsDemo, ExitUnloadsBothForms)
{
    writeFixtures();
    auto form = start();
    showForm2(*form);
    form->mnuExit->trigger();
    EXPECT_EQ(form->form2(), nullptr);
    EXPECT_FALSE(form->isVisible());
}

// After the main form closes, the language objects are still alive: putting the user language
// retranslates the main form at once, with no posted events to deliver.
TEST_F(FormsDemo, ClosingTheMainFormUnloadsTheSecond)
{
    writeFixtures();
    auto form = start();
    showForm2(*form);
    form->close();
    EXPECT_EQ(form->form2(), nullptr);
    // The second form's translator went with it: a switch still works.
    form->languages().put_UserLanguage(kChinese.langID);
    EXPECT_EQ(textOf(form->Check1), fixtureText(kChinese, "Check1"));
}

} // namespace
