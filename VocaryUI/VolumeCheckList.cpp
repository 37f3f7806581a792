/*
 * Mirrors a folder tree in a flat ListView. Load adds a root row for the folder, then fillRows
 * adds one indented row per node, depth-first, and each row's Tag holds its node. Ticks travel
 * both ways: a user tick writes Checked into the tagged node, and the folder's Checked and
 * Unchecked events tick rows, cascade into children and update the selection. While loading_ is
 * set, those events only mirror ticks. The first Load subscribes to the system volumes, which keep
 * row names current and remove deleted volumes.
 */
#include "VocaryUI/VolumeCheckList.h"

#include "VocarySrv/SetItem.h"
#include "VocarySrv/VocarySrvHelper.h"
#include "VocaryUI/ControlPictures.h"
#include "VocaryUI/Errors.h"
#include "VocaryUI/FlagScope.h"
#include "common/KelbListView/KelbListView.h"
#include "interfaces/VocaryUI.h"

#include <QResizeEvent>

namespace VocaryUI {

namespace {

// Reads a late-bound property by name and returns it as text.
std::u16string textOf(com::Object& o, const char16_t* name)
{
    return com::getProperty(o, name).toString();
}

std::u16string volumeRowText(com::Object& vol)
{
    // A volume named Data gives "Data:" followed by its GUID.
    return textOf(vol, u"Name") + u":" + textOf(vol, u"GUID");
}

} // namespace

VolumeCheckList::VolumeCheckList(QWidget* parent)
    : TranslatedControl(tlb::classNamed("VolumeCheckList"), parent)
{
    Img16.Add(u"Folder", FolderPicture());
    Img16.Add(u"Volume", VolumePicture());
    List = new ListView(this);
    List->setObjectName(QStringLiteral("List"));
    List->SetCheckboxes(true);
    List->SetSmallIcons(&Img16);
    // Both list signals go through guarded, so errors from the handlers are reported.
    connect(List, &ListView::ItemCheck, this, [this](ListItem* row) { guarded([&] { List_ItemCheck(row); }); });
    connect(List, &ListView::DblClick, this, [this] { guarded([this] { List_DblClick(); }); });
}

VolumeCheckList::~VolumeCheckList() = default;

void VolumeCheckList::putref_VolumesFolder(const com::Ref<VocarySrv::SetFolder>& folder)
{
    checked_.disconnect();
    unchecked_.disconnect();
    oVolumesFolder = folder;
    // A null folder leaves no connections, and the next Load then raises objectNotSet.
    if (!oVolumesFolder)
        return;
    checked_ = oVolumesFolder->Checked.connect(
        [this](com::Ref<com::Object> obj) { guarded([&] { oVolumesFolder_Check(obj, true); }); });
    unchecked_ = oVolumesFolder->Unchecked.connect(
        [this](com::Ref<com::Object> obj) { guarded([&] { oVolumesFolder_Check(obj, false); }); });
}

void VolumeCheckList::putref_Volumes(const com::Ref<VocarySrv::Volumes>& volumes)
{
    selection_ = volumes;
    Load();
}

void VolumeCheckList::Load()
{
    {
        FlagScope loading(loading_);
        // The system volumes are fetched and subscribed to only on the first Load, and later loads
        // reuse them.
        if (!sysVolumes) {
            sysVolumes = com::make<VocarySrv::VocarySrvHelper>()->get_SystemVolumes();
            sysChanged_ = sysVolumes->Changed.connect([this](com::Ref<VocarySrv::Volume> vol, std::u16string m) {
                guarded([&] { sysVolumes_Changed(vol, m); });
            });
        }
        List->ClearColumns();
        List->AddColumn(u"Name", u"Name");
        List->ClearRows();
        // Raised after the rows are cleared, so a Load without a folder leaves the list empty.
        if (!oVolumesFolder)
            err::objectNotSet();
        ListItem* root = List->AddRow(oVolumesFolder->get_UniqueID(), u"Volumes", u"Folder");
        // The root's Tag is the folder itself, so ticking the root row writes Checked into the
        // whole folder.
        root->Tag = com::Variant(oVolumesFolder);
        fillRows(oVolumesFolder, 0);
        // Checking each selected volume makes the folder fire Checked. Under loading_ that only
        // ticks rows, so the selection is not inserted into again.
        if (selection_)
            for (const com::Ref<VocarySrv::Volume>& vol : selection_->snapshot())
                oVolumesFolder->CheckObject(vol->get_GUID());
    }
    // Layout and translation run after the loading scope has ended.
    layOut();
    TranslateStep();
}

void VolumeCheckList::fillRows(const com::Ref<VocarySrv::SetFolder>& folder, int depth)
{
    // Depth-first order puts every folder's children right after its row. The root's children get
    // indent 1 and their children indent 2.
    for (const com::Ref<VocarySrv::SetNode>& child : folder->snapshot()) {
        ListItem* row = List->AddRow({}, {}, {});
        row->Tag = com::Variant(child);
        formatRow(row);
        List->SetIndent(row, depth + 1);
        if (auto sub = com::cast<VocarySrv::SetFolder>(child))
            fillRows(sub, depth + 1);
    }
}

void VolumeCheckList::formatRow(ListItem* row)
{
    com::Ref<com::Object> tag = row->Tag.toObject();
    if (com::cast<VocarySrv::SetFolder>(tag)) {
        List->FormatRow(row, textOf(*tag, u"UniqueID"), textOf(*tag, u"Name"), u"Folder");
    } else if (com::cast<VocarySrv::SetItem>(tag)) {
        // An item's Tag property holds its volume. The row is keyed by the volume's GUID, the key
        // sysVolumes_Changed looks up.
        com::Ref<com::Object> vol = com::getProperty(*tag, u"Tag").toObject();
        if (!vol)
            err::objectNotSet();
        List->FormatRow(row, textOf(*vol, u"GUID"), volumeRowText(*vol), u"Volume");
    }
}

void VolumeCheckList::ReadProperties(const PropertyBag& bag)
{
    (void)bag;
    KelbListView::FlatColumnHeaders(List, this);
    List->SetSmallIcons(&Img16);
}

void VolumeCheckList::resizeEvent(QResizeEvent* event)
{
    TranslatedControl::resizeEvent(event);
    layOut();
}

void VolumeCheckList::layOut()
{
    List->setGeometry(0, 0, width(), height());
    // The first column takes the list's width minus a fixed margin given in twips, never below
    // zero.
    List->SetColumnWidth(0, std::max(0, List->width() - TwipsToPixelsX(360)));
}

void VolumeCheckList::TranslateStep()
{
    // Retranslates the "Volumes" caption when a row is found at index 1.
    if (ListItem* first = List->Row(1))
        first->setText(0, QString::fromStdU16String(TranslateText(u"Volumes")));
    TranslatedControl::TranslateStep();
}

void VolumeCheckList::List_ItemCheck(ListItem* row)
{
    // Ticks set by code during Load are not written back into the nodes.
    if (loading_)
        return;
    com::Ref<com::Object> tag = row->Tag.toObject();
    if (!tag)
        err::objectNotSet();
    // Any Checked or Unchecked event this causes in the tree reaches oVolumesFolder_Check.
    com::putProperty(*tag, u"Checked", row->Checked());
    // Change is raised for every tick the user makes, after the node is updated.
    Change.raise();
}

void VolumeCheckList::List_DblClick()
{
    ListItem* row = List->SelectedRow();
    if (!row)
        return;
    auto item = row->Tag.toObjectOf<VocarySrv::SetItem>();
    // Folder rows have no SetItem tag, so a double click on them raises nothing.
    if (!item)
        return;
    if (auto vol = com::getProperty(*item, u"Tag").toObjectOf<VocarySrv::Volume>())
        DblClick.raise(vol);
}

void VolumeCheckList::oVolumesFolder_Check(const com::Ref<com::Object>& obj, bool checked)
{
    if (!obj)
        return;
    // While loading, an event only ticks the matching row, if one is found.
    if (loading_) {
        if (ListItem* row = List->Find(textOf(*obj, u"UniqueID")))
            List->SetChecked(row, checked);
        return;
    }
    if (auto folder = com::cast<VocarySrv::SetFolder>(obj)) {
        // A folder's tick is written into each direct child. Children that are folders cascade
        // further only through events they raise themselves.
        for (const com::Ref<VocarySrv::SetNode>& child : folder->snapshot())
            com::putProperty(*child, u"Checked", checked);
        List->SetChecked(List->Item(textOf(*folder, u"UniqueID")), checked);
    } else if (auto item = com::cast<VocarySrv::SetItem>(obj)) {
        auto vol = com::getProperty(*item, u"Tag").toObjectOf<VocarySrv::Volume>();
        // Only an item tagged with a Volume changes the selection, and only when a selection is
        // bound.
        if (selection_ && vol) {
            if (checked)
                selection_->Insert(vol);
            else
                selection_->Delete(vol);
        }
        List->SetChecked(List->Item(textOf(*item, u"UniqueID")), checked);
    }
}

void VolumeCheckList::sysVolumes_Changed(const com::Ref<VocarySrv::Volume>& vol, const std::u16string& method)
{
    // Volumes outside the shown tree have no row.
    ListItem* row = List->Find(vol->get_GUID());
    if (method == u"UPDATE") {
        if (row)
            row->setText(0, QString::fromStdU16String(volumeRowText(*vol)));
    } else if (method == u"DELETE") {
        // A deleted volume is no choice any more: it leaves the list, its folder (so that a tick on the
        // folder cannot bring it back) and the caller's selection together.
        if (row) {
            auto item = row->Tag.toObjectOf<VocarySrv::SetItem>();
            List->RemoveRow(row);
            // The volume is also removed from the folder that held its item, looked up by the
            // volume's GUID.
            if (com::Ref<VocarySrv::SetFolder> holder = item ? item->get_Parent() : nullptr)
                holder->Remove(vol->get_GUID());
        }
        // The selection drops the volume even when the list has no row for it.
        if (selection_)
            selection_->Delete(vol);
    }
}

const com::MemberTable* VolumeCheckList::members() const
{
    // Built once and shared by every instance, for late-bound access by name.
    static const com::MemberTable table =
        com::MemberTableBuilder<VolumeCheckList>(&tlb::kVolumeCheckList)
            .get("VolumesFolder", &VolumeCheckList::get_VolumesFolder)
            .putref("VolumesFolder", &VolumeCheckList::putref_VolumesFolder)
            .get("Volumes", &VolumeCheckList::get_Volumes)
            .putref("Volumes", &VolumeCheckList::putref_Volumes)
            .method("Load", static_cast<void (VolumeCheckList::*)()>(&VolumeCheckList::Load))
            .build();
    return &table;
}

} // namespace VocaryUI
