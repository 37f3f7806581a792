/*
 * Fills the project dialog from the project on each load. The "Common" page edits name and
 * description with the GUID locked. The "Volumes" page ticks the project's volumes on a clone of
 * its volume set, shown against a clone of the system volumes folder. A change on either page
 * marks the dialog dirty and enables Apply. Apply and OK pass the pages' values to the project's
 * UpdateWith, and OK closes only when nothing was dirty or the update succeeded.
 */
#include "VocaryStd/ProjectFrm.h"

#include "VocaryStd/DialogButtons.h"
#include "VocaryStd/FormText.h"
#include "VocaryStd/TabPages.h"
#include "VocaryStd/VolumeFrm.h"
#include "VocarySrv/VocarySrvHelper.h"
#include "VocaryUI/ProjectEdit.h"
#include "VocaryUI/VolumeCheckList.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace VocaryStd {

ProjectFrm::ProjectFrm(QWidget* parent) : StudioDialog(QStringLiteral("ProjectFrm"), parent)
{
    setWindowTitle(QStringLiteral("Project"));
    resize(460, 400);
    auto* layout = new QVBoxLayout(this);
    Tabs = new TabPages(this);
    layout->addWidget(Tabs, 1);
    Common = new VocaryUI::ProjectEdit(this);
    Common->setObjectName(QStringLiteral("Common"));
    VolumeList = new VocaryUI::VolumeCheckList(this);
    VolumeList->setObjectName(QStringLiteral("VolumeList"));
    Tabs->AddPage(QStringLiteral("Common"), Common, 0);
    Tabs->AddPage(QStringLiteral("VolumeList"), VolumeList, 200);
    connect(Tabs, &TabPages::TabClick, this, [this](const QString& key) { Tabs->ShowPage(key); });

    DialogButtons buttons = addDialogButtons(this);
    btnOK = buttons.btnOK;
    btnCancel = buttons.btnCancel;
    btnApply = addApplyButton(this, buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnOK_Click(); }); });
    connect(btnApply, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnApply_Click(); }); });

    commonChange_ = Common->Change.connect([this] { SetDirty(true); });
    listChange_ = VolumeList->Change.connect([this] { SetDirty(true); });
    listDblClick_ = VolumeList->DblClick.connect([this](com::Ref<VocarySrv::Volume> vol) {
        guarded(this, [&] { VolumeList_DblClick(vol); });
    });
    finishLoad();
}

ProjectFrm::~ProjectFrm() = default;

void ProjectFrm::Form_Load()
{
    Tabs->ClearTabs();
    Tabs->AddTab(QStringLiteral("Common"), QStringLiteral("Common"));
    Tabs->AddTab(QStringLiteral("VolumeList"), QStringLiteral("Volumes"));
    Tabs->ShowPage(QStringLiteral("Common"));
    LoadProject();
    // A stored project's GUID is shown but cannot be edited.
    Common->put_GUIDLocked(true);
    TranslateStep();
}

void ProjectFrm::LoadProject()
{
    Common->putref_Project(Project);
    auto helper = com::make<VocarySrv::VocarySrvHelper>();
    com::Ref<VocarySrv::SetFolder> volumes = helper->get_SystemVolumesFolder();
    // Both the folder and the volume set are clones, so ticking volumes changes only copies until
    // SaveProject passes them to UpdateWith.
    VolumeList->putref_VolumesFolder(volumes->Clone(volumes));
    VolumeList->putref_Volumes(Project->get_Volumes()->Clone());
    // Cleared last, after the pages are filled, so a freshly loaded dialog starts clean with Apply
    // disabled.
    SetDirty(false);
}

void ProjectFrm::SetDirty(bool flag)
{
    dirty_ = flag;
    btnApply->setEnabled(flag);
}

bool ProjectFrm::SaveProject()
{
    // A clean dialog stores nothing and returns false; btnOK_Click tests dirty_ first so that this
    // false does not keep the dialog open.
    if (!dirty_)
        return false;
    // On refusal dirty_ stays set, so Apply remains enabled and OK keeps the dialog open for
    // another try; the project's failure text goes into the report.
    if (!Project->UpdateWith(Common->get_ProjectName(), Common->get_Description(), VolumeList->get_Volumes())) {
        ReportFailure(this, u"The project \"%1\" could not be stored.", Common->get_ProjectName(), Project->failure(),
                      translator());
        return false;
    }
    SetDirty(false);
    return true;
}

void ProjectFrm::btnApply_Click()
{
    if (dirty_)
        SaveProject();
}

void ProjectFrm::btnOK_Click()
{
    if (dirty_ && !SaveProject())
        return;
    hide();
}

void ProjectFrm::VolumeList_DblClick(const com::Ref<VocarySrv::Volume>& vol)
{
    // The double-clicked volume is edited in its own modal dialog, which stores apart from this
    // dialog's Apply.
    VolumeFrm dialog(this);
    dialog.putref_Volume(vol);
    dialog.showModal();
}

void ProjectFrm::TranslateStep()
{
    TranslateForm(this, translator());
}

} // namespace VocaryStd
