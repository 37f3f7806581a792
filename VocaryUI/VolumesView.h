// VolumesView: the volumes of the project service arranged in a folder tree, as a tree view with folders as
// branches and volumes as leaves. It follows the folder tree's and the volume collection's events, lets the
// user rename folders and volumes in place, move them between folders by dragging, and dissolve a folder
// with the Delete key, and reports clicks to its host. It stores nothing itself: a renamed volume reaches
// the database with the volume's next Update, the folders with the next save of the folder profile.
#pragma once

#include "VocarySrv/SetFolder.h"
#include "VocarySrv/Volume.h"
#include "VocarySrv/Volumes.h"
#include "VocaryUI/ImageList.h"
#include "VocaryUI/TranslatedControl.h"
#include "VocaryUI/TreeNodes.h"
#include "VocaryUI/TreeView.h"
#include "platform/com/Event.h"

#include <memory>
#include <string_view>

namespace VocaryUI {

class VolumesView : public TranslatedControl {
    Q_OBJECT
public:
    explicit VolumesView(QWidget* parent = nullptr);
    ~VolumesView() override;

    // Opens the label of the selected node for editing.
    void StartLabelEdit();
    com::Ref<TreeNodes> get_Nodes() const;
    // Nothing, the volume of a selected volume node, or the folder of a selected folder node.
    com::Ref<com::Object> get_SelectedItem() const;
    // Selects the node of a folder or a volume (35601 when it has none); other objects change nothing.
    void putref_SelectedItem(const com::Ref<com::Object>& obj);
    com::Ref<VocarySrv::Volumes> get_Volumes() const { return oVolumes; }
    // Stores the collection and follows its events; the tree is not rebuilt.
    void putref_Volumes(const com::Ref<VocarySrv::Volumes>& volumes);
    com::Ref<VocarySrv::SetFolder> get_VolumesFolder() const { return oVolumesFolder; }
    // Stores the root of the folder tree and follows its events; the tree is not rebuilt.
    void putref_VolumesFolder(const com::Ref<VocarySrv::SetFolder>& folder);
    // Adds the root node and puts an item for every system volume into the root folder, whose events add
    // the nodes. Run once: a second Load fails at the root's key.
    void Load();
    // The control's property-bag load, as a form loads it.
    using UserControl::Load;

    com::Event<com::Ref<com::Object>> DblClick{this, 1};
    com::Event<com::Ref<com::Object>> Click{this, 2};
    com::Event<com::Ref<com::Object>> Edit{this, 3};  // never raised
    com::Event<com::Ref<com::Object>> RMouse{this, 4};
    com::Event<com::Ref<com::Object>> LMouse{this, 5};  // never raised

    TreeView* Tree;
    ImageList Img16;
    ImageList Img32;

    const com::MemberTable* members() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void TranslateStep() override;

private:
    void oVolumesFolder_Changed(const com::Ref<com::Object>& obj, const std::u16string& method);
    void oVolumes_Changed(const com::Ref<VocarySrv::Volume>& vol, const std::u16string& method);
    void insertNode(const com::Ref<com::Object>& obj);
    // Shows the volume's name and GUID.
    void formatVolumeNode(TreeNode* node, VocarySrv::Volume& vol, std::u16string_view guid);
    // The label of a volume's node: its name and GUID, "name:GUID".
    static QString volumeLabel(std::u16string_view name, std::u16string_view guid);
    std::u16string Tree_LabelEditText(TreeNode* node);
    std::u16string Tree_AfterLabelEdit(TreeNode* node, const std::u16string& text);
    void Tree_MouseDown(Qt::MouseButton button, QPoint point);
    void Tree_MouseMove();
    void Tree_MouseUp(Qt::MouseButton button);
    void Tree_DragOver(QPoint point);
    void Tree_DragDrop(QPoint point);
    void Tree_DblClick();
    void Tree_KeyDown(int key);

    com::Ref<VocarySrv::Volumes> oVolumes;
    com::Ref<VocarySrv::SetFolder> oVolumesFolder;
    com::ScopedConnection volumesChanged_;
    com::ScopedConnection folderChanged_;
    // The node of the item that the folder tree took out last: a move takes an item out and puts it in at
    // once, and the node follows it rather than being made anew.
    std::unique_ptr<TreeNode> takenNode_;

    // The drag: armed by a left button on a node, running from the first move, idle again on button up.
    bool dragArmed_ = false;
    bool dragging_ = false;
    com::Ref<com::Object> dragObject_;
};

} // namespace VocaryUI
