#include "VocaryUI/TreeView.h"

#include "VocaryUI/Errors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace VocaryUI {

// Opens a label with the text the tree gives and hands the committed text back to the tree.
class LabelDelegate : public QStyledItemDelegate {
public:
    explicit LabelDelegate(TreeView* tree) : QStyledItemDelegate(tree), tree_(tree) {}

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* box = qobject_cast<QLineEdit*>(editor);
        TreeNode* node = nodeOf(index);
        if (!box || !node)
            return QStyledItemDelegate::setEditorData(editor, index);
        box->setText(QString::fromStdU16String(tree_->labelEditText(node)));
        box->selectAll();
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* box = qobject_cast<QLineEdit*>(editor);
        TreeNode* node = nodeOf(index);
        if (!box || !node)
            return QStyledItemDelegate::setModelData(editor, model, index);
        tree_->commitLabel(node, box->text().toStdU16String());
    }

private:
    TreeNode* nodeOf(const QModelIndex& index) const
    {
        return static_cast<TreeNode*>(tree_->itemFromIndex(index));
    }

    TreeView* tree_;
};

TreeView::TreeView(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setItemDelegate(new LabelDelegate(this));
    connect(this, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { Q_EMIT NodeClick(static_cast<TreeNode*>(item)); });
}

TreeView::~TreeView()
{
    EndDrag();
}

QIcon TreeView::iconFor(const std::u16string& key) const
{
    if (key.empty())
        return {};
    if (!images_)
        err::elementNotFound();
    return images_->Icon(key);
}

TreeNode* TreeView::AddNode(TreeNode* parent, const std::u16string& key, const std::u16string& text,
                            const std::u16string& image)
{
    if (byKey_.count(key))
        err::keyNotUnique();
    const QIcon icon = iconFor(image);
    auto* node = new TreeNode;
    node->key_ = key;
    node->setText(0, QString::fromStdU16String(text));
    node->setIcon(0, icon);
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    byKey_.emplace(key, node);
    if (parent)
        parent->addChild(node);
    else
        addTopLevelItem(node);
    return node;
}

void TreeView::SetNodeText(TreeNode* node, const std::u16string& text)
{
    node->setText(0, QString::fromStdU16String(text));
}

TreeNode* TreeView::Find(const std::u16string& key) const
{
    auto found = byKey_.find(key);
    return found == byKey_.end() ? nullptr : found->second;
}

TreeNode* TreeView::Item(const std::u16string& key) const
{
    TreeNode* node = Find(key);
    if (!node)
        err::elementNotFound();
    return node;
}

void TreeView::forget(TreeNode* node)
{
    for (int i = 0; i < node->childCount(); ++i)
        forget(static_cast<TreeNode*>(node->child(i)));
    byKey_.erase(node->key_);
    if (node == dropHighlight_)
        dropHighlight_ = nullptr;
}

void TreeView::remember(TreeNode* node)
{
    byKey_.emplace(node->key_, node);
    for (int i = 0; i < node->childCount(); ++i)
        remember(static_cast<TreeNode*>(node->child(i)));
}

bool TreeView::keysFree(const TreeNode* node) const
{
    if (byKey_.count(node->key_))
        return false;
    for (int i = 0; i < node->childCount(); ++i)
        if (!keysFree(static_cast<const TreeNode*>(node->child(i))))
            return false;
    return true;
}

void TreeView::RemoveNode(TreeNode* node)
{
    if (!node)
        return;
    forget(node);
    delete node;
}

std::unique_ptr<TreeNode> TreeView::TakeNode(TreeNode* node)
{
    if (!node)
        return {};
    // A node that shows the drop highlight loses it, so that it comes back plain.
    for (const QTreeWidgetItem* up = dropHighlight_; up; up = up->parent())
        if (up == node) {
            SetDropHighlight(nullptr);
            break;
        }
    forget(node);
    if (TreeNode* parent = node->ParentNode())
        parent->removeChild(node);
    else
        takeTopLevelItem(indexOfTopLevelItem(node));
    return std::unique_ptr<TreeNode>(node);
}

void TreeView::PutNode(TreeNode* parent, std::unique_ptr<TreeNode> node)
{
    if (!keysFree(node.get()))
        err::keyNotUnique();
    remember(node.get());
    TreeNode* put = node.release();
    if (parent)
        parent->addChild(put);
    else
        addTopLevelItem(put);
}

TreeNode* TreeView::NodeAt(int position) const
{
    if (position < 1 || position > Count())
        return nullptr;
    int seen = 0;
    for (QTreeWidgetItemIterator it(const_cast<TreeView*>(this)); *it; ++it)
        if (++seen == position)
            return static_cast<TreeNode*>(*it);
    return nullptr;
}

TreeNode* TreeView::FirstNode() const
{
    return static_cast<TreeNode*>(topLevelItem(0));
}

TreeNode* TreeView::SelectedNode() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? nullptr : static_cast<TreeNode*>(selected.first());
}

void TreeView::Select(TreeNode* node)
{
    if (!node) {
        clearSelection();
        setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
        return;
    }
    setCurrentItem(node, 0, QItemSelectionModel::ClearAndSelect);
    scrollToItem(node);
}

TreeNode* TreeView::HitTest(QPoint point) const
{
    return static_cast<TreeNode*>(itemAt(point));
}

void TreeView::SetDropHighlight(TreeNode* node)
{
    if (node == dropHighlight_)
        return;
    if (dropHighlight_) {
        dropHighlight_->setBackground(0, QBrush());
        dropHighlight_->setForeground(0, QBrush());
    }
    dropHighlight_ = node;
    if (dropHighlight_) {
        dropHighlight_->setBackground(0, palette().brush(QPalette::Highlight));
        dropHighlight_->setForeground(0, palette().brush(QPalette::HighlightedText));
    }
}

void TreeView::StartLabelEdit(TreeNode* node)
{
    if (!node)
        return;
    scrollToItem(node);
    editItem(node, 0);
}

std::u16string TreeView::labelEditText(TreeNode* node) const
{
    return LabelEditText ? LabelEditText(node) : node->Text();
}

void TreeView::commitLabel(TreeNode* node, const std::u16string& text)
{
    const std::u16string key = node->Key();
    const std::u16string label = AfterLabelEdit ? AfterLabelEdit(node, text) : text;
    // The owner's handler may have rebuilt or removed the node meanwhile.
    if (Find(key) == node)
        SetNodeText(node, label);
}

void TreeView::BeginDrag(const QPixmap& picture)
{
    if (dragging_)
        return;
    dragging_ = true;
    QApplication::setOverrideCursor(picture.isNull() ? QCursor(Qt::DragMoveCursor) : QCursor(picture));
}

void TreeView::EndDrag()
{
    if (!dragging_)
        return;
    dragging_ = false;
    QApplication::restoreOverrideCursor();
}

void TreeView::mousePressEvent(QMouseEvent* event)
{
    QTreeWidget::mousePressEvent(event);
    Q_EMIT MouseDown(event->button(), event->position().toPoint());
}

void TreeView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (dragging_) {
        Q_EMIT DragOver(point);
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
    Q_EMIT MouseMove(event->buttons(), point);
}

void TreeView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (dragging_)
        Q_EMIT DragDrop(point);
    else
        QTreeWidget::mouseReleaseEvent(event);
    Q_EMIT MouseUp(event->button(), point);
}

void TreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    Q_EMIT DblClick();
}

void TreeView::keyPressEvent(QKeyEvent* event)
{
    Q_EMIT KeyDown(event->key(), event->modifiers());
    QTreeWidget::keyPressEvent(event);
}

} // namespace VocaryUI
