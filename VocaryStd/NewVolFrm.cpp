/*
 * Dialog for a new volume, laid out here by hand: a VolumeEdit control above OK, Cancel and Apply.
 * The volume and its fields pass to and from the control by property name, through controlPutRef,
 * controlGet and controlPut. SetChanged keeps the changed flag and the Apply button's state
 * together. Apply and OK store through storeFromDialog with WriteFields as the field-copy step.
 * The first successful store of an unstored volume locks the GUID field.
 */
#include "VocaryStd/NewVolFrm.h"

#include "VocaryStd/ControlCalls.h"
#include "VocaryStd/FormText.h"
#include "VocaryStd/StoreFromDialog.h"
#include "VocaryUI/VolumeEdit.h"
#include "interfaces/VocaryUI.h"
#include "platform/qt/Prompt.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace VocaryStd {

namespace {

using VocaryUI::tlb::kVolumeEdit;

// The error a volume raises for a GUID text that is not a GUID.
constexpr int32_t kNotAGuid = 10;

QPushButton* button(const char* name, const char* caption, QWidget* parent)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

NewVolFrm::NewVolFrm(QWidget* parent) : StudioDialog(QStringLiteral("NewVolFrm"), parent)
{
    setWindowTitle(QStringLiteral("New Volume"));
    resize(460, 300);

    auto* layout = new QVBoxLayout(this);
    Info = new VocaryUI::VolumeEdit(this);
    Info->setObjectName(QStringLiteral("Info"));
    com::ByteStream none;
    // The control is loaded from an empty ByteStream before it is laid out.
    static_cast<com::Control*>(Info)->Load(none);
    layout->addWidget(Info, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = button("btnOK", "OK", this);
    btnOK->setDefault(true);
    btnCancel = button("btnCancel", "Cancel", this);
    btnApply = button("btnApply", "Apply", this);
    for (QPushButton* b : {btnOK, btnCancel, btnApply})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnOK_Click(); }); });
    // Cancel only hides the dialog; a volume that Apply has already stored stays stored.
    connect(btnCancel, &QPushButton::clicked, this, [this] { hide(); });
    connect(btnApply, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnApply_Click(); }); });
    // Any edit in the control marks the dialog changed and enables Apply.
    infoChange_ = Info->Change.connect([this] { SetChanged(true); });

    btnApply->setEnabled(false);
    finishLoad();
}

NewVolFrm::~NewVolFrm() = default;

void NewVolFrm::putref_Volume(const com::Ref<VocarySrv::Volume>& volume)
{
    Volume = volume;
    // Unlike NewProjFrm, the volume is pushed into the control at once instead of in Form_Load.
    controlPutRef(*Info, kVolumeEdit, "Volume", com::Variant(Volume));
}

void NewVolFrm::SetChanged(bool changed)
{
    changed_ = changed;
    btnApply->setEnabled(changed);
}

bool NewVolFrm::WriteFields()
{
    // Description and name are written before the GUID, so they are already set in the volume when
    // a refused GUID returns false.
    Volume->put_Description(controlGet(*Info, kVolumeEdit, "Description").toString());
    Volume->put_Name(controlGet(*Info, kVolumeEdit, "VolumeName").toString());
    const std::u16string guid = controlGet(*Info, kVolumeEdit, "GUID").toString();
    try {
        Volume->put_GUID(guid);
    } catch (const com::Error& e) {
        // Only the not-a-GUID error is shown here; any other error is rethrown to the caller.
        if (e.number() != kNotAGuid)
            throw;
        qtp::prompts().MsgBox(TranslateStudioText(u"Not a valid GUID string") + u": \"" + guid + u"\"",
                              qtp::mb::OKOnly | qtp::mb::Exclamation, TranslateStudioText(u"New Volume"));
        return false;
    }
    return true;
}

bool NewVolFrm::Store()
{
    return storeFromDialog(this, *Volume, [this] { return WriteFields(); }, u"The volume \"%1\" could not be stored.",
                           translator());
}

void NewVolFrm::btnApply_Click()
{
    if (!Volume)
        return;
    // Stored state is read before storing, so only the store that inserts the volume locks its
    // GUID.
    const bool wasStored = Volume->get_Valid();
    if (!Store())
        return;
    SetChanged(false);
    if (!wasStored)
        controlPut(*Info, kVolumeEdit, "GUIDLocked", com::Variant(true));
}

void NewVolFrm::btnOK_Click()
{
    // OK stores only when there are changes and a volume is set; otherwise it just hides.
    if (changed_ && Volume && !Store())
        return;
    hide();
}

} // namespace VocaryStd
