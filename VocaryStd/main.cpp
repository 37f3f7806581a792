// The authoring studio.
#include "VocaryStd/SpyFrm.h"
#include "VocaryStd/Studio.h"
#include "VocaryStd/StudioSession.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vocary Studio"));
    QCommandLineParser parser;
    parser.addHelpOption();
    // process() also handles --help, printing the options and ending the program.
    parser.process(app);

    // The session is made before the spy server is reached and lasts until Main returns.
    VocaryStd::StudioSession session;
    VocaryStd::SpyFrm::ReachSpyServer();
    return VocaryStd::Main(app);
}
