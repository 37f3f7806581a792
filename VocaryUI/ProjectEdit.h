// ProjectEdit: the GUID, name and description of one Project in three text boxes; each edit of the user
// raises Change. The holder reads the texts back and stores them in the project.
#pragma once

#include "VocarySrv/Project.h"
#include "VocaryUI/FieldsEdit.h"

namespace VocaryUI {

class ProjectEdit : public FieldsEdit {
    Q_OBJECT
public:
    explicit ProjectEdit(QWidget* parent = nullptr);
    ~ProjectEdit() override;

    com::Ref<VocarySrv::Project> get_Project() const { return project_; }
    // Keeps the project, then loads (the GUID box keeps its locked state).
    void putref_Project(const com::Ref<VocarySrv::Project>& project);
    // Fills the boxes from the project (reading the GUID of a project that has none gives it one) and
    // translates the labels; no project raises 91.
    void Load();
    // The control's property-bag load, as a form loads it.
    using UserControl::Load;
    std::u16string get_ProjectName() const { return getName(); }
    void put_ProjectName(const std::u16string& value) { putName(value); }

    const com::MemberTable* members() const override;

private:
    com::Ref<VocarySrv::Project> project_;
};

} // namespace VocaryUI
