// The projects pane of the studio, docked in the main window's band "Projects": the system projects in their
// folder tree.
#pragma once

#include "VocaryStd/PaneFrm.h"
#include "VocarySrv/SetFolder.h"
#include "VocarySrv/Projects.h"

namespace VocaryStd {

class ProjectsFrm : public PaneFrm {
    Q_OBJECT
public:
    ProjectsFrm();

    // Set by the main window before the pane shows.
    void putref_Projects(const com::Ref<VocarySrv::Projects>& projects) { Projects = projects; }
    void putref_ProjectsFolder(const com::Ref<VocarySrv::SetFolder>& folder) { ProjectsFolder = folder; }

private:
    com::Ref<VocarySrv::Projects> Projects;
    com::Ref<VocarySrv::SetFolder> ProjectsFolder;
};

} // namespace VocaryStd
