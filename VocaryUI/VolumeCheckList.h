// VolumeCheckList: a folder tree of volumes flattened into an indented list with check boxes. A tick on a
// volume row puts the volume into the caller's selection; a tick on a folder row ticks everything inside
// it. The ticks live in the tree objects' Checked state, so two lists over one tree show the same ticks.
// The list also follows the system volumes: a renamed volume's row shows its new name; a deleted volume
// leaves its row, its folder and the selection.
#pragma once

#include "VocarySrv/SetFolder.h"
#include "VocarySrv/Volume.h"
#include "VocarySrv/Volumes.h"
#include "VocaryUI/ImageList.h"
#include "VocaryUI/ListView.h"
#include "VocaryUI/TranslatedControl.h"
#include "platform/com/Event.h"

namespace VocaryUI {

class VolumeCheckList : public TranslatedControl {
    Q_OBJECT
public:
    explicit VolumeCheckList(QWidget* parent = nullptr);
    ~VolumeCheckList() override;

    com::Ref<VocarySrv::SetFolder> get_VolumesFolder() const { return oVolumesFolder; }
    // Only stores the root (following its Checked and Unchecked events); set it before Volumes.
    void putref_VolumesFolder(const com::Ref<VocarySrv::SetFolder>& folder);
    com::Ref<VocarySrv::Volumes> get_Volumes() const { return selection_; }
    // Stores the selection, then loads.
    void putref_Volumes(const com::Ref<VocarySrv::Volumes>& volumes);
    void Load();
    // The control's property-bag load, as a form loads it.
    using UserControl::Load;

    com::Event<> Change{this, 1};
    com::Event<com::Ref<VocarySrv::Volume>> DblClick{this, 2};

    ListView* List;
    ImageList Img16;

    const com::MemberTable* members() const override;

protected:
    void ReadProperties(const PropertyBag& bag) override;
    void resizeEvent(QResizeEvent* event) override;
    void TranslateStep() override;

private:
    void fillRows(const com::Ref<VocarySrv::SetFolder>& folder, int depth);
    void formatRow(ListItem* row);
    void List_ItemCheck(ListItem* row);
    void List_DblClick();
    void oVolumesFolder_Check(const com::Ref<com::Object>& obj, bool checked);
    void sysVolumes_Changed(const com::Ref<VocarySrv::Volume>& vol, const std::u16string& method);
    void layOut();

    com::Ref<VocarySrv::SetFolder> oVolumesFolder;
    com::Ref<VocarySrv::Volumes> selection_;
    com::Ref<VocarySrv::Volumes> sysVolumes;
    com::ScopedConnection checked_, unchecked_, sysChanged_;
    bool loading_ = false;
};

} // namespace VocaryUI
