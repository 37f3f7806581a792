/*
 * Ties a ProjectEdit to its project and publishes its members by name. Setting Project loads the
 * boxes at once, and the member table puts the shared field members after the control's own.
 */
#include "VocaryUI/ProjectEdit.h"

#include "interfaces/VocaryUI.h"

namespace VocaryUI {

ProjectEdit::ProjectEdit(QWidget* parent) : FieldsEdit(tlb::classNamed("ProjectEdit"), parent, "ProjectName") {}

ProjectEdit::~ProjectEdit() = default;

void ProjectEdit::putref_Project(const com::Ref<VocarySrv::Project>& project)
{
    project_ = project;
    Load();
}

void ProjectEdit::Load()
{
    LoadFrom(project_.get());
}

const com::MemberTable* ProjectEdit::members() const
{
    static const com::MemberTable table = [] {
        com::MemberTableBuilder<ProjectEdit> builder(&tlb::kProjectEdit);
        builder.get("Project", &ProjectEdit::get_Project)
            .putref("Project", &ProjectEdit::putref_Project)
            .method("Load", static_cast<void (ProjectEdit::*)()>(&ProjectEdit::Load))
            .get("ProjectName", &ProjectEdit::get_ProjectName)
            .put("ProjectName", &ProjectEdit::put_ProjectName);
        return addFieldMembers(builder).build();
    }();
    return &table;
}

} // namespace VocaryUI
