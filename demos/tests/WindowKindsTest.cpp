// The kinds of window the demonstration forms are: which borders and buttons they have, whether they
// keep their size, and which forms are dialogs of another.
#include "DemoTestSupport.h"

#include "VocaryControlDemo/Form1.h"
#include "VocaryFormsDemo/Form1.h"
#include "VocaryMdiDemo/Form1.h"

#include "platform/qt/ControlSiteWidget.h"

#include <QPushButton>

#include <memory>

namespace {

using demotest::DemoTest;

// A window whose minimum size equals its maximum size cannot be resized.
bool keepsItsSize(const QWidget& window)
{
    return window.minimumSize() == window.maximumSize();
}

class WindowKinds : public DemoTest {
protected:
    // Every test here starts the programs with fixture dictionaries already written.
    void SetUp() override
    {
        DemoTest::SetUp();
        writeFixtures();
    }
};

TEST_F(WindowKinds, TheFormsDemoHasAFixedMainFormWithoutMinimiseAndMaximise)
{
    auto form = std::make_unique<VocaryFormsDemo::Form1>(programFolder());
    form->show();
    const Qt::WindowFlags flags = form->windowFlags();
    // The main form keeps only its close button, and its size is fixed.
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(keepsItsSize(*form));

    form->Command1->click();
    VocaryFormsDemo::Form2& second = *form->form2();
    // The second form is a dialog parented to the main form, and its size is fixed too.
    EXPECT_EQ(second.windowType(), Qt::Dialog);
    EXPECT_EQ(second.parentWidget(), form.get()) << "a dialog of the main form stays out of the task bar";
    EXPECT_TRUE(keepsItsSize(second));
}

TEST_F(WindowKinds, TheControlDemoIsAFixedDialog)
{
    auto form = std::make_unique<VocaryControlDemo::Form1>(programFolder());
    form->show();
    EXPECT_EQ(form->windowType(), Qt::Dialog);
    EXPECT_TRUE(keepsItsSize(*form));
}

TEST_F(WindowKinds, TheMdiDemoIsAResizableFrameWithItsChildInside)
{
    auto form = std::make_unique<VocaryMdiDemo::Form1>(programFolder());
    form->show();
    EXPECT_FALSE(keepsItsSize(*form));
    // The MDI child is a widget inside the frame, not a window of its own.
    EXPECT_FALSE(form->form2()->isWindow()) << "the child lives in the frame";
}

// Every form carries its run-time controls, each in a site of its name that stays hidden while the
// program runs.
TEST_F(WindowKinds, TheRunTimeControlsSitInvisibleOnTheirForms)
{
    // All three programs run at once in one process; the click creates the second form so that its
    // sites exist.
    auto forms = std::make_unique<VocaryFormsDemo::Form1>(programFolder());
    auto mdi = std::make_unique<VocaryMdiDemo::Form1>(programFolder());
    auto control = std::make_unique<VocaryControlDemo::Form1>(programFolder());
    forms->show();
    forms->Command1->click();
    control->show();
    // Site names are listed in the order findChildren returns them and are compared index by
    // index, so each form's order matters: it differs between the forms demo and the other two.
    struct Expected {
        QWidget* form;
        std::vector<const char*> sites;
    };
    const Expected expected[] = {
        {forms.get(), {"xLanguages1", "xDictionary1", "xTranslator1"}},
        {forms->form2(), {"xTranslator1"}},
        {mdi.get(), {"xLanguages1", "xTranslator1", "xDictionary1"}},
        {mdi->form2(), {"xTranslator1"}},
        {control.get(), {"xLanguages1", "xTranslator1", "xDictionary1"}},
        {control->SwitchCtrl1, {"xTranslator1"}},
    };
    for (const Expected& form : expected) {
        SCOPED_TRACE(form.form->objectName().toStdString());
        const QList<qtp::ControlSiteWidget*> sites =
            form.form->findChildren<qtp::ControlSiteWidget*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(sites.size(), qsizetype(form.sites.size()));
        for (size_t i = 0; i < form.sites.size(); ++i) {
            EXPECT_EQ(sites[i]->objectName(), QString::fromLatin1(form.sites[i]));
            EXPECT_NE(sites[i]->control(), nullptr);
            // Each site holds a control, yet stays hidden while the program runs.
            EXPECT_FALSE(sites[i]->isVisible());
        }
    }
    // The form's xTranslator1 site holds the same control that translator() returns.
    EXPECT_EQ(forms->findChild<qtp::ControlSiteWidget*>(QStringLiteral("xTranslator1"), Qt::FindDirectChildrenOnly)
                  ->control(),
              forms->translator().get());
}

} // namespace
