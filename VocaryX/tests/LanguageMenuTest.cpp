// The "Languages" popups and the subclassed host windows that map a pick to a language switch.
#include "VocaryX/LanguageMenus.h"
#include "VocaryX/Languages.h"
#include "VocaryX/Translator.h"

#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace VocaryX::test {
namespace {

using win::HMENU;
using win::HWND;

// One message as the window's own procedure received it; lParam is not compared.
struct Heard {
    win::UINT msg;
    win::WPARAM wParam;
    friend bool operator==(const Heard&, const Heard&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Heard& m)
    {
        return os << "{" << std::hex << m.msg << ", " << m.wParam << "}";
    }
};

class LanguageMenuTest : public WindowComponentTest {
protected:
    void SetUp() override
    {
        WindowComponentTest::SetUp();
        // Listed in an order other than their ids, so each popup must show Default, German,
        // English.
        for (uint16_t id : {1033, 7, 0})
            state().languageList().GetLanguage(id);
        // The form's procedure is `original`, so any message passed to the end of the chain is
        // recorded and answers 7.
        form = windows.createWindow(0, "Form", "Frame", original);
        bar = windows.createMenu();
        windows.setMenu(form, bar);
        win::AppendMenu(bar, win::MF_STRING, 1, "File");
    }

    // The popup that the item "Languages" of menu opens, the last one when there are several.
    static HMENU languagesPopup(HMENU menu)
    {
        // Keeps overwriting, so with several "Languages" items the last one wins.
        HMENU popup = 0;
        for (int pos = 0; pos < win::GetMenuItemCount(menu); ++pos)
            if (win::GetMenuString(menu, pos, win::MF_BYPOSITION) == "Languages")
                popup = win::GetSubMenu(menu, pos);
        return popup;
    }

    static std::vector<win::UINT> itemIds(HMENU menu)
    {
        std::vector<win::UINT> ids;
        for (int pos = 0; pos < win::GetMenuItemCount(menu); ++pos)
            ids.push_back(win::GetMenuItemID(menu, pos));
        return ids;
    }

    std::vector<Heard> heard;  // what the window's own procedure heard
    win::WndProc original{[this](HWND, win::UINT msg, win::WPARAM wParam, win::LPARAM) -> win::LRESULT {
        heard.push_back({msg, wParam});
        // A fixed result lets a test see that a reply came from the window's own procedure rather
        // than the subclass.
        return 7;
    }};
    com::Ref<Languages> languages = nullptr;
    HWND form = 0;
    HMENU bar = 0;
};

TEST_F(LanguageMenuTest, SystemPopupListsTheLanguagesAndAPickSwitches)
{
    languages = com::make<Languages>();
    languages->AppendSystemMenu(h(form), false);
    const HMENU systemMenu = win::GetSystemMenu(form, false);
    const std::vector<std::string> items = itemTexts(systemMenu);
    // Seven standard items plus the popup item; a false second argument adds no separator before
    // it.
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items.back(), "Languages");
    const HMENU popup = languagesPopup(systemMenu);
    ASSERT_NE(popup, 0u);
    EXPECT_EQ(itemTexts(popup), (std::vector<std::string>{"Default", "German", "English"}));
    // With the default base of 0, the items take consecutive ids from it in list order.
    EXPECT_EQ(itemIds(popup), (std::vector<win::UINT>{0, 1, 2}));
    EXPECT_FALSE(win::GetWindowProc(form) == original) << "subclassed";

    // Position 2 is English, so the user language becomes 1033.
    ASSERT_TRUE(windows.pickMenuItem(popup, 2));
    EXPECT_EQ(state().userLanguage(), 1033);
    // Only the pick itself reaches the own procedure, after the switch.
    EXPECT_EQ(heard, (std::vector<Heard>{{win::WM_SYSCOMMAND, 2}})) << "the message goes on after the switch";
    EXPECT_EQ(win::SendMessage(form, 0x0005, 0, 0), 7) << "results come from the window's own procedure";
    // Dropped before teardown so the object goes while the window still exists.
    languages = nullptr;
}

// ---- what a command picks ----

struct PickCase {
    const char* name;
    int32_t sysBase, menuBase;
    bool systemPopup, menuPopup;  // which popups the window got
    win::UINT msg;
    win::WPARAM wParam;
    int32_t userLanguage;  // after the message; 0xFFFF: unchanged
};

void PrintTo(const PickCase& c, std::ostream* out) { *out << c.name; }

// Short names that keep the case table below readable.
constexpr win::UINT SYS = win::WM_SYSCOMMAND, CMD = win::WM_COMMAND;

// A command id minus its popup's base picks a position in the list of Default, German, English:
// with base 255, 256 gives position 1, so 7, and only 255 to 257 switch; with base 0x10005 the
// items carry 5, so 6 gives position 1 again.
const PickCase kPickCases[] = {
    {"SystemFirst", 0, 0, true, false, SYS, 0, 0},
    {"SystemLast", 0, 0, true, false, SYS, 2, 1033},
    {"SystemBaseShiftsTheRange", 255, 0, true, false, SYS, 256, 7},
    {"SystemBelowTheRange", 255, 0, true, false, SYS, 254, 0xFFFF},
    {"SystemAboveTheRange", 255, 0, true, false, SYS, 258, 0xFFFF},
    {"StandardSystemCommand", 0, 0, true, true, SYS, win::SC_CLOSE, 0xFFFF},
    {"MenuPick", 0, 32768, false, true, CMD, 32770, 1033},
    {"MenuAboveTheRange", 0, 32768, false, true, CMD, 32771, 0xFFFF},
    // Any command in the range switches, whatever sent it (a child's notification included).
    {"AnyCommandInTheRange", 0, 0, true, true, CMD, 1, 7},
    {"CommandsOnlyOnceAppendMenuRan", 0, 0, true, false, CMD, 1, 0xFFFF},
    {"SystemCommandsOnlyWithASystemPopup", 0, 0, false, true, SYS, 1, 0xFFFF},
    {"OtherMessagesPassOn", 0, 0, true, true, 0x0005, 1, 0xFFFF},
    // Items carry the low word of the base, and a pick is compared with the same.
    {"BaseAboveSixteenBits", 0x10005, 0, true, false, SYS, 6, 7},
};

class Pick : public LanguageMenuTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(Pick, SwitchesOnlyInTheRangeAndAlwaysPassesOn)
{
    const PickCase& c = GetParam();
    languages = com::make<Languages>();
    // Set before the popups are filled, since the item ids come from these bases.
    languages->put_SysCmdID(c.sysBase);
    languages->put_MenuCmdID(c.menuBase);
    if (c.systemPopup)
        languages->AppendSystemMenu(h(form), true);
    if (c.menuPopup)
        languages->AppendMenu(h(form), h(bar), false);
    if (c.systemPopup) {
        // The first item's id is the base's low 16 bits.
        EXPECT_EQ(win::GetMenuItemID(languagesPopup(win::GetSystemMenu(form, false)), 0), uint16_t(c.sysBase));
    }
    if (c.menuPopup) {
        EXPECT_EQ(win::GetMenuItemID(languagesPopup(bar), 0), uint16_t(c.menuBase));
    }

    // Whatever the case, the message reaches the own procedure and its result comes back.
    EXPECT_EQ(win::SendMessage(form, c.msg, c.wParam, 0), 7);
    // The Languages object reports the process-wide user language, 0xFFFF when nothing switched.
    EXPECT_EQ(languages->get_UserLanguage(), c.userLanguage);
    // Exactly once, whether or not it switched the language.
    EXPECT_EQ(heard, (std::vector<Heard>{{c.msg, c.wParam}}));
    languages = nullptr;
}

INSTANTIATE_TEST_SUITE_P(LanguageMenus, Pick, ::testing::ValuesIn(kPickCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- popups ----

TEST_F(LanguageMenuTest, SecondCallsAddSeparatorsAndPopups)
{
    AppendSystemMenu(form, true);
    // A language listed between the two calls shows up only because the second call refills the
    // popup.
    state().languageList().GetLanguage(12);
    AppendSystemMenu(form, true);
    const HMENU systemMenu = win::GetSystemMenu(form, false);
    // The first true call adds a separator and the popup, the second adds only another separator
    // and reuses the popup.
    std::vector<std::string> expected = {"Restore", "Move", "Size", "Minimize", "Maximize", "-", "Close",
                                         "-",       "Languages", "-"};
    EXPECT_EQ(itemTexts(systemMenu), expected) << "one popup, refilled";
    EXPECT_EQ(itemTexts(languagesPopup(systemMenu)),
              (std::vector<std::string>{"Default", "German", "French", "English"}));

    AppendMenu(form, bar, false);
    // Kept to show that a later call leaves this popup's four items untouched.
    const HMENU firstPopup = languagesPopup(bar);
    state().languageList().GetLanguage(16);
    // Unlike the system menu, each call on a menu bar adds a new popup, here after a separator.
    AppendMenu(form, bar, true);
    EXPECT_EQ(itemTexts(bar), (std::vector<std::string>{"File", "Languages", "-", "Languages"}));
    EXPECT_EQ(itemTexts(firstPopup).size(), 4u) << "an earlier popup stays as it was filled";
    EXPECT_EQ(itemTexts(languagesPopup(bar)).size(), 5u);
    // One record per window, which keeps both bar popups.
    EXPECT_EQ(state().windowTable().count(), 1u);
    EXPECT_EQ(state().windowTable().find(form)->popups.size(), 2u);
}

TEST_F(LanguageMenuTest, APopupTheHostTookAwayIsMadeAgain)
{
    AppendSystemMenu(form, false);
    // Resetting the system menu drops the popup our first call added.
    win::GetSystemMenu(form, true);  // the host puts the standard system menu back
    AppendSystemMenu(form, false);
    const HMENU popup = languagesPopup(win::GetSystemMenu(form, false));
    ASSERT_NE(popup, 0u);
    // The record now points at the popup made by the second call.
    EXPECT_EQ(state().windowTable().find(form)->systemPopup, popup);
    EXPECT_EQ(itemTexts(popup).size(), 3u);
}

TEST_F(LanguageMenuTest, ALanguageListedLaterShiftsThePicksUntilTheNextFill)
{
    // Clears the language list, so only the two ids below are listed.
    ProcessState::instance().reset();
    for (uint16_t id : {1033, 7})
        state().languageList().GetLanguage(id);
    AppendMenu(form, bar, false);
    const HMENU popup = languagesPopup(bar);
    // Positions 0 and 1 are German and English.
    ASSERT_EQ(itemTexts(popup), (std::vector<std::string>{"German", "English"}));

    // Listing Default moves every language one place, but the popup keeps its old texts.
    state().languageList().GetLanguage(0);
    // A pick maps its position to the current list, not to the text shown.
    ASSERT_TRUE(windows.pickMenuItem(popup, 0));  // "German" now means the first language: Default
    EXPECT_EQ(state().userLanguage(), 0);
}

TEST_F(LanguageMenuTest, NothingHappensForHandlesThatAreNotWhatTheyShouldBe)
{
    // A handle that names no window or menu leaves no record and subclasses nothing.
    AppendSystemMenu(0x7FFF1234, true);
    AppendMenu(form, 0x7FFF1234, true);
    AppendMenu(0x7FFF1234, bar, true);
    EXPECT_EQ(state().windowTable().count(), 0u);
    EXPECT_TRUE(win::GetWindowProc(form) == original);
    EXPECT_EQ(itemTexts(bar), std::vector<std::string>{"File"});
}

// ---- window procedures ----

TEST_F(LanguageMenuTest, UnloadGivesBackOnlyProceduresStillOurs)
{
    const HWND other = windows.createWindow(0, "Other", "Frame", original);
    AppendSystemMenu(form, false);
    AppendSystemMenu(other, false);
    // The host subclasses the other window over ours.
    const win::WndProc ours = win::GetWindowProc(other);
    // Passes everything on to our procedure, so ours stays in the chain beneath the host's.
    const win::WndProc hosts([&](HWND hWnd, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
        return win::CallWindowProc(ours, hWnd, msg, wParam, lParam);
    });
    win::SetWindowProc(other, hosts);

    // Gives back the form's own procedure; the other window's top procedure is the host's, so it
    // stays.
    ProcessState::instance().reset();
    EXPECT_TRUE(win::GetWindowProc(form) == original);
    EXPECT_TRUE(win::GetWindowProc(other) == hosts);
    EXPECT_EQ(state().windowTable().count(), 0u);

    // Our procedure, still in the host's chain, only passes messages on.
    EXPECT_EQ(win::SendMessage(other, win::WM_SYSCOMMAND, 1, 0), 7);
    EXPECT_EQ(state().userLanguage(), 0xFFFF);
    EXPECT_EQ(heard, (std::vector<Heard>{{win::WM_SYSCOMMAND, 1}}));

    // Subclassed again, the window has one procedure of ours that acts.
    state().languageList().GetLanguage(7);
    // The record was dropped at reset, so this subclasses again and fills the popup with the one
    // listed language.
    AppendSystemMenu(other, false);
    win::SendMessage(other, win::WM_SYSCOMMAND, 0, 0);
    // Position 0 is now 7, the only listed language.
    EXPECT_EQ(state().userLanguage(), 7);
    // The own procedure heard this message once, so no second copy of ours passed it on twice.
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(LanguageMenuTest, ADestroyedWindowDropsItsRecord)
{
    AppendSystemMenu(form, false);
    ASSERT_EQ(state().windowTable().count(), 1u);
    // Destroying the window drops its record; WM_NCDESTROY still reaches the own procedure.
    win::DestroyWindow(form);
    EXPECT_EQ(state().windowTable().count(), 0u);
    EXPECT_EQ(heard, (std::vector<Heard>{{win::WM_NCDESTROY, 0}}));
    // Runs with no record left, so no procedure is given back.
    ProcessState::instance().reset();  // nothing left to give back
}

TEST_F(LanguageMenuTest, ASwitchThatClosesThePickingWindow)
{
    languages = com::make<Languages>();
    languages->AppendSystemMenu(h(form), false);
    com::Ref<Translator> translator = com::make<Translator>();
    // The switch raises Translate on the translator, and this handler destroys the window
    // mid-pick.
    com::ScopedConnection closeOnSwitch(translator->Translate.connect([&] { win::DestroyWindow(form); }));
    ASSERT_TRUE(windows.pickMenuItem(languagesPopup(win::GetSystemMenu(form, false)), 1));
    EXPECT_EQ(state().userLanguage(), 7);
    EXPECT_FALSE(win::IsWindow(form));
    // The pick's WM_SYSCOMMAND never reaches the own procedure once the window is gone.
    EXPECT_EQ(heard, (std::vector<Heard>{{win::WM_NCDESTROY, 0}})) << "no one left to hear the pick";
    EXPECT_EQ(state().windowTable().count(), 0u);
    languages = nullptr;
}

} // namespace
} // namespace VocaryX::test
