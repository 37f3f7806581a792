// The tree view of the library's controls: a QTreeWidget whose nodes carry a key (unique among the nodes), a
// tag and the key of their icon. Besides Qt's own behaviour it offers what a Basic tree view has: label
// editing that the owner finishes (it may change the committed text), a drop highlight, a drag that the
// owner begins by hand with a drag picture and that reports where it passes and where it is dropped, and
// the raw mouse and key events.
#pragma once

#include "VocaryUI/ImageList.h"
#include "VocaryUI/NodeIndex.h"
#include "platform/com/Variant.h"

#include <QPixmap>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace VocaryUI {

class TreeView;

class TreeNode : public QTreeWidgetItem {
    // First, next to the item's own links: a look-up by key reads them, and a tree that follows a folder
    // profile looks up a node for each volume it moves.
    std::size_t keyHash_ = 0;
    std::u16string key_;

public:
    const std::u16string& Key() const { return key_; }
    com::Variant Tag;

    std::u16string Text() const { return text(0).toStdU16String(); }
    // The node above, null for a node at the top.
    TreeNode* ParentNode() const { return static_cast<TreeNode*>(parent()); }

    // The icon of the node's image shows in the first column until an icon is set there.
    QVariant data(int column, int role) const override;

private:
    friend class TreeView;
    friend class NodeIndex;
    TreeNode() = default;

    // The icon of the image key the node was made with; shared with the image list, where setting it on
    // the item would give each node a copy of its own to hold.
    QIcon image_;
};

class TreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TreeView(QWidget* parent = nullptr);
    ~TreeView() override;

    // The icons of the nodes' image keys; the tree does not own it.
    void SetImageList(const ImageList* images) { images_ = images; }

    // Appends a node as the last child of parent (at the top for null). A key that another node has raises
    // 35602, an image key the image list lacks 35601.
    TreeNode* AddNode(TreeNode* parent, const std::u16string& key, const std::u16string& text,
                      std::u16string_view image);
    // The same with the label made already, for an owner that puts it together from parts.
    TreeNode* AddLabelledNode(TreeNode* parent, std::u16string_view key, const QString& text,
                              std::u16string_view image);
    // A top node that the widget does not show yet. Nodes added below it cost the widget nothing, where each
    // node added to a shown branch goes through the widget's model and view; ShowTopNode then appends the
    // whole branch at the top in one step. Its keys are taken from the start, and Count includes them.
    TreeNode* AddTopNodeAside(const std::u16string& key, const std::u16string& text, std::u16string_view image);
    void ShowTopNode(TreeNode* node);
    void SetNodeText(TreeNode* node, const std::u16string& text);
    // The node under key; null (Find) or 35601 (Item) when there is none.
    TreeNode* Find(std::u16string_view key) const;
    TreeNode* Item(std::u16string_view key) const;
    // Removes the node with everything below it.
    void RemoveNode(TreeNode* node);
    // Takes the node with everything below it out of the tree without destroying it, for an owner that may
    // put it back soon: its keys are free until then, and the caller owns it meanwhile.
    std::unique_ptr<TreeNode> TakeNode(TreeNode* node);
    // Puts a node that was taken out back in as the last child of parent (at the top for null). A key that
    // another node has meanwhile raises 35602.
    void PutNode(TreeNode* parent, std::unique_ptr<TreeNode> node);
    // The number of nodes in the whole tree.
    int Count() const { return int(byKey_.size()); }
    // The nodes from top to bottom, each before its children; position from 1, null out of range.
    TreeNode* NodeAt(int position) const;
    TreeNode* FirstNode() const;

    TreeNode* SelectedNode() const;
    // Selects a node, or clears the selection for null.
    void Select(TreeNode* node);
    // The node at a point of the viewport; null for none.
    TreeNode* HitTest(QPoint point) const;

    // The node that shows as the drop target; null for none.
    TreeNode* DropHighlight() const { return dropHighlight_; }
    void SetDropHighlight(TreeNode* node);

    // Opens the label of a node for editing. The edit starts from LabelEditText (the node's text when it is
    // not set); a committed text goes to AfterLabelEdit, whose result becomes the label (the committed text
    // when it is not set). A cancelled edit changes nothing.
    void StartLabelEdit(TreeNode* node);
    std::function<std::u16string(TreeNode*)> LabelEditText;
    std::function<std::u16string(TreeNode*, const std::u16string&)> AfterLabelEdit;

    // A drag that the owner runs by hand: while it runs, the cursor shows the drag picture and mouse moves
    // and the release over the tree are reported as DragOver and DragDrop instead of moving the selection.
    void BeginDrag(const QPixmap& picture);
    void EndDrag();
    bool Dragging() const { return dragging_; }

Q_SIGNALS:
    void MouseDown(Qt::MouseButton button, QPoint point);
    void MouseMove(Qt::MouseButtons buttons, QPoint point);
    void MouseUp(Qt::MouseButton button, QPoint point);
    void DragOver(QPoint point);
    void DragDrop(QPoint point);
    void NodeClick(VocaryUI::TreeNode* node);
    void DblClick();
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class LabelDelegate;
    std::u16string labelEditText(TreeNode* node) const;
    void commitLabel(TreeNode* node, const std::u16string& text);
    // Whether the widget tracks nothing of a leaf's row: not current, not selected, no editor or drag, no
    // accessibility client; such a row can come and go unannounced.
    bool rowUntracked(const TreeNode* node) const;
    template <typename Change>
    void changeRow(const TreeNode* node, bool shown, Change&& change);
    void appendChild(TreeNode* parent, TreeNode* node);
    void detach(TreeNode* node);
    // The place of a node among its parent's children.
    static int rowOf(const TreeNode* parent, const TreeNode* node);
    void forget(TreeNode* node);
    void remember(TreeNode* node);
    bool keysFree(const TreeNode* node) const;
    QIcon iconFor(std::u16string_view key) const;

    TreeNode* newNode(std::u16string_view key, const QString& text, std::u16string_view image);
    // Hands over a top node that is held aside; null for any other node.
    std::unique_ptr<TreeNode> takeAside(TreeNode* node);

    const ImageList* images_ = nullptr;
    // Top nodes made aside and not shown yet; the tree owns them until then.
    std::vector<std::unique_ptr<TreeNode>> aside_;
    NodeIndex byKey_;
    TreeNode* dropHighlight_ = nullptr;
    bool dragging_ = false;
};

// Shows a top node held aside when the scope ends, however it ends; expanded when asked.
class ShownAtEnd {
public:
    ShownAtEnd(TreeView& tree, TreeNode* node, bool expanded = false) : tree_(tree), node_(node), expanded_(expanded)
    {
    }
    ~ShownAtEnd()
    {
        tree_.ShowTopNode(node_);
        if (expanded_)
            node_->setExpanded(true);
    }
    ShownAtEnd(const ShownAtEnd&) = delete;
    ShownAtEnd& operator=(const ShownAtEnd&) = delete;

private:
    TreeView& tree_;
    TreeNode* node_;
    bool expanded_;
};

} // namespace VocaryUI
