// VolumeEdit: the GUID, name and description of one Volume in three text boxes; each edit of the user
// raises Change. The holder reads the texts back and stores them in the volume.
#pragma once

#include "VocarySrv/Volume.h"
#include "VocaryUI/FieldsEdit.h"

namespace VocaryUI {

class VolumeEdit : public FieldsEdit {
    Q_OBJECT
public:
    explicit VolumeEdit(QWidget* parent = nullptr);
    ~VolumeEdit() override;

    com::Ref<VocarySrv::Volume> get_Volume() const { return volume_; }
    // Keeps the volume, then loads (the GUID box keeps its locked state).
    void putref_Volume(const com::Ref<VocarySrv::Volume>& volume);
    // Fills the boxes from the volume (reading the GUID of a volume that has none gives it one) and
    // translates the labels; no volume raises 91.
    void Load();
    // The control's property-bag load, as a form loads it.
    using UserControl::Load;
    std::u16string get_VolumeName() const { return getName(); }
    void put_VolumeName(const std::u16string& value) { putName(value); }

    const com::MemberTable* members() const override;

private:
    com::Ref<VocarySrv::Volume> volume_;
};

} // namespace VocaryUI
