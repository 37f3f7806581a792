// The road of one request, end to end: a host loads its dictionary, offers the language switch in its
// window's system menu, registers its form, and the user switches the language from the popup.
#include "VocaryX/Dictionary.h"
#include "VocaryX/Languages.h"
#include "VocaryX/Translator.h"

#include "WindowTestSupport.h"
#include "interfaces/VocaryX.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace VocaryX::test {
namespace {

using win::HMENU;
using win::HWND;

com::Variant call(com::Object& object, int32_t dispid, uint8_t kind, com::Args args = {})
{
    return com::invoke(object, dispid, kind, args);
}

class Road : public WindowComponentTest {
protected:
    void writeDemo(uint16_t id, std::vector<std::string> lines)
    {
        folder.write("Demo" + std::to_string(id) + ".txt", dictionaryFile({{"{FORM1}", std::move(lines)}}));
    }

    // What the form shows: its caption, its controls, its menu bar and the File menu.
    std::vector<std::string> shown() const
    {
        std::vector<std::string> texts;
        for (HWND hWnd : {form, label, ok})
            texts.push_back(win::GetWindowText(hWnd));
        for (HMENU menu : {bar, fileMenu})
            for (const std::string& text : itemTexts(menu))
                texts.push_back(text);
        return texts;
    }

    HWND form = 0, label = 0, ok = 0;
    HMENU bar = 0, fileMenu = 0;
    int heardPicks = 0;
};

TEST_F(Road, AHostSwitchesItsLanguageFromTheSystemMenu)
{
    writeDemo(7, {"Demo=Vorf\xC3\xBChrung", "Name:=Name:", "&OK=&Gut", "&File=&Datei", "&Open...=\xC3\x96&" "ffnen...",
                  "E&xit=&Beenden", "&Help=&Hilfe", "Ready=Bereit"});
    writeDemo(12, {"Demo=D\xC3\xA9monstration", "Name:=Nom :", "&OK=&Bien", "&File=&Fichier",
                   "&Open...=&Ouvrir...", "E&xit=&Quitter", "Ready=Pr\xC3\xAAt"});
    writeDemo(1033, {"Unrelated=so that English has a table"});

    // The host's main form, with its own window procedure.
    form = windows.createWindow(0, "Demo", "Form",
                                win::WndProc([this](HWND, win::UINT msg, win::WPARAM, win::LPARAM) -> win::LRESULT {
                                    heardPicks += msg == win::WM_SYSCOMMAND;
                                    return 0;
                                }));
    label = windows.createWindow(form, "Name:", "Label");
    ok = windows.createWindow(form, "&OK", "Button");
    bar = windows.createMenu();
    fileMenu = win::CreatePopupMenu();
    win::AppendMenu(fileMenu, win::MF_STRING, 100, "&Open...");
    win::AppendMenu(fileMenu, win::MF_SEPARATOR, 0);
    win::AppendMenu(fileMenu, win::MF_STRING, 101, "E&xit");
    win::AppendMenu(bar, win::MF_POPUP, fileMenu, "&File");
    win::AppendMenu(bar, win::MF_STRING, 200, "&Help");
    windows.setMenu(form, bar);
    const std::vector<std::string> captured = shown();

    // 1. The language-list control starts the process in the user's language; the form names its files
    // and loads.
    state().setUserLanguage(0);
    com::Ref<Languages> languages = com::make<Languages>();
    com::Ref<Dictionary> dictionary = com::make<Dictionary>();
    call(*dictionary, 2, typelib::Put, {com::Variant(u16(folder.path() + "/Demo[LangID].txt"))});
    call(*dictionary, 3, typelib::Method);
    EXPECT_EQ(languages->get_Count(), 3);

    // 2. The switch goes into the system menu, after a separator.
    call(*languages, 6, typelib::Method, {com::Variant(h(form)), com::Variant(true)});
    const HMENU systemMenu = win::GetSystemMenu(form, false);
    const std::vector<std::string> systemItems = itemTexts(systemMenu);
    ASSERT_GE(systemItems.size(), 2u);
    EXPECT_EQ(systemItems[systemItems.size() - 2], "-");
    EXPECT_EQ(systemItems.back(), "Languages");
    const HMENU popup = win::GetSubMenu(systemMenu, int(systemItems.size()) - 1);
    ASSERT_EQ(itemTexts(popup), (std::vector<std::string>{"German", "French", "English"}));

    // 3. The form registers its windows and menu; the user's language (English) lacks the texts.
    com::Ref<Translator> translator = com::make<Translator>();
    translator->put_VolumeGUID(u"{form1}");
    const com::Variant registered = call(*translator, 7, typelib::Method, {com::Variant(h(form)), com::Variant(true)});
    EXPECT_EQ(registered.type(), com::VarType::Bool);
    EXPECT_EQ(registered.toI4(), -1);
    EXPECT_TRUE(call(*translator, 4, typelib::Method, {com::Variant(h(bar)), com::Variant(h(form)), com::Variant(true)})
                    .toBool());
    EXPECT_EQ(shown(), captured);
    EXPECT_EQ(translator->get_LangID(), 1033);

    // The host hears Update and Translate; in Translate it sets the texts that are not windows.
    std::vector<std::string> events;
    std::string status;
    com::ScopedConnection onUpdate(dictionary->Update.connect([&] { events.push_back("Update " + shown()[0]); }));
    com::ScopedConnection onTranslate(translator->Translate.connect([&] {
        events.push_back("Translate " + shown()[0]);
        status = com::toUtf8(translator->get_Text(u"Ready"));
    }));

    // 4. The user picks German, then French, then English.
    ASSERT_TRUE(windows.pickMenuItem(popup, 0));
    EXPECT_EQ(languages->get_UserLanguage(), 7);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Vorf\xC3\xBChrung", "Name:", "&Gut", "&Datei", "&Hilfe",
                                                 "\xC3\x96&" "ffnen...", "-", "&Beenden"}));
    EXPECT_EQ(events, (std::vector<std::string>{"Update Demo", "Translate Vorf\xC3\xBChrung"}));
    EXPECT_EQ(status, "Bereit");
    EXPECT_EQ(windows.menuBarRedraws(form), 1);
    EXPECT_EQ(heardPicks, 1) << "the pick went on to the form's own procedure";
    EXPECT_EQ(win::GetSubMenu(bar, 0), fileMenu);
    EXPECT_EQ(win::GetMenuItemID(fileMenu, 2), 101u);

    ASSERT_TRUE(windows.pickMenuItem(popup, 1));
    EXPECT_EQ(shown(), (std::vector<std::string>{"D\xC3\xA9monstration", "Nom :", "&Bien", "&Fichier", "&Help",
                                                 "&Ouvrir...", "-", "&Quitter"}));
    EXPECT_EQ(status, "Pr\xC3\xAAt");

    ASSERT_TRUE(windows.pickMenuItem(popup, 2));
    EXPECT_EQ(translator->get_LangID(), 1033);
    EXPECT_EQ(shown(), captured);
    EXPECT_EQ(status, "Ready");
    EXPECT_EQ(heardPicks, 3);
    EXPECT_EQ(events.size(), 6u);
}

} // namespace
} // namespace VocaryX::test
