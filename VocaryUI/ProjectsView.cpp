/*
 * Shows a folder tree of projects with their volumes and packages, and keeps it in step with the
 * model. Load fills the tree from the projects folder and the system projects, and subscribes to
 * both. From then on, INSERT, UPDATE and DELETE events from the folder and the projects add,
 * relabel and remove nodes. Renames, drags, the Delete key and clicks go back to the model or out
 * as Click, DblClick and RMouse. Node keys follow one scheme that every handler relies on: folders
 * by UniqueID, project items by project GUID, packages by GUID, and volumes by project and volume
 * GUID. The mouse handlers share the pressed button, point and drag state.
 */
#include "VocaryUI/ProjectsView.h"

#include "VocarySrv/SetItem.h"
#include "VocarySrv/VocarySrvHelper.h"
#include "VocaryUI/ControlPictures.h"
#include "VocaryUI/Errors.h"
#include "VocaryUI/TreeNodes.h"
#include "interfaces/VocaryUI.h"

#include <QResizeEvent>

namespace VocaryUI {

namespace {

constexpr int kDeleteKey = Qt::Key_Delete;

// A folder item carries its project as its Tag; the callers check the result for null.
com::Ref<VocarySrv::Project> projectOf(const VocarySrv::SetItem& item)
{
    return item.get_Tag().toObjectOf<VocarySrv::Project>();
}

// A volume's node key ties it to its project: project GUID P and volume GUID V give "P_V", which
// is also unlike the project's own key P.
std::u16string volumeKey(VocarySrv::Project& prj, VocarySrv::Volume& vol)
{
    return prj.get_GUID() + u"_" + vol.get_GUID();
}

} // namespace

// Every tree signal is handled through guarded. The image keys added here are the ones addNode and
// Load pick from.
ProjectsView::ProjectsView(QWidget* parent) : TranslatedControl(tlb::classNamed("ProjectsView"), parent)
{
    Img16.Add(u"Folder", FolderPicture());
    Img16.Add(u"Volume", VolumePicture());
    Img16.Add(u"Project", ProjectPicture());
    Img16.Add(u"Publisher", PublishPicture());
    Img32.Add(u"Drag", DragPicture());
    Tree = new TreeView(this);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->SetImageList(&Img16);
    // The right button reports to the host, which pops up its own menus: the host's pane must not get a
    // context menu of its own on top of them.
    Tree->setContextMenuPolicy(Qt::PreventContextMenu);

    connect(Tree, &TreeView::NodeClick, this, [this](TreeNode* node) { guarded([&] { Tree_NodeClick(node); }); });
    connect(Tree, &TreeView::DblClick, this, [this] { guarded([&] { Tree_DblClick(); }); });
    connect(Tree, &TreeView::MouseDown, this,
            [this](Qt::MouseButton b, QPoint p) { guarded([&] { Tree_MouseDown(b, p); }); });
    connect(Tree, &TreeView::MouseMove, this, [this] { guarded([&] { Tree_MouseMove(); }); });
    connect(Tree, &TreeView::MouseUp, this,
            [this](Qt::MouseButton b, QPoint p) { guarded([&] { Tree_MouseUp(b, p); }); });
    connect(Tree, &TreeView::KeyDown, this, [this](int key) { guarded([&] { Tree_KeyDown(key); }); });
    // The node under the pointer is highlighted while dragging; Tree_MouseUp and Tree_DragDrop
    // clear the highlight.
    connect(Tree, &TreeView::DragOver, this,
            [this](QPoint p) { guarded([&] { Tree->SetDropHighlight(Tree->HitTest(p)); }); });
    connect(Tree, &TreeView::DragDrop, this, [this](QPoint p) { guarded([&] { Tree_DragDrop(p); }); });
    // A project's label holds its GUID too; the user edits the name alone.
    Tree->LabelEditText = [](TreeNode* node) {
        if (auto item = node->Tag.toObjectOf<VocarySrv::SetItem>())
            if (auto prj = projectOf(*item))
                return prj->get_Name();
        return node->Text();
    };
    // The label starts as the node's current text, so it is kept whenever Tree_AfterLabelEdit does
    // not return a value.
    Tree->AfterLabelEdit = [this](TreeNode* node, const std::u16string& text) {
        std::u16string label = node->Text();
        guarded([&] { label = Tree_AfterLabelEdit(node, text); });
        return label;
    };
}

ProjectsView::~ProjectsView() = default;

// The old folder's subscription is dropped first, so its events no longer reach this view. A null
// folder leaves the view subscribed to nothing.
void ProjectsView::putref_ProjectsFolder(const com::Ref<VocarySrv::SetFolder>& folder)
{
    folderChanged_.disconnect();
    oProjectsFolder = folder;
    if (!folder)
        return;
    folderChanged_ = folder->Changed.connect([this](com::Ref<com::Object> obj, std::u16string method) {
        guarded([&] { oProjectsFolder_Changed(obj, method); });
    });
}

// All three subscriptions are replaced together, so events from the previous collection stop.
void ProjectsView::putref_Projects(const com::Ref<VocarySrv::Projects>& projects)
{
    projectsChanged_.disconnect();
    volumeChanged_.disconnect();
    packageChanged_.disconnect();
    oProjects = projects;
    if (!projects)
        return;
    projectsChanged_ = projects->Changed.connect([this](com::Ref<VocarySrv::Project> prj, std::u16string method) {
        guarded([&] { oProjects_Changed(prj, method); });
    });
    volumeChanged_ = projects->VolumeChanged.connect(
        [this](com::Ref<VocarySrv::Project> prj, com::Ref<VocarySrv::Volume> vol, std::u16string method) {
            guarded([&] { oProjects_VolumeChanged(prj, vol, method); });
        });
    packageChanged_ = projects->PackageChanged.connect(
        [this](com::Ref<VocarySrv::Project> prj, com::Ref<VocarySrv::Package> pak, std::u16string method) {
            guarded([&] { oProjects_PackageChanged(prj, pak, method); });
        });
}

// ProjectsFolder must be set before Load. Load also replaces Projects with the system projects.
void ProjectsView::Load()
{
    Tree->SetImageList(&Img16);
    if (!oProjectsFolder)
        err::objectNotSet();
    // The root's branch is filled aside and shown, expanded, at once with every project below it.
    TreeNode* root = Tree->AddTopNodeAside(oProjectsFolder->get_UniqueID(), {}, u"Folder");
    {
        const ShownAtEnd shown(*Tree, root, true);
        root->Tag = com::Variant(oProjectsFolder);
        // The root's label is the translation of "Projects", never a name the user types.
        root->setFlags(root->flags() & ~Qt::ItemIsEditable);
        // Projects is set before the loop so that oProjects is usable and later project events
        // arrive. wrapProject only puts an item in the folder; any node for it is made by the
        // INSERT branch of oProjectsFolder_Changed.
        putref_Projects(com::make<VocarySrv::VocarySrvHelper>()->get_SystemProjects());
        for (const com::Ref<VocarySrv::Project>& prj : oProjects->snapshot())
            wrapProject(prj);
    }
    // Gives the root its translated label, which textOf and the label-edit rules then preserve.
    TranslateStep();
}

// The item's UniqueID is the project's GUID. That makes the project's node key the GUID, which
// Tree->Item(prj->get_GUID()) elsewhere depends on.
void ProjectsView::wrapProject(const com::Ref<VocarySrv::Project>& prj)
{
    auto item = com::make<VocarySrv::SetItem>();
    item->put_UniqueID(prj->get_GUID());
    item->putref_Tag(prj);
    oProjectsFolder->Add(std::move(item));
}

// For a project item the project is returned rather than the item. Folders, volumes and packages
// are returned as tagged, and a null node gives null.
com::Ref<com::Object> ProjectsView::objectOf(const TreeNode* node)
{
    if (!node)
        return {};
    com::Ref<com::Object> tag = node->Tag.toObject();
    if (auto item = com::cast<VocarySrv::SetItem>(tag))
        return projectOf(*item);
    return tag;
}

com::Ref<com::Object> ProjectsView::get_SelectedItem() const
{
    return objectOf(Tree->SelectedNode());
}

// Folders are found by UniqueID and projects by GUID, following the key scheme. Any other kind of
// object leaves the selection as it is.
void ProjectsView::putref_SelectedItem(const com::Ref<com::Object>& obj)
{
    if (auto folder = com::cast<VocarySrv::SetFolder>(obj))
        Tree->Select(Tree->Item(folder->get_UniqueID()));
    else if (auto prj = com::cast<VocarySrv::Project>(obj))
        Tree->Select(Tree->Item(prj->get_GUID()));
}

void ProjectsView::StartLabelEdit()
{
    if (TreeNode* node = Tree->SelectedNode())
        Tree->StartLabelEdit(node);
}

// For example, a project named "Demo" shows as "Demo:" followed by its GUID; LabelEditText strips
// the GUID again for editing. The root folder keeps its translated text.
std::u16string ProjectsView::textOf(const TreeNode* node)
{
    com::Ref<com::Object> tag = node->Tag.toObject();
    if (auto folder = com::cast<VocarySrv::SetFolder>(tag))
        return folder->get_IsRoot() ? node->Text() : folder->get_Name();
    if (auto item = com::cast<VocarySrv::SetItem>(tag)) {
        com::Ref<VocarySrv::Project> prj = projectOf(*item);
        if (!prj)
            err::objectNotSet();
        return prj->get_Name() + u":" + prj->get_GUID();
    }
    if (auto vol = com::cast<VocarySrv::Volume>(tag))
        return vol->get_Name() + u":" + vol->get_GUID();
    if (auto pak = com::cast<VocarySrv::Package>(tag))
        return pak->get_Name();
    return node->Text();
}

// The image follows the object's type and falls back to Folder. The tag is set before textOf,
// because textOf reads it.
TreeNode* ProjectsView::addNode(TreeNode* parent, const com::Ref<com::Object>& obj, const std::u16string& key)
{
    const char16_t* image = u"Folder";
    if (com::cast<VocarySrv::SetItem>(obj))
        image = u"Project";
    else if (com::cast<VocarySrv::Volume>(obj))
        image = u"Volume";
    else if (com::cast<VocarySrv::Package>(obj))
        image = u"Publisher";
    TreeNode* node = Tree->AddNode(parent, key, {}, image);
    node->Tag = com::Variant(obj);
    Tree->SetNodeText(node, textOf(node));
    return node;
}

// Volumes come before packages, each taken from a snapshot of its collection.
void ProjectsView::addProjectChildren(TreeNode* projectNode, VocarySrv::Project& prj)
{
    for (const com::Ref<VocarySrv::Volume>& vol : prj.get_Volumes()->snapshot())
        addNode(projectNode, vol, volumeKey(prj, *vol));
    for (const com::Ref<VocarySrv::Package>& pak : prj.get_Packages()->snapshot())
        addNode(projectNode, pak, pak->get_GUID());
}

void ProjectsView::oProjectsFolder_Changed(const com::Ref<com::Object>& obj, const std::u16string& method)
{
    if (method == u"INSERT") {
        auto node = com::cast<VocarySrv::SetNode>(obj);
        if (!node)
            return;
        com::Ref<VocarySrv::SetFolder> parent = node->get_Parent();
        if (!parent)
            err::objectNotSet();
        // The parent folder's node must already be in the tree. Each INSERT is therefore handled
        // parent first.
        TreeNode* added = addNode(Tree->Item(parent->get_UniqueID()), obj, node->get_UniqueID());
        if (auto folder = com::cast<VocarySrv::SetFolder>(obj)) {
            // A folder that arrives with contents has its nodes added by replaying each child as
            // an INSERT below the folder's new node.
            for (const com::Ref<VocarySrv::SetNode>& child : folder->snapshot())
                oProjectsFolder_Changed(child, method);
        } else if (auto item = com::cast<VocarySrv::SetItem>(obj)) {
            if (com::Ref<VocarySrv::Project> prj = projectOf(*item))
                addProjectChildren(added, *prj);
        }
    } else if (method == u"DELETE") {
        auto node = com::cast<VocarySrv::SetNode>(obj);
        if (!node)
            return;
        // A folder's children are removed depth-first before the folder's own node.
        if (auto folder = com::cast<VocarySrv::SetFolder>(obj))
            for (const com::Ref<VocarySrv::SetNode>& child : folder->snapshot())
                oProjectsFolder_Changed(child, method);
        // The item of a deleted project has lost its node already.
        if (TreeNode* gone = Tree->Find(node->get_UniqueID()))
            Tree->RemoveNode(gone);
    } else if (method == u"UPDATE") {
        auto folder = com::cast<VocarySrv::SetFolder>(obj);
        // The root's label is the translation and never the folder's name.
        if (folder && !folder->get_IsRoot())
            Tree->SetNodeText(Tree->Item(folder->get_UniqueID()), folder->get_Name());
    }
}

void ProjectsView::oProjects_Changed(const com::Ref<VocarySrv::Project>& prj, const std::u16string& method)
{
    if (method == u"INSERT") {
        // The new project goes into the folder as an item; its node follows from the folder's
        // INSERT event.
        wrapProject(prj);
    } else if (method == u"UPDATE") {
        TreeNode* node = Tree->Item(prj->get_GUID());
        Tree->SetNodeText(node, textOf(node));
    } else if (method == u"DELETE") {
        // Find is used rather than Item because the project may have no node.
        TreeNode* node = Tree->Find(prj->get_GUID());
        if (!node)
            return;
        // The project's item leaves the folder tree with it, wherever it sits: a stale item would bring
        // the deleted project back when its folder is purged.
        auto item = node->Tag.toObjectOf<VocarySrv::SetItem>();
        com::Ref<VocarySrv::SetFolder> parent = item ? item->get_Parent() : nullptr;
        if (parent)
            parent->Remove(item->get_UniqueID());
        // Removing the item may already have removed the node, so it is looked up again.
        if (TreeNode* still = Tree->Find(prj->get_GUID()))
            Tree->RemoveNode(still);
    }
}

void ProjectsView::oProjects_VolumeChanged(const com::Ref<VocarySrv::Project>& prj,
                                           const com::Ref<VocarySrv::Volume>& vol, const std::u16string& method)
{
    // The key is computed once and serves all three cases.
    const std::u16string key = volumeKey(*prj, *vol);
    if (method == u"INSERT") {
        addNode(Tree->Item(prj->get_GUID()), vol, key);
    } else if (method == u"UPDATE") {
        TreeNode* node = Tree->Item(key);
        Tree->SetNodeText(node, textOf(node));
    } else if (method == u"DELETE") {
        Tree->RemoveNode(Tree->Item(key));
    }
}

void ProjectsView::oProjects_PackageChanged(const com::Ref<VocarySrv::Project>& prj,
                                            const com::Ref<VocarySrv::Package>& pak, const std::u16string& method)
{
    if (method == u"INSERT") {
        // Package nodes are keyed by the package's GUID alone.
        addNode(Tree->Item(prj->get_GUID()), pak, pak->get_GUID());
    } else if (method == u"UPDATE") {
        TreeNode* node = Tree->Item(pak->get_GUID());
        Tree->SetNodeText(node, textOf(node));
    } else if (method == u"DELETE") {
        Tree->RemoveNode(Tree->Item(pak->get_GUID()));
    }
}

// The name the model stores is returned, so the node shows what was kept rather than what was
// typed. A node of any other kind keeps the typed text.
std::u16string ProjectsView::Tree_AfterLabelEdit(TreeNode* node, const std::u16string& text)
{
    com::Ref<com::Object> tag = node->Tag.toObject();
    if (auto folder = com::cast<VocarySrv::SetFolder>(tag)) {
        folder->put_Name(text);
        return folder->get_Name();
    }
    if (auto item = com::cast<VocarySrv::SetItem>(tag)) {
        com::Ref<VocarySrv::Project> prj = projectOf(*item);
        if (!prj)
            err::objectNotSet();
        prj->put_Name(text);
        return prj->get_Name();
    }
    return text;
}

void ProjectsView::Tree_NodeClick(TreeNode* node)
{
    // NodeClick carries no button, so the one recorded by Tree_MouseDown decides. Click carries
    // the raw tag, which is the item for a project.
    if (pressedButton_ == Qt::LeftButton)
        Click.raise(node->Tag.toObject());
}

void ProjectsView::Tree_DblClick()
{
    // DblClick carries no point, so the point of the last press locates the node.
    TreeNode* node = Tree->HitTest(pressedAt_);
    if (!node)
        return;
    com::Ref<com::Object> tag = node->Tag.toObject();
    if (auto item = com::cast<VocarySrv::SetItem>(tag)) {
        if (com::Ref<VocarySrv::Project> prj = projectOf(*item))
            DblClick.raise(prj);
    } else if (com::cast<VocarySrv::Volume>(tag)) {
        DblClick.raise(tag);
    }
}

// The button and point are recorded for Tree_NodeClick and Tree_DblClick. A right press selects
// the node under the point, or none, and reports that selection's object through RMouse.
void ProjectsView::Tree_MouseDown(Qt::MouseButton button, QPoint point)
{
    pressedButton_ = button;
    pressedAt_ = point;
    TreeNode* hit = Tree->HitTest(point);
    if (button == Qt::RightButton) {
        Tree->Select(hit);
        RMouse.raise(objectOf(Tree->SelectedNode()));
        return;
    }
    if (button != Qt::LeftButton)
        return;
    Tree->Select(hit);
    if (!hit)
        return;
    // A left press on a node resets the drag state. Only project items and folders can be dragged.
    dragArmed_ = false;
    dragging_ = false;
    com::Ref<com::Object> tag = hit->Tag.toObject();
    if (com::cast<VocarySrv::SetItem>(tag) || com::cast<VocarySrv::SetFolder>(tag)) {
        dragArmed_ = true;
        dragObject_ = com::cast<VocarySrv::SetNode>(tag);
    }
}

void ProjectsView::Tree_MouseMove()
{
    // Only the first move after an armed press starts a drag; dragging_ keeps later moves from
    // starting it again.
    if (!dragArmed_ || dragging_)
        return;
    dragging_ = true;
    Tree->BeginDrag(Img32.Icon(u"Drag").pixmap(32, 32));
}

void ProjectsView::Tree_MouseUp(Qt::MouseButton button, QPoint point)
{
    if (button != Qt::LeftButton)
        return;
    (void)point;
    // The drag is ended only if one was started. Every left release then disarms the drag and
    // clears the highlight.
    if (dragArmed_ && dragging_) {
        dragging_ = false;
        Tree->EndDrag();
    }
    dragObject_ = nullptr;
    dragArmed_ = false;
    Tree->SetDropHighlight(nullptr);
}

void ProjectsView::Tree_DragDrop(QPoint point)
{
    Tree->SetDropHighlight(nullptr);
    TreeNode* hit = Tree->HitTest(point);
    // Only a folder node accepts a drop; a drop on a project, volume or package does nothing.
    auto folder = hit ? hit->Tag.toObjectOf<VocarySrv::SetFolder>() : nullptr;
    if (!folder || !dragObject_)
        return;
    // A refused move leaves everything as it was; an accepted one shows through the folder events.
    if (auto item = com::cast<VocarySrv::SetItem>(dragObject_))
        item->MoveTo(folder);
    else if (auto dragged = com::cast<VocarySrv::SetFolder>(dragObject_))
        dragged->MoveTo(folder);
}

void ProjectsView::Tree_KeyDown(int key)
{
    if (key != kDeleteKey)
        return;
    TreeNode* node = Tree->SelectedNode();
    // Delete purges only a selected folder; other nodes ignore the key.
    if (auto folder = node ? node->Tag.toObjectOf<VocarySrv::SetFolder>() : nullptr)
        folder->Purge();
}

void ProjectsView::resizeEvent(QResizeEvent* event)
{
    TranslatedControl::resizeEvent(event);
    // The tree fills the whole control.
    Tree->setGeometry(0, 0, width(), height());
}

com::Ref<com::Object> ProjectsView::get_Nodes()
{
    // A new wrapper over the same tree is made on every call.
    return com::make<TreeNodes>(Tree);
}

void ProjectsView::TranslateStep()
{
    // The first top-level item is the root added by Load.
    if (QTreeWidgetItem* root = Tree->topLevelItem(0))
        root->setText(0, QString::fromStdU16String(TranslateText(u"Projects")));
}

const com::MemberTable* ProjectsView::members() const
{
    // The table is built once and shared by every ProjectsView. The cast on Load picks its
    // parameterless overload.
    static const com::MemberTable table = com::MemberTableBuilder<ProjectsView>(&tlb::kProjectsView)
                                              .method("StartLabelEdit", &ProjectsView::StartLabelEdit)
                                              .get("Nodes", &ProjectsView::get_Nodes)
                                              .get("SelectedItem", &ProjectsView::get_SelectedItem)
                                              .putref("SelectedItem", &ProjectsView::putref_SelectedItem)
                                              .get("ProjectsFolder", &ProjectsView::get_ProjectsFolder)
                                              .putref("ProjectsFolder", &ProjectsView::putref_ProjectsFolder)
                                              .get("Projects", &ProjectsView::get_Projects)
                                              .putref("Projects", &ProjectsView::putref_Projects)
                                              .method("Load", static_cast<void (ProjectsView::*)()>(&ProjectsView::Load))
                                              .build();
    return &table;
}

} // namespace VocaryUI
