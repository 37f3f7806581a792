#include "platform/qt/QtWindowSystem.h"

#include "platform/qt/AnsiQString.h"
#include "platform/qt/MenuAction.h"
#include "platform/qt/SystemMenu.h"
#include "platform/qt/WidgetText.h"

#include <QAction>
#include <QActionEvent>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <utility>

namespace qtp {

using namespace win;

namespace {

bool isMenuKind(const QWidget* widget)
{
    return qobject_cast<const QMenu*>(widget) || qobject_cast<const QMenuBar*>(widget);
}

bool contains(const std::vector<QWidget*>& seen, QWidget* widget)
{
    return std::find(seen.begin(), seen.end(), widget) != seen.end();
}

// The widget a user sees as the window of widget: the MDI frame around a form, else its window.
QWidget* frameOf(QWidget* widget)
{
    if (QMdiSubWindow* frame = mdiFrameOf(widget))
        return frame;
    return widget->window();
}

// Takes a popup that belongs to nobody into menu, so that it goes when the menu goes.
void adopt(QMenu* popup, QWidget* menu)
{
    if (!popup->parent())
        popup->setParent(menu, popup->windowFlags());
}

} // namespace

QtWindowSystem::QtWindowSystem()
    : defaultProc_([this](HWND hWnd, UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
          if (msg == WM_SYSCOMMAND)
              runSystemCommand(hWnd, UINT(wParam));
          return 0;
      })
{
}

QtWindowSystem::~QtWindowSystem()
{
    // What this system added to other people's widgets goes with it; their destruction is no longer
    // news to anybody.
    closing_ = true;
    for (const QPointer<QObject>& menu : systemMenus_)
        delete menu.data();
    for (const QPointer<QMenu>& popup : orphans_)
        if (popup && !popup->parent())
            delete popup.data();
}

// ---- handles ----

uint32_t QtWindowSystem::handleOf(QWidget* widget) const
{
    if (!widget)
        return 0;
    if (auto it = handles_.find(widget); it != handles_.end()) {
        if (find(it->second))
            return it->second;
        // Made for a widget already on its way out (its going was announced before): a new widget at
        // the same address must not inherit that handle.
        entries_.erase(it->second);
        table_.release(it->second);
        handles_.erase(it);
    }
    uint32_t handle = table_.allocate();
    if (handle == 0)
        return 0;
    bool menu = isMenuKind(widget);
    entries_[handle] = Entry{widget, widget, menu, false, menu ? WndProc() : defaultProc_};
    handles_[widget] = handle;

    // Making a handle is bookkeeping of this system: it watches the widget from a const query too.
    auto* self = const_cast<QtWindowSystem*>(this);
    connect(widget, &QObject::destroyed, self, &QtWindowSystem::onDestroyed);
    if (menu) {
        widget->installEventFilter(self);
        for (QAction* action : widget->actions())
            watchAction(action);
    }
    return handle;
}

const QtWindowSystem::Entry* QtWindowSystem::find(uint32_t handle) const
{
    auto it = entries_.find(handle);
    if (it == entries_.end() || !it->second.object)
        return nullptr;
    return &it->second;
}

QWidget* QtWindowSystem::widget(HWND hWnd) const
{
    const Entry* entry = find(hWnd);
    return entry && !entry->isMenu ? entry->object.data() : nullptr;
}

QWidget* QtWindowSystem::menuWidget(HMENU hMenu) const
{
    const Entry* entry = find(hMenu);
    return entry && entry->isMenu ? entry->object.data() : nullptr;
}

void QtWindowSystem::onDestroyed(QObject* object)
{
    if (closing_)
        return;
    // A widget says it is going before its children go (and after its own subclass has gone).
    retireTree(object);
}

void QtWindowSystem::retireTree(QObject* root)
{
    if (handles_.find(root) == handles_.end())
        return;
    // Windows tells the children first: they hear WM_NCDESTROY deepest first, and their parent last.
    std::vector<uint32_t> order;
    std::vector<QObject*> pending{root};
    while (!pending.empty()) {
        QObject* next = pending.back();
        pending.pop_back();
        if (auto found = handles_.find(next); found != handles_.end())
            order.push_back(found->second);
        for (QObject* child : next->children())
            pending.push_back(child);
    }
    // A parent is always listed before its children; the reverse hears the deepest first.
    for (auto handle = order.rbegin(); handle != order.rend(); ++handle)
        retire(*handle);
}

void QtWindowSystem::retire(uint32_t handle)
{
    auto it = entries_.find(handle);
    if (it == entries_.end() || it->second.dying)
        return;
    if (!it->second.isMenu) {
        it->second.dying = true;
        WndProc proc = it->second.proc;
        proc(handle, WM_NCDESTROY, 0, 0);
    }
    // The procedure may have run host code that changed the tables: look again.
    it = entries_.find(handle);
    if (it == entries_.end())
        return;
    handles_.erase(it->second.key);
    entries_.erase(it);
    table_.release(handle);
}

// ---- windows ----

bool QtWindowSystem::isWindow(HWND hWnd) const
{
    return widget(hWnd) != nullptr;
}

std::string QtWindowSystem::windowText(HWND hWnd) const
{
    return toAnsi(widgetText(widget(hWnd)));
}

void QtWindowSystem::readWindowText(HWND hWnd, std::string& text) const
{
    toAnsi(widgetText(widget(hWnd)), text);
}

bool QtWindowSystem::viewWindowText(HWND hWnd, std::string& buffer, std::string_view& text) const
{
    QWidget* target = widget(hWnd);
    if (!target) {
        text = {};
        return false;
    }
    toAnsi(widgetText(target), buffer);
    text = buffer;
    return true;
}

bool QtWindowSystem::setWindowText(HWND hWnd, std::string_view text)
{
    QWidget* target = widget(hWnd);
    if (!target)
        return false;
    // A widget kind without a text takes the call and shows nothing, as a window without a caption does.
    setWidgetText(target, fromAnsi(text));
    return true;
}

void QtWindowSystem::collectDescendants(QWidget* parent, std::vector<HWND>& out) const
{
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Windows of their own (dialogs, popups) and menus are not child windows.
        if (!widget || widget->isWindow() || isMenuKind(widget))
            continue;
        if (HWND hWnd = handleOf(widget))
            out.push_back(hWnd);
        collectDescendants(widget, out);
    }
}

std::vector<HWND> QtWindowSystem::descendants(HWND hWnd) const
{
    std::vector<HWND> out;
    if (QWidget* root = widget(hWnd))
        collectDescendants(root, out);
    return out;
}

bool QtWindowSystem::destroyWindow(HWND hWnd)
{
    const Entry* entry = find(hWnd);
    if (!entry || entry->isMenu || entry->dying)
        return false;
    // The form of an MDI child goes with its frame, as the child window is the frame on Windows.
    QPointer<QWidget> target = entry->object.data();
    QPointer<QWidget> doomed = target.data();
    if (QMdiSubWindow* frame = mdiFrameOf(target))
        doomed = frame;
    // The windows hear WM_NCDESTROY while they are still whole widgets of their own kind, which they
    // are no longer once their destruction has begun; host code they run may destroy them itself.
    retireTree(doomed);
    delete doomed.data();
    return true;
}

WndProc QtWindowSystem::windowProc(HWND hWnd) const
{
    const Entry* entry = find(hWnd);
    return entry && !entry->isMenu ? entry->proc : WndProc();
}

WndProc QtWindowSystem::setWindowProc(HWND hWnd, WndProc proc)
{
    auto it = entries_.find(hWnd);
    if (it == entries_.end() || it->second.isMenu || !it->second.object || !proc)
        return {};
    return std::exchange(it->second.proc, std::move(proc));
}

void QtWindowSystem::runSystemCommand(HWND hWnd, UINT command)
{
    QWidget* target = widget(hWnd);
    if (!target)
        return;
    QWidget* frame = frameOf(target);
    // The low four bits of a system command are the system's own; the command is in the rest.
    switch (command & 0xFFF0) {
    case SC_CLOSE:
        frame->close();
        break;
    case SC_MINIMIZE:
        frame->showMinimized();
        break;
    case SC_MAXIMIZE:
        frame->showMaximized();
        break;
    case SC_RESTORE:
        frame->showNormal();
        break;
    default:
        break;
    }
}

// ---- the menus of a window ----

QMenuBar* QtWindowSystem::findMenuBar(QWidget* window) const
{
    if (!window)
        return nullptr;
    // menuWidget, not menuBar: asking a main window for its menu bar would make one.
    if (auto* main = qobject_cast<QMainWindow*>(window))
        return qobject_cast<QMenuBar*>(main->menuWidget());
    return window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
}

HMENU QtWindowSystem::menuBar(HWND hWnd) const
{
    QWidget* window = widget(hWnd);
    QMenuBar* bar = findMenuBar(window);
    if (!bar)
        return 0;
    if (SystemMenu* system = SystemMenu::of(window))
        system->attachMenuBar(bar);
    return handleOf(bar);
}

HMENU QtWindowSystem::systemMenu(HWND hWnd, bool revert)
{
    QWidget* window = widget(hWnd);
    if (!window)
        return 0;
    SystemMenu* system = SystemMenu::of(window);
    if (revert) {
        if (system)
            system->revert();
        return 0;
    }
    if (!system) {
        system = new SystemMenu(window);
        // A menu made when the user opens a reverted one must report its picks too.
        connect(system, &SystemMenu::menuCreated, this, [this](QMenu* menu) { handleOf(menu); });
        systemMenus_.emplace_back(system);
    }
    system->attachMenuBar(findMenuBar(window));
    return handleOf(system->ensureMenu());
}

bool QtWindowSystem::drawMenuBar(HWND hWnd)
{
    QWidget* window = widget(hWnd);
    if (!window)
        return false;
    if (QMenuBar* bar = findMenuBar(window))
        bar->update();
    return true;
}

// ---- menus ----

bool QtWindowSystem::isMenu(HMENU hMenu) const
{
    return menuWidget(hMenu) != nullptr;
}

HMENU QtWindowSystem::createPopupMenu()
{
    auto* popup = new QMenu;
    orphans_.emplace_back(popup);
    return handleOf(popup);
}

void QtWindowSystem::collectMenus(QWidget* menu, std::vector<QPointer<QWidget>>& out) const
{
    if (std::find(out.begin(), out.end(), menu) != out.end())
        return;
    out.emplace_back(menu);
    for (QAction* action : menu->actions())
        if (QMenu* submenu = submenuOf(action))
            collectMenus(submenu, out);
}

bool QtWindowSystem::destroyMenu(HMENU hMenu)
{
    QWidget* menu = menuWidget(hMenu);
    if (!menu)
        return false;
    // Every menu the items open goes too, whether it is the menu's child in Qt's sense or not; one that
    // went with its parent is skipped.
    std::vector<QPointer<QWidget>> doomed;
    collectMenus(menu, doomed);
    for (const QPointer<QWidget>& each : doomed)
        delete each.data();
    return true;
}

QAction* QtWindowSystem::actionAt(HMENU hMenu, UINT position) const
{
    QWidget* menu = menuWidget(hMenu);
    if (!menu)
        return nullptr;
    const QList<QAction*> actions = menu->actions();
    return position < UINT(actions.size()) ? actions[qsizetype(position)] : nullptr;
}

int QtWindowSystem::menuItemCount(HMENU hMenu) const
{
    QWidget* menu = menuWidget(hMenu);
    return menu ? int(menu->actions().size()) : -1;
}

UINT QtWindowSystem::commandIdOf(QAction* action) const
{
    if (std::optional<UINT> id = commandId(action))
        return *id;
    if (action->isSeparator() || submenuOf(action))
        return 0;
    // A host action without an identifier still needs one to be told apart from a separator.
    UINT id = nextCommandId_++;
    setCommandId(action, id);
    return id;
}

std::optional<MenuItem> QtWindowSystem::menuItem(HMENU hMenu, UINT position) const
{
    QAction* action = actionAt(hMenu, position);
    if (!action)
        return std::nullopt;
    MenuItem item;
    item.flags = menuState(action);
    if (action->isSeparator()) {
        item.id = commandId(action).value_or(0);
        return item;
    }
    item.text = toAnsi(action->text());
    item.id = commandIdOf(action);
    if (QMenu* submenu = submenuOf(action))
        item.submenu = handleOf(submenu);
    return item;
}

bool QtWindowSystem::menuItemLinks(HMENU hMenu, UINT position, UINT& id, HMENU& submenu) const
{
    QAction* action = actionAt(hMenu, position);
    if (!action)
        return false;
    if (action->isSeparator()) {
        id = commandId(action).value_or(0);
        submenu = 0;
        return true;
    }
    id = commandIdOf(action);
    QMenu* opens = submenuOf(action);
    submenu = opens ? handleOf(opens) : 0;
    return true;
}

bool QtWindowSystem::readMenuItemText(HMENU hMenu, UINT position, std::string& text) const
{
    QAction* action = actionAt(hMenu, position);
    if (!action)
        return false;
    if (action->isSeparator())
        text.clear();
    else
        toAnsi(action->text(), text);
    return true;
}

bool QtWindowSystem::viewMenuItem(HMENU hMenu, UINT position, std::string& buffer, MenuItemView& view) const
{
    QAction* action = actionAt(hMenu, position);
    if (!action)
        return false;
    if (action->isSeparator()) {
        view.id = commandId(action).value_or(0);
        view.submenu = 0;
        buffer.clear();
    } else {
        view.id = commandIdOf(action);
        QMenu* opens = submenuOf(action);
        view.submenu = opens ? handleOf(opens) : 0;
        toAnsi(action->text(), buffer);
    }
    view.text = buffer;
    return true;
}

bool QtWindowSystem::leadsTo(QWidget* from, QWidget* target, std::vector<QWidget*>& seen) const
{
    if (from == target)
        return true;
    if (contains(seen, from))
        return false;
    seen.push_back(from);
    for (QAction* action : from->actions())
        if (QMenu* submenu = submenuOf(action); submenu && leadsTo(submenu, target, seen))
            return true;
    return false;
}

bool QtWindowSystem::insertMenuItem(HMENU hMenu, UINT position, const MenuItem& item)
{
    QWidget* menu = menuWidget(hMenu);
    if (!menu)
        return false;
    const QList<QAction*> actions = menu->actions();
    QAction* before = position < UINT(actions.size()) ? actions[qsizetype(position)] : nullptr;

    QAction* action = nullptr;
    if (item.isSeparator()) {
        action = new QAction(menu);
        action->setSeparator(true);
        setCommandId(action, item.id);
    } else if (item.opensSubmenu()) {
        auto* submenu = qobject_cast<QMenu*>(menuWidget(item.submenu));
        // A menu that opened itself, directly or through its submenus, would make every walk endless.
        std::vector<QWidget*> seen;
        if (!submenu || leadsTo(submenu, menu, seen))
            return false;
        adopt(submenu, menu);
        action = submenu->menuAction();
        action->setText(fromAnsi(item.text));
        setMenuState(action, item.flags);
    } else {
        action = new QAction(fromAnsi(item.text), menu);
        setCommandId(action, item.id);
        setMenuState(action, item.flags);
    }
    menu->insertAction(before, action);
    return true;
}

bool QtWindowSystem::removeMenuItem(HMENU hMenu, UINT position, bool destroySubmenu)
{
    QWidget* menu = menuWidget(hMenu);
    QAction* action = actionAt(hMenu, position);
    if (!action)
        return false;
    menu->removeAction(action);
    if (QMenu* submenu = submenuOf(action)) {
        if (destroySubmenu) {
            destroyMenu(handleOf(submenu));
        } else if (submenu->parent() == menu) {
            // It lives on without the menu it was taken from, as a popup of nobody's.
            submenu->setParent(nullptr, submenu->windowFlags());
            orphans_.emplace_back(submenu);
        }
        return true;
    }
    // An item the menu owns goes; an action the host shares with other widgets only leaves the menu.
    if (action->parent() == menu)
        delete action;
    return true;
}

bool QtWindowSystem::setMenuItemText(HMENU hMenu, UINT position, std::string_view text)
{
    QAction* action = actionAt(hMenu, position);
    if (!action || action->isSeparator())
        return false;
    action->setText(fromAnsi(text));
    return true;
}

bool QtWindowSystem::setMenuItemState(HMENU hMenu, UINT position, UINT state)
{
    QAction* action = actionAt(hMenu, position);
    if (!action)
        return false;
    setMenuState(action, state);
    return true;
}

// ---- picks ----

bool QtWindowSystem::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ActionAdded)
        watchAction(static_cast<QActionEvent*>(event)->action());
    return QObject::eventFilter(watched, event);
}

void QtWindowSystem::watchAction(QAction* action) const
{
    auto* self = const_cast<QtWindowSystem*>(this);
    connect(action, &QAction::triggered, self, &QtWindowSystem::onActionTriggered, Qt::UniqueConnection);
    if (QMenu* submenu = submenuOf(action))
        handleOf(submenu);
}

HWND QtWindowSystem::ownerOf(QWidget* menu, bool& fromSystemMenu, std::vector<QWidget*>& seen) const
{
    if (contains(seen, menu))
        return 0;
    seen.push_back(menu);
    if (auto* bar = qobject_cast<QMenuBar*>(menu))
        return bar->parentWidget() ? handleOf(bar->parentWidget()) : 0;
    auto* popup = qobject_cast<QMenu*>(menu);
    if (!popup)
        return 0;
    QWidget* host = popup->parentWidget();
    if (SystemMenu* system = SystemMenu::of(host); system && system->menu() == popup) {
        fromSystemMenu = true;
        return handleOf(host);
    }
    // Up through the menus that open this one.
    for (QObject* container : popup->menuAction()->associatedObjects()) {
        auto* outer = qobject_cast<QWidget*>(container);
        if (!outer || !isMenuKind(outer))
            continue;
        if (HWND owner = ownerOf(outer, fromSystemMenu, seen))
            return owner;
    }
    return 0;
}

void QtWindowSystem::onActionTriggered()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action || action->isSeparator() || submenuOf(action))
        return;
    for (QObject* container : action->associatedObjects()) {
        auto* menu = qobject_cast<QWidget*>(container);
        if (!menu || !isMenuKind(menu))
            continue;
        bool fromSystemMenu = false;
        std::vector<QWidget*> seen;
        HWND owner = ownerOf(menu, fromSystemMenu, seen);
        if (owner == 0)
            continue;
        UINT id = commandIdOf(action);
        UINT msg = fromSystemMenu ? WM_SYSCOMMAND : WM_COMMAND;
        WPARAM wParam = fromSystemMenu ? id : (id & 0xFFFF);
        // Posted, as Windows posts a menu's command: the procedure runs after the menu has closed, free
        // to change or destroy the menu that was picked from.
        QMetaObject::invokeMethod(
            this,
            [this, owner, msg, wParam] {
                WndProc proc = windowProc(owner);
                proc(owner, msg, wParam, 0);
            },
            Qt::QueuedConnection);
        return;
    }
}

} // namespace qtp
