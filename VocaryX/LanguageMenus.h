// The "Languages" popups through which a host's users switch the language: one in the system menu of a
// host window or any number in the host's own menus, each with one item per listed language. The host
// window is subclassed (WindowTable.h), so that a pick in a popup reaches LanguageMenuWndProc.
//
// An item's command identifier is the low word of the list's SysCmdID (system menu) or MenuCmdID (other
// menus) plus the language's position in the list, from 0 in ascending id order. A pick is mapped through
// the list as it is then, so a popup and the list agree while no language was added since it was filled.
#pragma once

#include "platform/win/Types.h"
#include "platform/win/WndProc.h"

#include <cstdint>

namespace VocaryX {

// Subclasses hWnd, appends a separator to its system menu when bSep is set, adds the system menu's
// "Languages" popup when the window has none yet, and fills it again. Nothing happens when hWnd is not a
// window.
void AppendSystemMenu(win::HWND hWnd, bool bSep);

// Subclasses hWnd, appends a separator to hMenu when bSep is set, and appends a new "Languages" popup to
// hMenu; popups added before stay as they were filled. Nothing happens when hWnd is not a window or hMenu
// is not a menu.
void AppendMenu(win::HWND hWnd, win::HMENU hMenu, bool bSep);

// Empties popup and appends one item per listed language, its English name with the identifier
// (low word of base) + position.
void FillLanguageMenu(win::HMENU popup, int32_t base);

// The procedure of a subclassed window: a command in the range of the window's popups switches the
// language (before the message goes on); every message then goes on to the previous procedure. serial
// names the window's record (WindowTable.h); when the record is gone, the procedure only forwards.
win::LRESULT LanguageMenuWndProc(uint64_t serial, const win::WndProc& previous, win::HWND hWnd, win::UINT msg,
                                 win::WPARAM wParam, win::LPARAM lParam);

} // namespace VocaryX
