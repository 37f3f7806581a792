#include "VocaryUI/VolumesView.h"

#include "VocarySrv/SetFolder.h"
#include "VocarySrv/SetItem.h"
#include "VocarySrv/VocarySrvHelper.h"
#include "VocaryUI/ControlPictures.h"
#include "VocaryUI/Errors.h"
#include "common/KelbWin/KelbWin.h"
#include "interfaces/VocaryUI.h"
#include "platform/com/Dispatch.h"

#include <QResizeEvent>

#include <cstring>
#include <string_view>
#include <typeinfo>

namespace VocaryUI {

namespace {

using VocarySrv::SetFolder;
using VocarySrv::SetItem;
using VocarySrv::SetNode;
using VocarySrv::setNodeOf;
using VocarySrv::Volume;

// The volume an item of the tree stands for; null when its tag holds none.
com::Ref<Volume> volumeOf(const SetItem& item)
{
    return item.get_Tag().toObjectOf<Volume>();
}

// The object as a T; null when it is none. The folder tree announces its own folders and items, and an item
// is tagged with a volume, so the object is tried as exactly a T first: the classes live in another library,
// where a cast through their bases compares the names of the classes as text. A folder profile sends an
// announcement per volume it places.
template <class T>
T* exactly(com::Object* obj)
{
    if (!obj)
        return nullptr;
    if (typeid(*obj) == typeid(T))
        return static_cast<T*>(obj);
    return dynamic_cast<T*>(obj);
}

// Whether two texts are the same, compared as memory: GUIDs, which differ mostly near their end.
bool sameText(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0);
}

// The GUID of a volume as it holds it, made first when it has none.
const std::u16string& guidOf(Volume& vol)
{
    if (vol.guidField().empty())
        vol.get_GUID();
    return vol.guidField();
}

} // namespace

VolumesView::VolumesView(QWidget* parent) : TranslatedControl(tlb::classNamed("VolumesView"), parent)
{
    Img16.Add(u"Volume", VolumePicture());
    Img16.Add(u"Folder", FolderPicture());
    Img32.Add(u"Drag", DragPicture());
    Tree = new TreeView(this);
    Tree->setObjectName(QStringLiteral("Tree"));
    // The right button reports to the host, which pops up its own menus.
    Tree->setContextMenuPolicy(Qt::PreventContextMenu);
    Tree->LabelEditText = [this](TreeNode* node) { return Tree_LabelEditText(node); };
    Tree->AfterLabelEdit = [this](TreeNode* node, const std::u16string& text) {
        std::u16string label = text;
        guarded([&] { label = Tree_AfterLabelEdit(node, text); });
        return label;
    };
    connect(Tree, &TreeView::MouseDown, this,
            [this](Qt::MouseButton button, QPoint point) { guarded([&] { Tree_MouseDown(button, point); }); });
    connect(Tree, &TreeView::MouseMove, this, [this] { guarded([&] { Tree_MouseMove(); }); });
    connect(Tree, &TreeView::MouseUp, this,
            [this](Qt::MouseButton button) { guarded([&] { Tree_MouseUp(button); }); });
    connect(Tree, &TreeView::DragOver, this, [this](QPoint point) { guarded([&] { Tree_DragOver(point); }); });
    connect(Tree, &TreeView::DragDrop, this, [this](QPoint point) { guarded([&] { Tree_DragDrop(point); }); });
    connect(Tree, &TreeView::NodeClick, this,
            [this](TreeNode* node) { guarded([&] { Click.raise(node->Tag.toObject()); }); });
    connect(Tree, &TreeView::DblClick, this, [this] { guarded([&] { Tree_DblClick(); }); });
    connect(Tree, &TreeView::KeyDown, this, [this](int key) { guarded([&] { Tree_KeyDown(key); }); });
}

VolumesView::~VolumesView() = default;

// ---- members ----------------------------------------------------------------------------------------------

void VolumesView::StartLabelEdit()
{
    Tree->StartLabelEdit(Tree->SelectedNode());
}

com::Ref<TreeNodes> VolumesView::get_Nodes() const
{
    return com::make<TreeNodes>(Tree);
}

com::Ref<com::Object> VolumesView::get_SelectedItem() const
{
    TreeNode* node = Tree->SelectedNode();
    if (!node)
        return {};
    com::Ref<com::Object> tag = node->Tag.toObject();
    if (auto item = com::cast<SetItem>(tag))
        return item->get_Tag().toObject();
    return tag;
}

void VolumesView::putref_SelectedItem(const com::Ref<com::Object>& obj)
{
    if (auto folder = com::cast<SetFolder>(obj))
        Tree->Select(Tree->Item(folder->get_UniqueID()));
    else if (auto vol = com::cast<Volume>(obj))
        Tree->Select(Tree->Item(vol->get_GUID()));
}

void VolumesView::putref_Volumes(const com::Ref<VocarySrv::Volumes>& volumes)
{
    volumesChanged_.disconnect();
    oVolumes = volumes;
    if (!oVolumes)
        return;
    volumesChanged_ = oVolumes->Changed.connect([this](com::Ref<Volume> vol, std::u16string method) {
        guarded([&] { oVolumes_Changed(vol, method); });
    });
}

void VolumesView::putref_VolumesFolder(const com::Ref<SetFolder>& folder)
{
    folderChanged_.disconnect();
    oVolumesFolder = folder;
    if (!oVolumesFolder)
        return;
    folderChanged_ = oVolumesFolder->Changed.connect([this](com::Ref<com::Object> obj, std::u16string method) {
        guarded([&] { oVolumesFolder_Changed(obj, method); });
    });
}

void VolumesView::Load()
{
    if (!oVolumesFolder)
        err::objectNotSet();
    Tree->SetImageList(&Img16);
    // The root's branch is filled aside and shown at once, with every volume below it.
    TreeNode* root = Tree->AddTopNodeAside(oVolumesFolder->get_UniqueID(), {}, u"Folder");
    {
        const ShownAtEnd shown(*Tree, root);
        root->Tag = com::Variant(oVolumesFolder);
        // The root's label is the translation of "Volumes", never a name the user types.
        root->setFlags(root->flags() & ~Qt::ItemIsEditable);

        putref_Volumes(com::make<VocarySrv::VocarySrvHelper>()->get_SystemVolumes());
        for (const com::Ref<Volume>& vol : oVolumes->snapshot()) {
            auto item = com::make<SetItem>();
            item->put_UniqueID(guidOf(*vol));
            item->putref_Tag(vol);
            oVolumesFolder->Add(std::move(item));
        }
    }
    root->setExpanded(true);
    TranslateStep();
}

const com::MemberTable* VolumesView::members() const
{
    static const com::MemberTable table = com::MemberTableBuilder<VolumesView>(&tlb::kVolumesView)
                                              .method("StartLabelEdit", &VolumesView::StartLabelEdit)
                                              .get("Nodes", &VolumesView::get_Nodes)
                                              .get("SelectedItem", &VolumesView::get_SelectedItem)
                                              .putref("SelectedItem", &VolumesView::putref_SelectedItem)
                                              .get("Volumes", &VolumesView::get_Volumes)
                                              .putref("Volumes", &VolumesView::putref_Volumes)
                                              .get("VolumesFolder", &VolumesView::get_VolumesFolder)
                                              .putref("VolumesFolder", &VolumesView::putref_VolumesFolder)
                                              .method("Load", static_cast<void (VolumesView::*)()>(&VolumesView::Load))
                                              .build();
    return &table;
}

// ---- following the folder tree and the volumes -------------------------------------------------------------

void VolumesView::oVolumesFolder_Changed(const com::Ref<com::Object>& obj, const std::u16string& method)
{
    using namespace std::string_view_literals;
    const std::u16string_view what(method);
    if (what == u"INSERT"sv) {
        insertNode(obj);
    } else if (what == u"DELETE"sv) {
        // A folder goes with everything below it.
        if (SetNode* node = setNodeOf(obj.get())) {
            if (node->isFolder())
                Tree->RemoveNode(Tree->Item(node->idView()));
            else
                takenNode_ = Tree->TakeNode(Tree->Item(node->idView()));
        }
    } else if (what == u"UPDATE"sv) {
        auto folder = com::cast<SetFolder>(obj);
        if (folder && !folder->get_IsRoot())
            Tree->SetNodeText(Tree->Item(folder->get_UniqueID()), folder->get_Name());
    }
}

void VolumesView::insertNode(const com::Ref<com::Object>& obj)
{
    SetNode* setNode = setNodeOf(obj.get());
    if (!setNode)
        return;
    // An announced node is held by its folder.
    TreeNode* parent = Tree->Item(setNode->parentFolder()->idView());
    if (setNode->isFolder()) {
        auto* folder = static_cast<SetFolder*>(setNode);
        TreeNode* node = Tree->AddNode(parent, folder->get_UniqueID(), folder->get_Name(), u"Folder");
        node->Tag = com::Variant(obj);
        // A folder arrives with its whole content.
        for (const com::Ref<VocarySrv::SetNode>& child : folder->snapshot())
            insertNode(child);
        return;
    }
    // The tag (or, for a tag that is not an object, the volume it gives) keeps the volume meanwhile.
    const com::Variant tag = static_cast<SetItem*>(setNode)->get_Tag();
    com::Ref<Volume> given;
    Volume* vol = nullptr;
    if (tag.isObject())
        vol = exactly<Volume>(tag.obj().get());
    else
        vol = (given = tag.toObjectOf<Volume>()).get();
    if (!vol)
        err::objectNotSet();
    const std::u16string& guid = guidOf(*vol);
    if (takenNode_ && takenNode_->Tag.obj() == obj && sameText(takenNode_->Key(), guid)) {
        TreeNode* node = takenNode_.get();
        Tree->PutNode(parent, std::move(takenNode_));
        formatVolumeNode(node, *vol, guid);
    } else {
        TreeNode* node = Tree->AddLabelledNode(parent, guid, volumeLabel(vol->nameField(), guid), u"Volume");
        node->Tag = com::Variant(obj);
    }
}

QString VolumesView::volumeLabel(std::u16string_view name, std::u16string_view guid)
{
    QString label(qsizetype(name.size() + 1 + guid.size()), Qt::Uninitialized);
    char16_t* at = reinterpret_cast<char16_t*>(label.data());
    if (!name.empty())
        std::memcpy(at, name.data(), name.size() * sizeof(char16_t));
    at[name.size()] = u':';
    if (!guid.empty())
        std::memcpy(at + name.size() + 1, guid.data(), guid.size() * sizeof(char16_t));
    return label;
}

void VolumesView::formatVolumeNode(TreeNode* node, Volume& vol, std::u16string_view guid)
{
    const std::u16string& name = vol.nameField();
    // A moved node mostly shows its volume as it is already.
    const QString shown = node->text(0);
    const QStringView label(shown);
    if (label.size() == qsizetype(name.size() + 1 + guid.size()) && label.startsWith(QStringView(name))
        && label[qsizetype(name.size())] == u':' && label.endsWith(QStringView(guid)))
        return;
    node->setText(0, volumeLabel(name, guid));
}

void VolumesView::oVolumes_Changed(const com::Ref<Volume>& vol, const std::u16string& method)
{
    if (!oVolumesFolder || !vol)
        return;
    if (method == u"INSERT") {
        auto item = com::make<SetItem>();
        item->put_UniqueID(vol->get_GUID());
        item->putref_Tag(vol);
        oVolumesFolder->Add(std::move(item));
    } else if (method == u"UPDATE") {
        const std::u16string guid = vol->get_GUID();
        if (TreeNode* node = Tree->Find(guid))
            formatVolumeNode(node, *vol, guid);
    } else if (method == u"DELETE") {
        // The item goes from whichever folder holds it; the folder's announcement removes the node.
        TreeNode* node = Tree->Find(vol->get_GUID());
        auto item = node ? node->Tag.toObjectOf<SetItem>() : com::Ref<SetItem>();
        com::Ref<SetFolder> holder = item ? item->get_Parent() : com::Ref<SetFolder>();
        (holder ? holder : oVolumesFolder)->Remove(vol->get_GUID());
    }
}

// ---- renaming in place ----------------------------------------------------------------------------------

std::u16string VolumesView::Tree_LabelEditText(TreeNode* node)
{
    // A volume's label shows its name with its GUID; the edit starts from the name alone.
    if (auto item = node->Tag.toObjectOf<SetItem>())
        if (com::Ref<Volume> vol = volumeOf(*item))
            return vol->get_Name();
    return node->Text();
}

std::u16string VolumesView::Tree_AfterLabelEdit(TreeNode* node, const std::u16string& text)
{
    com::Ref<com::Object> tag = node->Tag.toObject();
    if (auto folder = com::cast<SetFolder>(tag)) {
        folder->put_Name(text);
        return folder->get_Name();
    }
    if (auto item = com::cast<SetItem>(tag)) {
        com::Ref<Volume> vol = volumeOf(*item);
        if (!vol)
            err::objectNotSet();
        vol->put_Name(text);
        return vol->get_Name();
    }
    return text;
}

// ---- mouse and keyboard -----------------------------------------------------------------------------------

void VolumesView::Tree_MouseDown(Qt::MouseButton button, QPoint point)
{
    TreeNode* node = Tree->HitTest(point);
    if (button == Qt::RightButton) {
        Tree->Select(node);
        com::Ref<com::Object> what;
        if (node)
            what = get_SelectedItem();
        RMouse.raise(what);
        return;
    }
    if (button != Qt::LeftButton)
        return;
    Tree->Select(node);
    if (!node)
        return;
    dragArmed_ = false;
    dragging_ = false;
    dragObject_ = {};
    com::Ref<com::Object> tag = node->Tag.toObject();
    if (com::cast<SetFolder>(tag) || com::cast<SetItem>(tag)) {
        dragArmed_ = true;
        dragObject_ = tag;
    }
}

void VolumesView::Tree_MouseMove()
{
    if (!dragArmed_ || dragging_)
        return;
    dragging_ = true;
    Tree->BeginDrag(Img32.Icon(u"Drag").pixmap(32, 32));
}

void VolumesView::Tree_DragOver(QPoint point)
{
    Tree->SetDropHighlight(Tree->HitTest(point));
}

void VolumesView::Tree_DragDrop(QPoint point)
{
    if (!dragging_)
        return;
    Tree->SetDropHighlight(nullptr);
    TreeNode* node = Tree->HitTest(point);
    if (!node || !dragObject_)
        return;
    auto folder = node->Tag.toObjectOf<SetFolder>();
    if (!folder)
        return;
    // A refused move (onto its own folder, the root, a folder into itself) changes nothing.
    com::callMethod(*dragObject_, u"MoveTo", {com::Variant(folder)});
}

void VolumesView::Tree_MouseUp(Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    if (dragging_)
        Tree->EndDrag();
    dragArmed_ = false;
    dragging_ = false;
    dragObject_ = {};
    Tree->SetDropHighlight(nullptr);
}

void VolumesView::Tree_DblClick()
{
    const KelbWin::Point twips = KelbWin::GetCursorPosTwips(Tree);
    const KelbWin::Point pixels = KelbWin::TwipsToPixels(twips);
    TreeNode* node = Tree->HitTest(Tree->viewport()->mapFrom(Tree, QPoint(pixels.x, pixels.y)));
    if (!node)
        return;
    if (auto item = node->Tag.toObjectOf<SetItem>())
        if (com::Ref<Volume> vol = volumeOf(*item))
            DblClick.raise(vol);
}

void VolumesView::Tree_KeyDown(int key)
{
    if (key != Qt::Key_Delete)
        return;
    TreeNode* node = Tree->SelectedNode();
    if (!node)
        return;
    // The folder's volumes go back to the root, its sub-folders are purged; the root refuses.
    if (com::Ref<com::Object> folder = node->Tag.toObjectOf<SetFolder>())
        com::callMethod(*folder, u"Purge");
}

// ---- layout and translation -------------------------------------------------------------------------------

void VolumesView::resizeEvent(QResizeEvent* event)
{
    TranslatedControl::resizeEvent(event);
    Tree->setGeometry(0, 0, width(), height());
}

void VolumesView::TranslateStep()
{
    if (TreeNode* root = Tree->FirstNode())
        Tree->SetNodeText(root, TranslateText(u"Volumes"));
}

} // namespace VocaryUI
