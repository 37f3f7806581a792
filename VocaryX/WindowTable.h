// The host windows that carry a "Languages" popup. Each is subclassed: its window procedure is replaced by
// one that maps a pick in a popup to a language switch and passes every message on to the procedure it
// replaced. The table exists once per process; when the library unloads, every window whose procedure is
// still ours gets its own back.
#pragma once

#include "platform/win/Types.h"
#include "platform/win/WndProc.h"

#include <cstdint>
#include <map>
#include <vector>

namespace VocaryX {

struct MenuWindow {
    win::HWND hWnd = 0;
    win::WndProc previous;   // the procedure ours replaced; every message goes on to it
    win::WndProc installed;  // ours, to tell at unload whether it is still the one in place
    uint64_t serial = 0;     // which record the installed procedure belongs to
    win::HMENU systemPopup = 0;
    std::vector<win::HMENU> popups;  // one per AppendMenu
    bool menuFlag = false;           // AppendMenu has run: menu commands may pick a language
};

class WindowTable {
public:
    WindowTable() = default;
    WindowTable(const WindowTable&) = delete;
    WindowTable& operator=(const WindowTable&) = delete;
    ~WindowTable();

    // The window's record, made on the first call, when the window's procedure is replaced. Null when
    // hWnd is not a window.
    MenuWindow* GetMenuWindow(win::HWND hWnd);
    // The record that the procedure identified by serial belongs to; null when there is none (the window
    // was destroyed or the table was emptied at unload since).
    MenuWindow* find(win::HWND hWnd, uint64_t serial);
    const MenuWindow* find(win::HWND hWnd) const;
    size_t count() const { return windows_.size(); }

    // The window is being destroyed (WM_NCDESTROY): its record goes, so that a window made later under the
    // same handle is not taken for it.
    void drop(win::HWND hWnd, uint64_t serial);

    // Gives every window its previous procedure back, as long as ours is still the installed one: a
    // procedure that someone installed over ours since forwards to ours, which then forwards on
    // untouched. Empties the table.
    void RestoreSubclassedWindows();

private:
    std::map<win::HWND, MenuWindow> windows_;
};

} // namespace VocaryX
