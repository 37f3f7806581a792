// The picture run of the programs' --screenshot option: one picture per language, picked through the
// system menu's "Languages" popup, each showing the window in that language.
#include "DemoTestSupport.h"

#include "VocaryFormsDemo/Form1.h"
#include "host/DemoProgram.h"

#include <QDir>
#include <QImage>
#include <QPushButton>

#include <memory>

namespace {

using demotest::DemoTest;
using demotest::kChinese;
using demotest::kGerman;

// No extra setup: each test writes its own fixtures, or none at all.
class Screenshots : public DemoTest {};

TEST_F(Screenshots, OnePicturePerLanguageOfEachVisibleWindow)
{
    writeFixtures();
    auto form = std::make_unique<VocaryFormsDemo::Form1>(programFolder());
    form->show();
    // The click shows the second form, so it can be passed as an extra window to photograph.
    form->Command1->click();
    const QString folder = QString::fromStdString(root()) + QStringLiteral("/pictures");

    // A result of 0 means the run succeeded; each language picked gives one picture of the main
    // form and one of each extra window.
    EXPECT_EQ(VocaryDemo::saveLanguageScreenshots(*form, {form->form2()}, folder, QStringLiteral("Demo")), 0);
    QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    // Names are sorted by entryList, and each one carries the prefix and the language id (0, 1031,
    // 2052); extra windows also get "-Form2".
    EXPECT_EQ(names, (QStringList{"Demo-0-Form2.png", "Demo-0.png", "Demo-1031-Form2.png", "Demo-1031.png",
                                  "Demo-2052-Form2.png", "Demo-2052.png"}));
    QImage picture(QDir(folder).filePath(QStringLiteral("Demo-2052.png")));
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(picture.height(), form->height()) << "the caption strip stands above the contents";
    // After the run the program stays in the last language it picked, and the caption at 474 shows
    // that language with one mark.
    EXPECT_EQ(form->languages().get_UserLanguage(), kChinese.langID) << "the last language picked stays";
    EXPECT_EQ(form->windowTitle(), fixtureText(kChinese, "Form1") + QStringLiteral("-FD"));
}

TEST_F(Screenshots, AWindowWithoutALanguagesPopupGivesNone)
{
    QWidget plain;
    plain.show();
    const QString folder = QString::fromStdString(root()) + QStringLiteral("/none");
    // A plain widget has no Languages popup, so the run returns -1 and never creates the folder.
    EXPECT_EQ(VocaryDemo::saveLanguageScreenshots(plain, {}, folder, QStringLiteral("Plain")), -1);
    EXPECT_FALSE(QDir(folder).exists());
}

} // namespace
