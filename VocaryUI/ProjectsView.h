// ProjectsView: the tree of the projects in their folders, each project with its volumes and then its
// packages as children. It mirrors the project folder tree (a SetFolder root whose items wrap the projects)
// and the projects collection through their events, turns renaming, dragging and the Delete key into calls
// on the folder tree, and reports clicks to its host. It stores nothing.
//
// Node keys: a folder's UniqueID, a project's GUID (its item's id), a package's GUID, and project GUID & "_"
// & volume GUID for a volume, so that one volume shows under several projects.
#pragma once

#include "VocarySrv/Projects.h"
#include "VocarySrv/SetFolder.h"
#include "VocaryUI/ImageList.h"
#include "VocaryUI/TranslatedControl.h"
#include "VocaryUI/TreeView.h"
#include "platform/com/Event.h"

namespace VocaryUI {

class ProjectsView : public TranslatedControl {
    Q_OBJECT
public:
    explicit ProjectsView(QWidget* parent = nullptr);
    ~ProjectsView() override;

    // Opens the selected node's label for editing; a project's label starts from its bare name.
    void StartLabelEdit();
    com::Ref<com::Object> get_Nodes();
    // The selected node's object: the project for a project node, else the node's tag; null for none.
    com::Ref<com::Object> get_SelectedItem() const;
    // Selects the node of a folder or a project (35601 when it has none); other objects are ignored.
    void putref_SelectedItem(const com::Ref<com::Object>& obj);
    com::Ref<VocarySrv::SetFolder> get_ProjectsFolder() const { return oProjectsFolder; }
    // Follows the folder tree's events from now on; the tree is not rebuilt.
    void putref_ProjectsFolder(const com::Ref<VocarySrv::SetFolder>& folder);
    com::Ref<VocarySrv::Projects> get_Projects() const { return oProjects; }
    void putref_Projects(const com::Ref<VocarySrv::Projects>& projects);
    // Builds the tree: the root, then an item in the root folder for every system project.
    void Load();
    // The control's property-bag load, as a form loads it.
    using UserControl::Load;

    // The object of a node as SelectedItem gives it (the project for a project node).
    static com::Ref<com::Object> objectOf(const TreeNode* node);

    com::Event<com::Ref<com::Object>> DblClick{this, 1};
    com::Event<com::Ref<com::Object>> Click{this, 2};
    com::Event<com::Ref<com::Object>> LMouse{this, 3};
    com::Event<com::Ref<com::Object>> RMouse{this, 4};

    TreeView* Tree;
    ImageList Img16;
    ImageList Img32;

    const com::MemberTable* members() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void TranslateStep() override;

private:
    // Adds the node of an object (folder, item of a project, volume or package) under parent.
    TreeNode* addNode(TreeNode* parent, const com::Ref<com::Object>& obj, const std::u16string& key);
    // The text of a node for its object.
    static std::u16string textOf(const TreeNode* node);
    void addProjectChildren(TreeNode* projectNode, VocarySrv::Project& prj);
    void wrapProject(const com::Ref<VocarySrv::Project>& prj);

    void oProjectsFolder_Changed(const com::Ref<com::Object>& obj, const std::u16string& method);
    void oProjects_Changed(const com::Ref<VocarySrv::Project>& prj, const std::u16string& method);
    void oProjects_VolumeChanged(const com::Ref<VocarySrv::Project>& prj, const com::Ref<VocarySrv::Volume>& vol,
                                 const std::u16string& method);
    void oProjects_PackageChanged(const com::Ref<VocarySrv::Project>& prj, const com::Ref<VocarySrv::Package>& pak,
                                  const std::u16string& method);

    std::u16string Tree_AfterLabelEdit(TreeNode* node, const std::u16string& text);
    void Tree_DblClick();
    void Tree_MouseDown(Qt::MouseButton button, QPoint point);
    void Tree_MouseMove();
    void Tree_MouseUp(Qt::MouseButton button, QPoint point);
    void Tree_KeyDown(int key);
    void Tree_DragDrop(QPoint point);
    void Tree_NodeClick(TreeNode* node);

    com::Ref<VocarySrv::Projects> oProjects;
    com::Ref<VocarySrv::SetFolder> oProjectsFolder;
    com::ScopedConnection folderChanged_, projectsChanged_, volumeChanged_, packageChanged_;
    com::Ref<VocarySrv::SetNode> dragObject_;
    bool dragArmed_ = false;
    bool dragging_ = false;
    // The last press: a click reports only the left button, a double click hit-tests where it was pressed.
    Qt::MouseButton pressedButton_ = Qt::NoButton;
    QPoint pressedAt_;
};

} // namespace VocaryUI
