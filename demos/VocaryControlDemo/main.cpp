// VocaryControlDemo: a form that hosts a control which translates itself.
#include "VocaryControlDemo/Form1.h"
#include "host/DemoProgram.h"
#include "host/DemoSession.h"
#include "platform/fs/Files.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const VocaryDemo::ProgramOptions options = VocaryDemo::parseOptions(app);
    VocaryDemo::DemoSession session;
    // The form is declared after the session, so it is destroyed before the session when main
    // returns.
    VocaryControlDemo::Form1 form(fs::appFolder());
    form.show();
    // With no screenshot folder the program stays in the event loop; with one it saves the
    // screenshots and exits.
    if (!options.screenshotFolder)
        return app.exec();

    const int failed = VocaryDemo::saveLanguageScreenshots(form, {}, *options.screenshotFolder,
                                                           QStringLiteral("VocaryControlDemo"));
    // Exit code 1 when any screenshot failed.
    return failed == 0 ? 0 : 1;
}
