/*
 * Helpers the demonstration programs share: the dictionary path template built from the program
 * folder, the --screenshot option, and a picture run over every language. The picture run picks
 * each item of the system menu's "Languages" popup in turn. It relies on the popup's items
 * standing in the same order as the component's language list, and on settle() letting each pick
 * be handled and repainted before a picture is taken.
 */
#include "host/DemoProgram.h"

#include "VocaryX/Host.h"
#include "platform/locale/AnsiText.h"
#include "platform/qt/SystemMenu.h"
#include "platform/qt/WindowPicture.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QWidget>

namespace VocaryDemo {

namespace {

// Matches a system-menu action whose text is "Languages" and that has a submenu; null when the
// window has no system menu or no such item.
QMenu* systemLanguagesPopup(QWidget& window)
{
    qtp::SystemMenu* system = qtp::SystemMenu::of(&window);
    if (!system || !system->menu())
        return nullptr;
    for (QAction* action : system->menu()->actions())
        if (action->text() == QStringLiteral("Languages") && action->menu())
            return action->menu();
    return nullptr;
}

void settle()
{
    // A pick reaches the window procedure on the next turn of the loop; the repaint after it on a later.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
}

} // namespace

std::u16string dictionaryTemplate(const std::string& programFolder)
{
    // The folder is converted from ANSI text, so "C:\Demo\bin" gives
    // u"C:\Demo\bin\..\Demo[LangID].txt".
    return locale::fromAnsi(programFolder) + u"\\..\\Demo[LangID].txt";
}

ProgramOptions parseOptions(const QApplication& app)
{
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save a picture per language into <folder>, then quit."),
                                        QStringLiteral("folder"));
    parser.addOption(screenshot);
    parser.process(app);

    ProgramOptions options;
    if (parser.isSet(screenshot))
        options.screenshotFolder = parser.value(screenshot);
    return options;
}

int saveLanguageScreenshots(QWidget& window, const std::vector<QWidget*>& extras, const QString& folder,
                            const QString& program)
{
    settle();
    QMenu* popup = systemLanguagesPopup(window);
    if (!popup)
        return -1;
    QDir().mkpath(folder);
    const QDir into(folder);

    int failed = 0;
    const QList<QAction*> items = popup->actions();
    // The list the popup was filled from, in the same order.
    const VocaryX::ILanguagesPtr languages(VocaryX::createInstance("Languages"));
    // Popup items are counted from 0 and the language list from 1, hence position + 1; the run
    // stops at the first position with no language, even if the popup has more items.
    for (int position = 0; position < items.size(); ++position) {
        const VocaryX::ILanguagePtr language = languages.get_Item(position + 1);
        if (!language)
            break;
        items[position]->trigger();
        settle();
        // For program "VocaryMdiDemo" and LangID 1031 this gives the stem "VocaryMdiDemo-1031".
        const QString stem = program + QLatin1Char('-') + QString::number(language.get_LangID());
        // Each failed save adds 1, because the negated bool converts to 0 or 1.
        failed += !qtp::windowPicture(window).save(into.filePath(stem + QStringLiteral(".png")));
        for (QWidget* extra : extras) {
            // Null or hidden extra windows get no picture.
            if (!extra || !extra->isVisible())
                continue;
            const QString name = stem + QLatin1Char('-') + extra->objectName() + QStringLiteral(".png");
            failed += !qtp::windowPicture(*extra).save(into.filePath(name));
        }
    }
    return failed;
}

} // namespace VocaryDemo
