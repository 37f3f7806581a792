// Win32-shaped calls over the process's window system (WindowSystem.h), so that code which translates
// windows and menus reads like the Windows code it stands for. Texts are narrow, in the system ANSI code
// page; a text handed in ends at its first NUL, as a C string would. Every call on a handle that is not
// a live window or menu fails quietly (false, 0, an empty text or kNoMenuItem).
#pragma once

#include "platform/win/MenuItem.h"
#include "platform/win/Types.h"
#include "platform/win/WindowSystem.h"
#include "platform/win/WndProc.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace win {

// ---- windows ----

bool IsWindow(HWND hWnd);
// Length of the window's text in bytes.
int GetWindowTextLength(HWND hWnd);
// The whole text of the window.
std::string GetWindowText(HWND hWnd);
// The same into the caller's buffer; gives the text's length.
int GetWindowText(HWND hWnd, std::string& text);
bool SetWindowText(HWND hWnd, std::string_view text);
// Calls visit for every descendant of hWnd, depth first (a child, its descendants, the next child), until
// visit gives false. The descendants are taken when the walk starts; one destroyed during the walk is
// skipped. False when hWnd is not a window.
bool EnumChildWindows(HWND hWnd, const std::function<bool(HWND)>& visit);
// Destroys the window's descendants, then the window, and their menus; each window hears WM_NCDESTROY
// (children before their parent) while it still is a window.
bool DestroyWindow(HWND hWnd);

// ---- window procedures (GWL_WNDPROC) ----

WndProc GetWindowProc(HWND hWnd);
// Installs proc and gives back the procedure it replaced; none (and no change) for an empty proc or a
// handle that is not a window.
WndProc SetWindowProc(HWND hWnd, WndProc proc);
// Passes a message to a procedure, typically the one a subclassing procedure replaced.
LRESULT CallWindowProc(const WndProc& proc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Runs the window's current procedure with the message and gives its result; 0 for no window.
LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- the menus of a window ----

// The window's menu bar, 0 for none.
HMENU GetMenu(HWND hWnd);
// The window's system menu, made on first use with the standard items (Restore, Move, Size, Minimize,
// Maximize, a separator, Close, with the SC_ identifiers). bRevert puts the standard menu back and gives 0.
HMENU GetSystemMenu(HWND hWnd, bool bRevert);
bool DrawMenuBar(HWND hWnd);

// ---- menus ----
// `item` with `flags` addresses an item as in Windows: with MF_BYPOSITION a position from 0 in hMenu,
// otherwise (MF_BYCOMMAND) the first item with that command identifier in hMenu or its submenus.

bool IsMenu(HMENU hMenu);
HMENU CreatePopupMenu();
// Destroys the menu and every submenu its items open.
bool DestroyMenu(HMENU hMenu);
// -1 when hMenu is not a menu.
int GetMenuItemCount(HMENU hMenu);
// The command identifier of the item at nPos; kNoMenuItem (its low word 0xFFFF) for an item that opens a
// submenu and when there is no such item. A separator gives the identifier it was made with, usually 0.
UINT GetMenuItemID(HMENU hMenu, int nPos);
// The menu that the item at nPos opens, 0 for none.
HMENU GetSubMenu(HMENU hMenu, int nPos);
// The identifier (as GetMenuItemID gives it), the menu it opens (0 for none, also when that menu is gone)
// and the whole text of the item at nPos, read in one go for a walk over many items. The text views the
// window system's own, or buffer (the caller's), and lasts until the next call of these services. False
// when there is no such item.
bool ViewMenuItem(HMENU hMenu, int nPos, std::string& buffer, MenuItemView& view);
// GetSubMenu and ViewMenuItem on the window system ws, for a walk over many items that holds it.
inline HMENU GetSubMenu(WindowSystem& ws, HMENU hMenu, int nPos)
{
    UINT id = 0;
    HMENU submenu = 0;
    if (nPos < 0 || !ws.menuItemLinks(hMenu, UINT(nPos), id, submenu) || submenu == 0 || !ws.isMenu(submenu))
        return 0;
    return submenu;
}
inline bool ViewMenuItem(WindowSystem& ws, HMENU hMenu, int nPos, std::string& buffer, MenuItemView& view)
{
    if (nPos < 0 || !ws.viewMenuItem(hMenu, UINT(nPos), buffer, view))
        return false;
    if (view.submenu != 0) {
        view.id = kNoMenuItem;
        if (!ws.isMenu(view.submenu))
            view.submenu = 0;
    }
    return true;
}
// The item's whole text; empty for a separator and when there is no such item. A caller with a byte
// limit cuts the text itself, on a character boundary.
std::string GetMenuString(HMENU hMenu, UINT item, UINT flags);
// The same into a buffer the caller keeps, so that a walk over many items need not allocate; gives the
// text's length.
int GetMenuString(HMENU hMenu, UINT item, UINT flags, std::string& text);
// MF_SEPARATOR, MF_CHECKED, MF_GRAYED and MF_DISABLED as they apply; for an item that opens a submenu
// also MF_POPUP, with the submenu's item count in bits 8 to 15. kNoMenuItem when there is no such item.
UINT GetMenuState(HMENU hMenu, UINT item, UINT flags);
// Changes the item's text only: its identifier, check and enabled state and its submenu stay as they
// were. False for a separator.
bool SetMenuItemText(HMENU hMenu, UINT item, UINT flags, std::string_view text);
// flags: the addressing flag and MF_CHECKED or MF_UNCHECKED. Gives the previous MF_CHECKED bit, or
// kNoMenuItem when there is no such item.
UINT CheckMenuItem(HMENU hMenu, UINT item, UINT flags);
// flags: the addressing flag and MF_ENABLED, MF_GRAYED or MF_DISABLED. Gives the previous MF_GRAYED and
// MF_DISABLED bits, or kNoMenuItem when there is no such item.
UINT EnableMenuItem(HMENU hMenu, UINT item, UINT flags);
// Inserts a new item before the addressed one (with MF_BYPOSITION, kAppendPosition or any position past
// the end appends). flags says what it is: MF_STRING (idNewItem is its command identifier), MF_POPUP
// (idNewItem is the menu it opens) or MF_SEPARATOR; and its state: MF_CHECKED, MF_GRAYED, MF_DISABLED.
bool InsertMenu(HMENU hMenu, UINT item, UINT flags, uintptr_t idNewItem, std::string_view text = {});
// Appends a new item at the end of hMenu; flags as for InsertMenu (no addressing flag).
bool AppendMenu(HMENU hMenu, UINT flags, uintptr_t idNewItem, std::string_view text = {});
// Removes the item and destroys the menu it opens.
bool DeleteMenu(HMENU hMenu, UINT item, UINT flags);
// Removes the item; the menu it opens lives on.
bool RemoveMenu(HMENU hMenu, UINT item, UINT flags);

} // namespace win
