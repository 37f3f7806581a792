/*
 * Fills the inherited image combo with one entry per volume of the bound collection, and each
 * entry's tag holds its volume. The collection's Changed event then adds, reformats or removes
 * entries. SelectVolume is raised on a user click and by putref_SelectedVolume with a volume. It
 * is raised with null when removeEntry returns true for a deleted volume.
 */
#include "VocaryUI/VolumeCombo.h"

#include "VocaryUI/ControlPictures.h"
#include "interfaces/VocaryUI.h"

namespace VocaryUI {

VolumeCombo::VolumeCombo(QWidget* parent) : ComboControl(tlb::classNamed("VolumeCombo"), parent)
{
    Img16.Add(u"Volume", VolumePicture());
    // A click reports the volume tagged on the selected entry, or null when that tag holds no
    // Volume.
    connect(Combo, &ImageCombo::Click, this,
            [this] { guarded([this] { SelectVolume.raise(get_SelectedVolume()); }); });
}

VolumeCombo::~VolumeCombo() = default;

void VolumeCombo::putref_Volumes(const com::Ref<VocarySrv::Volumes>& volumes)
{
    // Rebinding drops the old collection's connection, connects to the new one when it is not
    // null, and reloads.
    changed_.disconnect();
    oVolumes = volumes;
    if (oVolumes)
        changed_ = oVolumes->Changed.connect([this](com::Ref<VocarySrv::Volume> vol, std::u16string method) {
            guarded([&] { oVolumes_Changed(vol, method); });
        });
    Load();
}

com::Ref<VocarySrv::Volume> VolumeCombo::get_SelectedVolume() const
{
    return selectedTag().toObjectOf<VocarySrv::Volume>();
}

void VolumeCombo::putref_SelectedVolume(const com::Ref<VocarySrv::Volume>& vol)
{
    if (!vol) {
        // Null only clears the shown text and raises no SelectVolume.
        Combo->ClearText();
        return;
    }
    Combo->Select(Combo->Item(vol->get_UniqueID()));
    // Raised after a selection set by code too, not only after a click.
    SelectVolume.raise(vol);
}

void VolumeCombo::Load()
{
    Combo->ClearEntries();
    if (oVolumes) {
        for (const com::Ref<VocarySrv::Volume>& vol : oVolumes->snapshot()) {
            int index = Combo->AddEntry();
            Combo->SetTag(index, com::Variant(vol));
            format(index, vol);
        }
    }
    // After a reload no volume is shown, even if one was selected before.
    Combo->ClearText();
}

void VolumeCombo::oVolumes_Changed(const com::Ref<VocarySrv::Volume>& vol, const std::u16string& method)
{
    if (method == u"INSERT") {
        // An inserted volume is appended at the end, whatever its place in the collection.
        int index = Combo->AddEntry();
        Combo->SetTag(index, com::Variant(vol));
        format(index, vol);
    } else if (method == u"UPDATE") {
        // The entry is found by the volume's UniqueID and given its current name.
        format(Combo->Item(vol->get_UniqueID()), vol);
    } else if (method == u"DELETE") {
        if (removeEntry(vol->get_UniqueID()))
            SelectVolume.raise(com::Ref<VocarySrv::Volume>());
    }
}

void VolumeCombo::format(int index, const com::Ref<VocarySrv::Volume>& vol)
{
    // Key is the UniqueID, caption is the Name property, and the picture is the one added in the
    // constructor.
    Combo->FormatEntry(index, vol->get_UniqueID(), com::getProperty(*vol, u"Name").toString(), u"Volume");
}

const com::MemberTable* VolumeCombo::members() const
{
    // Enabled is served by the shared kGetEnabled and kPutEnabled accessors rather than by members
    // of this class.
    static const com::MemberTable table = com::MemberTableBuilder<VolumeCombo>(&tlb::kVolumeCombo)
                                              .get("Volumes", &VolumeCombo::get_Volumes)
                                              .putref("Volumes", &VolumeCombo::putref_Volumes)
                                              .get("Enabled", kGetEnabled<VolumeCombo>)
                                              .put("Enabled", kPutEnabled<VolumeCombo>)
                                              .get("SelectedVolume", &VolumeCombo::get_SelectedVolume)
                                              .putref("SelectedVolume", &VolumeCombo::putref_SelectedVolume)
                                              .method("Load", static_cast<void (VolumeCombo::*)()>(&VolumeCombo::Load))
                                              .build();
    return &table;
}

} // namespace VocaryUI
