#include "VocaryUI/TreeView.h"

#include "VocaryUI/Errors.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>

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

QVariant TreeNode::data(int column, int role) const
{
    if (role != Qt::DecorationRole || column != 0 || image_.isNull())
        return QTreeWidgetItem::data(column, role);
    QVariant set = QTreeWidgetItem::data(column, role);
    return set.isValid() ? set : QVariant(image_);
}

QIcon TreeView::iconFor(std::u16string_view key) const
{
    if (key.empty())
        return {};
    if (!images_)
        err::elementNotFound();
    return images_->Icon(key);
}

TreeNode* TreeView::newNode(std::u16string_view key, const QString& text, std::u16string_view image)
{
    const std::size_t hash = NodeIndex::hashOf(key);
    if (byKey_.find(key, hash))
        err::keyNotUnique();
    QIcon icon = iconFor(image);
    auto* node = new TreeNode;
    node->key_ = key;
    node->keyHash_ = hash;
    node->setText(0, text);
    if (icon.isNull())
        node->setIcon(0, icon);
    else
        node->image_ = std::move(icon);
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    byKey_.insert(node);
    return node;
}

TreeNode* TreeView::AddNode(TreeNode* parent, const std::u16string& key, const std::u16string& text,
                            std::u16string_view image)
{
    return AddLabelledNode(parent, key, QString::fromStdU16String(text), image);
}

TreeNode* TreeView::AddLabelledNode(TreeNode* parent, std::u16string_view key, const QString& text,
                                    std::u16string_view image)
{
    TreeNode* node = newNode(key, text, image);
    appendChild(parent, node);
    return node;
}

bool TreeView::rowUntracked(const TreeNode* node) const
{
    if (node->childCount() > 0)
        return false;
    if (state() != NoState || isSortingEnabled() || QAccessible::isActive())
        return false;
    if (node->treeWidget() && (currentItem() == node || node->isSelected()))
        return false;
    // A selection of single rows is neither split by a row added below it nor cut by a row taken that it
    // does not hold.
    if (!selectionModel()->hasSelection())
        return true;
    const QItemSelection selection = selectionModel()->selection();
    return std::all_of(selection.begin(), selection.end(),
                       [](const QItemSelectionRange& range) { return range.height() == 1; });
}

// The model announces every row it gains or loses, and the view, the selection and the editors each
// follow the announcement; for a leaf that none of them tracks (rowUntracked) all that comes down to the
// view laying its rows out again, which it does lazily before it next paints, measures or hit-tests. A
// folder profile moves thousands of leaves at once, so such a leaf moves unannounced and the view is only
// told that its layout is stale.
template <typename Change>
void TreeView::changeRow(const TreeNode* node, bool shown, Change&& change)
{
    if (!shown || !rowUntracked(node)) {
        change();
        return;
    }
    scheduleDelayedItemsLayout();
    const QSignalBlocker unannounced(model());
    change();
}

void TreeView::appendChild(TreeNode* parent, TreeNode* node)
{
    if (!parent)
        addTopLevelItem(node);
    else
        changeRow(node, parent->treeWidget(), [&] { parent->addChild(node); });
}

// A folder profile lists volumes mostly in the order the tree holds them, so that each leaves from the front
// of its folder, or in the opposite order, from the back; any other child is searched for from the front.
int TreeView::rowOf(const TreeNode* parent, const TreeNode* node)
{
    const int last = parent->childCount() - 1;
    if (last >= 0 && parent->child(0) == node)
        return 0;
    if (last > 0 && parent->child(last) == node)
        return last;
    return parent->indexOfChild(const_cast<TreeNode*>(node));
}

// What a row taken from a shown branch costs is not the shift of its parent's list (rowOf takes it from
// an end) but the model's bookkeeping: before every removal the model walks all its persistent indexes,
// and an open branch holds one, so the walk runs over the whole table of them whichever branch the row
// leaves, announced or not. Only a branch that the widget does not show (AddTopNodeAside) escapes it.
void TreeView::detach(TreeNode* node)
{
    if (TreeNode* parent = node->ParentNode())
        changeRow(node, node->treeWidget(), [&] { parent->takeChild(rowOf(parent, node)); });
    else
        takeTopLevelItem(indexOfTopLevelItem(node));
}

TreeNode* TreeView::AddTopNodeAside(const std::u16string& key, const std::u16string& text,
                                    std::u16string_view image)
{
    aside_.emplace_back(newNode(key, QString::fromStdU16String(text), image));
    return aside_.back().get();
}

std::unique_ptr<TreeNode> TreeView::takeAside(TreeNode* node)
{
    auto held = std::find_if(aside_.begin(), aside_.end(), [node](const auto& n) { return n.get() == node; });
    if (held == aside_.end())
        return {};
    std::unique_ptr<TreeNode> taken = std::move(*held);
    aside_.erase(held);
    return taken;
}

void TreeView::ShowTopNode(TreeNode* node)
{
    if (std::unique_ptr<TreeNode> held = takeAside(node))
        addTopLevelItem(held.release());
}

void TreeView::SetNodeText(TreeNode* node, const std::u16string& text)
{
    node->setText(0, QString::fromStdU16String(text));
}

TreeNode* TreeView::Find(std::u16string_view key) const
{
    return byKey_.find(key, NodeIndex::hashOf(key));
}

TreeNode* TreeView::Item(std::u16string_view key) const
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
    byKey_.erase(node);
    if (node == dropHighlight_)
        dropHighlight_ = nullptr;
}

void TreeView::remember(TreeNode* node)
{
    byKey_.insert(node);
    for (int i = 0; i < node->childCount(); ++i)
        remember(static_cast<TreeNode*>(node->child(i)));
}

bool TreeView::keysFree(const TreeNode* node) const
{
    if (byKey_.find(node->key_, node->keyHash_))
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
    std::unique_ptr<TreeNode> held = takeAside(node);
    if (!held)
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
    if (std::unique_ptr<TreeNode> held = takeAside(node))
        return held;
    detach(node);
    return std::unique_ptr<TreeNode>(node);
}

void TreeView::PutNode(TreeNode* parent, std::unique_ptr<TreeNode> node)
{
    if (!keysFree(node.get()))
        err::keyNotUnique();
    remember(node.get());
    appendChild(parent, node.release());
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
