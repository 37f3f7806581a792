/*
 * Binds one Volume to the FieldsEdit boxes and publishes its Volume, Load and VolumeName members,
 * plus the shared field members, for late-bound calls.
 */
#include "VocaryUI/VolumeEdit.h"

#include "interfaces/VocaryUI.h"

namespace VocaryUI {

VolumeEdit::VolumeEdit(QWidget* parent) : FieldsEdit(tlb::classNamed("VolumeEdit"), parent, "VolumeName") {}

VolumeEdit::~VolumeEdit() = default;

void VolumeEdit::putref_Volume(const com::Ref<VocarySrv::Volume>& volume)
{
    volume_ = volume;
    // Loading on every assignment refreshes the boxes as soon as the property is set.
    Load();
}

void VolumeEdit::Load()
{
    LoadFrom(volume_.get());
}

const com::MemberTable* VolumeEdit::members() const
{
    // Built once and shared by every VolumeEdit; the cast picks the no-argument Load over the
    // property-bag one.
    static const com::MemberTable table = [] {
        com::MemberTableBuilder<VolumeEdit> builder(&tlb::kVolumeEdit);
        builder.get("Volume", &VolumeEdit::get_Volume)
            .putref("Volume", &VolumeEdit::putref_Volume)
            .method("Load", static_cast<void (VolumeEdit::*)()>(&VolumeEdit::Load))
            .get("VolumeName", &VolumeEdit::get_VolumeName)
            .put("VolumeName", &VolumeEdit::put_VolumeName);
        return addFieldMembers(builder).build();
    }();
    return &table;
}

} // namespace VocaryUI
