/*
 * The shared setting of the demonstration tests: for the whole run, one offscreen QApplication and
 * a private class registry; for each test, a temporary stage folder. It also writes fixture
 * dictionaries into that folder and gives helpers that pick languages in the system menu and
 * collect the texts a form shows. SetUp and TearDown unload the run-time component and check it is
 * gone, so each test loads it afresh. SetUp also fixes the user, system and thread language IDs
 * and the ANSI code page, with German as the user language. Dictionaries go one folder above
 * programFolder(), where dictionaryTemplate looks for them.
 */
#include "DemoTestSupport.h"

#include "VocaryX/Host.h"
#include "platform/com/Activation.h"
#include "platform/com/Registry.h"
#include "platform/locale/CodePage.h"
#include "platform/locale/LangID.h"
#include "platform/qt/SystemMenu.h"
#include "platform/qt/WidgetText.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>

#include <filesystem>
#include <fstream>

#include <dlfcn.h>
#include <stdlib.h>

// The demonstration control's own registration (its library is linked in).
extern "C" com::HRESULT DllRegisterServer();

namespace demotest {

namespace {

// Registers the classes of the library at path, as regsvr does.
void registerLibraryAt(const char* path)
{
    void* library = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    auto registerServer = reinterpret_cast<com::DllRegisterServerFn>(::dlsym(library, "DllRegisterServer"));
    ASSERT_NE(registerServer, nullptr);
    EXPECT_EQ(registerServer(), com::S_OK);
    ::dlclose(library);
}

// One QApplication for the whole test program, and a class registry of its own in which the run-time
// component and the demonstration control are registered, so that the forms create them by their class.
// The spy server is not registered: a test never reaches one.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Set before the QApplication is made, because the platform plugin is chosen then;
        // offscreen needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = std::make_unique<QApplication>(argc_, argv_);
        std::string pattern = (std::filesystem::temp_directory_path() / "vocary-demo-registry-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place in pattern and gives null on failure, which stops
        // the setup.
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        registryFolder_ = pattern;
        // The path is set before any registration, so both the control and the component are
        // registered in the temporary registry only.
        com::Registry::setPath(registryFolder_ + "/classes.xml");
        ASSERT_EQ(DllRegisterServer(), com::S_OK);
        registerLibraryAt(VOCARYX_LIBRARY_PATH);
    }
    void TearDown() override
    {
        // The registry path is cleared before its folder is removed; the application goes last.
        com::Registry::setPath("");
        std::error_code ignored;
        std::filesystem::remove_all(registryFolder_, ignored);
        app_.reset();
    }

private:
    std::string registryFolder_;
    int argc_ = 1;
    // argc and argv are members because QApplication requires them to stay valid for its whole
    // lifetime.
    char name_[24] = "vocary_demos_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

// Added at namespace scope, so the environment is in place before the tests run; gtest takes
// ownership of it.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

std::string fileName(uint16_t langID)
{
    // Language 1031 gives "Demo1031.txt" and language 0 gives "Demo.txt".
    return langID == 0 ? "Demo.txt" : "Demo" + std::to_string(langID) + ".txt";
}

QString pathOf(QObject* object, QObject* root)
{
    // Prefixes the names of named ancestors up to and including root and skips unnamed ones, which
    // gives paths such as "Form1/Frame1/Option1".
    QString path = object->objectName();
    for (QObject* up = object->parent(); up && object != root; up = up->parent()) {
        if (!up->objectName().isEmpty())
            path = up->objectName() + QLatin1Char('/') + path;
        if (up == root)
            break;
    }
    return path;
}

} // namespace

const std::vector<std::string>& demoKeys()
{
    static const std::vector<std::string> keys{
        "Form1",   "Form2",   "Check1",  "Check2",  "Check3",  "Frame1",   "Option1",      "Option2",
        "Option3", "Command1", "Close",  "Label1",  "OCX",     "Description", "mnuFile",   "mnuExit",
        "mnuView", "mnuLanguages", "mnuLang", "mnuHello", "mnuThanks", "mnuClose", "Languages"};
    return keys;
}

DemoTest::DemoTest()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vocary-demo-XXXXXX").string();
    // If the folder cannot be made, root_ stays empty and the assertion in SetUp fails the test.
    if (char* made = ::mkdtemp(pattern.data()))
        root_ = made;
    std::filesystem::create_directories(programFolder());
}

DemoTest::~DemoTest()
{
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

void DemoTest::SetUp()
{
    ASSERT_FALSE(root_.empty());
    // Also run at the start, so a component still loaded from earlier fails this test at once.
    resetComponent();
    locale::setUserDefaultLangID(kGerman.langID);
    locale::setSystemDefaultLangID(0x0409);
    locale::setThreadLangID(kGerman.langID);
    locale::setSystemAnsiCodePage(locale::kUtf8CodePage);
}

bool DemoTest::componentLoaded()
{
    // RTLD_NOLOAD only finds a library that is already loaded; the handle it gives adds a
    // reference, hence the dlclose.
    void* library = ::dlopen(VOCARYX_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD);
    if (library)
        ::dlclose(library);
    return library != nullptr;
}

void DemoTest::resetComponent()
{
    com::freeUnusedLibraries();
    ASSERT_FALSE(componentLoaded()) << "an object of the run-time component outlived its form";
}

void DemoTest::TearDown()
{
    resetComponent();
    locale::resetLangIDs();
    locale::setSystemAnsiCodePage(0);
}

void DemoTest::writeDictionary(uint16_t langID, const std::vector<std::string>& lines) const
{
    // The header is a rule of 60 slashes, the language line, another rule and then the single
    // "{FORM1}" section, all with CRLF line ends; for 1031 the language line reads "// Language:
    // 1031".
    std::string text(60, '/');
    text += "\r\n// Language: " + std::to_string(langID) + "\r\n" + std::string(60, '/') + "\r\n\r\n{FORM1}\r\n\r\n";
    for (const std::string& line : lines)
        text += line + "\r\n";
    // Binary mode keeps the CRLF line ends as written, and trunc replaces an older file of the
    // same language.
    std::ofstream out(root_ + "/" + fileName(langID), std::ios::binary | std::ios::trunc);
    out << text;
}

void DemoTest::writeFixture(const FixtureLanguage& language) const
{
    std::vector<std::string> lines;
    for (const std::string& key : demoKeys())
        lines.push_back(key + "=" + language.prefix + key);
    writeDictionary(language.langID, lines);
}

void DemoTest::writeFixtures() const
{
    // The default language is written too, as Demo.txt.
    for (const FixtureLanguage& language : {kDefault, kGerman, kChinese})
        writeFixture(language);
}

void DemoTest::stageShippedDictionaries() const
{
    const std::filesystem::path shipped = std::filesystem::path(VOCARY_SOURCE_DIR) / "demos" / "dictionaries";
    // Overwrites the files, so shipped dictionaries replace fixtures written earlier in the same
    // test.
    for (uint16_t langID : {0, 1033, 1031, 2052})
        std::filesystem::copy_file(shipped / fileName(langID), std::filesystem::path(root_) / fileName(langID),
                                   std::filesystem::copy_options::overwrite_existing);
}

QString DemoTest::fixtureText(const FixtureLanguage& language, const char* key)
{
    return QString::fromUtf8(language.prefix) + QString::fromLatin1(key);
}

void DemoTest::pickInSystemMenu(QWidget& window, uint16_t langID)
{
    qtp::SystemMenu* system = qtp::SystemMenu::of(&window);
    ASSERT_NE(system, nullptr) << "the window has no system menu";
    ASSERT_NE(system->menu(), nullptr);
    QMenu* popup = nullptr;
    for (QAction* action : system->menu()->actions())
        if (action->text() == QStringLiteral("Languages"))
            popup = action->menu();
    ASSERT_NE(popup, nullptr) << "no \"Languages\" popup in the system menu";

    // The popup lists the languages in the order of the language list.
    const VocaryX::ILanguagesPtr languages(VocaryX::createInstance("Languages"));
    // Positions in the language list are counted from 1, so the matching popup item is the one at
    // position - 1.
    for (int32_t position = 1; position <= languages.get_Count(); ++position) {
        if (languages.get_Item(position).get_LangID() != langID)
            continue;
        ASSERT_LT(position - 1, popup->actions().size());
        // The pick is posted, and deliverPosted runs the event loop once so that it arrives.
        popup->actions()[position - 1]->trigger();
        deliverPosted();
        return;
    }
    // Reached only when no listed language has langID.
    FAIL() << "language " << langID << " is not listed";
}

void DemoTest::deliverPosted()
{
    QCoreApplication::processEvents();
}

QString textOf(const QWidget* widget)
{
    return qtp::widgetText(widget);
}

std::map<QString, QString> namedTexts(QWidget* root)
{
    std::map<QString, QString> texts;
    // Objects without a name and empty texts are left out; a later object with the same path
    // overwrites the earlier one.
    auto add = [&](QObject* object, const QString& text) {
        if (!object->objectName().isEmpty() && !text.isEmpty())
            texts[pathOf(object, root)] = text;
    };
    add(root, textOf(root));
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        // A menu is recorded by its title.
        if (auto* menu = qobject_cast<QMenu*>(widget))
            add(menu, menu->title());
        else
            add(widget, textOf(widget));
    }
    // Actions that open a submenu are skipped, because that submenu is already recorded by its
    // title above.
    for (QAction* action : root->findChildren<QAction*>())
        if (!action->menu())
            add(action, action->text());
    return texts;
}

} // namespace demotest
