// The window and menu services over Qt widgets.
//
// A window handle stands for a QWidget, a menu handle for a QMenu or a QMenuBar; both come from one table,
// so their low words are unique among the live ones. A widget gets its handle the first time the window
// system sees it (handleOf, or as a descendant, a menu bar or a submenu) and loses it when it is
// destroyed. Texts cross in the system ANSI code page; "&" marks stay in texts as they are.
//
// A menu item is a QAction of its menu, in order; its command identifier lives on the action (see
// MenuAction.h). A pick of an item reaches the procedure of the window that owns the menu (through its
// menu bar or its system menu, at any depth), posted like the menu message it stands for: WM_COMMAND with
// the identifier in the low word of wParam for a menu-bar menu, WM_SYSCOMMAND with the whole identifier
// for the system menu. A destroyed window hears WM_NCDESTROY, its descendants before it.
#pragma once

#include "platform/win/HandleTable.h"
#include "platform/win/WindowSystem.h"

#include <QObject>
#include <QPointer>

#include <unordered_map>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace qtp {

class QtWindowSystem : public QObject, public win::WindowSystem {
    Q_OBJECT
public:
    // The first identifier given to an action that has none: clear of the low numbers hosts pick for
    // their own items and of the system commands (0xF000 and up).
    static constexpr win::UINT kFirstAutomaticCommandId = 0x1000;

    QtWindowSystem();
    ~QtWindowSystem() override;

    // The handle of a widget, made on first use: a menu handle for a QMenu or a QMenuBar, a window handle
    // for any other widget; 0 for null.
    uint32_t handleOf(QWidget* widget) const;
    // The widget of a live window handle, null for anything else.
    QWidget* widget(win::HWND hWnd) const;
    // The QMenu or QMenuBar of a live menu handle, null for anything else.
    QWidget* menuWidget(win::HMENU hMenu) const;

    // The procedure of a window that nobody subclassed: on the system commands it closes, minimises,
    // maximises or restores the window; everything else it leaves alone. Like every procedure this
    // system hands out, it is not to be called after the system is gone.
    const win::WndProc& defaultWindowProc() const noexcept { return defaultProc_; }

    bool isWindow(win::HWND hWnd) const override;
    std::string windowText(win::HWND hWnd) const override;
    void readWindowText(win::HWND hWnd, std::string& text) const override;
    bool viewWindowText(win::HWND hWnd, std::string& buffer, std::string_view& text) const override;
    bool setWindowText(win::HWND hWnd, std::string_view text) override;
    std::vector<win::HWND> descendants(win::HWND hWnd) const override;
    bool destroyWindow(win::HWND hWnd) override;
    win::WndProc windowProc(win::HWND hWnd) const override;
    win::WndProc setWindowProc(win::HWND hWnd, win::WndProc proc) override;
    win::HMENU menuBar(win::HWND hWnd) const override;
    win::HMENU systemMenu(win::HWND hWnd, bool revert) override;
    bool drawMenuBar(win::HWND hWnd) override;

    bool isMenu(win::HMENU hMenu) const override;
    win::HMENU createPopupMenu() override;
    bool destroyMenu(win::HMENU hMenu) override;
    int menuItemCount(win::HMENU hMenu) const override;
    std::optional<win::MenuItem> menuItem(win::HMENU hMenu, win::UINT position) const override;
    bool menuItemLinks(win::HMENU hMenu, win::UINT position, win::UINT& id, win::HMENU& submenu) const override;
    bool readMenuItemText(win::HMENU hMenu, win::UINT position, std::string& text) const override;
    bool viewMenuItem(win::HMENU hMenu, win::UINT position, std::string& buffer,
                      win::MenuItemView& view) const override;
    bool insertMenuItem(win::HMENU hMenu, win::UINT position, const win::MenuItem& item) override;
    bool removeMenuItem(win::HMENU hMenu, win::UINT position, bool destroySubmenu) override;
    bool setMenuItemText(win::HMENU hMenu, win::UINT position, std::string_view text) override;
    bool setMenuItemState(win::HMENU hMenu, win::UINT position, win::UINT state) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> object;
        const QObject* key = nullptr;  // the object's address, as handles_ knows it
        bool isMenu = false;
        bool dying = false;  // hearing WM_NCDESTROY: still a window, but not to be destroyed again
        win::WndProc proc;
    };

    const Entry* find(uint32_t handle) const;
    QAction* actionAt(win::HMENU hMenu, win::UINT position) const;
    QMenuBar* findMenuBar(QWidget* window) const;
    win::UINT commandIdOf(QAction* action) const;
    void watchAction(QAction* action) const;
    void onActionTriggered();
    void onDestroyed(QObject* object);
    // Every window of root's tree hears WM_NCDESTROY, children first, and loses its handle.
    void retireTree(QObject* root);
    void retire(uint32_t handle);
    // The window whose menu bar or system menu leads to menu; 0 for none.
    win::HWND ownerOf(QWidget* menu, bool& fromSystemMenu, std::vector<QWidget*>& seen) const;
    bool leadsTo(QWidget* from, QWidget* target, std::vector<QWidget*>& seen) const;
    void collectDescendants(QWidget* widget, std::vector<win::HWND>& out) const;
    void collectMenus(QWidget* menu, std::vector<QPointer<QWidget>>& out) const;
    void runSystemCommand(win::HWND hWnd, win::UINT command);

    // Handles are made when a widget is first seen, from const queries too: the tables below are the
    // system's bookkeeping, not state a caller can observe.
    mutable win::HandleTable table_;
    mutable std::unordered_map<uint32_t, Entry> entries_;
    mutable std::unordered_map<const QObject*, uint32_t> handles_;
    mutable win::UINT nextCommandId_ = kFirstAutomaticCommandId;
    // Popups made by createPopupMenu or taken out of a menu, owned by nobody until inserted somewhere.
    std::vector<QPointer<QMenu>> orphans_;
    std::vector<QPointer<QObject>> systemMenus_;
    win::WndProc defaultProc_;
    bool closing_ = false;
};

} // namespace qtp
