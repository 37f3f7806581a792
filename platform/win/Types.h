// The handle, message and flag types of the window and menu services, with their Windows values so that
// numbers seen by hosts and the spy server mean what they mean on Windows.
#pragma once

#include <cstdint>

namespace win {

// Windows and menus are 32-bit handles; the low 16 bits of a handle are unique among live windows and
// menus, so a translator may key a window by its low word.
using HWND = uint32_t;
using HMENU = uint32_t;
using UINT = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

// Messages.
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;

// System commands: the identifiers of the standard items of a system menu.
inline constexpr UINT SC_SIZE = 0xF000;
inline constexpr UINT SC_MOVE = 0xF010;
inline constexpr UINT SC_MINIMIZE = 0xF020;
inline constexpr UINT SC_MAXIMIZE = 0xF030;
inline constexpr UINT SC_CLOSE = 0xF060;
inline constexpr UINT SC_RESTORE = 0xF120;

// Menu flags: how an item is addressed, what kind it is and its state.
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_CHECKED = 0x0008;

// The state bits an item keeps (the rest of a flag word says how to address or build it).
inline constexpr UINT kMenuStateMask = MF_GRAYED | MF_DISABLED | MF_CHECKED;

// GetMenuItemID of an item that opens a submenu, and the failure value of the menu queries.
inline constexpr UINT kNoMenuItem = 0xFFFFFFFF;

// The position that appends when an item is inserted by position.
inline constexpr UINT kAppendPosition = 0xFFFFFFFF;

} // namespace win
