// The projects pane of the studio, docked in the main window's band "Projects": the project tree with the
// pop-up bands "Project", "Folder", "Volume", "Publish" and "Blank", whose commands open the project, package
// and volume dialogs, create and delete projects, packages and folders, rename, publish and copy GUIDs.
// The pane loads (and builds its tree) when the main window first places it in a band, after giving it the
// projects and their folder tree.
#pragma once

#include "VocaryStd/PaneFrm.h"
#include "VocarySrv/Projects.h"
#include "VocarySrv/SetFolder.h"
#include "platform/com/Event.h"

namespace VocaryUI {
class ProjectsView;
}

namespace VocaryStd {

class ProjectsFrm : public PaneFrm {
    Q_OBJECT
public:
    ProjectsFrm();
    ~ProjectsFrm() override;

    // Set by the main window before the pane loads.
    void putref_Projects(const com::Ref<VocarySrv::Projects>& projects) { Projects = projects; }
    void putref_ProjectsFolder(const com::Ref<VocarySrv::SetFolder>& folder) { ProjectsFolder = folder; }

    // Builds the tree; done once, when the pane is first placed or shown.
    void Form_Load();
    bool loaded() const { return loaded_; }

    void ResizeHandling() override;

    // The tree's events, as the tree raises them.
    void View_Click(const com::Ref<com::Object>& o);
    void View_DblClick(const com::Ref<com::Object>& o);
    void View_RMouse(const com::Ref<com::Object>& o);

    VocaryUI::ProjectsView* View;

protected:
    void ToolClick(Tool* tool) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runCommand(const QString& name);
    void NewProject(const com::Ref<com::Object>& sel);
    void NewFolder(const com::Ref<com::Object>& sel);
    void Delete(const com::Ref<com::Object>& sel);
    void Property(const com::Ref<com::Object>& sel);
    void NewPublish(const com::Ref<com::Object>& sel);
    void CopyID(const com::Ref<com::Object>& sel);

    com::Ref<VocarySrv::Projects> Projects;
    com::Ref<VocarySrv::SetFolder> ProjectsFolder;
    com::ScopedConnection click_, dblClick_, rMouse_;
    bool loaded_ = false;
};

} // namespace VocaryStd
