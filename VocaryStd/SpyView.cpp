/*
 * The tree under one root shows the spy registry, with two maps kept in step with the widget:
 * byKey_ maps UniqueID to node, and tags_ maps node to object. Load rebuilds everything, and the
 * registry's Changed events insert, delete or refresh single nodes. Reading a remote property may
 * deliver events that change the tree, so addNode and refreshNode look their node up again after
 * their calls instead of holding on to pointers. The root's text and the no-server line come from
 * xTranslator1, which calls Translate again when the translation changes.
 */
#include "VocaryStd/SpyView.h"

#include "VocaryStd/SpyKind.h"
#include "VocaryStd/StudioIcons.h"
#include "common/VocaryXWrapper/VocaryXWrapper.h"
#include "interfaces/VocarySpy.h"
#include "platform/com/Dispatch.h"

#include <QMouseEvent>
#include <QTreeWidget>

namespace VocaryStd {

namespace {

// The key role lets forget remove a node from byKey_, and the active role is read by activeMark.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kActiveRole = Qt::UserRole + 1;

QString text(const com::Variant& v) { return QString::fromStdU16String(v.toString()); }

com::Variant lateGet(com::Object& o, std::u16string_view name, com::Args index = {})
{
    return com::getProperty(o, name, std::move(index));
}

// "<name>" or "<NoName>", followed by ":" and the GUID when there is one.
QString nameAndGUID(com::Object& o, std::u16string_view guidProperty)
{
    QString shown = text(lateGet(o, u"Name"));
    if (shown.isEmpty())
        shown = QStringLiteral("<NoName>");
    const QString guid = text(lateGet(o, guidProperty));
    return guid.isEmpty() ? shown : shown + QLatin1Char(':') + guid;
}

} // namespace

// Right presses are caught by the viewport's event filter. The root has no entry in tags_, so
// clicking it emits no Click.
SpyView::SpyView(QWidget* parent)
    : QWidget(parent), View(new QTreeWidget(this)), xTranslator1(this, u"SpyView", [this] { Translate(); })
{
    setObjectName(QStringLiteral("SpyView"));
    View->setObjectName(QStringLiteral("View"));
    View->setHeaderHidden(true);
    View->setIconSize(QSize(16, 16));
    View->viewport()->installEventFilter(this);
    connect(View, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) {
        if (com::Ref<com::Object> o = tagOf(node))
            Q_EMIT Click(o);
    });
}

SpyView::~SpyView() = default;

void SpyView::put_Caption(const QString& caption)
{
    Caption = caption;
    if (QTreeWidgetItem* first = root())
        first->setText(0, Caption);
}

// The old subscription is cut before the registry is replaced, so events from the old registry
// never reach the new tree. With a null registry nothing is subscribed and Load leaves only the
// root.
void SpyView::putref_AppProcesses(const com::Ref<com::Object>& registry)
{
    events_.disconnect();
    oAppProcesses = registry;
    if (oAppProcesses)
        events_ = rpc::subscribe(oAppProcesses, [this](int32_t dispid, com::Args& args) {
            // Only the Changed event carrying at least two arguments, the object and the method
            // name, is acted on.
            if (dispid != VocarySpy::tlb::kAppProcessesChangedEvent || args.size() < 2)
                return;
            try {
                oAppProcesses_Changed(args[0].deref().toObject(), args[1].deref().toString());
            } catch (const std::exception&) {
                // An object that cannot be read any more: the next event or Load shows it.
            }
        });
    Load();
}

QTreeWidgetItem* SpyView::root() const { return View->topLevelItemCount() ? View->topLevelItem(0) : nullptr; }

// View->clear() deletes every item, including the no-server line, so both maps and noServer_ are
// reset with it; lost() depends on this and adds the line again after binding null.
void SpyView::Load()
{
    View->clear();
    byKey_.clear();
    tags_.clear();
    noServer_ = nullptr;
    auto* top = new QTreeWidgetItem(View, QStringList(Caption));
    top->setIcon(0, studioIcon(QStringLiteral("Spy")));
    top->setExpanded(true);
    if (oAppProcesses) {
        // The registry's events may arrive while it is read; nodes are added once whatever the order.
        forEachItem(*oAppProcesses, [this](const com::Variant& item) {
            com::Ref<com::Object> process = item.deref().toObject();
            // A process that an event has already added is refreshed rather than duplicated, and
            // its children are read again.
            if (addNode({}, process))
                addChildren(process);
        });
    }
    Translate();
}

// Indexes are 1-based, and dictionaries are added before translators. A count of zero or less adds
// nothing, and if the process's node has gone, addNode returns null for each child.
void SpyView::addChildren(const com::Ref<com::Object>& process)
{
    const QString key = text(lateGet(*process, u"UniqueID"));
    const int32_t dictionaries = lateGet(*process, u"DictionaryCount").toI4();
    for (int32_t i = 1; i <= dictionaries; ++i)
        addNode(key, lateGet(*process, u"AppDictionary", {com::Variant(i)}).toObject());
    const int32_t translators = lateGet(*process, u"TranslatorCount").toI4();
    for (int32_t i = 1; i <= translators; ++i)
        addNode(key, lateGet(*process, u"AppTranslator", {com::Variant(i)}).toObject());
}

// Objects of no known kind never get a node. The return value is looked up again after
// refreshNode, because that call's events may have removed the node.
QTreeWidgetItem* SpyView::addNode(const QString& parentKey, const com::Ref<com::Object>& obj)
{
    if (spyKindOf(obj) == SpyKind::None)
        return nullptr;
    const QString key = text(lateGet(*obj, u"UniqueID"));
    if (QTreeWidgetItem* known = nodeOf(key)) {
        refreshNode(known);
        return nodeOf(key);
    }
    // Looked up after the call above: the events heard during a call may have changed the tree.
    QTreeWidgetItem* parent = parentKey.isEmpty() ? root() : nodeOf(parentKey);
    if (!parent)
        return nullptr;
    auto* node = new QTreeWidgetItem(parent);
    tags_[node] = obj;
    byKey_[key] = node;
    node->setData(0, kKeyRole, key);
    refreshNode(node);
    return nodeOf(key);
}

// A linear search by object identity, used after remote reads where a node pointer held beforehand
// may have been deleted.
QTreeWidgetItem* SpyView::nodeOfObject(const com::Ref<com::Object>& obj) const
{
    for (const auto& [node, tag] : tags_)
        if (tag == obj)
            return node;
    return nullptr;
}

// Example: a process with Application "Editor" and ProcessID 1234 shows "Editor:1234", or
// "<NoName>:1234" when the name is empty. An active object is drawn in bold and keeps the active
// mark.
void SpyView::refreshNode(QTreeWidgetItem* node)
{
    const com::Ref<com::Object> obj = tagOf(node);
    if (!obj)
        return;
    // Everything is read first: the events heard during these calls may remove the node.
    com::Object& o = *obj;
    QString shown;
    QString image;
    switch (spyKindOf(obj)) {
    case SpyKind::Process: {
        QString application = text(lateGet(o, u"Application"));
        if (application.isEmpty())
            application = QStringLiteral("<NoName>");
        shown = application + QLatin1Char(':') + QString::number(lateGet(o, u"ProcessID").toI4());
        image = QStringLiteral("Process");
        break;
    }
    case SpyKind::Dictionary:
        shown = nameAndGUID(o, u"ProjectGUID");
        image = QStringLiteral("Dictionary");
        break;
    case SpyKind::Translator:
        shown = nameAndGUID(o, u"VolumeGUID");
        image = QStringLiteral("Translator");
        break;
    case SpyKind::None:
        return;
    }
    const bool active = lateGet(o, u"Active").toBool();
    node = nodeOfObject(obj);
    if (!node)
        return;
    node->setText(0, shown);
    node->setIcon(0, studioIcon(image));
    node->setData(0, kActiveRole, active);
    QFont font = node->font(0);
    font.setBold(active);
    node->setFont(0, font);
}

// Children are forgotten first, because deleting an item also deletes its children and no map may
// keep pointers to them.
void SpyView::forget(QTreeWidgetItem* node)
{
    for (int i = 0; i < node->childCount(); ++i)
        forget(node->child(i));
    byKey_.erase(node->data(0, kKeyRole).toString());
    tags_.erase(node);
}

void SpyView::removeNode(QTreeWidgetItem* node)
{
    forget(node);
    delete node;
}

// An empty key never matches, so an empty parent key is never mistaken for a node.
QTreeWidgetItem* SpyView::nodeOf(const QString& key) const
{
    auto found = byKey_.find(key);
    return key.isEmpty() || found == byKey_.end() ? nullptr : found->second;
}

com::Ref<com::Object> SpyView::tagOf(QTreeWidgetItem* node) const
{
    auto found = tags_.find(node);
    return found == tags_.end() ? nullptr : found->second;
}

bool SpyView::activeMark(const QTreeWidgetItem* node) { return node && node->data(0, kActiveRole).toBool(); }

// INSERT puts a process under the root and any other object under the node of its ProcessUniqueID;
// when that parent is unknown, the event is ignored. DELETE and UPDATE find the node by UniqueID,
// and other method names do nothing.
void SpyView::oAppProcesses_Changed(const com::Ref<com::Object>& obj, const std::u16string& Method)
{
    const SpyKind kind = spyKindOf(obj);
    if (kind == SpyKind::None)
        return;
    if (Method == u"INSERT") {
        addNode(kind == SpyKind::Process ? QString() : text(lateGet(*obj, u"ProcessUniqueID")), obj);
        return;
    }
    QTreeWidgetItem* node = nodeOf(text(lateGet(*obj, u"UniqueID")));
    if (!node)
        return;
    if (Method == u"DELETE")
        removeNode(node);
    else if (Method == u"UPDATE")
        refreshNode(node);
}

// std::exchange clears the member before the item is deleted. The line is added only when a root
// exists and no line is shown yet.
void SpyView::showNoServer(bool shown)
{
    if (!shown) {
        delete std::exchange(noServer_, nullptr);
        return;
    }
    if (noServer_ || !root())
        return;
    noServer_ = new QTreeWidgetItem(root(), QStringList(QString::fromStdU16String(
                                                VocaryXWrapper::TranslateText(u"No spy server answers.", xTranslator1.get()))));
    root()->setExpanded(true);
}

void SpyView::Translate()
{
    if (QTreeWidgetItem* first = root())
        first->setText(0, QString::fromStdU16String(VocaryXWrapper::TranslateText(u"Processes", xTranslator1.get())));
    if (noServer_)
        noServer_->setText(0, QString::fromStdU16String(
                                  VocaryXWrapper::TranslateText(u"No spy server answers.", xTranslator1.get())));
}

void SpyView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    View->setGeometry(rect());
}

// Any press makes the node under the cursor current. A right press emits RMouse with null on empty
// space and nothing on the root. The event is always passed on, so itemClicked still fires.
bool SpyView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != View->viewport() || event->type() != QEvent::MouseButtonPress)
        return QWidget::eventFilter(watched, event);
    auto* press = static_cast<QMouseEvent*>(event);
    QTreeWidgetItem* node = View->itemAt(press->position().toPoint());
    if (node)
        View->setCurrentItem(node);
    if (press->button() == Qt::RightButton) {
        if (!node)
            Q_EMIT RMouse(nullptr);
        else if (com::Ref<com::Object> o = tagOf(node))
            Q_EMIT RMouse(o);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace VocaryStd
