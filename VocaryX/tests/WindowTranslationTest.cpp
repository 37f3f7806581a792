// Capture and translation of a form's windows and menus by a translator.
#include "VocaryX/Translator.h"

#include "FakeSpy.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace VocaryX::test {
namespace {

using win::HMENU;
using win::HWND;

class WindowTranslation : public WindowComponentTest {
protected:
    com::Ref<Translator> translatorIn(uint16_t langID)
    {
        com::Ref<Translator> translator = com::make<Translator>();
        translator->put_LangID(langID);
        translator->put_VolumeGUID(u"{FORM1}");
        return translator;
    }

    // A form with one button and a menu bar of one item, both registered with a translator in German.
    struct FormWithItem {
        HWND form{}, button{};
        HMENU bar{};
        com::Ref<Translator> translator;
    };
    void registerFormWithItem(const char* button, const char* item, FormWithItem& made)
    {
        made.form = windows.createWindow(0, "Form");
        made.button = windows.createWindow(made.form, button, "Button");
        made.bar = windows.createMenu();
        windows.setMenu(made.form, made.bar);
        win::AppendMenu(made.bar, win::MF_STRING, 100, item);
        made.translator = translatorIn(7);
        ASSERT_TRUE(made.translator->RegisterWindow(h(made.form), true));
        ASSERT_TRUE(made.translator->RegisterMenu(h(made.bar), h(made.form), true));
    }
    // Menus and then windows to another language, as a switch from the Languages menu does.
    static void switchAll(Translator& translator, uint16_t langID)
    {
        translator.put_LangID(langID);
        translator.TranslateAllMenu();
        translator.TranslateAllWindow();
    }
};

// ---- windows ----

struct WindowCase {
    const char* name;
    const char* captured;
    std::optional<std::string> german, french;  // none: the language lacks the key
    const char* hostSets;                        // set by the host after registration; null for nothing
    const char* inGerman;                        // shown after each step
    const char* inFrench;
    const char* inEnglish;                       // English has no table for the form at all
};

void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }

const WindowCase kWindowCases[] = {
    {"TranslatedAndBack", "Open", "\xC3\x96" "ffnen", "Ouvrir", nullptr, "\xC3\x96" "ffnen", "Ouvrir", "Open"},
    {"MissingKeyGivesTheCapturedTextBack", "Open", "\xC3\x96" "ffnen", std::nullopt, nullptr,
     "\xC3\x96" "ffnen", "Open", "Open"},
    {"KeysIgnoreTheCaseOfAToZ", "oPEN", "Offen", "Ouvert", nullptr, "Offen", "Ouvert", "oPEN"},
    {"EmptyTranslationLeavesTheShownText", "Save", "Speichern", "", nullptr, "Speichern", "Speichern", "Save"},
    {"TextChangedByTheHostIsLeftToIt", "Label", "Etikett", "Etiquette", "Count: 3", "Count: 3", "Count: 3",
     "Count: 3"},
    // An empty key in a dictionary (a "=text" line) must not fill blank text boxes.
    {"EmptyTextIsNotLookedUp", "", "gef\xC3\xBCllt", "rempli", nullptr, "", "", ""},
};

class WindowRetranslation : public WindowTranslation, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(WindowRetranslation, FollowsTheCapturedText)
{
    const WindowCase& c = GetParam();
    // The key of the dictionary is the captured text as typed in the dictionary (upper case here).
    std::string key = c.captured;
    for (char& ch : key)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    if (c.german)
        text("{FORM1}", 7, key, *c.german);
    if (c.french)
        text("{FORM1}", 12, key, *c.french);
    text("{FORM1}", 12, "Unrelated", "so that French has a table");

    const HWND form = windows.createWindow(0, "Form");
    const HWND child = windows.createWindow(form, c.captured, "Static");
    com::Ref<Translator> translator = translatorIn(7);
    ASSERT_TRUE(translator->RegisterWindow(h(form), false));
    EXPECT_EQ(win::GetWindowText(child), c.captured);  // not translated at registration
    if (c.hostSets)
        win::SetWindowText(child, c.hostSets);

    EXPECT_TRUE(translator->TranslateWindow(h(form)));
    EXPECT_EQ(win::GetWindowText(child), c.inGerman);
    translator->put_LangID(12);
    translator->TranslateAllWindow();
    EXPECT_EQ(win::GetWindowText(child), c.inFrench);
    translator->put_VolumeGUID(u"");
    translator->put_LangID(1033);
    translator->TranslateAllWindow();
    EXPECT_EQ(win::GetWindowText(child), c.inEnglish);
}

INSTANTIATE_TEST_SUITE_P(Translator, WindowRetranslation, ::testing::ValuesIn(kWindowCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTranslation, RegistrationCapturesTheWholeTreeOnce)
{
    text("{FORM1}", 7, "Form", "Formular");
    text("{FORM1}", 7, "OK", "Gut");
    text("{FORM1}", 7, "Late", "Sp\xC3\xA4t");
    const HWND form = windows.createWindow(0, "Form");
    const HWND frame = windows.createWindow(form, "");
    const HWND ok = windows.createWindow(frame, "OK", "Button");
    com::Ref<Translator> translator = translatorIn(7);

    ASSERT_TRUE(translator->RegisterWindow(h(form), true));
    EXPECT_EQ(win::GetWindowText(form), "Formular");
    EXPECT_EQ(win::GetWindowText(ok), "Gut");
    EXPECT_EQ(translator->windowEntry(form)->size(), 3u);
    EXPECT_EQ(translator->windowEntry(form)->count(uint16_t(ok), "Gut"), 1u) << "keyed by what is shown";

    // A window made after registration is not the translator's.
    const HWND late = windows.createWindow(form, "Late");
    EXPECT_TRUE(translator->TranslateWindow(h(form)));
    EXPECT_EQ(win::GetWindowText(late), "Late");
}

// A retranslation remembers what each table gave a window; a text written to a table since must win over
// what was remembered, also after a switch to another language and back, and also in a table made anew.
TEST_F(WindowTranslation, TextsWrittenSinceTheLastTranslationAreShown)
{
    text("{FORM1}", 7, "Open", "\xC3\x96" "ffnen");
    text("{FORM1}", 12, "Open", "Ouvrir");
    const HWND form = windows.createWindow(0, "Form");
    const HWND open = windows.createWindow(form, "Open", "Button");
    com::Ref<Translator> translator = translatorIn(7);
    ASSERT_TRUE(translator->RegisterWindow(h(form), true));
    auto switchTo = [&](uint16_t langID) {
        translator->put_LangID(langID);
        translator->TranslateAllWindow();
        return win::GetWindowText(open);
    };
    EXPECT_EQ(switchTo(12), "Ouvrir");
    EXPECT_EQ(switchTo(7), "\xC3\x96" "ffnen");

    text("{FORM1}", 7, "Open", "Aufmachen");
    EXPECT_EQ(switchTo(7), "Aufmachen");
    EXPECT_EQ(switchTo(12), "Ouvrir");
    text("{FORM1}", 12, "Open", "Ouvre");
    EXPECT_EQ(switchTo(7), "Aufmachen");
    EXPECT_EQ(switchTo(12), "Ouvre");

    // Another volume's table, written as often as the first: what the first gave is not taken for it.
    text("{FORM2}", 7, "Open", "Los");
    text("{FORM2}", 7, "Open", "Auf");
    translator->put_VolumeGUID(u"{FORM2}");
    EXPECT_EQ(switchTo(7), "Auf");
}

// A window and a menu item keyed by what a remembered lookup gave them keep their key when a third
// language's lookup takes that remembered text's place and gives nothing to show; translations longer than
// a menu item's key are shown whole, whether remembered or not.
TEST_F(WindowTranslation, ShownTextsOutliveTheLookupsTheyCameFrom)
{
    const std::string longGerman = std::string(300, 'd') + " lang";
    text("{FORM1}", 7, "Open", "\xC3\x96" "ffnen");
    text("{FORM1}", 12, "Open", "Ouvrir");
    text("{FORM1}", 10, "Open", "");  // found, and empty: the shown text stays
    text("{FORM1}", 7, "&Long", longGerman);
    text("{FORM1}", 12, "&Long", "&Longue");
    text("{FORM1}", 10, "&Long", "");
    FormWithItem made;
    ASSERT_NO_FATAL_FAILURE(registerFormWithItem("Open", "&Long", made));
    const auto& [form, open, bar, translator] = made;

    const struct {
        uint16_t langID;
        const char* window;
        std::string item;
    } steps[] = {
        {7, "\xC3\x96" "ffnen", longGerman}, {12, "Ouvrir", "&Longue"}, {7, "\xC3\x96" "ffnen", longGerman},
        {10, "\xC3\x96" "ffnen", longGerman}, {12, "Ouvrir", "&Longue"}, {10, "Ouvrir", "&Longue"},
        {7, "\xC3\x96" "ffnen", longGerman}, {7, "\xC3\x96" "ffnen", longGerman}, {12, "Ouvrir", "&Longue"},
    };
    int step = 0;
    for (const auto& s : steps) {
        switchAll(*translator, s.langID);
        EXPECT_EQ(win::GetWindowText(open), s.window) << "step " << step;
        EXPECT_EQ(itemTexts(bar), std::vector<std::string>{s.item}) << "step " << step;
        ++step;
    }
    EXPECT_EQ(translator->windowEntry(form)->count(uint16_t(open), "Ouvrir"), 1u);
    EXPECT_EQ(translator->menuEntry(bar)->count(100, "&Longue"), 1u);
}

// A window is known by its text to the last byte: one whose text the host changed in a single byte, at any
// place of a text of any length, is left to the host; the others of the same length are translated.
TEST_F(WindowTranslation, ShownTextsAreComparedToTheLastByte)
{
    const HWND form = windows.createWindow(0, "Form");
    struct Window {
        HWND hWnd;
        std::string german, changed;
    };
    std::vector<Window> changed, kept;
    for (size_t size = 1; size <= 20; ++size) {
        for (size_t at = 0; at < size; ++at) {
            const std::string key = "key " + std::to_string(size) + "." + std::to_string(at);
            std::string german(size, 'g');
            german[size - 1 - at] = char('a' + at % 26);
            text("{FORM1}", 7, key, german);
            text("{FORM1}", 12, key, "fr " + key);
            std::string altered = german;
            altered[at] ^= 0x20;
            changed.push_back({windows.createWindow(form, key), german, altered});
            kept.push_back({windows.createWindow(form, key), german, {}});
        }
    }
    com::Ref<Translator> translator = translatorIn(7);
    ASSERT_TRUE(translator->RegisterWindow(h(form), true));
    for (const Window& w : changed)
        win::SetWindowText(w.hWnd, w.changed);
    translator->put_LangID(12);
    translator->TranslateAllWindow();
    for (const Window& w : changed)
        EXPECT_EQ(win::GetWindowText(w.hWnd), w.changed);
    for (const Window& w : kept)
        EXPECT_EQ(win::GetWindowText(w.hWnd).substr(0, 3), "fr ") << w.german;
}

// The comparison that finds a window's record, for every length up to several blocks of the widest
// compare: texts that differ in any one byte differ, equal texts at different addresses are the same.
TEST(TextComparison, EveryByteOfEveryLengthCounts)
{
    for (size_t size = 0; size <= 70; ++size) {
        std::string a(size, '\0');
        for (size_t i = 0; i < size; ++i)
            a[i] = char('A' + i % 50);
        const std::string same = a;
        EXPECT_TRUE(translation_detail::sameText(a, same)) << size;
        EXPECT_FALSE(translation_detail::sameText(a, a + "x")) << size;
        for (size_t at = 0; at < size; ++at) {
            for (const char flip : {'\x01', '\x80'}) {
                std::string other = a;
                other[at] ^= flip;
                EXPECT_FALSE(translation_detail::sameText(a, other)) << size << " at " << at;
            }
        }
    }
}

// A translation that holds a NUL is shown up to the NUL, also when it is shown again from what a switch
// remembered rather than looked up. (The host puts the whole text back in each window and item here, so
// that the translator knows them again.)
TEST_F(WindowTranslation, RememberedTranslationsWithANulAreShownUpToIt)
{
    const std::string german("Ou\0vrir", 7);
    const std::string item("&Ou\0vrir", 8);
    text("{FORM1}", 7, "Open", german);
    text("{FORM1}", 12, "Open", "Offen");
    text("{FORM1}", 7, "&Open", item);
    text("{FORM1}", 12, "&Open", "&Offen");
    FormWithItem made;
    ASSERT_NO_FATAL_FAILURE(registerFormWithItem("Open", "&Open", made));
    const auto& [form, open, bar, translator] = made;
    EXPECT_EQ(win::GetWindowText(open), "Ou");
    EXPECT_EQ(itemTexts(bar), std::vector<std::string>{"&Ou"});

    for (int round = 0; round < 3; ++round) {
        windows.setWindowText(open, german);
        windows.setMenuItemText(bar, 0, item);
        switchAll(*translator, 12);
        EXPECT_EQ(win::GetWindowText(open), "Offen") << "round " << round;
        EXPECT_EQ(itemTexts(bar), std::vector<std::string>{"&Offen"}) << "round " << round;
        switchAll(*translator, 7);
        EXPECT_EQ(win::GetWindowText(open), "Ou") << "round " << round;
        EXPECT_EQ(itemTexts(bar), std::vector<std::string>{"&Ou"}) << "round " << round;
    }
}

// A translation that holds a NUL is shown up to the NUL, and the window or item is known by what it shows:
// later switches find it and translate it again, whether the text was looked up or remembered, and whether
// the cut falls at the start, in the middle or past the part of a menu item's text that is compared.
TEST_F(WindowTranslation, TextsShownUpToANulAreTranslatedByLaterSwitches)
{
    struct Case {
        const char* name;
        std::string german;
        std::string shownInGerman;
    };
    const std::string longText(300, 'g');
    const Case cases[] = {
        {"Middle", std::string("Ou\0vrir", 7), "Ou"},
        {"Start", std::string("\0Offen", 6), ""},
        {"Two", std::string("A\0B\0C", 5), "A"},
        {"PastTheComparedPartOfAnItem", longText + std::string("\0tail", 5), longText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        text("{FORM1}", 7, "Open", c.german);
        text("{FORM1}", 12, "Open", "Ouvrir");
        text("{FORM1}", 7, "&Open", "&" + c.german);
        text("{FORM1}", 12, "&Open", "&Ouvrir");
        FormWithItem made;
        ASSERT_NO_FATAL_FAILURE(registerFormWithItem("Open", "&Open", made));
        const auto& [form, open, bar, translator] = made;
        EXPECT_EQ(win::GetWindowText(open), c.shownInGerman);
        EXPECT_EQ(itemTexts(bar), std::vector<std::string>{"&" + c.shownInGerman});

        // The first round looks French up, the later ones show what it remembered; a text with a NUL is
        // looked up each time.
        for (int round = 0; round < 3; ++round) {
            switchAll(*translator, 12);
            EXPECT_EQ(win::GetWindowText(open), "Ouvrir") << "round " << round;
            EXPECT_EQ(itemTexts(bar), std::vector<std::string>{"&Ouvrir"}) << "round " << round;
            switchAll(*translator, 7);
            EXPECT_EQ(win::GetWindowText(open), c.shownInGerman) << "round " << round;
            EXPECT_EQ(itemTexts(bar), std::vector<std::string>{"&" + c.shownInGerman}) << "round " << round;
        }
        // A language without the key brings the captured text back.
        text("{FORM1}", 9, "Other", "so that English has a table");
        switchAll(*translator, 9);
        EXPECT_EQ(win::GetWindowText(open), "Open");
        EXPECT_EQ(itemTexts(bar), std::vector<std::string>{"&Open"});
    }
}

// Texts that outgrow the room they had, one language after the other, in a form of many windows: every
// window shows what the tables give it now, whether the translation was remembered, looked up again or
// moved meanwhile.
TEST_F(WindowTranslation, TextsThatKeepGrowingAcrossSwitchesStayRight)
{
    constexpr int kWindows = 300;
    const auto key = [](int i) { return "Control " + std::to_string(i); };
    std::map<uint16_t, int> generation{{7, 0}, {12, 0}};
    const auto translation = [&](int i, uint16_t langID) {
        return std::string(size_t(generation[langID]) * 24, langID == 7 ? 'd' : 'f') + " " + std::to_string(i);
    };
    const auto write = [&](uint16_t langID) {
        for (int i = 0; i < kWindows; ++i)
            text("{FORM1}", langID, key(i), translation(i, langID));
    };
    write(7);
    write(12);
    const HWND form = windows.createWindow(0, "Form");
    std::vector<HWND> controls;
    for (int i = 0; i < kWindows; ++i)
        controls.push_back(windows.createWindow(form, key(i), "Static"));
    com::Ref<Translator> translator = translatorIn(7);
    ASSERT_TRUE(translator->RegisterWindow(h(form), false));

    for (int round = 0; round < 8; ++round) {
        // One language grows while what the other gave is still remembered.
        if (round > 0) {
            const uint16_t grown = round % 2 ? 7 : 12;
            ++generation[grown];
            write(grown);
        }
        for (uint16_t langID : {7, 12, 7, 12}) {
            translator->put_LangID(langID);
            translator->TranslateAllWindow();
            for (int i = 0; i < kWindows; ++i)
                ASSERT_EQ(win::GetWindowText(controls[i]), translation(i, langID))
                    << "round " << round << ", language " << langID << ", window " << i;
        }
    }
    // A language without the keys brings the captured texts back.
    translator->put_VolumeGUID(u"");
    translator->put_LangID(1033);
    translator->TranslateAllWindow();
    EXPECT_EQ(win::GetWindowText(controls[0]), key(0));
    EXPECT_EQ(win::GetWindowText(controls[kWindows - 1]), key(kWindows - 1));
}

// ---- registration results, the same for windows and menus ----

struct Registrations {
    const char* name;
    uint32_t (*make)(ObservedWindowSystem&);
    bool (*destroy)(uint32_t);
    bool (*registerOne)(Translator&, int32_t, bool);
    bool (Translator::*unregisterOne)(int32_t);
    bool (Translator::*translateOne)(int32_t);
    size_t (Translator::*count)() const;
};

void PrintTo(const Registrations& c, std::ostream* out) { *out << c.name; }

const Registrations kRegistrations[] = {
    {"Window", [](ObservedWindowSystem& ws) { return ws.createWindow(0, "Form"); }, &win::DestroyWindow,
     [](Translator& t, int32_t handle, bool translate) { return t.RegisterWindow(handle, translate); },
     &Translator::UnregisterWindow, &Translator::TranslateWindow, &Translator::windowCount},
    {"Menu", [](ObservedWindowSystem& ws) { return ws.createMenu(); }, &win::DestroyMenu,
     [](Translator& t, int32_t handle, bool translate) { return t.RegisterMenu(handle, 0, translate); },
     &Translator::UnregisterMenu, &Translator::TranslateMenu, &Translator::menuCount},
};

class Registration : public WindowTranslation, public ::testing::WithParamInterface<Registrations> {};

TEST_P(Registration, ResultsAndBookkeeping)
{
    const Registrations& c = GetParam();
    com::Ref<Translator> translator = com::make<Translator>();
    Translator& t = *translator;
    const uint32_t first = c.make(windows);
    const uint32_t second = c.make(windows);

    EXPECT_FALSE(c.registerOne(t, 0x7FFF1234, true)) << "not a handle";
    EXPECT_FALSE((t.*c.translateOne)(h(first))) << "not registered";
    EXPECT_TRUE(c.registerOne(t, h(first), false));
    EXPECT_FALSE(c.registerOne(t, h(first), true)) << "registered already";
    EXPECT_TRUE((t.*c.translateOne)(h(first)));
    EXPECT_TRUE(c.registerOne(t, h(second), true));
    EXPECT_EQ((t.*c.count)(), 2u);

    // Unregistering answers false, registered or not.
    EXPECT_FALSE((t.*c.unregisterOne)(h(second)));
    EXPECT_FALSE((t.*c.unregisterOne)(h(second)));
    EXPECT_EQ((t.*c.count)(), 1u);

    // A registered handle that is gone is dropped by the next attempt to register it.
    c.destroy(first);
    EXPECT_FALSE(c.registerOne(t, h(first), true));
    EXPECT_EQ((t.*c.count)(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Translator, Registration, ::testing::ValuesIn(kRegistrations),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- menus ----

const std::string kLongText = std::string(253, 'a') + "\xC3\xA9" "tail";  // the 254th byte starts "é"
const std::string kLongKey(253, 'a');                                    // what is recorded of it
const std::string kLongAscii(300, 'b');

struct MenuItemCase {
    const char* name;
    std::string text;
    win::UINT id;
    win::UINT flags;   // MF_SEPARATOR, MF_POPUP (the item opens a submenu) and state bits
    int copies;        // items alike in one menu
    std::string key;   // the dictionary's key and German text
    std::string german;
    std::string inGerman;   // shown after translation to German
    std::string inFrench;   // shown after a switch to French, which has none of the keys
};

void PrintTo(const MenuItemCase& c, std::ostream* out) { *out << c.name; }

const MenuItemCase kMenuItemCases[] = {
    {"PlainItem", "&Open", 100, 0, 1, "&OPEN", "\xC3\x96&ffnen", "\xC3\x96&ffnen", "&Open"},
    {"CheckAndGrayKept", "&Bold", 101, win::MF_CHECKED | win::MF_GRAYED, 1, "&Bold", "&Fett", "&Fett", "&Bold"},
    {"SubmenuKept", "&File", 0, win::MF_POPUP, 1, "&File", "&Datei", "&Datei", "&File"},
    {"RepeatedItemsEachTranslated", "Repeat", 300, 0, 3, "Repeat", "Nochmal", "Nochmal", "Repeat"},
    // Every submenu item carries the identifier 0xFFFF.
    {"RepeatedSubmenusEachTranslated", "Options", 0, win::MF_POPUP, 2, "Options", "Optionen", "Optionen",
     "Options"},
    {"SeparatorNeverModified", "", 0, win::MF_SEPARATOR, 1, "", "leer", "-", "-"},
    {"StringItemWithIdentifierZeroSkipped", "Zero", 0, 0, 1, "Zero", "Null", "Zero", "Zero"},
    {"EmptyTextNotLookedUp", "", 102, 0, 1, "", "leer", "", ""},
    {"LongTextCutOnACharacterBoundary", kLongText, 400, 0, 1, kLongKey, "Lang", "Lang", kLongKey},
    {"LongTextComparedByItsFirst254Bytes", kLongAscii, 401, 0, 1, std::string(254, 'b'), "Lang", "Lang",
     std::string(254, 'b')},
};

class MenuRetranslation : public WindowTranslation, public ::testing::WithParamInterface<MenuItemCase> {};

TEST_P(MenuRetranslation, ItemsFollowTheCapturedText)
{
    const MenuItemCase& c = GetParam();
    text("{FORM1}", 7, c.key, c.german);
    text("{FORM1}", 7, "Inner", "Innen");
    text("{FORM1}", 12, "Unrelated", "so that French has a table");

    const HWND form = windows.createWindow(0, "Form");
    const HMENU bar = windows.createMenu();
    windows.setMenu(form, bar);
    std::vector<HMENU> submenus;
    for (int i = 0; i < c.copies; ++i) {
        if (c.flags & win::MF_POPUP) {
            const HMENU submenu = win::CreatePopupMenu();
            win::AppendMenu(submenu, win::MF_STRING, 900, "Inner");
            submenus.push_back(submenu);
            win::AppendMenu(bar, c.flags, submenu, c.text);
        } else {
            win::AppendMenu(bar, c.flags, c.id, c.text);
        }
    }
    com::Ref<Translator> translator = translatorIn(7);
    ASSERT_TRUE(translator->RegisterMenu(h(bar), h(form), false));
    EXPECT_EQ(translator->menuEntry(bar)->size(), size_t(c.copies) + submenus.size());

    const auto expectShown = [&](const std::string& shown, const char* inner) {
        const std::vector<std::string> texts = itemTexts(bar);
        ASSERT_EQ(texts.size(), size_t(c.copies));
        for (int pos = 0; pos < c.copies; ++pos) {
            EXPECT_EQ(texts[pos], shown) << "item " << pos;
            if (c.flags & win::MF_POPUP) {
                EXPECT_EQ(win::GetSubMenu(bar, pos), submenus[pos]);
                EXPECT_EQ(itemTexts(submenus[pos]), std::vector<std::string>{inner});
                EXPECT_EQ(win::GetMenuItemID(submenus[pos], 0), 900u);
            } else {
                EXPECT_EQ(win::GetMenuItemID(bar, pos), c.id);
                EXPECT_EQ(win::GetMenuState(bar, pos, win::MF_BYPOSITION), c.flags);
            }
        }
    };

    ASSERT_TRUE(translator->TranslateMenu(h(bar)));
    expectShown(c.inGerman, "Innen");
    translator->put_LangID(12);
    translator->TranslateAllMenu();
    expectShown(c.inFrench, "Inner");
}

INSTANTIATE_TEST_SUITE_P(Translator, MenuRetranslation, ::testing::ValuesIn(kMenuItemCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTranslation, TranslatedMenusRedrawTheirOwnersMenuBar)
{
    text("{FORM1}", 7, "File", "Datei");
    const HWND form = windows.createWindow(0, "Form");
    const HMENU bar = windows.createMenu();
    const HMENU loose = windows.createMenu();
    windows.setMenu(form, bar);
    win::AppendMenu(bar, win::MF_STRING, 1, "File");
    win::AppendMenu(loose, win::MF_STRING, 1, "File");
    com::Ref<Translator> translator = translatorIn(7);

    ASSERT_TRUE(translator->RegisterMenu(h(bar), h(form), true));
    EXPECT_EQ(win::GetMenuString(bar, 0, win::MF_BYPOSITION), "Datei");
    EXPECT_EQ(windows.menuBarRedraws(form), 0) << "not at registration";
    ASSERT_TRUE(translator->RegisterMenu(h(loose), 0, true));
    EXPECT_EQ(win::GetMenuString(loose, 0, win::MF_BYPOSITION), "Datei");

    translator->TranslateMenu(h(bar));
    EXPECT_EQ(windows.menuBarRedraws(form), 1);
    translator->TranslateMenu(h(loose));  // no owner: nothing to redraw
    translator->TranslateAllMenu();
    EXPECT_EQ(windows.menuBarRedraws(form), 2);
}

TEST_F(WindowTranslation, EachRetranslatedTextIsReportedAsALookup)
{
    com::Ref<FakeSpy> process = com::make<FakeSpy>();
    state().spy().setConnector([&] { return com::Ref<com::Object>(process); });
    text("{FORM1}", 7, "Open", "Offen");
    const HWND form = windows.createWindow(0, "Open");
    windows.createWindow(form, "");
    windows.createWindow(form, "Missing");
    com::Ref<Translator> translator = translatorIn(7);
    FakeSpy& spy = *process->children.at(0);
    spy.messages.clear();

    ASSERT_TRUE(translator->RegisterWindow(h(form), true));
    std::vector<std::pair<std::u16string, std::u16string>> reads;
    for (const PostedMessage& m : spy.messages) {
        ASSERT_EQ(m.code, int32_t(SpyCode::TranslatorRead));
        const com::Array& record = m.data.array();
        EXPECT_EQ(record[TextLookupField::VolumeGUID].str(), u"{FORM1}");
        EXPECT_EQ(record[TextLookupField::LangID].toI4(), 7);
        reads.emplace_back(record[TextLookupField::Key].str(), record[TextLookupField::String].str());
    }
    // The blank window is not looked up at all.
    EXPECT_EQ(reads, (std::vector<std::pair<std::u16string, std::u16string>>{{u"Open", u"Offen"},
                                                                             {u"Missing", u"Missing"}}));
}

// ---- host code running while a walk is under way ----

TEST_F(WindowTranslation, WalksSurviveTheHostChangingRegistrations)
{
    text("{FORM1}", 7, "A", "A7");
    text("{FORM1}", 7, "B", "B7");
    text("{FORM1}", 7, "C", "C7");
    const HWND formA = windows.createWindow(0, "A");
    const HWND childA = windows.createWindow(formA, "A");
    const HWND formB = windows.createWindow(0, "B");
    const HWND childB = windows.createWindow(formB, "B");
    com::Ref<Translator> translator = translatorIn(1033);
    ASSERT_TRUE(translator->RegisterWindow(h(formA), false));
    ASSERT_TRUE(translator->RegisterWindow(h(formB), false));
    HWND formC = 0;

    // When A's first text changes, the host closes form B, opens form C, translates again from inside
    // and lets go of its translator.
    int nested = 0;
    windows.onWindowText = [&](HWND hWnd, std::string_view) {
        if (hWnd != formA || nested++ > 0)
            return;
        translator->UnregisterWindow(h(formB));
        win::DestroyWindow(formB);
        formC = windows.createWindow(0, "C");
        translator->RegisterWindow(h(formC), false);
        translator->TranslateAllWindow();
        translator = nullptr;
    };
    translator->put_LangID(7);
    translator->TranslateAllWindow();

    EXPECT_FALSE(translator) << "the hook let go of it";
    EXPECT_EQ(win::GetWindowText(formA), "A7");
    EXPECT_EQ(win::GetWindowText(childA), "A7");
    EXPECT_FALSE(win::IsWindow(childB));
    EXPECT_EQ(win::GetWindowText(formC), "C7") << "translated by the nested walk";
    EXPECT_EQ(state().translators().count(), 0u);
}

TEST_F(WindowTranslation, DestroyingTheTranslatorFreesItsEntries)
{
    const HWND form = windows.createWindow(0, "Form");
    com::Ref<Translator> translator = com::make<Translator>();
    ASSERT_TRUE(translator->RegisterWindow(h(form), true));
    translator = nullptr;
    EXPECT_EQ(state().translators().count(), 0u);
    EXPECT_EQ(win::GetWindowText(form), "Form");
}

} // namespace
} // namespace VocaryX::test
