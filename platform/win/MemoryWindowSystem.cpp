/*
 * Implements the window system over two ByHandle tables, one of windows and one of menus, with
 * both kinds of handle drawn from one HandleTable, so no live window and menu share a low word.
 * Windows form a tree through parent and child lists. Menus link to submenus through their items,
 * and each window refers to a menu bar and a system menu. Calls that make or destroy windows bump
 * a stamp that gatherDescendants uses to skip rebuilding a list that is still current. Window
 * procedures are called from destroyWindow and pickMenuItem, and may call back into the system
 * while they run.
 */
#include "platform/win/MemoryWindowSystem.h"

#include "platform/win/WindowTextWalk.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace win {

MemoryWindowSystem::MemoryWindowSystem()
    : defaultProc_([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; })
{
    // Gives this system a stamp of its own from the start, before any window exists.
    markTreeChanged();
}

void MemoryWindowSystem::markTreeChanged()
{
    static std::atomic<uint64_t> marks{0};
    // The count is shared by every instance and the stamps start at 1: two systems built one after
    // the other get 1 and 2, so a list filled from one is never taken as current for the other.
    treeStamp_ = marks.fetch_add(1, std::memory_order_relaxed) + 1;
}

MemoryWindowSystem::~MemoryWindowSystem() = default;

const std::vector<MenuItem>& MemoryWindowSystem::standardSystemMenu()
{
    // As a window shown at its normal size has it: nothing to restore yet.
    static const std::vector<MenuItem> items = {
        {"Restore", SC_RESTORE, 0, MF_GRAYED},
        {"Move", SC_MOVE, 0, 0},
        {"Size", SC_SIZE, 0, 0},
        {"Minimize", SC_MINIMIZE, 0, 0},
        {"Maximize", SC_MAXIMIZE, 0, 0},
        {"", 0, 0, MF_SEPARATOR},
        {"Close", SC_CLOSE, 0, 0},
    };
    return items;
}

// ---- lookup ----

MenuItem* MemoryWindowSystem::findItem(HMENU hMenu, UINT position)
{
    Menu* menu = findMenu(hMenu);
    if (!menu || position >= menu->items.size())
        return nullptr;
    return &menu->items[position];
}

// ---- windows ----

HWND MemoryWindowSystem::createWindow(HWND parent, std::string_view text, std::string_view className,
                                      WndProc proc)
{
    if (parent != 0) {
        const Window* p = findWindow(parent);
        if (!p || p->destroying)
            return 0;
    }
    HWND hWnd = handles_.allocate();
    if (hWnd == 0)
        return 0;
    markTreeChanged();
    Window& w = windows_.add(hWnd);
    w.parent = parent;
    w.text = text;
    w.className = className;
    // An empty proc is replaced by the shared do-nothing procedure, so every live window has one
    // to call.
    w.proc = proc ? std::move(proc) : defaultProc_;
    // The parent was found live above and nothing in between runs host code, so this lookup cannot
    // fail.
    if (parent != 0)
        findWindow(parent)->children.push_back(hWnd);
    return hWnd;
}

HWND MemoryWindowSystem::parent(HWND hWnd) const
{
    const Window* w = findWindow(hWnd);
    return w ? w->parent : 0;
}

std::string MemoryWindowSystem::className(HWND hWnd) const
{
    const Window* w = findWindow(hWnd);
    return w ? w->className : std::string();
}

bool MemoryWindowSystem::isWindow(HWND hWnd) const
{
    return findWindow(hWnd) != nullptr;
}

std::string MemoryWindowSystem::windowText(HWND hWnd) const
{
    const Window* w = findWindow(hWnd);
    return w ? w->text : std::string();
}

void MemoryWindowSystem::readWindowText(HWND hWnd, std::string& text) const
{
    const Window* w = findWindow(hWnd);
    if (w)
        text.assign(w->text);
    else
        text.clear();
}

bool MemoryWindowSystem::viewWindowText(HWND hWnd, std::string&, std::string_view& text) const
{
    const Window* w = findWindow(hWnd);
    text = w ? std::string_view(w->text) : std::string_view();
    return w != nullptr;
}

bool MemoryWindowSystem::setWindowText(HWND hWnd, std::string_view text)
{
    Window* w = findWindow(hWnd);
    if (!w)
        return false;
    w->text = text;
    return true;
}

void MemoryWindowSystem::collectDescendants(HWND hWnd, std::vector<HWND>& out) const
{
    const Window* w = findWindow(hWnd);
    if (!w)
        return;
    for (HWND child : w->children) {
        out.push_back(child);
        collectDescendants(child, out);
    }
}

void MemoryWindowSystem::gatherDescendants(HWND hWnd, WindowList& list) const
{
    // The list is reused only when it was built for this same root and no window has been made or
    // destroyed since; text changes leave the stamp alone.
    if (list.stamp == treeStamp_ && list.root == hWnd)
        return;
    list.root = hWnd;
    list.stamp = treeStamp_;
    list.windows.clear();
    if (findWindow(hWnd))
        collectDescendants(hWnd, list.windows);
}

std::vector<HWND> MemoryWindowSystem::descendants(HWND hWnd) const
{
    std::vector<HWND> out;
    if (!findWindow(hWnd))
        return out;
    // All the other windows are the most there can be below hWnd.
    out.reserve(windows_.size() - 1);
    collectDescendants(hWnd, out);
    return out;
}

bool MemoryWindowSystem::destroyWindow(HWND hWnd)
{
    Window* w = findWindow(hWnd);
    if (!w || w->destroying)
        return false;
    w->destroying = true;  // no new children, no second destruction from a handler

    // Children first. Their WM_NCDESTROY runs host code that may destroy other windows, so the child list
    // is read afresh after each one. A child already on its way out (its own handler destroyed us) is
    // left to finish.
    for (;;) {
        HWND next = 0;
        for (HWND child : findWindow(hWnd)->children) {
            const Window* c = findWindow(child);
            if (c && !c->destroying) {
                next = child;
                break;
            }
        }
        if (next == 0)
            break;
        // The recursive call marks the child as destroying at once, so the scan above skips it on
        // the next pass and the loop ends.
        destroyWindow(next);
    }

    // A copy, so the procedure stays alive through the call even if its handler replaces it with
    // setWindowProc.
    WndProc proc = findWindow(hWnd)->proc;
    proc(hWnd, WM_NCDESTROY, 0, 0);

    markTreeChanged();
    // Moved out before the record goes, because the children, the parent link and the menus are
    // still handled after the handle is freed.
    Window gone = std::move(*findWindow(hWnd));
    windows_.remove(hWnd);
    handles_.release(hWnd);
    // Any child still listed was already being destroyed by another call; it is left with no
    // parent rather than a freed one.
    for (HWND child : gone.children)
        if (Window* c = findWindow(child))
            c->parent = 0;
    if (Window* p = findWindow(gone.parent))
        std::erase(p->children, hWnd);
    // A window takes its menus with it.
    destroyMenu(gone.menuBar);
    destroyMenu(gone.systemMenu);
    return true;
}

WndProc MemoryWindowSystem::windowProc(HWND hWnd) const
{
    const Window* w = findWindow(hWnd);
    return w ? w->proc : WndProc();
}

WndProc MemoryWindowSystem::setWindowProc(HWND hWnd, WndProc proc)
{
    Window* w = findWindow(hWnd);
    if (!w || !proc)
        return {};
    return std::exchange(w->proc, std::move(proc));
}

HMENU MemoryWindowSystem::menuBar(HWND hWnd) const
{
    const Window* w = findWindow(hWnd);
    // A window keeps its menu bar's handle after that menu is destroyed by another call, so the
    // handle is checked before it is given out.
    return w && isMenu(w->menuBar) ? w->menuBar : 0;
}

bool MemoryWindowSystem::setMenu(HWND hWnd, HMENU hMenu)
{
    Window* w = findWindow(hWnd);
    if (!w || (hMenu != 0 && !isMenu(hMenu)))
        return false;
    w->menuBar = hMenu;
    return true;
}

HMENU MemoryWindowSystem::systemMenu(HWND hWnd, bool revert)
{
    Window* w = findWindow(hWnd);
    if (!w)
        return 0;
    if (revert) {
        // Revert destroys this window's copy; the next call without revert builds a fresh one.
        destroyMenu(std::exchange(w->systemMenu, 0));
        return 0;
    }
    if (isMenu(w->systemMenu))
        return w->systemMenu;
    HMENU menu = newMenu();
    if (menu == 0)
        return 0;
    // Each window gets its own copy of the standard items, so a change to one system menu leaves
    // the others alone.
    findMenu(menu)->items = standardSystemMenu();
    w->systemMenu = menu;
    return menu;
}

bool MemoryWindowSystem::drawMenuBar(HWND hWnd)
{
    Window* w = findWindow(hWnd);
    if (!w)
        return false;
    ++w->redraws;
    return true;
}

int MemoryWindowSystem::menuBarRedraws(HWND hWnd) const
{
    const Window* w = findWindow(hWnd);
    return w ? w->redraws : 0;
}

// ---- menus ----

HMENU MemoryWindowSystem::newMenu()
{
    HMENU hMenu = handles_.allocate();
    if (hMenu != 0)
        menus_.add(hMenu);
    return hMenu;
}

HMENU MemoryWindowSystem::createMenu()
{
    return newMenu();
}

HMENU MemoryWindowSystem::createPopupMenu()
{
    return newMenu();
}

bool MemoryWindowSystem::isMenu(HMENU hMenu) const
{
    return findMenu(hMenu) != nullptr;
}

bool MemoryWindowSystem::destroyMenu(HMENU hMenu)
{
    Menu* menu = findMenu(hMenu);
    if (!menu)
        return false;
    // Items are taken out first so the menu's handle is free before its submenus are visited.
    // Insertion forbids cycles, so the recursion ends, and a submenu reached twice is found gone
    // the second time.
    std::vector<MenuItem> items = std::move(menu->items);
    menus_.remove(hMenu);
    handles_.release(hMenu);
    for (const MenuItem& item : items)
        destroyMenu(item.submenu);
    return true;
}

int MemoryWindowSystem::menuItemCount(HMENU hMenu) const
{
    const Menu* menu = findMenu(hMenu);
    // -1 marks a handle that is not a menu, apart from 0 for an empty menu.
    return menu ? int(menu->items.size()) : -1;
}

std::optional<MenuItem> MemoryWindowSystem::menuItem(HMENU hMenu, UINT position) const
{
    const Menu* menu = findMenu(hMenu);
    if (!menu || position >= menu->items.size())
        return std::nullopt;
    return menu->items[position];
}

bool MemoryWindowSystem::menuItemLinks(HMENU hMenu, UINT position, UINT& id, HMENU& submenu) const
{
    const Menu* menu = findMenu(hMenu);
    if (!menu || position >= menu->items.size())
        return false;
    id = menu->items[position].id;
    submenu = menu->items[position].submenu;
    return true;
}

bool MemoryWindowSystem::readMenuItemText(HMENU hMenu, UINT position, std::string& text) const
{
    const Menu* menu = findMenu(hMenu);
    if (!menu || position >= menu->items.size())
        return false;
    text.assign(menu->items[position].text);
    return true;
}

bool MemoryWindowSystem::viewMenuItem(HMENU hMenu, UINT position, std::string&, MenuItemView& view) const
{
    const Menu* menu = findMenu(hMenu);
    if (!menu || position >= menu->items.size())
        return false;
    const MenuItem& item = menu->items[position];
    view.id = item.id;
    view.submenu = item.submenu;
    view.text = item.text;
    return true;
}

bool MemoryWindowSystem::menuLeadsTo(HMENU root, HMENU target) const
{
    std::vector<HMENU> pending{root};
    std::vector<HMENU> seen;
    while (!pending.empty()) {
        // Depth first, with a seen list so a submenu shared by several items is walked once.
        HMENU m = pending.back();
        pending.pop_back();
        if (m == target)
            return true;
        if (std::find(seen.begin(), seen.end(), m) != seen.end())
            continue;
        seen.push_back(m);
        if (const Menu* menu = findMenu(m))
            for (const MenuItem& item : menu->items)
                if (item.submenu != 0)
                    pending.push_back(item.submenu);
    }
    return false;
}

bool MemoryWindowSystem::insertMenuItem(HMENU hMenu, UINT position, const MenuItem& item)
{
    Menu* menu = findMenu(hMenu);
    if (!menu)
        return false;
    // Worked rule for the check below: with menu A holding B, inserting A into B is refused
    // because A leads to B, and inserting a menu into itself is refused at once.
    MenuItem stored = item;
    // Only the separator flag and the state bits are kept; any other flag passed in is dropped.
    stored.flags &= MF_SEPARATOR | kMenuStateMask;
    if (stored.isSeparator()) {
        stored.text.clear();
        stored.submenu = 0;
    }
    // A menu that opened itself, directly or through its submenus, would make every walk endless.
    if (stored.submenu != 0 && (!isMenu(stored.submenu) || menuLeadsTo(stored.submenu, hMenu)))
        return false;
    auto& items = menu->items;
    // A position at or past the end appends.
    auto at = position >= items.size() ? items.end() : items.begin() + position;
    items.insert(at, std::move(stored));
    return true;
}

bool MemoryWindowSystem::removeMenuItem(HMENU hMenu, UINT position, bool destroySubmenu)
{
    Menu* menu = findMenu(hMenu);
    if (!menu || position >= menu->items.size())
        return false;
    // Read before the erase, which would leave nothing to read it from.
    HMENU submenu = menu->items[position].submenu;
    menu->items.erase(menu->items.begin() + position);
    if (destroySubmenu)
        destroyMenu(submenu);
    return true;
}

bool MemoryWindowSystem::setMenuItemText(HMENU hMenu, UINT position, std::string_view text)
{
    MenuItem* item = findItem(hMenu, position);
    if (!item || item->isSeparator())
        return false;
    item->text = text;
    return true;
}

bool MemoryWindowSystem::setMenuItemState(HMENU hMenu, UINT position, UINT state)
{
    MenuItem* item = findItem(hMenu, position);
    if (!item)
        return false;
    // Only the state bits change; the separator flag stays as it was.
    item->flags = (item->flags & ~kMenuStateMask) | (state & kMenuStateMask);
    return true;
}

bool MemoryWindowSystem::pickMenuItem(HMENU hMenu, UINT position)
{
    const MenuItem* item = findItem(hMenu, position);
    if (!item || item->isSeparator() || item->opensSubmenu() || (item->flags & (MF_GRAYED | MF_DISABLED)))
        return false;
    UINT id = item->id;

    bool fromSystemMenu = false;
    // Windows are tried in low-word order and, for each, the system menu before the menu bar; the
    // first one that leads to hMenu owns the pick.
    const HWND owner = windows_.findIf([&](HWND, const Window& w) {
        if (w.systemMenu != 0 && menuLeadsTo(w.systemMenu, hMenu)) {
            fromSystemMenu = true;
            return true;
        }
        return w.menuBar != 0 && menuLeadsTo(w.menuBar, hMenu);
    });
    if (owner == 0)
        return false;

    // Taken as a copy by handle, so the procedure outlives the call even if the handler changes or
    // destroys the window.
    WndProc proc = windowProc(owner);
    // WM_COMMAND keeps only the low word of the identifier, so an id of 0x12345 arrives as 0x2345;
    // WM_SYSCOMMAND gets the whole of it.
    if (fromSystemMenu)
        proc(owner, WM_SYSCOMMAND, id, 0);
    else
        proc(owner, WM_COMMAND, id & 0xFFFF, 0);
    return true;
}

} // namespace win
