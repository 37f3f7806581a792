// The restore dialog: a backup file, shown by its header, and the volumes to take from it, ticked on a copy
// of the studio's volume tree. Volumes the repository lacks are offered at the root of the tree or left out,
// as the user answers.
#pragma once

#include "VocaryStd/StudioDialog.h"

#include <string>

class QGroupBox;
class QPushButton;

namespace VocaryUI {
class VolumeCheckList;
}

namespace VocaryStd {

class RestoreFrm : public StudioDialog {
    Q_OBJECT
public:
    explicit RestoreFrm(QWidget* parent = nullptr);

    // The backup file chosen; empty until one was.
    const std::u16string& path() const { return path_; }

    QPushButton* btnSelectBackup;
    QGroupBox* frmSelelectVolume;
    VocaryUI::VolumeCheckList* List;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void btnSelectBackup_Click();
    void btnOK_Click();

    std::u16string path_;
};

} // namespace VocaryStd
