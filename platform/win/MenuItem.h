// One item of a menu as the window system keeps it.
#pragma once

#include "platform/win/Types.h"

#include <string>
#include <string_view>

namespace win {

struct MenuItem {
    std::string text;   // ANSI text; empty for a separator
    UINT id = 0;        // command identifier; not reported for an item that opens a submenu
    HMENU submenu = 0;  // the menu the item opens, 0 for none
    UINT flags = 0;     // MF_SEPARATOR and the state bits MF_CHECKED, MF_GRAYED, MF_DISABLED

    bool isSeparator() const noexcept { return (flags & MF_SEPARATOR) != 0; }
    bool opensSubmenu() const noexcept { return submenu != 0; }
};

// What a walk over a menu reads of one item: its identifier, the menu it opens (0 for none) and its text,
// which views the window system's own or a buffer of the reader's.
struct MenuItemView {
    UINT id = 0;
    HMENU submenu = 0;
    std::string_view text;
};

} // namespace win
