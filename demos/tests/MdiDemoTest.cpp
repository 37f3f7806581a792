// VocaryMdiDemo: the frame and its child translated at start, a switch from the frame's system menu, the
// "-MDI" mark and the commands of the File menu and of the child.
#include "DemoTestSupport.h"

#include "VocaryMdiDemo/Form1.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>

#include <memory>

namespace {

using demotest::DemoTest;
using demotest::kChinese;
using demotest::kGerman;
using demotest::textOf;
using VocaryMdiDemo::Form1;

// Fixture for the MDI demo: starts the frame, which already holds its child, and checks the texts
// of both.
class MdiDemo : public DemoTest {
protected:
    std::unique_ptr<Form1> start()
    {
        auto form = std::make_unique<Form1>(programFolder());
        form->show();
        return form;
    }

    // The child must already exist here, because nothing in this helper loads it; a failed ASSERT
    // only leaves this helper, and the test then goes on.
    static void expectLanguage(Form1& form, const demotest::FixtureLanguage& language)
    {
        SCOPED_TRACE(language.prefix);
        auto t = [&](const char* key) { return DemoTest::fixtureText(language, key); };
        EXPECT_EQ(textOf(&form), t("Form1") + QStringLiteral("-MDI"));
        EXPECT_EQ(form.mnuFile->title(), t("mnuFile"));
        EXPECT_EQ(form.mnuOpen->text(), t("Command1"));
        EXPECT_EQ(form.mnuExit->text(), t("mnuExit"));

        VocaryMdiDemo::Form2* child = form.form2();
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(textOf(child), t("Form2"));
        // The child's caption must also reach its subwindow frame, so the frame's title is checked
        // beside the form's own text.
        EXPECT_EQ(form.form2Frame()->windowTitle(), t("Form2")) << "the child's frame follows its form";
        EXPECT_EQ(textOf(child->Command1), t("Close"));
        // Set by the Translate handler.
        EXPECT_EQ(textOf(child->Label1), t("Description"));
        EXPECT_EQ(child->mnuHello->title(), t("mnuHello"));
        EXPECT_EQ(child->mnuThanks->text(), t("mnuThanks"));
        EXPECT_EQ(child->mnuClose->text(), t("mnuClose"));
    }
};

// The child is created and shown at start, in exactly one subwindow.
TEST_F(MdiDemo, StartsWithTheChildShownAndEverythingTranslated)
{
    writeFixtures();
    auto form = start();
    ASSERT_NE(form->form2(), nullptr);
    EXPECT_TRUE(form->form2Frame()->isVisible());
    EXPECT_EQ(form->mdiArea->subWindowList().size(), 1);
    expectLanguage(*form, kGerman);
    // In this demo the dictionary section is the lowercase "form1", and its stored text carries
    // the "-MDI" mark.
    EXPECT_EQ(form->dictionary().get_Text(u"form1", u"{FORM1}", kGerman.langID), u"de:Form1-MDI");
}

// Switching to Chinese and back checks that retranslation works in both directions, for the frame
// and for the child.
TEST_F(MdiDemo, ASystemMenuPickRetranslatesTheFrameAndTheChild)
{
    writeFixtures();
    auto form = start();
    pickInSystemMenu(*form, kChinese.langID);
    expectLanguage(*form, kChinese);
    pickInSystemMenu(*form, kGerman.langID);
    expectLanguage(*form, kGerman);
}

// Without dictionaries, two loads leave two marks in the caption, and every other text keeps its
// designed value.
TEST_F(MdiDemo, WithoutADictionaryTheMarksPileUpInTheCaption)
{
    auto form = start();
    EXPECT_EQ(textOf(form.get()), QStringLiteral("-MDI-MDI"));
    EXPECT_EQ(form->mnuOpen->text(), QStringLiteral("Command1"));
    EXPECT_EQ(textOf(form->form2()->Command1), QStringLiteral("Close"));
    EXPECT_EQ(textOf(form->form2()->Label1), QStringLiteral("Description"));
    EXPECT_EQ(form->form2()->mnuHello->title(), QStringLiteral("mnuHello"));
}

// Closing the child hides its subwindow, and Open shows the same one again, so only one subwindow
// ever exists.
TEST_F(MdiDemo, TheChildHidesAndOpenShowsItAgain)
{
    writeFixtures();
    auto form = start();
    form->form2()->Command1->click();
    EXPECT_FALSE(form->form2Frame()->isVisible());
    form->mnuOpen->trigger();
    EXPECT_TRUE(form->form2Frame()->isVisible());
    form->form2()->mnuClose->trigger();
    EXPECT_FALSE(form->form2Frame()->isVisible());
    form->mnuOpen->trigger();
    EXPECT_TRUE(form->form2Frame()->isVisible());
    EXPECT_EQ(form->mdiArea->subWindowList().size(), 1) << "the one child is shown again";
}

TEST_F(MdiDemo, TheFileMenuListsTheOpenChildren)
{
    writeFixtures();
    auto form = start();
    // The signal is emitted directly, so the handler that rebuilds the window list runs without
    // opening the menu.
    Q_EMIT form->mnuFile->aboutToShow();
    QList<QAction*> items = form->mnuFile->actions();
    // The three fixed items, then a separator and one entry per visible child, titled with the
    // child's caption.
    ASSERT_EQ(items.size(), 5);
    EXPECT_TRUE(items[3]->isSeparator());
    EXPECT_EQ(items[4]->text(), fixtureText(kGerman, "Form2"));

    form->form2()->Command1->click();
    Q_EMIT form->mnuFile->aboutToShow();
    // Once the child is hidden, both its entry and the separator go, which leaves the three fixed
    // items.
    EXPECT_EQ(form->mnuFile->actions().size(), 3) << "a hidden child is not listed";

    // The list does not disturb the translation of the menu.
    form->mnuOpen->trigger();
    Q_EMIT form->mnuFile->aboutToShow();
    pickInSystemMenu(*form, kChinese.langID);
    expectLanguage(*form, kChinese);
}

// Exit hides the frame window.
TEST_F(MdiDemo, ExitUnloadsTheFrame)
{
    writeFixtures();
    auto form = start();
    form->mnuExit->trigger();
    EXPECT_FALSE(form->isVisible());
}

} // namespace
