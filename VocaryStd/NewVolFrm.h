// The new-volume dialog: name, description and languages of a volume not yet stored.
#pragma once

#include "VocaryStd/StudioDialog.h"
#include "VocarySrv/Volume.h"

namespace VocaryStd {

class NewVolFrm : public StudioDialog {
    Q_OBJECT
public:
    explicit NewVolFrm(QWidget* parent = nullptr);

    void putref_Volume(const com::Ref<VocarySrv::Volume>& volume) { Volume = volume; }
    com::Ref<VocarySrv::Volume> get_Volume() const { return Volume; }

private:
    com::Ref<VocarySrv::Volume> Volume;
};

} // namespace VocaryStd
