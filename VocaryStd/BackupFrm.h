// The backup dialog: the volumes to back up, ticked on a copy of the studio's volume tree. OK asks for the
// backup's name, description and file, then writes the backup.
#pragma once

#include "VocaryStd/StudioDialog.h"

class QPushButton;

namespace VocaryUI {
class VolumeCheckList;
}

namespace VocaryStd {

class BackupFrm : public StudioDialog {
    Q_OBJECT
public:
    explicit BackupFrm(QWidget* parent = nullptr);

    VocaryUI::VolumeCheckList* List;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void btnOK_Click();
};

} // namespace VocaryStd
