// The volumes pane of the studio, docked in the main window's band "Volumes": the system volumes in their
// folder tree.
#pragma once

#include "VocaryStd/PaneFrm.h"
#include "VocarySrv/SetFolder.h"
#include "VocarySrv/Volumes.h"

namespace VocaryStd {

class VolumesFrm : public PaneFrm {
    Q_OBJECT
public:
    VolumesFrm();

    // Set by the main window before the pane shows.
    void putref_Volumes(const com::Ref<VocarySrv::Volumes>& volumes) { Volumes = volumes; }
    void putref_VolumesFolder(const com::Ref<VocarySrv::SetFolder>& folder) { VolumesFolder = folder; }

private:
    com::Ref<VocarySrv::Volumes> Volumes;
    com::Ref<VocarySrv::SetFolder> VolumesFolder;
};

} // namespace VocaryStd
