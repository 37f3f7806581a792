/*
 * Holds the process's choice of window system, and gives the default bodies of the overridable
 * WindowSystem calls, each built on the required ones: texts are read into the caller's buffer,
 * and the parts of an item come from a menuItem copy.
 */
#include "platform/win/WindowSystem.h"

#include "platform/win/MemoryWindowSystem.h"
#include "platform/win/WindowTextWalk.h"

#include <utility>

namespace win {

namespace {

// Null until setSystem is called; while it is null, system() falls back to the built-in in-memory
// system.
WindowSystem* current = nullptr;

WindowSystem& builtIn()
{
    // Made on first use and kept for the rest of the process.
    static MemoryWindowSystem memory;
    return memory;
}

} // namespace

WindowSystem::~WindowSystem() = default;

bool WindowSystem::viewWindowText(HWND hWnd, std::string& buffer, std::string_view& text) const
{
    if (!isWindow(hWnd)) {
        text = {};
        return false;
    }
    readWindowText(hWnd, buffer);
    text = buffer;
    return true;
}

void WindowSystem::gatherDescendants(HWND hWnd, WindowList& list) const
{
    list.root = hWnd;
    // A stamp of 0 means no mark, so every walk gathers the list again.
    list.stamp = 0;
    list.windows = descendants(hWnd);
}

bool WindowSystem::menuItemLinks(HMENU hMenu, UINT position, UINT& id, HMENU& submenu) const
{
    std::optional<MenuItem> item = menuItem(hMenu, position);
    if (!item)
        return false;
    id = item->id;
    submenu = item->submenu;
    return true;
}

bool WindowSystem::readMenuItemText(HMENU hMenu, UINT position, std::string& text) const
{
    std::optional<MenuItem> item = menuItem(hMenu, position);
    if (!item)
        return false;
    // The text is moved out of the copy that menuItem made rather than copied a second time.
    text = std::move(item->text);
    return true;
}

bool WindowSystem::viewMenuItem(HMENU hMenu, UINT position, std::string& buffer, MenuItemView& view) const
{
    // The item is looked up twice, once for its links and once for its text; each lookup copies
    // the item.
    if (!menuItemLinks(hMenu, position, view.id, view.submenu) || !readMenuItemText(hMenu, position, buffer))
        return false;
    view.text = buffer;
    return true;
}

WindowSystem& system()
{
    return current ? *current : builtIn();
}

WindowSystem* setSystem(WindowSystem* ws)
{
    return std::exchange(current, ws);
}

} // namespace win
