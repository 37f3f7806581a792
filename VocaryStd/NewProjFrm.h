// The new-project dialog: name, description, folder and volumes of a project not yet stored.
#pragma once

#include "VocaryStd/StudioDialog.h"
#include "VocarySrv/Project.h"

namespace VocaryStd {

class NewProjFrm : public StudioDialog {
    Q_OBJECT
public:
    explicit NewProjFrm(QWidget* parent = nullptr);

    void putref_Project(const com::Ref<VocarySrv::Project>& project) { Project = project; }
    com::Ref<VocarySrv::Project> get_Project() const { return Project; }

private:
    com::Ref<VocarySrv::Project> Project;
};

} // namespace VocaryStd
