// The in-memory window system: windows and menus as plain records, with no screen behind them.
//
// It serves the tests and hosts without a display. Besides the WindowSystem calls it lets a test build
// what a host program would (windows with a parent, a text and a class name, menu bars), act as the user
// (choose a menu item) and see what the screen would show (how often a menu bar was redrawn).
#pragma once

#include "platform/win/HandleTable.h"
#include "platform/win/WindowSystem.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace win {

class MemoryWindowSystem : public WindowSystem {
public:
    MemoryWindowSystem();
    ~MemoryWindowSystem() override;

    // The standard items of a new system menu: text and identifier, a separator before the last.
    static const std::vector<MenuItem>& standardSystemMenu();

    // The procedure of a window made without one: it handles nothing and gives 0.
    const WndProc& defaultWindowProc() const noexcept { return defaultProc_; }

    // Makes a window under parent (0 for a top-level window); 0 when parent is not a live window or is
    // being destroyed, or when no handle is left. Without proc the window gets defaultWindowProc().
    HWND createWindow(HWND parent = 0, std::string_view text = {}, std::string_view className = {},
                      WndProc proc = {});
    HWND parent(HWND hWnd) const;
    std::string className(HWND hWnd) const;

    // A menu for a menu bar (empty, like a popup) and its placement on a window; hMenu 0 takes the menu
    // bar away (without destroying it).
    HMENU createMenu();
    bool setMenu(HWND hWnd, HMENU hMenu);

    // Acts as the user choosing the item at position of hMenu: the window whose menu bar or system menu
    // holds hMenu (at any depth) hears WM_COMMAND with the item's identifier in the low word of wParam,
    // or WM_SYSCOMMAND with the whole identifier. Separators, items that open a submenu, disabled or
    // grayed items and menus that belong to no window give nothing to choose: false.
    bool pickMenuItem(HMENU hMenu, UINT position);

    // How often drawMenuBar ran for the window.
    int menuBarRedraws(HWND hWnd) const;

    size_t windowCount() const noexcept { return windows_.size(); }
    size_t menuCount() const noexcept { return menus_.size(); }

    bool isWindow(HWND hWnd) const override;
    std::string windowText(HWND hWnd) const override;
    void readWindowText(HWND hWnd, std::string& text) const override;
    bool viewWindowText(HWND hWnd, std::string& buffer, std::string_view& text) const override;
    bool setWindowText(HWND hWnd, std::string_view text) override;
    std::vector<HWND> descendants(HWND hWnd) const override;
    void gatherDescendants(HWND hWnd, WindowList& list) const override;
    bool destroyWindow(HWND hWnd) override;
    WndProc windowProc(HWND hWnd) const override;
    WndProc setWindowProc(HWND hWnd, WndProc proc) override;
    HMENU menuBar(HWND hWnd) const override;
    HMENU systemMenu(HWND hWnd, bool revert) override;
    bool drawMenuBar(HWND hWnd) override;

    bool isMenu(HMENU hMenu) const override;
    HMENU createPopupMenu() override;
    bool destroyMenu(HMENU hMenu) override;
    int menuItemCount(HMENU hMenu) const override;
    std::optional<MenuItem> menuItem(HMENU hMenu, UINT position) const override;
    bool menuItemLinks(HMENU hMenu, UINT position, UINT& id, HMENU& submenu) const override;
    bool readMenuItemText(HMENU hMenu, UINT position, std::string& text) const override;
    bool viewMenuItem(HMENU hMenu, UINT position, std::string& buffer, MenuItemView& view) const override;
    bool insertMenuItem(HMENU hMenu, UINT position, const MenuItem& item) override;
    bool removeMenuItem(HMENU hMenu, UINT position, bool destroySubmenu) override;
    bool setMenuItemText(HMENU hMenu, UINT position, std::string_view text) override;
    bool setMenuItemState(HMENU hMenu, UINT position, UINT state) override;

private:
    struct Window {
        HWND parent = 0;
        std::vector<HWND> children;  // in the order they were made
        std::string text;
        std::string className;
        WndProc proc;
        HMENU menuBar = 0;
        HMENU systemMenu = 0;
        int redraws = 0;
        bool destroying = false;
    };
    struct Menu {
        std::vector<MenuItem> items;
    };
    // Records by handle. The low words of live handles are unique, so a record is found by indexing with
    // the low word; the whole handle is kept beside it, which a stale handle of an earlier round does not
    // match. Records stay where they are until removed.
    template <class Record>
    class ByHandle {
    public:
        Record* find(uint32_t handle) const
        {
            const size_t low = handle & 0xFFFF;
            if (low >= slots_.size() || slots_[low].handle != handle)
                return nullptr;
            return slots_[low].record.get();
        }
        Record& add(uint32_t handle)
        {
            const size_t low = handle & 0xFFFF;
            if (low >= slots_.size())
                slots_.resize(low + 1);
            slots_[low] = {handle, std::make_unique<Record>()};
            ++size_;
            return *slots_[low].record;
        }
        void remove(uint32_t handle)
        {
            if (!find(handle))
                return;
            slots_[handle & 0xFFFF] = {};
            --size_;
        }
        size_t size() const noexcept { return size_; }
        // Visits (handle, record) in low-word order until visit gives true; gives the handle it stopped at.
        template <class Visit>
        uint32_t findIf(Visit&& visit) const
        {
            for (const Slot& slot : slots_)
                if (slot.record && visit(slot.handle, *slot.record))
                    return slot.handle;
            return 0;
        }

    private:
        struct Slot {
            uint32_t handle = 0;
            std::unique_ptr<Record> record;
        };
        std::vector<Slot> slots_;
        size_t size_ = 0;
    };

    Window* findWindow(HWND hWnd) { return windows_.find(hWnd); }
    const Window* findWindow(HWND hWnd) const { return windows_.find(hWnd); }
    Menu* findMenu(HMENU hMenu) { return menus_.find(hMenu); }
    const Menu* findMenu(HMENU hMenu) const { return menus_.find(hMenu); }
    MenuItem* findItem(HMENU hMenu, UINT position);
    HMENU newMenu();
    // True when target is root or is reached from root's items at any depth.
    bool menuLeadsTo(HMENU root, HMENU target) const;
    void collectDescendants(HWND hWnd, std::vector<HWND>& out) const;

    // Marks a change to the set of windows or to their places in the tree: every system of the process
    // draws its marks from one count, so that no two states of any of them share one.
    void markTreeChanged();

    HandleTable handles_;
    uint64_t treeStamp_ = 0;
    ByHandle<Window> windows_;
    ByHandle<Menu> menus_;
    WndProc defaultProc_;
};

} // namespace win
