// What the tests of the demonstration programs share: a Qt window system made current, a fresh run-time
// component per test, and a temporary folder laid out like the stage (the programs in bin/, their
// dictionaries one folder above).
#pragma once

#include "platform/qt/QtWindowSystem.h"
#include "platform/win/ScopedWindowSystem.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

class QWidget;

// Texts print as text in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace demotest {

// The languages of the fixture dictionaries: every text of language L is its key behind L's prefix.
struct FixtureLanguage {
    uint16_t langID;
    const char* prefix;
};
inline constexpr FixtureLanguage kDefault{0, "def:"};
inline constexpr FixtureLanguage kGerman{1031, "de:"};
inline constexpr FixtureLanguage kChinese{2052, "\xE4\xB8\xAD:"};  // 中:

// Every text the demonstration forms show or look up.
const std::vector<std::string>& demoKeys();

class DemoTest : public ::testing::Test {
public:
    // The translation of key in a fixture language.
    static QString fixtureText(const FixtureLanguage& language, const char* key);

protected:
    DemoTest();
    ~DemoTest() override;
    void SetUp() override;
    void TearDown() override;

    // Unloads the run-time component, so that the next form loads it afresh; only while no form lives.
    static void resetComponent();
    // Whether the run-time component is loaded in the process.
    static bool componentLoaded();

    // The folder the programs run from; the dictionaries go one above it.
    std::string programFolder() const { return root_ + "/bin"; }
    std::string root() const { return root_; }
    // Demo[LangID].txt (Demo.txt for 0) with one "{FORM1}" section.
    void writeDictionary(uint16_t langID, const std::vector<std::string>& lines) const;
    // The fixture dictionary of a language: every demo key translated with its prefix.
    void writeFixture(const FixtureLanguage& language) const;
    void writeFixtures() const;
    // Copies the dictionaries the programs ship with into the stage folder.
    void stageShippedDictionaries() const;

    // Picks the language in the "Languages" popup of window's system menu and lets the pick arrive.
    void pickInSystemMenu(QWidget& window, uint16_t langID);
    // Lets posted messages arrive.
    static void deliverPosted();

    qtp::QtWindowSystem ws;
    win::ScopedWindowSystem current{ws};

private:
    std::string root_;
};

// The text of a widget as the window services see it.
QString textOf(const QWidget* widget);

// The texts a form shows, by object path ("Form1/Frame1/Option1"): every named widget and named menu
// action below root, root included; empty texts are left out.
std::map<QString, QString> namedTexts(QWidget* root);

} // namespace demotest
