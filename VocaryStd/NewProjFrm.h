// The new-project dialog: GUID, name and description of a project not yet stored. The first Apply or OK
// after an edit inserts the project, every later one updates it; the opener learns the outcome from the
// project's Valid. A GUID text that is not a GUID, or a project that cannot be stored (its GUID is in use), is
// named in a message and the dialog stays open.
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
    // Copies the fields, then inserts a new project or updates a stored one. When the database refuses, the
    // user is told why and the project takes back what it held before, so that the dialog can be corrected
    // and tried again; false then.
    bool Store();
    void btnOK_Click();
    void btnApply_Click();

    com::Ref<VocarySrv::Project> oProject;
    bool dirty_ = false;
    com::ScopedConnection infoChange_;
};

} // namespace VocaryStd
