// The volume dialog: the name and description of a stored volume on the page "Common" and its languages on
// the page "Languages"; the GUID shows locked. The languages are ticked in a copy of the volume's set, which
// the volume takes over only when a change is saved (Apply, or OK after a change). A change that cannot be
// stored is reported and the dialog stays open.
#pragma once

#include "VocaryStd/StudioDialog.h"
#include "VocarySrv/Volume.h"
#include "platform/com/Event.h"

class QPushButton;
class QTabBar;

namespace VocaryUI {
class LangCheckList;
class VolumeEdit;
}

namespace VocaryStd {

class VolumeFrm : public StudioDialog {
    Q_OBJECT
public:
    explicit VolumeFrm(QWidget* parent = nullptr);
    ~VolumeFrm() override;

    com::Ref<VocarySrv::Volume> get_Volume() const { return Volume; }
    // Keeps the volume and shows it.
    void putref_Volume(const com::Ref<VocarySrv::Volume>& volume);

    QTabBar* TabStrip;
    QWidget* TabClient;  // the tab strip's client area, where the pages lie
    VocaryUI::VolumeEdit* Common;
    VocaryUI::LangCheckList* LangList;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnApply;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowVolume();
    void SetChanged(bool changed);
    // Writes the edits into the volume and stores it; false when nothing was changed or the volume could
    // not be updated, which the user is told about while the volume keeps what it held.
    bool Save();
    void btnApply_Click();
    void btnOK_Click();
    void TabStrip_Click(int index);
    void LayOut();

    com::Ref<VocarySrv::Volume> Volume;
    bool changed_ = false;
    bool languagesChanged_ = false;
    com::ScopedConnection commonChange_;
    com::ScopedConnection langListChange_;
};

} // namespace VocaryStd
