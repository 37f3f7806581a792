// The kinds of window the demonstration forms are: which borders and buttons they have, whether they
// keep their size, and which forms are dialogs of another.
#include "DemoTestSupport.h"

#include "demos/VocaryControlDemo/Form1.h"
#include "demos/VocaryFormsDemo/Form1.h"
#include "demos/VocaryMdiDemo/Form1.h"

#include <QPushButton>

#include <memory>

namespace {

using demotest::DemoTest;

bool keepsItsSize(const QWidget& window)
{
    return window.minimumSize() == window.maximumSize();
}

class WindowKinds : public DemoTest {
protected:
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
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(keepsItsSize(*form));

    form->Command1->click();
    VocaryFormsDemo::Form2& second = *form->form2();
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
    EXPECT_FALSE(form->form2()->isWindow()) << "the child lives in the frame";
}

} // namespace
