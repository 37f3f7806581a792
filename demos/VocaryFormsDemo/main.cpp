// VocaryFormsDemo: two plain forms and a language menu that the program builds itself.
#include "VocaryFormsDemo/Form1.h"
#include "host/DemoProgram.h"
#include "host/DemoSession.h"
#include "platform/fs/Files.h"

#include <QApplication>
#include <QPushButton>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const VocaryDemo::ProgramOptions options = VocaryDemo::parseOptions(app);
    VocaryDemo::DemoSession session;
    VocaryFormsDemo::Form1 form(fs::appFolder());
    form.show();
    if (!options.screenshotFolder)
        return app.exec();

    form.Command1->click();  // the second form shows its Translate handler's label
    const int failed = VocaryDemo::saveLanguageScreenshots(form, {form.form2()}, *options.screenshotFolder,
                                                           QStringLiteral("VocaryFormsDemo"));
    return failed == 0 ? 0 : 1;
}
