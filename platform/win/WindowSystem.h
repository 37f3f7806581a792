// The window and menu services behind the Win32-shaped calls of WinApi.h.
//
// A backend holds the windows and menus of the process: the in-memory window system (tests, hosts
// without a screen) or the Qt backend. Texts are narrow, in the system ANSI code page. Items are addressed
// by position here; WinApi.h adds addressing by command identifier on top.
//
// Windows may run host code while a backend is inside one of these calls (a window procedure hears
// WM_NCDESTROY during destroyWindow). A backend therefore keeps no reference into its tables across such a
// call, and every call on a handle that is gone fails quietly.
#pragma once

#include "platform/win/MenuItem.h"
#include "platform/win/Types.h"
#include "platform/win/WndProc.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

struct WindowList;

class WindowSystem {
public:
    WindowSystem() = default;
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;
    virtual ~WindowSystem();

    // Windows.
    virtual bool isWindow(HWND hWnd) const = 0;
    virtual std::string windowText(HWND hWnd) const = 0;  // empty when hWnd is not a window
    // The same into a buffer the caller keeps, so that a walk over many windows need not allocate.
    virtual void readWindowText(HWND hWnd, std::string& text) const { text = windowText(hWnd); }
    // The same without a copy where the backend holds the text as it is: text then views the backend's
    // own, until the next call on the window system; otherwise the text is read into buffer (the caller's)
    // and text views that. False, with an empty text, when hWnd is not a window.
    virtual bool viewWindowText(HWND hWnd, std::string& buffer, std::string_view& text) const;
    virtual bool setWindowText(HWND hWnd, std::string_view text) = 0;
    // Every descendant of hWnd, depth first: a child, then that child's descendants, then the next child.
    virtual std::vector<HWND> descendants(HWND hWnd) const = 0;
    // The same into list, which a walk keeps between walks of the same window (see WindowList): a
    // backend that marks each state of its windows leaves a list that is current as it is; the others
    // gather it again each time.
    virtual void gatherDescendants(HWND hWnd, WindowList& list) const;
    // Destroys the window's descendants first, then the window; each hears WM_NCDESTROY as it goes.
    virtual bool destroyWindow(HWND hWnd) = 0;

    // The window procedure installed on hWnd; none when hWnd is not a window.
    virtual WndProc windowProc(HWND hWnd) const = 0;
    // Installs proc and gives back the one it replaced; a window always has a procedure, so an empty proc
    // or a handle that is not a window changes nothing and gives none.
    virtual WndProc setWindowProc(HWND hWnd, WndProc proc) = 0;

    // The menus of a window.
    virtual HMENU menuBar(HWND hWnd) const = 0;
    // The window's system menu, made with the standard items on first use. With revert, the window's
    // menu goes back to the standard one (the current one is destroyed) and the result is 0.
    virtual HMENU systemMenu(HWND hWnd, bool revert) = 0;
    virtual bool drawMenuBar(HWND hWnd) = 0;

    // Menus.
    virtual bool isMenu(HMENU hMenu) const = 0;
    virtual HMENU createPopupMenu() = 0;
    // Destroys the menu and, through its items, every submenu it opens.
    virtual bool destroyMenu(HMENU hMenu) = 0;
    virtual int menuItemCount(HMENU hMenu) const = 0;  // -1 when hMenu is not a menu
    virtual std::optional<MenuItem> menuItem(HMENU hMenu, UINT position) const = 0;
    // The parts of an item that a walk over a menu reads, without a copy of the whole item: the
    // identifier and submenu as menuItem gives them, or the text into a buffer the caller keeps. False
    // (and nothing set) when there is no such item.
    virtual bool menuItemLinks(HMENU hMenu, UINT position, UINT& id, HMENU& submenu) const;
    virtual bool readMenuItemText(HMENU hMenu, UINT position, std::string& text) const;
    // All three in one call, the text without a copy where the backend holds it as it is (it then lasts
    // until the next call on the window system), else read into buffer (the caller's).
    virtual bool viewMenuItem(HMENU hMenu, UINT position, std::string& buffer, MenuItemView& view) const;
    // Inserts before position; a position at or past the end appends. Fails for a submenu that is not a
    // menu or whose items lead back to hMenu.
    virtual bool insertMenuItem(HMENU hMenu, UINT position, const MenuItem& item) = 0;
    // Removes the item; with destroySubmenu the menu it opens is destroyed too.
    virtual bool removeMenuItem(HMENU hMenu, UINT position, bool destroySubmenu) = 0;
    // Changes the text only: identifier, state and submenu stay. A separator has no text to change. False
    // when there is no such item.
    virtual bool setMenuItemText(HMENU hMenu, UINT position, std::string_view text) = 0;
    // Sets the state bits (kMenuStateMask) of the item.
    virtual bool setMenuItemState(HMENU hMenu, UINT position, UINT state) = 0;
};

// The process's window system: the one set with setSystem, else an in-memory one made on first use.
WindowSystem& system();

// Makes ws (not owned) the process's window system and gives back the one set before (null for the
// built-in one). Null goes back to the built-in in-memory system.
WindowSystem* setSystem(WindowSystem* ws);

} // namespace win
