// The tree view of the library's controls: a QTreeWidget whose nodes carry a key (unique among the nodes of
// the tree), a tag and the key of their image. It adds what the controls' trees do with nodes: label editing
// that the host starts and whose result it may change, a drag within the tree that the host begins and ends
// with a drag picture as the pointer, a drop highlight, and hit tests. Mouse and key input are reported as
// signals before the tree acts on them.
#pragma once

#include "VocaryUI/ImageList.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Variant.h"

#include <QPointer>
#include <QTreeWidget>

#include <string>
#include <unordered_map>

namespace VocaryUI {

class TreeView;

class TreeNode : public QTreeWidgetItem {
public:
    const std::u16string& Key() const { return key_; }
    const std::u16string& Image() const { return image_; }
    std::u16string Text() const { return text(0).toStdU16String(); }
    TreeNode* ParentNode() const { return static_cast<TreeNode*>(parent()); }
    TreeNode* ChildNode(int i) const { return static_cast<TreeNode*>(child(i)); }
    com::Variant Tag;

private:
    friend class TreeView;
    TreeNode() = default;

    std::u16string key_;
    std::u16string image_;
};

class TreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TreeView(QWidget* parent = nullptr);
    ~TreeView() override;

    // The icons of the nodes' image keys; the tree does not own it.
    void SetImageList(const ImageList* images) { images_ = images; }

    // Appends a node under parent (a root node for null). A key that another node has raises 35602, an
    // image key the image list lacks 35601; an empty key is allowed any number of times.
    TreeNode* Add(TreeNode* parent, const std::u16string& key, const std::u16string& text,
                  const std::u16string& image);
    // Gives a node another key, text and image, with the same checks as Add.
    void Format(TreeNode* node, const std::u16string& key, const std::u16string& text, const std::u16string& image);
    void SetText(TreeNode* node, const std::u16string& text);
    // The node of a key; null (Find) or 35601 (Item) when there is none.
    TreeNode* Find(const std::u16string& key) const;
    TreeNode* Item(const std::u16string& key) const;
    // Removes a node with its subtree.
    void Remove(TreeNode* node);
    void Clear();
    int Count() const { return int(byKey_.size()) + unkeyed_; }

    TreeNode* SelectedNode() const;
    // Selects a node (null clears the selection).
    void Select(TreeNode* node);
    // The node at a point of the viewport; null for none.
    TreeNode* HitTest(QPoint point) const;

    // Opens the label of node for editing with editText in the editor (its text when null). When the user
    // ends the edit, AfterLabelEdit may change or refuse the text before it becomes the label.
    void StartLabelEdit(TreeNode* node, const QString& editText = QString());

    // The manual drag: while it runs the pointer shows the drag picture, mouse moves report DragOver and
    // the selection stays put; EndDrag reports DragDrop at the point and ends it.
    void BeginDrag(const QIcon& picture);
    void EndDrag(QPoint point);
    bool Dragging() const { return dragging_; }
    TreeNode* DropHighlight() const { return dropHighlight_; }
    void SetDropHighlight(TreeNode* node);

    // The node collection as late-bound callers see it (Count, Item by key or position from 1).
    com::Ref<com::Object> Nodes();

Q_SIGNALS:
    // The user clicked a node with the left button.
    void NodeClick(VocaryUI::TreeNode* node);
    // Points are in the viewport's coordinates.
    void DblClick(QPoint point);
    void MouseDown(Qt::MouseButton button, QPoint point);
    void MouseMove(QPoint point);
    void MouseUp(Qt::MouseButton button, QPoint point);
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);
    // The user ended a label edit with text; a handler may change the text or set cancel to keep the label.
    void AfterLabelEdit(VocaryUI::TreeNode* node, QString& text, bool& cancel);
    void DragOver(QPoint point);
    void DragDrop(QPoint point);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class LabelDelegate;
    friend class LabelDelegate;

    QIcon iconFor(const std::u16string& key) const;
    void forget(TreeNode* node);
    void setKey(TreeNode* node, const std::u16string& key);
    void endLabelEdit(TreeNode* node, QString text);

    const ImageList* images_ = nullptr;
    std::unordered_map<std::u16string, TreeNode*> byKey_;
    int unkeyed_ = 0;
    TreeNode* dropHighlight_ = nullptr;
    bool dragging_ = false;
    Qt::MouseButton releasing_ = Qt::NoButton;
    QString editText_;
    bool editTextSet_ = false;
};

} // namespace VocaryUI
