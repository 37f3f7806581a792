/*
 * Puts the Win32-shaped calls on top of whichever window system system() gives at each call, and
 * adds what the backend does not do itself: addressing a menu item by command identifier, cutting
 * texts handed in at a NUL, and the Windows result values. Each menu call that takes (item, flags)
 * first turns it into a menu and a position through locate, then asks the backend about that one
 * position. By command the search can end in a submenu, so the menu that is read or changed may
 * not be the one passed in.
 */
#include "platform/win/WinApi.h"

#include "platform/win/WindowSystem.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace win {

namespace {

// A text handed in ends at its first NUL, as it would for a C string.
std::string_view asCString(std::string_view text)
{
    // With no NUL, find gives npos and the whole text stays; "Save\0x" becomes "Save".
    return text.substr(0, text.find('\0'));
}

struct ItemAt {
    HMENU menu;
    UINT position;
};

// The search is depth first in item order: a submenu is searched when its item is reached, before
// the items after it. With Open (10) at position 0 and a submenu holding Save (10) at position 1,
// Open is found. seen holds every menu already entered, so a menu met twice, or a cycle of
// submenus, is searched only once.
std::optional<ItemAt> findCommand(WindowSystem& ws, HMENU hMenu, UINT id, std::vector<HMENU>& seen)
{
    if (std::find(seen.begin(), seen.end(), hMenu) != seen.end())
        return std::nullopt;
    seen.push_back(hMenu);
    int count = ws.menuItemCount(hMenu);
    for (int pos = 0; pos < count; ++pos) {
        std::optional<MenuItem> item = ws.menuItem(hMenu, UINT(pos));
        // A position the backend cannot read is passed over rather than ending the search.
        if (!item)
            continue;
        if (item->opensSubmenu()) {
            if (auto found = findCommand(ws, item->submenu, id, seen))
                return found;
            continue;
        }
        // Only items that open no submenu can match, as the identifier of an item that opens a
        // submenu is not reported.
        if (item->id == id)
            return ItemAt{hMenu, UINT(pos)};
    }
    return std::nullopt;
}

// Where the item that (item, flags) addresses lives.
std::optional<ItemAt> locate(HMENU hMenu, UINT item, UINT flags)
{
    WindowSystem& ws = system();
    if (flags & MF_BYPOSITION) {
        int count = ws.menuItemCount(hMenu);
        // A count of -1 (not a menu) fails too; with 3 items, any position from 3 up fails.
        if (count < 0 || item >= UINT(count))
            return std::nullopt;
        return ItemAt{hMenu, item};
    }
    std::vector<HMENU> seen;
    return findCommand(ws, hMenu, item, seen);
}

// The identifier and submenu of the item at nPos; false when there is none.
bool linksAt(HMENU hMenu, int nPos, UINT& id, HMENU& submenu)
{
    // A negative position is refused here so that it never wraps to a huge UINT.
    return nPos >= 0 && system().menuItemLinks(hMenu, UINT(nPos), id, submenu);
}

MenuItem newItem(UINT flags, uintptr_t idNewItem, std::string_view text)
{
    MenuItem item;
    // Only the state bits are kept; the kind bits are set again below and the addressing bits are
    // dropped.
    item.flags = flags & kMenuStateMask;
    if (flags & MF_SEPARATOR) {
        item.flags |= MF_SEPARATOR;
        // A separator keeps the identifier it was given and has no text.
        item.id = UINT(idNewItem);
        return item;
    }
    item.text = asCString(text);
    // For a popup, idNewItem is the handle of the menu it opens, and the identifier stays 0.
    if (flags & MF_POPUP)
        item.submenu = HMENU(idNewItem);
    else
        item.id = UINT(idNewItem);
    return item;
}

} // namespace

// ---- windows ----

bool IsWindow(HWND hWnd)
{
    return system().isWindow(hWnd);
}

int GetWindowTextLength(HWND hWnd)
{
    return int(system().windowText(hWnd).size());
}

std::string GetWindowText(HWND hWnd)
{
    return system().windowText(hWnd);
}

int GetWindowText(HWND hWnd, std::string& text)
{
    system().readWindowText(hWnd, text);
    return int(text.size());
}

bool SetWindowText(HWND hWnd, std::string_view text)
{
    return system().setWindowText(hWnd, asCString(text));
}

bool EnumChildWindows(HWND hWnd, const std::function<bool(HWND)>& visit)
{
    WindowSystem& ws = system();
    if (!ws.isWindow(hWnd))
        return false;
    // The descendants are taken once, before any visit runs, so windows made by visit are not met.
    for (HWND child : ws.descendants(hWnd)) {
        // A window destroyed by an earlier visit is skipped rather than handed to visit.
        if (!ws.isWindow(child))
            continue;
        if (!visit(child))
            break;
    }
    return true;
}

bool DestroyWindow(HWND hWnd)
{
    return system().destroyWindow(hWnd);
}

// ---- window procedures ----

WndProc GetWindowProc(HWND hWnd)
{
    return system().windowProc(hWnd);
}

WndProc SetWindowProc(HWND hWnd, WndProc proc)
{
    return system().setWindowProc(hWnd, std::move(proc));
}

LRESULT CallWindowProc(const WndProc& proc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return proc(hWnd, msg, wParam, lParam);
}

LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WndProc proc = system().windowProc(hWnd);
    return proc(hWnd, msg, wParam, lParam);
}

// ---- the menus of a window ----

HMENU GetMenu(HWND hWnd)
{
    return system().menuBar(hWnd);
}

HMENU GetSystemMenu(HWND hWnd, bool bRevert)
{
    return system().systemMenu(hWnd, bRevert);
}

bool DrawMenuBar(HWND hWnd)
{
    return system().drawMenuBar(hWnd);
}

// ---- menus ----

bool IsMenu(HMENU hMenu)
{
    return system().isMenu(hMenu);
}

HMENU CreatePopupMenu()
{
    return system().createPopupMenu();
}

bool DestroyMenu(HMENU hMenu)
{
    return system().destroyMenu(hMenu);
}

int GetMenuItemCount(HMENU hMenu)
{
    return system().menuItemCount(hMenu);
}

UINT GetMenuItemID(HMENU hMenu, int nPos)
{
    UINT id = 0;
    HMENU submenu = 0;
    // An item that opens a submenu gives kNoMenuItem, whatever identifier it holds.
    if (!linksAt(hMenu, nPos, id, submenu) || submenu != 0)
        return kNoMenuItem;
    return id;
}

HMENU GetSubMenu(HMENU hMenu, int nPos)
{
    return GetSubMenu(system(), hMenu, nPos);
}

bool ViewMenuItem(HMENU hMenu, int nPos, std::string& buffer, MenuItemView& view)
{
    return ViewMenuItem(system(), hMenu, nPos, buffer, view);
}

std::string GetMenuString(HMENU hMenu, UINT item, UINT flags)
{
    std::string text;
    GetMenuString(hMenu, item, flags, text);
    return text;
}

int GetMenuString(HMENU hMenu, UINT item, UINT flags, std::string& text)
{
    text.clear();
    // By position, the backend's read checks the position itself, so locate's count query is not
    // needed.
    std::optional<ItemAt> at = (flags & MF_BYPOSITION) ? std::optional<ItemAt>(ItemAt{hMenu, item})
                                                        : locate(hMenu, item, flags);
    // The text is cleared again so that a failed lookup or read always gives an empty text and a
    // length of 0.
    if (!at || !system().readMenuItemText(at->menu, at->position, text))
        text.clear();
    return int(text.size());
}

UINT GetMenuState(HMENU hMenu, UINT item, UINT flags)
{
    std::optional<ItemAt> at = locate(hMenu, item, flags);
    if (!at)
        return kNoMenuItem;
    std::optional<MenuItem> found = system().menuItem(at->menu, at->position);
    if (!found)
        return kNoMenuItem;
    // The separator bit and the state bits are kept; a checked, grayed item gives 0x0009.
    UINT state = found->flags & (MF_SEPARATOR | kMenuStateMask);
    if (found->opensSubmenu()) {
        int count = system().menuItemCount(found->submenu);
        // A submenu with 5 items gives MF_POPUP | 0x0500 = 0x0510; only the low 8 bits of the
        // count fit, and a count of -1 (a submenu that is no longer a menu) counts as 0.
        state |= MF_POPUP | (UINT(count < 0 ? 0 : count & 0xFF) << 8);
    }
    return state;
}

bool SetMenuItemText(HMENU hMenu, UINT item, UINT flags, std::string_view text)
{
    // By position the window system's own check of the position is all that is needed.
    if (flags & MF_BYPOSITION)
        return system().setMenuItemText(hMenu, item, asCString(text));
    std::optional<ItemAt> at = locate(hMenu, item, flags);
    return at && system().setMenuItemText(at->menu, at->position, asCString(text));
}

UINT CheckMenuItem(HMENU hMenu, UINT item, UINT flags)
{
    std::optional<ItemAt> at = locate(hMenu, item, flags);
    if (!at)
        return kNoMenuItem;
    WindowSystem& ws = system();
    std::optional<MenuItem> found = ws.menuItem(at->menu, at->position);
    if (!found)
        return kNoMenuItem;
    // Only the check bit comes from flags: an unchecked, grayed item (0x0001) with MF_CHECKED
    // becomes 0x0009, and only the kMenuStateMask bits of it are written.
    UINT state = (found->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    ws.setMenuItemState(at->menu, at->position, state & kMenuStateMask);
    // The bit from before the change, read from the copy taken above.
    return found->flags & MF_CHECKED;
}

UINT EnableMenuItem(HMENU hMenu, UINT item, UINT flags)
{
    constexpr UINT kEnableBits = MF_GRAYED | MF_DISABLED;
    std::optional<ItemAt> at = locate(hMenu, item, flags);
    if (!at)
        return kNoMenuItem;
    WindowSystem& ws = system();
    std::optional<MenuItem> found = ws.menuItem(at->menu, at->position);
    if (!found)
        return kNoMenuItem;
    // Both enable bits are replaced together: MF_GRAYED on a disabled item (0x0002) gives 0x0001,
    // and the call returns 0x0002.
    UINT state = (found->flags & ~kEnableBits) | (flags & kEnableBits);
    ws.setMenuItemState(at->menu, at->position, state & kMenuStateMask);
    return found->flags & kEnableBits;
}

bool InsertMenu(HMENU hMenu, UINT item, UINT flags, uintptr_t idNewItem, std::string_view text)
{
    WindowSystem& ws = system();
    // By position, nothing else looks at hMenu before the insert.
    if (!ws.isMenu(hMenu))
        return false;
    ItemAt at{hMenu, item};
    if (!(flags & MF_BYPOSITION)) {
        // By command, the new item goes before the found one, in whichever menu holds it, which
        // may be a submenu of hMenu.
        std::optional<ItemAt> found = locate(hMenu, item, flags);
        if (!found)
            return false;
        at = *found;
    }
    return ws.insertMenuItem(at.menu, at.position, newItem(flags, idNewItem, text));
}

bool AppendMenu(HMENU hMenu, UINT flags, uintptr_t idNewItem, std::string_view text)
{
    // Any addressing bits in flags are dropped by newItem, and the backend appends at
    // kAppendPosition.
    return system().insertMenuItem(hMenu, kAppendPosition, newItem(flags, idNewItem, text));
}

bool DeleteMenu(HMENU hMenu, UINT item, UINT flags)
{
    std::optional<ItemAt> at = locate(hMenu, item, flags);
    // true makes the backend destroy the submenu the item opens; RemoveMenu below passes false, so
    // that submenu lives on.
    return at && system().removeMenuItem(at->menu, at->position, true);
}

bool RemoveMenu(HMENU hMenu, UINT item, UINT flags)
{
    std::optional<ItemAt> at = locate(hMenu, item, flags);
    return at && system().removeMenuItem(at->menu, at->position, false);
}

} // namespace win
