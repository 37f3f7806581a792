#include "demos/host/DemoProgram.h"

#include "VocaryX/Languages.h"
#include "platform/locale/AnsiText.h"
#include "platform/qt/SystemMenu.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QWidget>

namespace VocaryDemo {

namespace {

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

// The window's contents under a strip that carries its caption: a grab shows no title bar.
QImage pictureOf(QWidget& window)
{
    const QPixmap contents = window.grab();
    const int strip = window.fontMetrics().height() + 8;
    QImage picture(contents.width(), contents.height() + strip, QImage::Format_RGB32);
    picture.fill(QColor(0x1f, 0x3a, 0x68));
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    painter.setFont(window.font());
    painter.drawText(QRect(6, 0, contents.width() - 12, strip), Qt::AlignVCenter | Qt::AlignLeft,
                     window.windowTitle());
    painter.drawPixmap(0, strip, contents);
    return picture;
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
    for (int position = 0; position < items.size(); ++position) {
        // The list the popup was filled from, in the same order.
        com::Ref<VocaryX::Language> language = com::make<VocaryX::Languages>()->get_Item(position + 1);
        if (!language)
            break;
        items[position]->trigger();
        settle();
        const QString stem = program + QLatin1Char('-') + QString::number(language->get_LangID());
        failed += !pictureOf(window).save(into.filePath(stem + QStringLiteral(".png")));
        for (QWidget* extra : extras) {
            if (!extra || !extra->isVisible())
                continue;
            const QString name = stem + QLatin1Char('-') + extra->objectName() + QStringLiteral(".png");
            failed += !pictureOf(*extra).save(into.filePath(name));
        }
    }
    return failed;
}

} // namespace VocaryDemo
