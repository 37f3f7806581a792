#include "common/KelbListView/KelbListView.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace KelbListView {

namespace {

// Where a row keeps its indentation (column 0).
constexpr int kIndentRole = Qt::UserRole + 40;

// Shifts the first column of indented rows right by their indentation, for drawing, sizing and the
// mouse (the check box sits where it is drawn).
class IndentDelegate : public QStyledItemDelegate {
public:
    explicit IndentDelegate(QTreeWidget* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, shifted(option, index), index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        return {size.width() + offset(index), size.height()};
    }
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        return QStyledItemDelegate::editorEvent(event, model, shifted(option, index), index);
    }

private:
    int offset(const QModelIndex& index) const
    {
        if (index.column() != 0)
            return 0;
        int width = list_->iconSize().isValid() ? list_->iconSize().width() : 16;
        return index.data(kIndentRole).toInt() * width;
    }
    QStyleOptionViewItem shifted(const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        QStyleOptionViewItem moved(option);
        moved.rect.setLeft(option.rect.left() + offset(index));
        return moved;
    }

    QTreeWidget* list_;
};

} // namespace

void SetItemIndent(QTreeWidget* list, QTreeWidgetItem* row, int32_t indent)
{
    if (!list || !row)
        return;
    // The row by its position in the list, as the list counts its rows from 0.
    int index = list->indexOfTopLevelItem(row);
    QTreeWidgetItem* target = list->topLevelItem(index);
    if (!target)
        return;
    if (!dynamic_cast<IndentDelegate*>(list->itemDelegate()))
        list->setItemDelegate(new IndentDelegate(list));
    target->setData(0, kIndentRole, int(indent));
}

int32_t ItemIndent(const QTreeWidgetItem* row)
{
    return row ? row->data(0, kIndentRole).toInt() : 0;
}

void FlatColumnHeaders(QTreeWidget* list, QWidget* insertAfter)
{
    (void)insertAfter;
    if (!list)
        return;
    QHeaderView* header = list->header();
    header->setSectionsClickable(!header->sectionsClickable());
    // The list redraws its frame and header.
    list->updateGeometry();
    header->viewport()->update();
    list->viewport()->update();
}

} // namespace KelbListView
