// What the tests of the volume tree share, in the control's tests and the studio's: the tree as text and
// its open label editor.
#pragma once

#include "VocarySrv/SetItem.h"
#include "VocarySrv/Volume.h"
#include "VocaryUI/TreeView.h"

#include <QLineEdit>

#include <string>

namespace treetest {

// The tree below a node as text: each node's label (a volume by its name alone) with its children in
// brackets, "Volumes(F(B) A)".
inline std::string shape(VocaryUI::TreeNode* node)
{
    std::string text;
    if (auto item = node->Tag.toObjectOf<VocarySrv::SetItem>())
        text = com::toUtf8(item->get_Tag().toObjectOf<VocarySrv::Volume>()->get_Name());
    else
        text = node->text(0).toStdString();
    if (node->childCount() == 0)
        return text;
    text += "(";
    for (int i = 0; i < node->childCount(); ++i)
        text += (i ? " " : "") + shape(static_cast<VocaryUI::TreeNode*>(node->child(i)));
    return text + ")";
}

// The open label editor of a tree; null when none is open (closed ones linger until deleted).
inline QLineEdit* labelEditor(const VocaryUI::TreeView* tree)
{
    for (QLineEdit* box : tree->viewport()->findChildren<QLineEdit*>())
        if (box->isVisible())
            return box;
    return nullptr;
}

} // namespace treetest
