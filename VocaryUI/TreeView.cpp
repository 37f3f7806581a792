#include "VocaryUI/TreeView.h"

#include "VocaryUI/Errors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include <vector>

namespace VocaryUI {

// The editor of a label: it starts from the text the host chose and hands the typed text to the host
// instead of writing it into the node itself.
class TreeView::LabelDelegate : public QStyledItemDelegate {
public:
    explicit LabelDelegate(TreeView* view) : QStyledItemDelegate(view), view_(view) {}

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (line && view_->editTextSet_)
            line->setText(view_->editText_);
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        auto* node = static_cast<TreeNode*>(view_->itemFromIndex(index));
        if (line && node)
            view_->endLabelEdit(node, line->text());
    }

private:
    TreeView* view_;
};

namespace {

// A node as late-bound callers see it; it finds its node by key at each call, so it outlives the node
// safely (a gone node raises 35601).
class LateNode : public com::Object {
public:
    LateNode(TreeView* view, std::u16string key) : view_(view), key_(std::move(key)) {}

    TreeNode* node() const
    {
        TreeNode* n = view_ ? view_->Find(key_) : nullptr;
        if (!n)
            err::elementNotFound();
        return n;
    }
    std::u16string get_Key() const { return node()->Key(); }
    std::u16string get_Text() const { return node()->Text(); }
    com::Variant get_Tag() const { return node()->Tag; }
    int32_t get_Children() const { return node()->childCount(); }

    const com::MemberTable* members() const override
    {
        static const com::MemberTable table = com::MemberTableBuilder<LateNode>()
                                                  .get("Text", 0, &LateNode::get_Text)
                                                  .get("Key", 1, &LateNode::get_Key)
                                                  .get("Tag", 2, &LateNode::get_Tag)
                                                  .get("Children", 3, &LateNode::get_Children)
                                                  .build();
        return &table;
    }

private:
    QPointer<TreeView> view_;
    std::u16string key_;
};

class LateNodes : public com::Object {
public:
    explicit LateNodes(TreeView* view) : view_(view) {}

    int32_t get_Count() const { return view_ ? view_->Count() : 0; }
    // A text is a key, a number a position from 1 in the order the nodes show (depth first).
    com::Ref<com::Object> get_Item(const com::Variant& index) const
    {
        if (!view_)
            err::elementNotFound();
        TreeNode* node = nullptr;
        if (index.deref().isString()) {
            node = view_->Item(index.str());
        } else {
            int32_t position = index.toI4();
            for (QTreeWidgetItemIterator it(view_); *it && !node; ++it)
                if (--position == 0)
                    node = static_cast<TreeNode*>(*it);
            if (!node || node->Key().empty())
                err::elementNotFound();
        }
        return com::make<LateNode>(view_.data(), node->Key());
    }

    const com::MemberTable* members() const override
    {
        static const com::MemberTable table = com::MemberTableBuilder<LateNodes>()
                                                  .get("Item", 0, &LateNodes::get_Item)
                                                  .get("Count", 1, &LateNodes::get_Count)
                                                  .build();
        return &table;
    }

private:
    QPointer<TreeView> view_;
};

} // namespace

TreeView::TreeView(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize({16, 16});
    setItemDelegate(new LabelDelegate(this));
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        if (item && releasing_ == Qt::LeftButton)
            Q_EMIT NodeClick(static_cast<TreeNode*>(item));
    });
}

TreeView::~TreeView()
{
    if (dragging_)
        QApplication::restoreOverrideCursor();
}

QIcon TreeView::iconFor(const std::u16string& key) const
{
    if (key.empty())
        return {};
    if (!images_)
        err::elementNotFound();
    return images_->Icon(key);
}

void TreeView::setKey(TreeNode* node, const std::u16string& key)
{
    if (key == node->key_)
        return;
    if (!key.empty() && byKey_.count(key))
        err::keyNotUnique();
    if (node->key_.empty())
        --unkeyed_;
    else
        byKey_.erase(node->key_);
    node->key_ = key;
    if (key.empty())
        ++unkeyed_;
    else
        byKey_.emplace(key, node);
}

TreeNode* TreeView::Add(TreeNode* parent, const std::u16string& key, const std::u16string& text,
                        const std::u16string& image)
{
    if (!key.empty() && byKey_.count(key))
        err::keyNotUnique();
    QIcon icon = iconFor(image);
    auto* node = new TreeNode;
    node->key_ = key;
    node->image_ = image;
    node->setText(0, QString::fromStdU16String(text));
    node->setIcon(0, icon);
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    if (key.empty())
        ++unkeyed_;
    else
        byKey_.emplace(key, node);
    if (parent)
        parent->addChild(node);
    else
        addTopLevelItem(node);
    return node;
}

void TreeView::Format(TreeNode* node, const std::u16string& key, const std::u16string& text,
                      const std::u16string& image)
{
    if (!node)
        err::objectNotSet();
    QIcon icon = iconFor(image);
    setKey(node, key);
    node->image_ = image;
    node->setIcon(0, icon);
    node->setText(0, QString::fromStdU16String(text));
}

void TreeView::SetText(TreeNode* node, const std::u16string& text)
{
    if (!node)
        err::objectNotSet();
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
        forget(node->ChildNode(i));
    if (node->key_.empty())
        --unkeyed_;
    else
        byKey_.erase(node->key_);
    if (dropHighlight_ == node)
        dropHighlight_ = nullptr;
}

void TreeView::Remove(TreeNode* node)
{
    if (!node)
        err::objectNotSet();
    forget(node);
    delete node;
}

void TreeView::Clear()
{
    byKey_.clear();
    unkeyed_ = 0;
    dropHighlight_ = nullptr;
    clear();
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
        return;
    }
    setCurrentItem(node);
    node->setSelected(true);
    scrollToItem(node);
}

TreeNode* TreeView::HitTest(QPoint point) const
{
    return static_cast<TreeNode*>(itemAt(point));
}

void TreeView::StartLabelEdit(TreeNode* node, const QString& editText)
{
    if (!node)
        return;
    editText_ = editText;
    editTextSet_ = !editText.isNull();
    scrollToItem(node);
    editItem(node, 0);
    editTextSet_ = false;
}

void TreeView::endLabelEdit(TreeNode* node, QString text)
{
    bool cancel = false;
    Q_EMIT AfterLabelEdit(node, text, cancel);
    // The handler may have removed the node meanwhile.
    if (!cancel && (node->Key().empty() || Find(node->Key()) == node))
        node->setText(0, text);
}

void TreeView::BeginDrag(const QIcon& picture)
{
    if (dragging_)
        return;
    dragging_ = true;
    QApplication::setOverrideCursor(QCursor(picture.pixmap(32, 32)));
}

void TreeView::EndDrag(QPoint point)
{
    if (!dragging_)
        return;
    dragging_ = false;
    QApplication::restoreOverrideCursor();
    Q_EMIT DragDrop(point);
}

void TreeView::SetDropHighlight(TreeNode* node)
{
    if (dropHighlight_ == node)
        return;
    if (dropHighlight_)
        dropHighlight_->setData(0, Qt::BackgroundRole, QVariant());
    dropHighlight_ = node;
    if (node)
        node->setBackground(0, palette().brush(QPalette::Highlight));
}

com::Ref<com::Object> TreeView::Nodes()
{
    return com::make<LateNodes>(this);
}

void TreeView::mousePressEvent(QMouseEvent* event)
{
    QTreeWidget::mousePressEvent(event);
    Q_EMIT MouseDown(event->button(), event->position().toPoint());
}

void TreeView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // While a drag runs the selection stays where the drag began.
    if (!dragging_)
        QTreeWidget::mouseMoveEvent(event);
    Q_EMIT MouseMove(point);
    if (dragging_)
        Q_EMIT DragOver(point);
}

void TreeView::mouseReleaseEvent(QMouseEvent* event)
{
    releasing_ = event->button();
    QTreeWidget::mouseReleaseEvent(event);
    releasing_ = Qt::NoButton;
    Q_EMIT MouseUp(event->button(), event->position().toPoint());
}

void TreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    Q_EMIT DblClick(event->position().toPoint());
}

void TreeView::keyPressEvent(QKeyEvent* event)
{
    Q_EMIT KeyDown(event->key(), event->modifiers());
    QTreeWidget::keyPressEvent(event);
}

} // namespace VocaryUI
