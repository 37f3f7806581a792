/*
 * Runs the volumes pane. The constructor builds a VolumesView, routes its Click, DblClick and
 * RMouse events through guarded() into the View_ handlers, and watches the view's tree for keys.
 * Form_Load then hands the view the Volumes collection and the root folder and loads it. A
 * right-click picks a pop-up band by the kind of object under the mouse, and ToolClick sends the
 * chosen tool, by its name, to a command that acts on the view's SelectedItem. Commands that make
 * a folder or a volume find its node in the view's Nodes by its ID and select it afterwards.
 */
#include "VocaryStd/VolumesFrm.h"

#include "VocaryStd/ControlCalls.h"
#include "VocaryStd/CopyIDFrm.h"
#include "VocaryStd/FormText.h"
#include "VocaryStd/MainFrm.h"
#include "VocaryStd/NewVolFrm.h"
#include "VocaryStd/Studio.h"
#include "VocaryStd/VolumeFrm.h"
#include "VocarySrv/SetItem.h"
#include "VocarySrv/Volume.h"
#include "VocaryUI/VolumesView.h"
#include "interfaces/VocaryUI.h"
#include "platform/qt/Prompt.h"

#include <QKeyEvent>

namespace VocaryStd {

namespace {

using VocaryUI::tlb::kVolumesView;

// A tool given only a name and a caption, both Latin-1; every other ToolDef field keeps its
// default.
ToolDef tool(const char* name, const char* caption)
{
    return {QString::fromLatin1(name), QString::fromLatin1(caption)};
}

// Two pop-up bands, one for a folder and one for a volume. Both share the Delete tool, which
// Delete() handles for either kind, and both end with the same Attachable and Hide tools, which
// ToolClick passes on to PaneFrm.
std::vector<BandDef> volumesBands()
{
    // Written out in full rather than through tool(), because it also sets ToolKind::Button and a
    // true fourth field.
    const ToolDef attachable{QStringLiteral("Attachable"), QStringLiteral("Attachable"), ToolKind::Button, true};
    const ToolDef hide = tool("Hide", "Hide");
    const ToolDef remove = tool("Delete", "Delete");
    return {
        {QStringLiteral("Folder"), QStringLiteral("Folder"), BandKind::Popup,
         {tool("NewFolder", "New Folder"), tool("NewVolume", "New Volume..."), separator(), tool("Rename", "Rename"),
          remove, separator(), attachable, hide}},
        {QStringLiteral("Volume"), QStringLiteral("Volume"), BandKind::Popup,
         {tool("CopyID", "Copy ID"), tool("Edit", "Edit"), separator(), remove, separator(),
          tool("Property", "Property..."), separator(), attachable, hide}},
    };
}

} // namespace

VolumesFrm::VolumesFrm() : PaneFrm(QStringLiteral("VolumesFrm"), volumesBands()), View(new VocaryUI::VolumesView(this))
{
    View->setObjectName(QStringLiteral("View"));
    com::ByteStream none;
    // The view is initialised here from an empty byte stream; its data comes only later, in
    // Form_Load.
    static_cast<com::Control*>(View)->Load(none);
    // Each handler runs inside guarded(this, ...), and the connections are kept in members so they
    // last as long as the pane.
    click_ = View->Click.connect([this](com::Ref<com::Object> o) { guarded(this, [&] { View_Click(o); }); });
    dblClick_ = View->DblClick.connect([this](com::Ref<com::Object> o) { guarded(this, [&] { View_DblClick(o); }); });
    rMouse_ = View->RMouse.connect([this](com::Ref<com::Object> o) { guarded(this, [&] { View_RMouse(o); }); });
    // Keys typed in the view reach the pane first.
    View->Tree->installEventFilter(this);
}

VolumesFrm::~VolumesFrm() = default;

void VolumesFrm::Form_Load()
{
    // Both references go in before the view's Load call, since that call shows the tree from them.
    controlPutRef(*View, kVolumesView, "Volumes", com::Variant(Volumes));
    controlPutRef(*View, kVolumesView, "VolumesFolder", com::Variant(VolumesFolder));
    controlCall(*View, kVolumesView, "Load");
    AB->band(QStringLiteral("Blank"))->tool(QStringLiteral("Attachable"))->setChecked(true);
    finishLoad();
}

void VolumesFrm::ResizeHandling()
{
    // The view fills the whole pane on every resize.
    View->setGeometry(rect());
}

com::Ref<com::Object> VolumesFrm::selectedItem() const
{
    // Read from the view each time, so a command acts on whatever is selected when it runs.
    return controlGet(*View, kVolumesView, "SelectedItem").toObject();
}

// ---- the view's events ------------------------------------------------------------------------------------

void VolumesFrm::View_Click(const com::Ref<com::Object>& o)
{
    // A click on empty space clears the studio's selection, and a SetItem selects the object
    // stored in its Tag. Any other object leaves the selection as it was.
    if (!o)
        SetSelect(nullptr);
    else if (auto item = com::cast<VocarySrv::SetItem>(o))
        SetSelect(item->get_Tag().toObject());
}

void VolumesFrm::View_DblClick(const com::Ref<com::Object>& o)
{
    auto vol = com::cast<VocarySrv::Volume>(o);
    MainFrm* main = mainForm();
    // A double-click opens the string window only on a volume, and only while a main window is
    // found.
    if (vol && main)
        main->ShowStringFrm(vol);
}

void VolumesFrm::View_RMouse(const com::Ref<com::Object>& o)
{
    if (!o) {
        popUpBand(QStringLiteral("Blank"));
    } else if (com::cast<VocarySrv::SetFolder>(o)) {
        // The root folder can be neither renamed nor deleted. Both tools are set again on every
        // right-click, so they come back enabled for any other folder.
        const bool isRoot = com::getProperty(*o, u"IsRoot").toBool();
        Band* band = AB->band(QStringLiteral("Folder"));
        band->tool(QStringLiteral("Rename"))->setEnabled(!isRoot);
        band->tool(QStringLiteral("Delete"))->setEnabled(!isRoot);
        popUpBand(QStringLiteral("Folder"));
    } else if (com::cast<VocarySrv::Volume>(o)) {
        popUpBand(QStringLiteral("Volume"));
    }
}

bool VolumesFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+C with no other modifier runs the Volume band's Copy ID tool, which copies only
        // when a volume is selected.
        if (key->key() == Qt::Key_C && key->modifiers() == Qt::ControlModifier) {
            if (Tool* copy = AB->band(QStringLiteral("Volume"))->tool(QStringLiteral("CopyID")))
                ToolClick(copy);
            // The key is consumed even when the tool is missing, so the tree never handles Ctrl+C
            // itself.
            return true;
        }
    }
    return PaneFrm::eventFilter(watched, event);
}

// ---- commands ---------------------------------------------------------------------------------------------

void VolumesFrm::ToolClick(Tool* tool)
{
    // The whole dispatch runs inside guarded(this, ...). Any name not matched below goes to
    // PaneFrm.
    guarded(this, [&] {
        const QString name = tool->name();
        if (name == QLatin1String("Edit"))
            EditStrings();
        else if (name == QLatin1String("Rename"))
            controlCall(*View, kVolumesView, "StartLabelEdit");
        else if (name == QLatin1String("CopyID"))
            CopyID();
        else if (name == QLatin1String("Property"))
            ShowProperty();
        else if (name == QLatin1String("NewFolder"))
            NewFolder();
        else if (name == QLatin1String("NewVolume"))
            NewVolume();
        else if (name == QLatin1String("Delete"))
            Delete();
        else
            PaneFrm::ToolClick(tool);  // "Hide", "Attachable"
    });
}

void VolumesFrm::EditStrings()
{
    auto vol = com::cast<VocarySrv::Volume>(selectedItem());
    MainFrm* main = mainForm();
    if (vol && main)
        main->ShowStringFrm(vol);
}

void VolumesFrm::CopyID()
{
    // Only a volume has an ID to copy; with a folder or nothing selected the command does nothing.
    com::Ref<com::Object> vol = com::cast<VocarySrv::Volume>(selectedItem());
    if (!vol)
        return;
    // The volume's GUID property, read as a string, replaces the clipboard's content, and then the
    // CopyIDFrm dialog opens modally.
    qtp::prompts().ClipboardClear();
    qtp::prompts().ClipboardSetText(com::getProperty(*vol, u"GUID").toString());
    CopyIDFrm(this).showModal();
}

void VolumesFrm::ShowProperty()
{
    auto vol = com::cast<VocarySrv::Volume>(selectedItem());
    if (!vol)
        return;
    // The dialog lives on the stack and is modal, so it is gone when ShowProperty returns.
    VolumeFrm dialog(this);
    dialog.putref_Volume(vol);
    dialog.showModal();
}

void VolumesFrm::NewFolder()
{
    // A folder can be made only inside a selected folder; with a volume or nothing selected, the
    // command does nothing.
    auto parent = com::cast<VocarySrv::SetFolder>(selectedItem());
    if (!parent)
        return;
    auto folder = com::make<VocarySrv::SetFolder>();
    folder->put_Name(u"New Folder");
    // When the parent refuses the folder, the view is left untouched.
    if (!parent->Add(folder))
        return;
    // The view's node is looked up by the new folder's UniqueID, and its Tag becomes the
    // selection. Label editing then starts, so the user names the folder at once instead of
    // keeping "New Folder".
    com::Ref<com::Object> nodes = controlGet(*View, kVolumesView, "Nodes").toObject();
    com::Ref<com::Object> node = com::getProperty(*nodes, u"Item", {com::Variant(folder->get_UniqueID())}).toObject();
    controlPutRef(*View, kVolumesView, "SelectedItem", com::getProperty(*node, u"Tag"));
    controlCall(*View, kVolumesView, "StartLabelEdit");
}

void VolumesFrm::NewVolume()
{
    // As in NewFolder, the new volume goes only into a selected folder.
    auto folder = com::cast<VocarySrv::SetFolder>(selectedItem());
    if (!folder)
        return;
    auto vol = com::make<VocarySrv::Volume>();
    NewVolFrm dialog(this);
    dialog.putref_Volume(vol);
    dialog.showModal();
    // A volume that is not valid once the dialog closes is dropped without touching the view.
    if (!vol->get_Valid())
        return;
    // The service announced the new volume, and the view put it at the root.
    com::Ref<com::Object> nodes = controlGet(*View, kVolumesView, "Nodes").toObject();
    com::Ref<com::Object> node = com::getProperty(*nodes, u"Item", {com::Variant(vol->get_GUID())}).toObject();
    com::Ref<com::Object> item = com::getProperty(*node, u"Tag").toObject();
    // The view's item for the volume, found by its GUID, is moved into the chosen folder, and then
    // the volume itself is selected.
    com::callMethod(*item, u"MoveTo", {com::Variant(folder)});
    controlPutRef(*View, kVolumesView, "SelectedItem", com::Variant(vol));
}

void VolumesFrm::Delete()
{
    com::Ref<com::Object> selected = selectedItem();
    if (!selected)
        return;
    // A folder is purged at once, without asking; only the deletion of a volume is confirmed.
    if (com::cast<VocarySrv::SetFolder>(selected)) {
        com::callMethod(*selected, u"Purge");
        return;
    }
    auto vol = com::cast<VocarySrv::Volume>(selected);
    if (!vol)
        return;
    // The second button, No, is the default, so Enter alone does not delete.
    const int answer = MsgBoxT(u"Comfirm delete?", qtp::mb::YesNo | qtp::mb::Question | qtp::mb::DefaultButton2,
                               u"Question", translator());
    if (answer == qtp::mb::Yes)
        vol->Delete();
}

} // namespace VocaryStd
