// The project properties dialog: name and description of a stored project on the tab "Common", the volumes
// it holds on the tab "Volumes" (every volume of the studio in its folders, the project's ticked). Apply and
// OK store the edits through the project's Update; the volume page works on copies until then, so Cancel
// leaves the project as it was. An update that fails is reported and the dialog stays open.
#pragma once

#include "VocaryStd/StudioDialog.h"
#include "VocarySrv/Project.h"
#include "platform/com/Event.h"

class QPushButton;

namespace VocaryUI {
class ProjectEdit;
class VolumeCheckList;
} // namespace VocaryUI

namespace VocaryStd {

class TabPages;

class ProjectFrm : public StudioDialog {
    Q_OBJECT
public:
    explicit ProjectFrm(QWidget* parent = nullptr);
    ~ProjectFrm() override;

    // Only stores the project; the pages are filled when the dialog shows.
    void putref_Project(const com::Ref<VocarySrv::Project>& project) { Project = project; }
    com::Ref<VocarySrv::Project> get_Project() const { return Project; }

    // Copies the pages into the project and updates it; false when nothing was edited or the update failed,
    // which the user is told about while the project stays as it was in memory and in the database.
    bool SaveProject();
    bool dirty() const { return dirty_; }

    TabPages* Tabs;
    VocaryUI::ProjectEdit* Common;
    VocaryUI::VolumeCheckList* VolumeList;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnApply;

protected:
    void Form_Load() override;
    void TranslateStep() override;

private:
    void LoadProject();
    void SetDirty(bool flag);
    void btnOK_Click();
    void btnApply_Click();
    void VolumeList_DblClick(const com::Ref<VocarySrv::Volume>& vol);

    com::Ref<VocarySrv::Project> Project;
    bool dirty_ = false;
    com::ScopedConnection commonChange_, listChange_, listDblClick_;
};

} // namespace VocaryStd
