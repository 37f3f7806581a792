// Language switch: a form of 1,000 windows and a menu of 200 items, registered with one translator, is
// switched between German and French through UserLanguage (every dictionary reloads the file of the new
// language, the translator retranslates every window and menu item from its captured text, Translate is
// raised), against setting the same texts directly through the window services.
//   language-switch       the switch against the direct setting;
//   language-retranslate  the retranslation alone (the translator changes its language and translates its
//                         menu and windows again, both languages read already) against the same.
#include "Ratios.h"
#include "SwitchForm.h"

#include "VocaryX/Dictionary.h"
#include "VocaryX/Languages.h"
#include "VocaryX/ProcessState.h"
#include "VocaryX/Translator.h"
#include "platform/com/Error.h"
#include "platform/locale/CodePage.h"
#include "platform/win/MemoryWindowSystem.h"
#include "platform/win/ScopedWindowSystem.h"
#include "platform/win/WinApi.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>

namespace {

constexpr int kRepetitions = 5;
constexpr int kGroups = bench::kSwitchGroups;
constexpr int kControlsPerGroup = bench::kSwitchControlsPerGroup;
constexpr int kMenus = bench::kSwitchMenus;
constexpr int kItemsPerMenu = bench::kSwitchItemsPerMenu;
using bench::kFrench;
using bench::kGerman;
using Text = bench::SwitchText;

// The form as a host builds it, the texts each language gives its windows and items, and the dictionary
// files of both languages.
struct Form {
    win::MemoryWindowSystem windows;
    win::HWND root = 0;
    win::HMENU bar = 0;
    struct WindowText {
        win::HWND hWnd;
        std::string german, french;
    };
    struct ItemText {
        win::HMENU menu;
        win::UINT position;
        std::string german, french;
    };
    std::vector<Text> texts;  // every text of the form in the three languages
    std::vector<WindowText> windowTexts;
    std::vector<ItemText> itemTexts;
    std::string folder;
    std::u16string dictionaryTemplate;

    Form();
    ~Form()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

Form::Form()
{
    // The menus are built through the window services, which must reach this form's window system.
    win::ScopedWindowSystem use(windows);
    root = windows.createWindow(0, "Form", "Form");
    texts.push_back({"Form", "Formular", "Formulaire"});
    windowTexts.push_back({root, texts.back().german, texts.back().french});
    for (int g = 0; g < kGroups; ++g) {
        const Text caption = bench::controlText(g, -1);
        const win::HWND frame = windows.createWindow(root, caption.english, "Frame");
        texts.push_back(caption);
        windowTexts.push_back({frame, caption.german, caption.french});
        for (int c = 0; c < kControlsPerGroup; ++c) {
            const Text t = bench::controlText(g, c);
            windowTexts.push_back({windows.createWindow(frame, t.english, "Control"), t.german, t.french});
            texts.push_back(t);
        }
    }
    bar = windows.createMenu();
    windows.setMenu(root, bar);
    for (int m = 0; m < kMenus; ++m) {
        const win::HMENU popup = win::CreatePopupMenu();
        for (int i = 0; i < kItemsPerMenu; ++i) {
            const Text t = bench::menuText(m, i);
            win::AppendMenu(popup, win::MF_STRING, win::UINT(1000 + m * 100 + i), t.english);
            itemTexts.push_back({popup, win::UINT(i), t.german, t.french});
            texts.push_back(t);
        }
        const Text t = bench::menuText(m, -1);
        win::AppendMenu(bar, win::MF_POPUP, popup, t.english);
        itemTexts.push_back({bar, win::UINT(m), t.german, t.french});
        texts.push_back(t);
    }

    folder = bench::makeTemporaryFolder("switch").string();
    dictionaryTemplate = com::fromUtf8(folder + "/Form[LangID].txt");
    bench::writeSwitchDictionary(folder, texts, kGerman, &Text::german);
    bench::writeSwitchDictionary(folder, texts, kFrench, &Text::french);
}

bool shows(const Form& form, std::string Form::WindowText::*language)
{
    const Form::WindowText& last = form.windowTexts.back();
    return win::GetWindowText(last.hWnd) == last.*language;
}

void languageSwitch(benchmark::State& st)
{
    Form form;
    win::ScopedWindowSystem use(form.windows);
    bench::freshSwitchState();
    {
        com::Ref<VocaryX::Languages> languages = com::make<VocaryX::Languages>();
        com::Ref<VocaryX::Dictionary> dictionary = com::make<VocaryX::Dictionary>();
        dictionary->put_DictionaryFile(form.dictionaryTemplate);
        dictionary->Load();
        com::Ref<VocaryX::Translator> translator = com::make<VocaryX::Translator>();
        translator->put_VolumeGUID(u"{FORM1}");
        translator->RegisterWindow(int32_t(form.root), true);
        translator->RegisterMenu(int32_t(form.bar), int32_t(form.root), true);
        languages->put_UserLanguage(kFrench);
        if (!shows(form, &Form::WindowText::french)) {
            st.SkipWithError("the switch does not translate the form");
            return;
        }
        bool french = true;
        for (auto _ : st) {
            french = !french;
            languages->put_UserLanguage(french ? kFrench : kGerman);
        }
        st.SetItemsProcessed(int64_t(st.iterations()) * int64_t(form.windowTexts.size() + form.itemTexts.size()));
    }
    bench::freshSwitchState();
}

// The retranslation alone: the translator changes its language and translates its menu and windows again,
// with the texts of both languages in the store already.
void retranslate(benchmark::State& st)
{
    Form form;
    win::ScopedWindowSystem use(form.windows);
    bench::freshSwitchState();
    VocaryX::ProcessState::instance().setUserLanguage(0xFFFF);
    {
        com::Ref<VocaryX::Dictionary> dictionary = com::make<VocaryX::Dictionary>();
        dictionary->put_DictionaryFile(form.dictionaryTemplate);
        dictionary->Load();
        com::Ref<VocaryX::Translator> translator = com::make<VocaryX::Translator>();
        translator->put_VolumeGUID(u"{FORM1}");
        translator->put_LangID(kGerman);
        translator->RegisterWindow(int32_t(form.root), true);
        translator->RegisterMenu(int32_t(form.bar), int32_t(form.root), true);
        bool french = false;
        for (auto _ : st) {
            french = !french;
            translator->put_LangID(french ? kFrench : kGerman);
            translator->TranslateAllMenu();
            translator->TranslateAllWindow();
        }
        if (!shows(form, french ? &Form::WindowText::french : &Form::WindowText::german))
            st.SkipWithError("the form was not translated");
        st.SetItemsProcessed(int64_t(st.iterations()) * int64_t(form.windowTexts.size() + form.itemTexts.size()));
    }
    bench::freshSwitchState();
}

void setTextsDirectly(benchmark::State& st)
{
    Form form;
    win::ScopedWindowSystem use(form.windows);
    bool french = false;
    for (auto _ : st) {
        french = !french;
        for (const Form::WindowText& t : form.windowTexts)
            win::SetWindowText(t.hWnd, french ? t.french : t.german);
        for (const Form::ItemText& t : form.itemTexts)
            win::SetMenuItemText(t.menu, t.position, win::MF_BYPOSITION, french ? t.french : t.german);
        win::DrawMenuBar(form.root);
    }
    if (!shows(form, french ? &Form::WindowText::french : &Form::WindowText::german))
        st.SkipWithError("the texts were not set");
    st.SetItemsProcessed(int64_t(st.iterations()) * int64_t(form.windowTexts.size() + form.itemTexts.size()));
}

int registerAll()
{
    locale::setSystemAnsiCodePage(locale::kUtf8CodePage);
    benchmark::RegisterBenchmark("LanguageSwitch/1000+200", languageSwitch)
        ->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("Retranslate/1000+200", retranslate)
        ->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("SetTextsDirectly/1000+200", setTextsDirectly)
        ->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
    bench::addRatio("language-switch", "LanguageSwitch/1000+200", "SetTextsDirectly/1000+200");
    bench::addRatio("language-retranslate", "Retranslate/1000+200", "SetTextsDirectly/1000+200");
    return 0;
}

const int registered = registerAll();

} // namespace
