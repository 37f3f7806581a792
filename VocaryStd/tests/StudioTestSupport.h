// What the studio's tests share: a studio folder of their own (dictionaries, an empty project database),
// a private runtime folder for the single-instance lock, the Qt window system, a fresh run-time component
// kept from the spy server, and a scripted prompt service that answers every box.
#pragma once

#include "platform/qt/Prompt.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/win/ScopedWindowSystem.h"

#include <QPoint>
#include <QString>

class QWidget;

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace VocaryStd {
class MainFrm;
}

namespace studiotest {

// Language ids of the project's language catalogue that the studio's tests use.
inline constexpr int32_t kGerman = 7;
inline constexpr int32_t kFrench = 12;

class StudioTest : public ::testing::Test {
protected:
    StudioTest();
    ~StudioTest() override;
    void SetUp() override;
    void TearDown() override;

    // The studio folder of the test.
    std::string folder() const { return root_ + "/studio"; }
    std::string file(const std::string& relative) const { return folder() + relative; }
    std::string readFile(const std::string& relative) const;
    void writeFile(const std::string& relative, const std::string& text) const;
    // Replaces the studio dictionary of a language by one section of the studio volume with these lines.
    void writeDictionary(int langID, const std::vector<std::string>& lines) const;
    // Runs a statement on the studio's database behind the studio's back (a trigger that refuses a write,
    // a row that goes).
    void execSql(const std::string& sql) const;
    // The string table stored in the row of the volume with this GUID: "<null>" while none was saved,
    // "<no row>" when the volume has no row.
    std::string storedTable(const std::u16string& guid) const;
    // Runs the start-up steps and opens the main window (the tip dialog goes through the script).
    std::unique_ptr<VocaryStd::MainFrm> openStudio();
    // Lets posted events arrive.
    static void settle();

    qtp::QtWindowSystem ws;
    win::ScopedWindowSystem current{ws};
    qtp::ScriptedPrompt script;

private:
    std::string root_;
};

// Registers the control library in the test's class registry, as an installation does: the studio makes the
// package editor by its ProgID.
void registerControlLibrary();

// A click of the right button as the window system delivers it: the press, the context-menu event that a
// right click raises, and the release.
void rightClick(QWidget* widget, QPoint at);

// While it lives, the progress of long work shows at once (not after its wait) and each step shown is
// recorded as "caption|label"; at the step numbered cancelAt (from 1; none for 0) the user presses Cancel.
class ProgressSteps {
public:
    explicit ProgressSteps(size_t cancelAt = 0);
    ~ProgressSteps();
    ProgressSteps(const ProgressSteps&) = delete;
    ProgressSteps& operator=(const ProgressSteps&) = delete;

    std::vector<std::string> shown;
};

// The message boxes the script recorded, by prompt text.
std::vector<std::u16string> messages(const qtp::ScriptedPrompt& script);
// Whether the script recorded exactly one message box, and its text holds every one of texts.
::testing::AssertionResult oneMessageHolding(const qtp::ScriptedPrompt& script,
                                             std::initializer_list<std::u16string> texts);
// The modal dialogs the script was asked to show, by object name.
std::vector<std::u16string> modals(const qtp::ScriptedPrompt& script);

} // namespace studiotest
