// The dictionaries the programs ship with: in every language each demonstration shows a translation of
// every text it was designed with, and the mark once behind its caption.
#include "DemoTestSupport.h"

#include "VocaryControlDemo/Form1.h"
#include "VocaryFormsDemo/Form1.h"
#include "VocaryMdiDemo/Form1.h"
#include "VocaryX/Host.h"
#include "platform/locale/LangID.h"

#include <QPushButton>
#include <QWidget>

#include <functional>
#include <memory>

namespace {

using demotest::DemoTest;
using demotest::namedTexts;

struct Demo {
    const char* name;
    const char* mark;
    // Makes the program's main form and shows everything it can show.
    std::function<std::unique_ptr<QWidget>(const std::string& folder)> start;
};

void PrintTo(const Demo& demo, std::ostream* out)
{
    *out << demo.name;
}

const Demo kDemos[] = {
    {"VocaryMdiDemo", "-MDI",
     [](const std::string& folder) -> std::unique_ptr<QWidget> {
         return std::make_unique<VocaryMdiDemo::Form1>(folder);
     }},
    {"VocaryFormsDemo", "-FD",
     [](const std::string& folder) -> std::unique_ptr<QWidget> {
         auto form = std::make_unique<VocaryFormsDemo::Form1>(folder);
         form->Command1->click();
         return form;
     }},
    {"VocaryControlDemo", "-OCX",
     [](const std::string& folder) -> std::unique_ptr<QWidget> {
         return std::make_unique<VocaryControlDemo::Form1>(folder);
     }},
};

class ShippedDictionaries : public DemoTest, public ::testing::WithParamInterface<Demo> {};

TEST_P(ShippedDictionaries, TranslateEveryDesignedTextInEveryLanguage)
{
    const Demo& demo = GetParam();
    // The texts as designed: what the forms show without a dictionary.
    std::map<QString, QString> designed;
    {
        std::unique_ptr<QWidget> form = demo.start(programFolder());
        form->show();
        designed = namedTexts(form.get());
    }
    resetComponent();
    ASSERT_GT(designed.size(), 5u);

    stageShippedDictionaries();
    // A user whose language has no dictionary of its own reads the default one.
    locale::setUserDefaultLangID(0x040C);
    locale::setSystemDefaultLangID(0x040C);
    std::unique_ptr<QWidget> form = demo.start(programFolder());
    form->show();
    const VocaryX::ILanguagesPtr languages(VocaryX::createInstance("Languages"));
    ASSERT_EQ(languages.get_Count(), 4);
    for (int32_t language : {0, 1033, 1031, 2052, 0}) {
        SCOPED_TRACE(language);
        languages.put_UserLanguage(language);
        const std::map<QString, QString> shown = namedTexts(form.get());
        for (const auto& [path, text] : designed) {
            SCOPED_TRACE(path.toStdString());
            auto found = shown.find(path);
            ASSERT_NE(found, shown.end());
            EXPECT_NE(found->second, text) << "not translated";
            EXPECT_FALSE(found->second.startsWith(QStringLiteral("mnu"))) << found->second.toStdString();
        }
        const QString caption = form->windowTitle();
        EXPECT_TRUE(caption.endsWith(QString::fromLatin1(demo.mark))) << caption.toStdString();
        EXPECT_EQ(caption.count(QString::fromLatin1(demo.mark)), 1) << caption.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Demos, ShippedDictionaries, ::testing::ValuesIn(kDemos),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
