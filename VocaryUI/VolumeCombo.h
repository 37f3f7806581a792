// VolumeCombo: an image combo with one entry per volume of a collection, in the collection's order;
// choosing an entry raises SelectVolume. It follows the collection's changes: an inserted volume gets an
// entry, an updated one is shown anew, a deleted one loses its entry.
#pragma once

#include "VocarySrv/Volume.h"
#include "VocarySrv/Volumes.h"
#include "VocaryUI/ComboControl.h"
#include "platform/com/Event.h"

namespace VocaryUI {

class VolumeCombo : public ComboControl {
    Q_OBJECT
public:
    explicit VolumeCombo(QWidget* parent = nullptr);
    ~VolumeCombo() override;

    com::Ref<VocarySrv::Volumes> get_Volumes() const { return oVolumes; }
    void putref_Volumes(const com::Ref<VocarySrv::Volumes>& volumes);
    com::Ref<VocarySrv::Volume> get_SelectedVolume() const;
    // Null clears the selection silently; a volume selects its entry (35601 when there is none) and raises
    // SelectVolume with it.
    void putref_SelectedVolume(const com::Ref<VocarySrv::Volume>& vol);
    void Load();
    // The control's property-bag load, as a form loads it.
    using UserControl::Load;

    com::Event<com::Ref<VocarySrv::Volume>> SelectVolume{this, 1};

    const com::MemberTable* members() const override;

private:
    void oVolumes_Changed(const com::Ref<VocarySrv::Volume>& vol, const std::u16string& method);
    void format(int index, const com::Ref<VocarySrv::Volume>& vol);

    com::Ref<VocarySrv::Volumes> oVolumes;
    com::ScopedConnection changed_;
};

} // namespace VocaryUI
