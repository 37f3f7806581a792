// The new-volume dialog: GUID, name and description of a volume not yet stored. Its first successful Apply
// inserts the volume into the database and locks the GUID; later Applies update it. The caller reads the
// volume's Valid afterwards to learn whether it was stored. A volume that cannot be stored (its GUID is in use)
// is reported and the dialog stays open.
#pragma once

#include "VocaryStd/StudioDialog.h"
#include "VocarySrv/Volume.h"
#include "platform/com/Event.h"

class QPushButton;

namespace VocaryUI {
class VolumeEdit;
}

namespace VocaryStd {

class NewVolFrm : public StudioDialog {
    Q_OBJECT
public:
    explicit NewVolFrm(QWidget* parent = nullptr);
    ~NewVolFrm() override;

    // Keeps the volume and shows it (a new volume shows the GUID it was given).
    void putref_Volume(const com::Ref<VocarySrv::Volume>& volume);
    com::Ref<VocarySrv::Volume> get_Volume() const { return Volume; }

    VocaryUI::VolumeEdit* Info;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnApply;

private:
    // Description, name, then GUID into the volume. False when the volume refused the GUID text, which the
    // user is then told about; the dialog stays as it was.
    bool WriteFields();
    // Writes the fields, then updates a stored volume or inserts a new one. When the database refuses, the
    // user is told why and the volume takes back what it held before, so that the dialog can be corrected
    // and tried again; false then.
    bool Store();
    void btnApply_Click();
    void btnOK_Click();
    void SetChanged(bool changed);

    com::Ref<VocarySrv::Volume> Volume;
    bool changed_ = false;
    com::ScopedConnection infoChange_;
};

} // namespace VocaryStd
