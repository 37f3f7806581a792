// The volumes pane of the studio, docked in the main window's band "Volumes": the system volumes in their
// folder tree (a VolumesView), with pop-up menus for folders, volumes and empty space that open a volume's
// strings, create volumes and folders, rename, delete, show a volume's properties and copy its GUID.
#pragma once

#include "VocaryStd/PaneFrm.h"
#include "VocarySrv/SetFolder.h"
#include "VocarySrv/Volumes.h"
#include "platform/com/Event.h"

namespace VocaryUI {
class VolumesView;
}

namespace VocaryStd {

class VolumesFrm : public PaneFrm {
    Q_OBJECT
public:
    VolumesFrm();
    ~VolumesFrm() override;

    // Set by the main window before the pane loads.
    void putref_Volumes(const com::Ref<VocarySrv::Volumes>& volumes) { Volumes = volumes; }
    void putref_VolumesFolder(const com::Ref<VocarySrv::SetFolder>& folder) { VolumesFolder = folder; }
    // The load: the view shows the fields' volumes and folder tree. The main window runs it once it has set
    // them, before the folder profile arranges the tree.
    void Form_Load();

    void ResizeHandling() override;

    VocaryUI::VolumesView* View;

    // The view's events.
    void View_Click(const com::Ref<com::Object>& o);
    void View_DblClick(const com::Ref<com::Object>& o);
    void View_RMouse(const com::Ref<com::Object>& o);

protected:
    void ToolClick(Tool* tool) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    com::Ref<com::Object> selectedItem() const;
    void CopyID();
    void EditStrings();
    void ShowProperty();
    void NewFolder();
    void NewVolume();
    void Delete();

    com::Ref<VocarySrv::Volumes> Volumes;
    com::Ref<VocarySrv::SetFolder> VolumesFolder;
    com::ScopedConnection click_, dblClick_, rMouse_;
};

} // namespace VocaryStd
