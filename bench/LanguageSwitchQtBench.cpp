// Language switch on real Qt widgets (offscreen): a main window of 1,000 widgets (labels, buttons, check
// boxes, option buttons and group boxes in nine group boxes) and a menu bar of 200 items, registered with
// one translator through the Qt window system, switched between German and French through UserLanguage,
// against setting the same texts on the same widgets and actions directly.
//   language-switch-qt  the switch against the direct setting.
#include "Ratios.h"
#include "SwitchForm.h"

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
#include "OffscreenApplication.h"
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

// Each benchmark runs this many times, and with ReportAggregatesOnly only the aggregates over
// those runs are reported, not each run.
constexpr int kRepetitions = 5;
// The form's shape comes from SwitchForm.h, which the window-service switch bench also uses, so
// both benches build the same counts of windows and menu items.
constexpr int kGroups = bench::kSwitchGroups;
constexpr int kControlsPerGroup = bench::kSwitchControlsPerGroup;
constexpr int kMenus = bench::kSwitchMenus;
constexpr int kItemsPerMenu = bench::kSwitchItemsPerMenu;
using bench::kFrench;
using bench::kGerman;
using Text = bench::SwitchText;
using bench::controlText;
using bench::menuText;

// Every widget needs the application object first; Form's constructor calls this before it makes
// the main window.
QApplication& application()
{
    return bench::offscreenApplication();
}

// kind cycles through five widget classes: a control given c = 7 gets 7 % 5 = 2, a check box, so
// each group's controls repeat label, button, check box, option button, group box.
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
    // The widgets and actions below are children of this window, so the raw pointers in
    // widgetTexts and itemTexts are valid only while it lives.
    std::unique_ptr<QMainWindow> window;
    struct WidgetText {
        QWidget* widget;
        QString german, french;
    };
    struct ItemText {
        QAction* action;
        QString german, french;
    };
    // Every text of the form, in the order the dictionaries are written from: widgets and menu
    // items interleaved as they are made.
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
    // The widget is made with the English text; only German and French are kept for setting and
    // checking.
    void add(QWidget* widget, const Text& t)
    {
        texts.push_back(t);
        widgetTexts.push_back({widget, QString::fromStdString(t.german), QString::fromStdString(t.french)});
    }
};

// The comma operator runs application() before make_unique, since no QMainWindow may exist before
// the application.
Form::Form() : window((application(), std::make_unique<QMainWindow>()))
{
    window->setWindowTitle("Form");
    // The window title is the main window's text and the first entry of widgetTexts.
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
    // QMainWindow creates its menu bar on this first call.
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
        // The menu's own title is an action of the bar, recorded after its items, so the last
        // entry of itemTexts is always the last menu's title.
        itemTexts.push_back({menu->menuAction(), QString::fromStdString(title.german),
                             QString::fromStdString(title.french)});
        texts.push_back(title);
    }
    window->show();

    // The destructor removes this folder and both dictionary files in it.
    folder = bench::makeTemporaryFolder("switch").string();
    dictionaryTemplate = com::fromUtf8(folder + "/Form[LangID].txt");
    bench::writeSwitchDictionary(folder, texts, kGerman, &Text::german);
    bench::writeSwitchDictionary(folder, texts, kFrench, &Text::french);
}

// Only the last widget made is compared: the last control of the last group.
bool shows(const Form& form, QString Form::WidgetText::*language)
{
    const Form::WidgetText& last = form.widgetTexts.back();
    return qtp::widgetText(last.widget) == last.*language;
}

void languageSwitch(benchmark::State& st)
{
    Form form;
    // Declared after form, so it is destroyed before the widgets it maps; it must be installed
    // through ScopedWindowSystem before the translator registers anything.
    qtp::QtWindowSystem windows;
    win::ScopedWindowSystem use(windows);
    // Called again after the block, whose braces release the languages, dictionary and translator
    // before that second call.
    bench::freshSwitchState();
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
        // An untimed first switch to French, checked on the last widget and on the last menu
        // title; if either is untranslated the benchmark stops before timing.
        languages->put_UserLanguage(kFrench);
        if (!shows(form, &Form::WidgetText::french) || form.itemTexts.back().action->text() != form.itemTexts.back().french) {
            st.SkipWithError("the switch does not translate the form");
            return;
        }
        // French is shown, so the first timed switch goes to German and each iteration after
        // alternates: every switch is a real change of language.
        bool french = true;
        for (auto _ : st) {
            french = !french;
            languages->put_UserLanguage(french ? kFrench : kGerman);
        }
        // Items are every widget and action a switch reaches.
        st.SetItemsProcessed(int64_t(st.iterations()) * int64_t(form.widgetTexts.size() + form.itemTexts.size()));
    }
    bench::freshSwitchState();
}

void setTextsDirectly(benchmark::State& st)
{
    Form form;
    // The widgets start in English, so the first iteration sets French and every later one
    // alternates.
    bool french = false;
    for (auto _ : st) {
        french = !french;
        for (const Form::WidgetText& t : form.widgetTexts)
            qtp::setWidgetText(t.widget, french ? t.french : t.german);
        for (const Form::ItemText& t : form.itemTexts)
            t.action->setText(french ? t.french : t.german);
        // update only schedules a repaint of the bar; nothing is painted inside the loop.
        form.window->menuBar()->update();
    }
    // After the loop, french tells which language the last iteration set.
    if (!shows(form, french ? &Form::WidgetText::french : &Form::WidgetText::german))
        st.SkipWithError("the texts were not set");
    st.SetItemsProcessed(int64_t(st.iterations()) * int64_t(form.widgetTexts.size() + form.itemTexts.size()));
}

int registerAll()
{
    // Runs during static initialization through registered, before any benchmark runs.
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
