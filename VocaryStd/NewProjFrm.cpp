/*
 * Dialog for a new project: a ProjectEdit for GUID, name and description, above the dialog buttons
 * and an Apply button. putref_Project only stores the project; Form_Load hands it to the editor
 * when the dialog shows. Any edit enables Apply and sets dirty_. Apply stores through
 * storeFromDialog with SaveProject as its field-copy step, and OK stores only when dirty_ is set,
 * then hides.
 */
#include "VocaryStd/NewProjFrm.h"

#include "VocaryStd/DialogButtons.h"
#include "VocaryStd/FormText.h"
#include "VocaryStd/StoreFromDialog.h"
#include "VocaryUI/ProjectEdit.h"
#include "platform/qt/Prompt.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace VocaryStd {

namespace {

// The error number of a GUID text that is not a GUID.
constexpr int32_t kNotAGUID = 10;

} // namespace

NewProjFrm::NewProjFrm(QWidget* parent) : StudioDialog(QStringLiteral("NewProjFrm"), parent)
{
    setWindowTitle(QStringLiteral("New Project"));
    resize(420, 300);
    auto* layout = new QVBoxLayout(this);
    Info = new VocaryUI::ProjectEdit(this);
    Info->setObjectName(QStringLiteral("Info"));
    layout->addWidget(Info, 1);
    DialogButtons buttons = addDialogButtons(this);
    btnOK = buttons.btnOK;
    btnCancel = buttons.btnCancel;
    btnApply = addApplyButton(this, buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnOK_Click(); }); });
    connect(btnApply, &QPushButton::clicked, this,
            [this] { guarded(this, [this] { btnApply_Click(); }); });
    // infoChange_ is a ScopedConnection, so the handler's connection is scoped to the dialog.
    infoChange_ = Info->Change.connect([this] {
        btnApply->setEnabled(true);
        dirty_ = true;
    });
    btnApply->setEnabled(false);
    finishLoad();
}

NewProjFrm::~NewProjFrm() = default;

void NewProjFrm::Form_Load()
{
    // Apply starts disabled each time the form loads, before the editor is filled.
    btnApply->setEnabled(false);
    Info->putref_Project(oProject);
    TranslateStep();
}

bool NewProjFrm::SaveProject()
{
    oProject->put_Description(Info->get_Description());
    oProject->put_Name(Info->get_ProjectName());
    // Only the GUID setter is guarded. Name and description are copied first, and errors other
    // than kNotAGUID propagate to the caller.
    try {
        oProject->put_GUID(Info->get_GUID());
    } catch (const com::Error& e) {
        if (e.number() != kNotAGUID)
            throw;
        MsgBoxT(TranslateStudioText(e.description()) + u": \"" + Info->get_GUID() + u"\"", qtp::mb::Exclamation,
                u"New Project", translator());
        return false;
    }
    return true;
}

bool NewProjFrm::Store()
{
    return storeFromDialog(
        this, *oProject, [this] { return SaveProject(); }, u"The project \"%1\" could not be stored.", translator());
}

void NewProjFrm::btnApply_Click()
{
    // Valid is read before storing: a project not yet valid is being inserted, and after that
    // insert the editor locks its GUID.
    const bool inserting = !oProject->get_Valid();
    if (!Store())
        return;
    dirty_ = false;
    btnApply->setEnabled(false);
    if (inserting)
        Info->put_GUIDLocked(true);
}

void NewProjFrm::btnOK_Click()
{
    // OK with no edits since the last store hides the dialog without storing.
    if (dirty_ && !Store())
        return;
    hide();
}

} // namespace VocaryStd
