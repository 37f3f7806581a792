// Language switch on real Qt widgets (offscreen): a main window of 1,000 widgets (labels, buttons, check
// boxes, option buttons and group boxes in nine group boxes) and a menu bar of 200 items, registered with
// one translator through the Qt window system, switched between German and French through UserLanguage,
// against setting the same texts on the same widgets and actions directly.
//   language-switch-qt  the switch against the direct setting.
#include "Ratios.h"

#include "VocaryX/Dictionary.h"
#include "VocaryX/Languages.h"
#include "VocaryX/ProcessState.h"
#include "VocaryX/Translator.h"
#include "platform/com/Error.h"
#include "platform/locale/CodePage.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/qt/WidgetText.h"
#include "platform/win/ScopedWindowSystem.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>

namespace {

constexpr int kRepetitions = 5;
constexpr int kGroups = 9;             // group boxes in the main window
constexpr int kControlsPerGroup = 110; // 1 + 9 + 990 = 1,000 widgets
constexpr int kMenus = 10;             // menus of the menu bar
constexpr int kItemsPerMenu = 19;      // 10 + 190 = 200 menu items
constexpr uint16_t kGerman = 7, kFrench = 12;

struct Text {
    std::string english, german, french;
};

Text controlText(int group, int control)
{
    static const char* const kKinds[] = {"Label", "Button", "Check box", "Option", "Frame caption"};
    char english[96], german[96], french[96];
    std::snprintf(english, sizeof english, "%s %d of group %d", kKinds[(control + 5) % 5], control, group);
    std::snprintf(german, sizeof german, "Element %d der Gruppe %d (Schaltfl\xC3\xA4" "che)", control, group);
    std::snprintf(french, sizeof french, "\xC3\x89l\xC3\xA9ment %d du groupe %d", control, group);
    return {english, german, french};
}

Text menuText(int menu, int item)
{
    char english[64], german[64], french[64];
    std::snprintf(english, sizeof english, "&Command %d of menu %d", item, menu);
    std::snprintf(german, sizeof german, "&Befehl %d im Men\xC3\xBC %d", item, menu);
    std::snprintf(french, sizeof french, "&Commande %d du menu %d", item, menu);
    return {english, german, french};
}

QApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_language_switch_qt";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QApplication>(argc, argv);
    }();
    return *app;
}

QWidget* makeControl(int kind, QWidget* parent, const QString& text)
{
    switch (kind % 5) {
    case 0: return new QLabel(text, parent);
    case 1: return new QPushButton(text, parent);
    case 2: return new QCheckBox(text, parent);
    case 3: return new QRadioButton(text, parent);
    default: return new QGroupBox(text, parent);
    }
}

// The main window as a host builds it, the texts each language gives its widgets and items, and the
// dictionary files of both languages.
struct Form {
    std::unique_ptr<QMainWindow> window;
    struct WidgetText {
        QWidget* widget;
        QString german, french;
    };
    struct ItemText {
        QAction* action;
        QString german, french;
    };
    std::vector<Text> texts;
    std::vector<WidgetText> widgetTexts;
    std::vector<ItemText> itemTexts;
    std::string folder;
    std::u16string dictionaryTemplate;

    Form();
    ~Form()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    void add(QWidget* widget, const Text& t)
    {
        texts.push_back(t);
        widgetTexts.push_back({widget, QString::fromStdString(t.german), QString::fromStdString(t.french)});
    }
    void writeDictionary(uint16_t langID, std::string Text::*language) const;
};

Form::Form() : window((application(), std::make_unique<QMainWindow>()))
{
    window->setWindowTitle("Form");
    add(window.get(), {"Form", "Formular", "Formulaire"});
    auto* central = new QWidget(window.get());
    window->setCentralWidget(central);
    for (int g = 0; g < kGroups; ++g) {
        const Text caption = controlText(g, -1);
        auto* frame = new QGroupBox(QString::fromStdString(caption.english), central);
        add(frame, caption);
        for (int c = 0; c < kControlsPerGroup; ++c) {
            const Text t = controlText(g, c);
            add(makeControl(c, frame, QString::fromStdString(t.english)), t);
        }
    }
    QMenuBar* bar = window->menuBar();
    for (int m = 0; m < kMenus; ++m) {
        const Text title = menuText(m, -1);
        QMenu* menu = bar->addMenu(QString::fromStdString(title.english));
        for (int i = 0; i < kItemsPerMenu; ++i) {
            const Text t = menuText(m, i);
            QAction* action = menu->addAction(QString::fromStdString(t.english));
            itemTexts.push_back({action, QString::fromStdString(t.german), QString::fromStdString(t.french)});
            texts.push_back(t);
        }
        itemTexts.push_back({menu->menuAction(), QString::fromStdString(title.german),
                             QString::fromStdString(title.french)});
        texts.push_back(title);
    }
    window->show();

    std::string pattern = (std::filesystem::temp_directory_path() / "vocary-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    folder = pattern;
    dictionaryTemplate = com::fromUtf8(folder + "/Form[LangID].txt");
    writeDictionary(kGerman, &Text::german);
    writeDictionary(kFrench, &Text::french);
}

void Form::writeDictionary(uint16_t langID, std::string Text::*language) const
{
    std::ofstream out(folder + "/Form" + std::to_string(langID) + ".txt", std::ios::binary);
    const std::string rule(60, '/');
    out << rule << "\r\n// Generated From Project: Bench\r\n" << rule << "\r\n\r\n{FORM1}\r\n\r\n";
    for (const Text& t : texts)
        out << t.english << "=" << t.*language << "\r\n";
}

void freshState()
{
    VocaryX::ProcessState& state = VocaryX::ProcessState::instance();
    state.reset();
    state.spy().setConnector({});
    state.setUserLanguage(kGerman);
}

bool shows(const Form& form, QString Form::WidgetText::*language)
{
    const Form::WidgetText& last = form.widgetTexts.back();
    return qtp::widgetText(last.widget) == last.*language;
}

void languageSwitch(benchmark::State& st)
{
    Form form;
    qtp::QtWindowSystem windows;
    win::ScopedWindowSystem use(windows);
    freshState();
    {
        com::Ref<VocaryX::Languages> languages = com::make<VocaryX::Languages>();
        com::Ref<VocaryX::Dictionary> dictionary = com::make<VocaryX::Dictionary>();
        dictionary->put_DictionaryFile(form.dictionaryTemplate);
        dictionary->Load();
        com::Ref<VocaryX::Translator> translator = com::make<VocaryX::Translator>();
        translator->put_VolumeGUID(u"{FORM1}");
        const win::HWND root = windows.handleOf(form.window.get());
        translator->RegisterWindow(int32_t(root), true);
        translator->RegisterMenu(int32_t(windows.menuBar(root)), int32_t(root), true);
        languages->put_UserLanguage(kFrench);
        if (!shows(form, &Form::WidgetText::french) || form.itemTexts.back().action->text() != form.itemTexts.back().french) {
            st.SkipWithError("the switch does not translate the form");
            return;
        }
        bool french = true;
        for (auto _ : st) {
            french = !french;
            languages->put_UserLanguage(french ? kFrench : kGerman);
        }
        st.SetItemsProcessed(int64_t(st.iterations()) * int64_t(form.widgetTexts.size() + form.itemTexts.size()));
    }
    freshState();
}

void setTextsDirectly(benchmark::State& st)
{
    Form form;
    bool french = false;
    for (auto _ : st) {
        french = !french;
        for (const Form::WidgetText& t : form.widgetTexts)
            qtp::setWidgetText(t.widget, french ? t.french : t.german);
        for (const Form::ItemText& t : form.itemTexts)
            t.action->setText(french ? t.french : t.german);
        form.window->menuBar()->update();
    }
    if (!shows(form, french ? &Form::WidgetText::french : &Form::WidgetText::german))
        st.SkipWithError("the texts were not set");
    st.SetItemsProcessed(int64_t(st.iterations()) * int64_t(form.widgetTexts.size() + form.itemTexts.size()));
}

int registerAll()
{
    locale::setSystemAnsiCodePage(locale::kUtf8CodePage);
    benchmark::RegisterBenchmark("LanguageSwitchQt/1000+200", languageSwitch)
        ->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("SetTextsDirectlyQt/1000+200", setTextsDirectly)
        ->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
    bench::addRatio("language-switch-qt", "LanguageSwitchQt/1000+200", "SetTextsDirectlyQt/1000+200");
    return 0;
}

const int registered = registerAll();

} // namespace
