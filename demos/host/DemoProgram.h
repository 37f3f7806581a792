// What the three demonstration programs share: where their dictionaries are, their command line, and
// the picture run that shows each language once.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <vector>

class QApplication;
class QWidget;

namespace VocaryDemo {

// The dictionaries stand one folder above the program: programFolder followed by "\..\Demo[LangID].txt".
std::u16string dictionaryTemplate(const std::string& programFolder);

struct ProgramOptions {
    // --screenshot DIR: take one picture per language into DIR, then quit.
    std::optional<QString> screenshotFolder;
};

// The options of the program's command line; unknown arguments are left to Qt.
ProgramOptions parseOptions(const QApplication& app);

// Picks each item of the "Languages" popup in the system menu of window in turn and saves, per language,
// a picture of window (program-LangID.png) and of every other visible window of extras
// (program-LangID-Name.png, Name being the window's object name) into folder. Each picture shows the
// window's caption in a strip above its contents, as a title bar would. Gives the number of pictures
// that could not be saved (0 when all went well, -1 when window has no "Languages" popup).
int saveLanguageScreenshots(QWidget& window, const std::vector<QWidget*>& extras, const QString& folder,
                            const QString& program);

} // namespace VocaryDemo
