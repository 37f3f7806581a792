#include "platform/qt/SystemMenu.h"

#include "platform/qt/AnsiQString.h"
#include "platform/qt/MenuAction.h"
#include "platform/win/MemoryWindowSystem.h"

#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>

namespace qtp {

namespace {

constexpr char kObjectName[] = "vocary_systemMenu";

} // namespace

SystemMenu::SystemMenu(QWidget* window) : QObject(window), window_(window)
{
    setObjectName(kObjectName);
    // A form inside another window (an MDI child) takes Alt+Minus while it has the focus, as an MDI child
    // does on Windows, and leaves Alt+Space to the window around it: one key for both would open neither.
    bool topLevel = window->isWindow();
    shortcut_ = new QShortcut(QKeySequence(Qt::ALT | (topLevel ? Qt::Key_Space : Qt::Key_Minus)), window);
    shortcut_->setObjectName("vocary_systemMenuShortcut");
    shortcut_->setContext(topLevel ? Qt::WindowShortcut : Qt::WidgetWithChildrenShortcut);
    connect(shortcut_, &QShortcut::activated, this, [this] { open(window_->mapToGlobal(QPoint(0, 0))); });
}

SystemMenu::~SystemMenu()
{
    delete menu_.data();
    delete shortcut_.data();
    delete button_.data();
}

SystemMenu* SystemMenu::of(const QWidget* window)
{
    if (!window)
        return nullptr;
    return window->findChild<SystemMenu*>(kObjectName, Qt::FindDirectChildrenOnly);
}

QMenu* SystemMenu::menu() const
{
    return menu_;
}

QToolButton* SystemMenu::cornerButton() const
{
    return button_;
}

QMenu* SystemMenu::ensureMenu()
{
    if (menu_)
        return menu_;
    menu_ = new QMenu(window_);
    menu_->setObjectName("vocary_systemMenuPopup");
    // The same items, texts and identifiers as the in-memory window system gives, so that hosts see one
    // standard system menu whichever backend runs.
    for (const win::MenuItem& item : win::MemoryWindowSystem::standardSystemMenu()) {
        QAction* action = item.isSeparator() ? menu_->addSeparator() : menu_->addAction(fromAnsi(item.text));
        setCommandId(action, item.id);
        if (!item.isSeparator())
            setMenuState(action, item.flags);
    }
    emit menuCreated(menu_);
    return menu_;
}

void SystemMenu::revert()
{
    delete menu_.data();
}

void SystemMenu::attachMenuBar(QMenuBar* menuBar)
{
    if (!menuBar || button_ || menuBar->cornerWidget(Qt::TopLeftCorner))
        return;
    button_ = new QToolButton(menuBar);
    button_->setObjectName("vocary_systemMenuButton");
    button_->setAutoRaise(true);
    button_->setFocusPolicy(Qt::NoFocus);
    QIcon icon = window_->windowIcon();
    button_->setIcon(icon.isNull() ? window_->style()->standardIcon(QStyle::SP_TitleBarMenuButton) : icon);
    button_->setToolTip(tr("System menu (Alt+Space)"));
    connect(button_, &QToolButton::clicked, this,
            [this] { open(button_->mapToGlobal(button_->rect().bottomLeft())); });
    menuBar->setCornerWidget(button_, Qt::TopLeftCorner);
    button_->show();
}

void SystemMenu::open(const QPoint& globalPos)
{
    if (QMenu* menu = ensureMenu())
        menu->popup(globalPos);
}

} // namespace qtp
