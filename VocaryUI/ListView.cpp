#include "VocaryUI/ListView.h"

#include "VocaryUI/Errors.h"
#include "common/KelbListView/KelbListView.h"
#include "common/VocaryXWrapper/VocaryXWrapper.h"

#include <QHeaderView>
#include <QMouseEvent>

namespace VocaryUI {

int32_t ListItem::ForeColor() const
{
    QColor c = foreground(0).color();
    if (foreground(0).style() == Qt::NoBrush)
        return 0;
    return int32_t(c.red() | c.green() << 8 | c.blue() << 16);
}

int ListItem::Index() const
{
    QTreeWidget* list = treeWidget();
    return list ? list->indexOfTopLevelItem(const_cast<ListItem*>(this)) + 1 : 0;
}

ListView::ListView(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize({16, 16});
    ClearColumns();
    // The header's sections are push buttons until a control makes them flat.
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    connect(this, &QTreeWidget::itemChanged, this, &ListView::onItemChanged);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        if (auto* row = static_cast<ListItem*>(item))
            Q_EMIT ItemClick(row);
    });
}

void ListView::ClearColumns()
{
    // A tree widget keeps at least one column: the first added column takes its place.
    setColumnCount(1);
    headerItem()->setText(0, QString());
    headerItem()->setData(0, VocaryXWrapper::kHeaderKeyRole, QVariant());
    columns_ = 0;
}

void ListView::AddColumn(const std::u16string& key, const std::u16string& text)
{
    const int column = columns_++;
    setColumnCount(columns_);
    headerItem()->setText(column, QString::fromStdU16String(text));
    headerItem()->setData(column, VocaryXWrapper::kHeaderKeyRole, QString::fromStdU16String(key));
}

void ListView::SetColumnWidth(int column, int pixels)
{
    setColumnWidth(column, pixels);
}

void ListView::ClearRows()
{
    clear();
}

ListItem* ListView::AddRow(const std::u16string& key, const std::u16string& text,
                           const std::u16string& smallIcon)
{
    if (!key.empty() && Find(key))
        err::keyNotUnique();
    QIcon icon = iconFor(smallIcon);
    auto* row = new ListItem;
    row->key_ = key;
    row->smallIcon_ = smallIcon;
    row->setText(0, QString::fromStdU16String(text));
    row->setIcon(0, icon);
    if (checkboxes_) {
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(0, Qt::Unchecked);
    }
    addTopLevelItem(row);
    return row;
}

void ListView::FormatRow(ListItem* row, const std::u16string& key, const std::u16string& text,
                         const std::u16string& smallIcon)
{
    if (!key.empty() && key != row->key_ && Find(key))
        err::keyNotUnique();
    QIcon icon = iconFor(smallIcon);
    row->key_ = key;
    row->smallIcon_ = smallIcon;
    row->setText(0, QString::fromStdU16String(text));
    row->setIcon(0, icon);
}

ListItem* ListView::Row(int index) const
{
    return static_cast<ListItem*>(topLevelItem(index - 1));
}

ListItem* ListView::Find(const std::u16string& key) const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        auto* row = static_cast<ListItem*>(topLevelItem(i));
        if (row->key_ == key)
            return row;
    }
    return nullptr;
}

ListItem* ListView::Item(const std::u16string& key) const
{
    ListItem* row = Find(key);
    if (!row)
        err::elementNotFound();
    return row;
}

void ListView::RemoveRow(ListItem* row)
{
    delete row;
}

void ListView::SetChecked(ListItem* row, bool checked)
{
    row->lastChecked_ = checked;
    row->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void ListView::SetBold(ListItem* row, bool bold)
{
    QFont font = row->font(0);
    font.setBold(bold);
    row->setFont(0, font);
}

void ListView::SetForeColor(ListItem* row, int32_t bgr)
{
    row->setForeground(0, QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF));
}

void ListView::SetIndent(ListItem* row, int32_t indent)
{
    KelbListView::SetItemIndent(this, row, indent);
}

ListItem* ListView::SelectedRow() const
{
    const QList<QTreeWidgetItem*> rows = selectedItems();
    return rows.isEmpty() ? nullptr : static_cast<ListItem*>(rows.first());
}

void ListView::Select(ListItem* row)
{
    setCurrentItem(row);
    if (row)
        row->setSelected(true);
}

ListItem* ListView::HitTest(const QWidget* widget, QPoint point) const
{
    QPoint inViewport = viewport()->mapFrom(widget, point);
    if (!viewport()->rect().contains(inViewport))
        return nullptr;
    return static_cast<ListItem*>(itemAt(inViewport));
}

void ListView::mousePressEvent(QMouseEvent* event)
{
    Q_EMIT MouseDown(event->button(), viewport()->mapTo(this, event->position().toPoint()));
    // The right button only reports itself: it neither selects nor clears the selection.
    if (event->button() == Qt::RightButton)
        return;
    QTreeWidget::mousePressEvent(event);
}

void ListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT DblClick();
}

void ListView::onItemChanged(QTreeWidgetItem* item, int column)
{
    auto* row = static_cast<ListItem*>(item);
    if (column != 0 || !checkboxes_ || row->Checked() == row->lastChecked_)
        return;
    row->lastChecked_ = row->Checked();
    Q_EMIT ItemCheck(row);
}

QIcon ListView::iconFor(const std::u16string& key) const
{
    if (key.empty())
        return {};
    if (!smallIcons_)
        err::elementNotFound();
    return smallIcons_->Icon(key);
}

} // namespace VocaryUI
