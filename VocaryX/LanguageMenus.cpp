/*
 * Adds "Languages" popups to a host window's system menu or its other menus, and turns a pick in
 * them into a language switch. Items are numbered from the low word of the list's command base, in
 * the list's ascending id order. pickedLanguage maps a command back through the same base and the
 * same order. The window's record in the window table holds its popups and flags. The subclass
 * procedure reads that record before it forwards each message, and drops it after the last
 * message.
 */
#include "VocaryX/LanguageMenus.h"

#include "VocaryX/AnsiText.h"
#include "VocaryX/LanguageSwitch.h"
#include "VocaryX/ProcessState.h"
#include "platform/win/WinApi.h"

#include <optional>

namespace VocaryX {

namespace {

constexpr const char* kPopupText = "Languages";

// Language items carry 16-bit identifiers: what a popup was filled with and what a pick is compared with
// both take the low word of the base.
uint32_t itemBase(int32_t base) { return uint16_t(base); }

// True when popup is still a direct submenu of menu; a null popup never is, so a window without
// one gets a new popup.
bool opensPopup(win::HMENU menu, win::HMENU popup)
{
    if (popup == 0)
        return false;
    const int count = win::GetMenuItemCount(menu);
    for (int pos = 0; pos < count; ++pos)
        if (win::GetSubMenu(menu, pos) == popup)
            return true;
    return false;
}

// The language a command of a subclassed window picks, if any.
std::optional<uint16_t> pickedLanguage(const MenuWindow& window, win::UINT msg, win::WPARAM wParam,
                                       const LanguageList& languages)
{
    uint32_t base = 0;
    if (msg == win::WM_COMMAND && window.menuFlag)
        base = itemBase(languages.menuCmdID());
    else if (msg == win::WM_SYSCOMMAND && window.systemPopup != 0)
        base = itemBase(languages.sysCmdID());
    else
        return std::nullopt;
    // Unsigned arithmetic: with base 100 and three languages, wParam 100 to 102 pass, 103 fails,
    // and anything below 100 is caught before the subtraction.
    if (wParam < base || wParam - base >= win::WPARAM(languages.count()))
        return std::nullopt;
    // Positions in the list count from 1, so wParam 102 with base 100 gives item 3, the third
    // language.
    com::Ref<Language> language = languages.item(int32_t(wParam - base) + 1);
    if (!language)
        return std::nullopt;
    return language->langID();
}

} // namespace

void FillLanguageMenu(win::HMENU popup, int32_t base)
{
    // Deletes from the last position down, so the positions still to delete stay valid.
    for (int pos = win::GetMenuItemCount(popup) - 1; pos >= 0; --pos)
        win::DeleteMenu(popup, win::UINT(pos), win::MF_BYPOSITION);
    // Ids follow forEach's ascending order; position 0 gets the base itself, matching
    // pickedLanguage.
    uint32_t id = itemBase(base);
    ProcessState::instance().languageList().forEach([&](const Language& language) {
        win::AppendMenu(popup, win::MF_STRING, id++, narrow(language.get_Name()));
    });
}

void AppendSystemMenu(win::HWND hWnd, bool bSep)
{
    ProcessState& state = ProcessState::instance();
    MenuWindow* window = state.windowTable().GetMenuWindow(hWnd);
    // Without the window's record there is nowhere to keep the popup, so nothing is added.
    if (!window)
        return;
    const win::HMENU systemMenu = win::GetSystemMenu(hWnd, false);
    if (systemMenu == 0)
        return;
    if (bSep)
        win::AppendMenu(systemMenu, win::MF_SEPARATOR, 0);
    // A popup that left the system menu (the host put the standard menu back) is replaced by a new one.
    if (!opensPopup(systemMenu, window->systemPopup)) {
        const win::HMENU popup = win::CreatePopupMenu();
        // On a failed insert the new popup is destroyed, since no menu owns it and it is never
        // recorded.
        if (!win::InsertMenu(systemMenu, win::kAppendPosition, win::MF_BYPOSITION | win::MF_POPUP, popup,
                             kPopupText)) {
            win::DestroyMenu(popup);
            return;
        }
        window->systemPopup = popup;
    }
    // An existing popup is filled again too, so it lists languages added since.
    FillLanguageMenu(window->systemPopup, state.languageList().sysCmdID());
}

void AppendMenu(win::HWND hWnd, win::HMENU hMenu, bool bSep)
{
    if (!win::IsMenu(hMenu))
        return;
    ProcessState& state = ProcessState::instance();
    MenuWindow* window = state.windowTable().GetMenuWindow(hWnd);
    if (!window)
        return;
    if (bSep)
        win::AppendMenu(hMenu, win::MF_SEPARATOR, 0);
    const win::HMENU popup = win::CreatePopupMenu();
    if (!win::AppendMenu(hMenu, win::MF_POPUP, popup, kPopupText)) {
        win::DestroyMenu(popup);
        return;
    }
    // The popup is recorded and menuFlag is set, which lets WM_COMMAND picks through
    // pickedLanguage.
    window->popups.push_back(popup);
    FillLanguageMenu(popup, state.languageList().menuCmdID());
    window->menuFlag = true;
}

win::LRESULT LanguageMenuWndProc(uint64_t serial, const win::WndProc& previous, win::HWND hWnd, win::UINT msg,
                                 win::WPARAM wParam, win::LPARAM lParam)
{
    // Once the process state is gone, the window only forwards messages.
    if (!ProcessState::exists())
        return win::CallWindowProc(previous, hWnd, msg, wParam, lParam);
    ProcessState& state = ProcessState::instance();

    if (msg == win::WM_NCDESTROY) {
        // The previous procedure handles WM_NCDESTROY first; only then is the record dropped,
        // since no message follows it.
        const win::LRESULT result = win::CallWindowProc(previous, hWnd, msg, wParam, lParam);
        state.windowTable().drop(hWnd, serial);
        return result;
    }

    // The serial must match, so a record for a later window that got the same handle does not act
    // on this one.
    if (const MenuWindow* window = state.windowTable().find(hWnd, serial)) {
        if (std::optional<uint16_t> langID = pickedLanguage(*window, msg, wParam, state.languageList())) {
            SetUserLanguage(*langID);
            // A Translate handler may have closed the window; there is no one left to hear the message.
            if (!win::IsWindow(hWnd))
                return 0;
        }
    }
    return win::CallWindowProc(previous, hWnd, msg, wParam, lParam);
}

} // namespace VocaryX
