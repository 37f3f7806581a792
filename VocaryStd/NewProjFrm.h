// The new-project dialog: GUID, name and description of a project not yet stored. The first Apply or OK
// after an edit inserts the project, every later one updates it; the opener learns the outcome from the
// project's Valid. A GUID text that is not a GUID is named in a message and the dialog stays as it was.
#pragma once

#include "VocaryStd/StudioDialog.h"
#include "VocarySrv/Project.h"
#include "platform/com/Event.h"

class QPushButton;

namespace VocaryUI {
class ProjectEdit;
}

namespace VocaryStd {

class NewProjFrm : public StudioDialog {
    Q_OBJECT
public:
    explicit NewProjFrm(QWidget* parent = nullptr);
    ~NewProjFrm() override;

    // Only stores the project; the fields are filled when the dialog shows.
    void putref_Project(const com::Ref<VocarySrv::Project>& project) { oProject = project; }
    com::Ref<VocarySrv::Project> get_Project() const { return oProject; }
    bool dirty() const { return dirty_; }

    VocaryUI::ProjectEdit* Info;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnApply;

protected:
    void Form_Load() override;

private:
    // Copies the fields into the project; false (after saying why) when the GUID text is refused.
    bool SaveProject();
    // Inserts a new project or updates a stored one; true on success.
    bool Store();
    void btnOK_Click();
    void btnApply_Click();

    com::Ref<VocarySrv::Project> oProject;
    bool dirty_ = false;
    com::ScopedConnection infoChange_;
};

} // namespace VocaryStd
