/*
 * Wraps Qt's menus, toolbars and dock widgets in bands built from a BandDef tree. The constructor
 * only copies the definition and builds child bands; the owning Bar then calls makeWidgets on
 * every band before makeTools, so a tool can find the pop-up band it opens. Visibility is kept in
 * visible_, pushed to the widgets by applyVisibility, and read back from them by the event filter,
 * with Bar's BandOpen and BandClose raised on each change.
 */
#include "VocaryStd/Band.h"

#include "VocaryStd/Bar.h"
#include "VocaryStd/Tool.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QDockWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace VocaryStd {

namespace {

// A dock whose close button hides its band through the band, so that the bar hears of it.
class BandDock : public QDockWidget {
public:
    BandDock(Band& band, QWidget* parent) : QDockWidget(parent), band_(band) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Ignoring the close keeps Qt from hiding the dock itself; setVisible hides it instead,
        // and raises BandClose.
        event->ignore();
        band_.setVisible(false);
    }

private:
    Band& band_;
};

} // namespace

Band::Band(Bar& bar, const BandDef& def, Band* parentBand)
    : bar_(bar), parent_(parentBand), name_(def.name), caption_(def.caption), kind_(def.kind), visible_(def.visible),
      dockArea_(def.dockArea)
{
    // Children get this band as parent but no widgets yet; makeWidgets later gives each child only
    // a tab page.
    setObjectName(name_);
    for (const BandDef& child : def.children)
        children_.push_back(std::make_unique<Band>(bar, child, this));
}

Band::~Band()
{
    // Tools go first, while the menu their actions were added to still exists; the menu has no Qt
    // parent, so it is deleted by hand.
    tools_.clear();
    children_.clear();
    delete menu_;
}

void Band::makeWidgets(QWidget* host)
{
    auto* window = qobject_cast<QMainWindow*>(host);
    // A child band makes only its page; the parent's loop below adds it as a tab.
    if (parent_) {
        // A tab of a tabbed band: a page that holds the band's form tool.
        page_ = new QWidget;
        page_->setObjectName(name_);
        auto* layout = new QVBoxLayout(page_);
        layout->setContentsMargins(0, 0, 0, 0);
        return;
    }
    switch (kind_) {
    case BandKind::Popup:
        // The menu has no Qt parent; the destructor deletes it. Each showing rebuilds the
        // window-list entries.
        menu_ = new QMenu(caption_);
        menu_->setObjectName(name_);
        connect(menu_, &QMenu::aboutToShow, this, [this] { fillWindowList(); });
        break;
    case BandKind::MenuBar:
        if (window)
            window->menuBar()->setObjectName(name_);
        break;
    case BandKind::Toolbar:
        toolBar_ = new QToolBar(caption_, host);
        toolBar_->setObjectName(name_);
        if (window)
            window->addToolBar(toolBar_);
        break;
    case BandKind::Docking:
    case BandKind::TabbedDocking: {
        dock_ = new BandDock(*this, host);
        dock_->setObjectName(name_);
        dock_->setWindowTitle(caption_);
        dock_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                           QDockWidget::DockWidgetFloatable);
        if (kind_ == BandKind::TabbedDocking) {
            tabs_ = new QTabWidget(dock_);
            tabs_->setObjectName(name_ + QStringLiteral("Tabs"));
            tabs_->setTabPosition(QTabWidget::South);
            // Every page's tab stays in sight, its text shortened when the band is narrow, rather than some
            // of them scrolled away behind arrows (longer captions in other languages).
            tabs_->setUsesScrollButtons(false);
            tabs_->setElideMode(Qt::ElideRight);
            dock_->setWidget(tabs_);
        } else {
            page_ = new QWidget(dock_);
            auto* layout = new QVBoxLayout(page_);
            layout->setContentsMargins(0, 0, 0, 0);
            dock_->setWidget(page_);
        }
        if (window)
            window->addDockWidget(Qt::DockWidgetArea(dockArea_), dock_);
        break;
    }
    }
    // The filter lets followWidget track Qt hiding or showing the dock or toolbar.
    for (QWidget* shown : {static_cast<QWidget*>(dock_), static_cast<QWidget*>(toolBar_)})
        if (shown)
            shown->installEventFilter(this);
    // Runs after tabs_ was made above, so each child's page can be added as its tab.
    for (auto& child : children_) {
        child->makeWidgets(host);
        tabs_->addTab(child->page_, child->caption_);
    }
}

void Band::makeTools(const BandDef& def)
{
    for (const ToolDef& toolDef : def.tools) {
        tools_.push_back(std::make_unique<Tool>(*this, toolDef));
        Tool& tool = *tools_.back();
        connect(&tool, &Tool::clicked, &bar_, &Bar::ToolClick);
        placeTool(tool);
    }
    // def.children[i] matches children_[i] because the constructor built the children from the
    // same list in order; def must be the one the band was built from.
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->makeTools(def.children[i]);
}

void Band::placeTool(Tool& tool)
{
    // A form tool goes into the page of a child band or plain docking band; a band with no page
    // places nothing.
    if (tool.kind() == ToolKind::Form) {
        if (QWidget* into = content())
            into->layout()->addWidget(tool.page());
        return;
    }
    // Bar::band searches only top-level bands, so a sub-band must be declared at the top level.
    Band* sub = tool.subBand().isEmpty() ? nullptr : bar_.band(tool.subBand());
    QAction* action = tool.action();
    if (sub && sub->menu_)
        action->setMenu(sub->menu_);

    auto* window = qobject_cast<QMainWindow*>(bar_.host());
    switch (kind_) {
    case BandKind::MenuBar:
        if (window)
            window->menuBar()->addAction(action);
        break;
    case BandKind::Popup:
        menu_->addAction(action);
        break;
    case BandKind::Toolbar:
        toolBar_->addAction(action);
        // MenuButtonPopup splits the button: its main part triggers the action, its arrow opens
        // the sub-band's menu.
        if (tool.kind() == ToolKind::DropDown) {
            if (auto* button = qobject_cast<QToolButton*>(toolBar_->widgetForAction(action)))
                button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        break;
    // Docking bands place only form tools, above.
    default:
        break;
    }
}

QWidget* Band::content() const
{
    return page_;
}

void Band::setCaption(const QString& caption)
{
    caption_ = caption;
    if (menu_)
        menu_->setTitle(caption);
    if (toolBar_)
        toolBar_->setWindowTitle(caption);
    if (dock_)
        dock_->setWindowTitle(caption);
    // A child band's caption is its tab text, found by its page's index in the parent's tabs.
    if (parent_ && parent_->tabs_) {
        const int index = parent_->tabs_->indexOf(page_);
        if (index >= 0)
            parent_->tabs_->setTabText(index, caption);
    }
}

void Band::setVisible(bool visible)
{
    // Returning on an unchanged value means events report only real changes, and followWidget's
    // call back in here does not repeat.
    if (visible == visible_)
        return;
    visible_ = visible;
    applyVisibility();
    if (visible)
        Q_EMIT bar_.BandOpen(this);
    else
        Q_EMIT bar_.BandClose(this);
}

void Band::applyVisibility()
{
    // Menus and menu bars are left as they are; only tabs, docks and toolbars follow visible_.
    if (parent_ && parent_->tabs_) {
        const int index = parent_->tabs_->indexOf(page_);
        if (index >= 0)
            parent_->tabs_->setTabVisible(index, visible_);
    }
    if (dock_)
        dock_->setVisible(visible_);
    if (toolBar_)
        toolBar_->setVisible(visible_);
}

bool Band::eventFilter(QObject* watched, QEvent* event)
{
    // Floating or docking a dock hides and shows it again at once: the band looks once things have settled.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        QTimer::singleShot(0, this, [this] { followWidget(); });
    return QObject::eventFilter(watched, event);
}

void Band::followWidget()
{
    const QWidget* shown = dock_ ? static_cast<QWidget*>(dock_) : toolBar_;
    // A mismatch between the widget's hidden state and visible_ means Qt changed it; setVisible
    // then adopts it and raises the event. A child band has neither widget and follows nothing.
    if (shown && shown->isHidden() == visible_)
        setVisible(!shown->isHidden());
}

Tool* Band::tool(const QString& name) const
{
    for (const auto& tool : tools_)
        if (tool->name() == name)
            return tool.get();
    return nullptr;
}

Tool* Band::tool(int position) const
{
    // A negative position or one at or past the tool count gives null.
    return position >= 0 && size_t(position) < tools_.size() ? tools_[size_t(position)].get() : nullptr;
}

Band* Band::childBand(const QString& name) const
{
    for (const auto& child : children_)
        if (child->name() == name)
            return child.get();
    return nullptr;
}

void Band::setCurrentChild(Band* child)
{
    // A band that is not this band's own child is ignored.
    if (tabs_ && child && child->parent_ == this)
        tabs_->setCurrentWidget(child->page_);
}

Band* Band::currentChild() const
{
    if (!tabs_)
        return nullptr;
    for (const auto& child : children_)
        if (child->page_ == tabs_->currentWidget())
            return child.get();
    return nullptr;
}

void Band::popUp()
{
    if (menu_)
        menu_->popup(QCursor::pos());
}

void Band::fillWindowList()
{
    // Entries from the previous showing, marked by their property, are removed before new ones are
    // made.
    for (QAction* action : menu_->actions())
        if (action->property("windowListEntry").toBool())
            delete action;
    QMdiArea* area = bar_.mdiArea();
    for (const auto& tool : tools_) {
        if (tool->kind() != ToolKind::WindowList || !area)
            continue;
        const QList<QAction*> actions = menu_->actions();
        const int at = int(actions.indexOf(tool->action()));
        // Entries go right after the window-list tool's own action, or at the end when it is last.
        QAction* before = at + 1 < actions.size() ? actions[at + 1] : nullptr;
        int number = 0;
        for (QMdiSubWindow* window : area->subWindowList()) {
            // Each entry is numbered for its mnemonic: windows "A" and "B" give "&1 A" and "&2 B",
            // both inserted before the same action, so they keep the area's order.
            auto* entry = new QAction(QStringLiteral("&%1 %2").arg(++number).arg(window->windowTitle()), menu_);
            entry->setProperty("windowListEntry", true);
            entry->setCheckable(true);
            entry->setChecked(window == area->activeSubWindow());
            connect(entry, &QAction::triggered, area, [area, window] { area->setActiveSubWindow(window); });
            menu_->insertAction(before, entry);
        }
    }
}

} // namespace VocaryStd
