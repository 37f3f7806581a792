/*
 * Shows the two maintenance tools as an icon grid and turns mouse input on the list's viewport
 * into signals. Each item carries a fixed key beside its shown caption, so item lookups and the
 * SelectTool signal do not depend on the language. Captions are kept in fields, so Load builds its
 * items with the current texts whether the put_ setters ran before or after it. Each caption
 * change widens or narrows the grid cells to the longest caption.
 */
#include "VocaryStd/ToolList.h"

#include "VocaryStd/StudioIcons.h"

#include <QFontMetrics>
#include <QListWidget>
#include <QMouseEvent>

#include <algorithm>

namespace VocaryStd {

namespace {

// Items are found by the key in this data role and never by their text, since captions change with
// translation.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kIconSize = 32;
// Room beside a caption within its cell, for the item's own margins.
constexpr int kCaptionMargin = 12;

} // namespace

ToolList::ToolList(QWidget* parent) : QWidget(parent), List(new QListWidget(this))
{
    setObjectName(QStringLiteral("List"));
    List->setObjectName(QStringLiteral("List"));
    List->setViewMode(QListView::IconMode);
    List->setIconSize(QSize(kIconSize, kIconSize));
    List->setGridSize(QSize(kIconSize * 3, kIconSize * 2 + 8));
    List->setMovement(QListView::Static);
    List->setResizeMode(QListView::Adjust);
    List->setWordWrap(true);
    List->setFrameShape(QFrame::NoFrame);
    // The pane pops its own menu up from RMouse.
    List->setContextMenuPolicy(Qt::PreventContextMenu);
    List->viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
    List->viewport()->installEventFilter(this);
    // The icons are registered under the same keys that Load looks them up by and that the items
    // store.
    Img32.Add(u"Backup", studioIcon(QStringLiteral("Backup")));
    Img32.Add(u"Restore", studioIcon(QStringLiteral("Restore")));
}

void ToolList::put_BackupCaption(const QString& caption)
{
    backupCaption_ = caption;
    showCaption(QStringLiteral("Backup"), caption);
}

void ToolList::put_RestoreCaption(const QString& caption)
{
    restoreCaption_ = caption;
    showCaption(QStringLiteral("Restore"), caption);
}

void ToolList::showCaption(const QString& key, const QString& caption)
{
    // Before Load there is no item to update, and the caption is only kept for Load to use.
    if (QListWidgetItem* tool = item(key))
        tool->setText(caption);
    fitGrid();
}

// A caption is shown whole, even a word longer than the icon's cell (German's "Wiederherstellen"): the
// cells widen to the longest caption.
void ToolList::fitGrid()
{
    const QFontMetrics metrics(List->font());
    // The cells are never narrower than three icon widths, 96 pixels. For example, a caption 110
    // pixels wide gives cells of 122.
    int width = kIconSize * 3;
    for (int row = 0; row < List->count(); ++row)
        width = std::max(width, metrics.horizontalAdvance(List->item(row)->text()) + kCaptionMargin);
    List->setGridSize(QSize(width, kIconSize * 2 + 8));
}

void ToolList::Load()
{
    // Clearing first lets Load run again without doubling the tools.
    List->clear();
    const std::pair<QString, QString> tools[] = {{QStringLiteral("Backup"), backupCaption_},
                                                 {QStringLiteral("Restore"), restoreCaption_}};
    for (const auto& [key, caption] : tools) {
        auto* tool = new QListWidgetItem(QIcon(Img32.Icon(key.toStdU16String())), caption, List);
        tool->setData(kKeyRole, key);
        tool->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    fitGrid();
}

QListWidgetItem* ToolList::item(const QString& key) const
{
    for (int row = 0; row < List->count(); ++row)
        if (keyOf(List->item(row)) == key)
            return List->item(row);
    return nullptr;
}

QString ToolList::keyOf(const QListWidgetItem* item)
{
    return item ? item->data(kKeyRole).toString() : QString();
}

bool ToolList::eventFilter(QObject* watched, QEvent* event)
{
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
    // Only presses and double clicks on the viewport are taken over; every other event goes the
    // usual way.
    if (watched != List->viewport() || !(press || doubleClick))
        return QWidget::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    if (press && mouse->button() == Qt::RightButton) {
        Q_EMIT RMouse(List->itemAt(at));
        // Returning true swallows the press, so a right click does not reach the list and leaves
        // the selection as it was.
        return true;
    }
    if (doubleClick && mouse->button() == Qt::LeftButton) {
        // Only a tool under the mouse is selected; a double click on empty space does nothing.
        if (QListWidgetItem* tool = List->itemAt(at))
            Q_EMIT SelectTool(keyOf(tool), tool->text());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ToolList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The list fills the whole control after each resize.
    List->setGeometry(rect());
}

} // namespace VocaryStd
