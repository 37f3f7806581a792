// VocaryControlDemo and the SwitchCtrl control: the form translated at start with the "-OCX" mark, the
// control translating itself and following every language switch.
#include "DemoTestSupport.h"

#include "VocaryControlDemo/Form1.h"
#include "VocaryDemoControl/SwitchCtrl.h"

#include "VocaryX/Host.h"
#include "host/DemoProgram.h"
#include "host/DemoWindows.h"
#include "platform/com/Activation.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

namespace {

using demotest::DemoTest;
using demotest::kChinese;
using demotest::kGerman;
using demotest::textOf;
using VocaryControlDemo::Form1;
using VocaryDemoControl::SwitchCtrl;

// Each expected text is the key behind the language's prefix, so Frame1 in German must read
// "de:Frame1".
void expectControl(const SwitchCtrl& control, const demotest::FixtureLanguage& language)
{
    SCOPED_TRACE(language.prefix);
    auto t = [&](const char* key) { return DemoTest::fixtureText(language, key); };
    EXPECT_EQ(textOf(control.Frame1), t("Frame1"));
    EXPECT_EQ(textOf(control.Option1), t("Option1"));
    EXPECT_EQ(textOf(control.Option3), t("Option3"));
    EXPECT_EQ(textOf(control.Check1), t("Check1"));
    EXPECT_EQ(textOf(control.Check2), t("Check2"));
}

// The control object behind the form's control widget.
SwitchCtrl& switchOf(const Form1& form)
{
    // A widget that is not a SwitchCtrl shows up as a test failure.
    auto* control = dynamic_cast<SwitchCtrl*>(form.SwitchCtrl1);
    EXPECT_NE(control, nullptr);
    return *control;
}

class ControlDemo : public DemoTest {
protected:
    // The form is shown before it is returned, because the control registers its window only when
    // it is shown.
    std::unique_ptr<Form1> start()
    {
        auto form = std::make_unique<Form1>(programFolder());
        form->show();
        return form;
    }

    static void expectLanguage(Form1& form, const demotest::FixtureLanguage& language)
    {
        SCOPED_TRACE(language.prefix);
        // The mark follows the translated caption, so in German the caption reads "de:Form1-OCX".
        EXPECT_EQ(textOf(&form), fixtureText(language, "Form1") + QStringLiteral("-OCX"));
        EXPECT_EQ(textOf(form.Command1), fixtureText(language, "Close"));
        EXPECT_EQ(textOf(form.OCX), fixtureText(language, "OCX"));
        expectControl(switchOf(form), language);
    }
};

TEST_F(ControlDemo, StartsTranslatedWithTheControlRegisteredOnShow)
{
    // German is the user language SetUp sets, so the form must start in German.
    writeFixtures();
    auto form = start();
    expectLanguage(*form, kGerman);
    const int32_t control = VocaryDemo::handleOf(form->SwitchCtrl1);
    // A second registration of the control's window gives false, which shows the control had
    // already registered it when shown.
    EXPECT_FALSE(switchOf(*form).translator().RegisterWindow(control, false)) << "registered when shown";
    EXPECT_TRUE(switchOf(*form).Check1->isChecked());
    EXPECT_TRUE(switchOf(*form).Check3->isChecked());
}

TEST_F(ControlDemo, ASystemMenuPickRetranslatesTheFormAndTheControl)
{
    writeFixtures();
    auto form = start();
    // Chinese, German and then Chinese again, so every pick must retranslate and not merely the
    // first.
    for (const demotest::FixtureLanguage* language : {&kChinese, &kGerman, &kChinese}) {
        pickInSystemMenu(*form, language->langID);
        expectLanguage(*form, *language);
    }
}

TEST_F(ControlDemo, WithoutADictionaryTheMarksPileUpInTheCaption)
{
    // No fixtures are written, so there is no dictionary. The mark is appended twice onto an empty
    // caption, and the other texts keep their key names.
    auto form = start();
    EXPECT_EQ(textOf(form.get()), QStringLiteral("-OCX-OCX"));
    EXPECT_EQ(textOf(form->OCX), QStringLiteral("OCX"));
    EXPECT_EQ(textOf(switchOf(*form).Option2), QStringLiteral("Option2"));
}

TEST_F(ControlDemo, Command1UnloadsTheForm)
{
    writeFixtures();
    auto form = start();
    form->Command1->click();
    // Command1 hides the form; the form object itself stays alive.
    EXPECT_FALSE(form->isVisible());
}

// The control on a host that registers nothing of its own: it translates itself when shown and follows
// each switch.
TEST_F(ControlDemo, TheControlTranslatesItselfOnAnyHost)
{
    writeFixtures();
    // With user language 0 the test expects German, the user default set in SetUp.
    const VocaryX::ILanguagesPtr languages(VocaryX::createInstance("Languages"));
    languages.put_UserLanguage(0);
    const VocaryX::IDictionaryPtr dictionary(VocaryX::createInstance("Dictionary"));
    dictionary.put_DictionaryFile(VocaryDemo::dictionaryTemplate(programFolder()));
    dictionary.Load();
    // Made by its class, as any host makes it.
    com::Ref<com::Object> object = com::createObject(Form1::kSwitchCtrlClass);
    auto* control = dynamic_cast<SwitchCtrl*>(object.get());
    ASSERT_NE(control, nullptr);
    {
        QWidget host;
        control->setParent(&host);
        // Before the control is shown it still has its placeholder key name.
        EXPECT_EQ(textOf(control->Check1), QStringLiteral("Check1")) << "nothing before it is shown";
        host.show();
        expectControl(*control, kGerman);
        // Changing only the user language must retranslate the shown control to Chinese.
        languages.put_UserLanguage(kChinese.langID);
        expectControl(*control, kChinese);
        // Detached before host goes out of scope, because a QWidget deletes its children; the
        // object stays owned by the com::Ref.
        control->setParent(nullptr);
    }
}

} // namespace
