#include "VocaryStd/BackupFrm.h"

#include "VocaryStd/BackupInfoFrm.h"
#include "VocaryStd/DialogButtons.h"
#include "VocaryStd/FormText.h"
#include "VocaryStd/ControlCalls.h"
#include "VocaryStd/WorkProgress.h"
#include "VocarySrv/SetFolder.h"
#include "VocarySrv/VocarySrvHelper.h"
#include "VocarySrv/Volumes.h"
#include "VocaryUI/VolumeCheckList.h"
#include "interfaces/VocaryUI.h"
#include "platform/com/Control.h"
#include "platform/com/Error.h"
#include "platform/qt/Prompt.h"

#include <QDate>
#include <QDateTime>
#include <QPushButton>
#include <QVBoxLayout>

namespace VocaryStd {

namespace {

const typelib::InterfaceDef& checkList = VocaryUI::tlb::kVolumeCheckList;

// Now as an automation date: local days since 30 December 1899, the time as the fraction of the day.
double oleDateNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    return double(QDate(1899, 12, 30).daysTo(now.date())) + now.time().msecsSinceStartOfDay() / 86400000.0;
}

} // namespace

BackupFrm::BackupFrm(QWidget* parent) : StudioDialog(QStringLiteral("BackupFrm"), parent)
{
    setWindowTitle(QStringLiteral("Backup"));
    resize(540, 440);
    auto* layout = new QVBoxLayout(this);
    List = new VocaryUI::VolumeCheckList(this);
    List->setObjectName(QStringLiteral("List"));
    com::ByteStream designed;
    List->UserControl::Load(designed);  // its designed properties
    layout->addWidget(List, 1);
    const DialogButtons buttons = addDialogButtons(this, [this] { btnOK_Click(); });
    btnOK = buttons.btnOK;
    btnCancel = buttons.btnCancel;

    // The user ticks volumes on a copy of the system tree; the ticked volumes fill a collection of their own.
    auto helper = com::make<VocarySrv::VocarySrvHelper>();
    com::Ref<VocarySrv::SetFolder> system = helper->get_SystemVolumesFolder();
    controlPutRef(*List, checkList, "VolumesFolder", com::Variant(system->Clone(system)));
    controlPutRef(*List, checkList, "Volumes", com::Variant(com::make<VocarySrv::Volumes>()));
    finishLoad();
}

void BackupFrm::btnOK_Click()
{
    auto volumes = controlGet(*List, checkList, "Volumes").toObjectOf<VocarySrv::Volumes>();
    if (!volumes || volumes->get_Count() == 0) {
        MsgBoxT(u"Please select backup volume.", qtp::mb::Exclamation, u"Information", nullptr);
        return;
    }
    BackupInfoFrm info(this);
    info.showModal();
    if (!info.get_OK())
        return;

    const VocarySrv::VocaryBackupInfo record{info.get_Backup(), info.get_Description(), oleDateNow()};
    std::u16string why;
    bool written = false;
    // The file is written only at the end, so the backup may stop at any step and leave no file.
    WorkProgress progress(this, u"Backup", u"Backing up:", size_t(volumes->get_Count()) + 1,
                          WorkProgress::Stopping::Offered);
    try {
        written = com::make<VocarySrv::VocarySrvHelper>()->Backup(volumes, info.get_Path(), record, &why,
                                                                  progress.report());
    } catch (const com::Error& e) {
        why = e.description();
    } catch (const std::exception& e) {
        why = com::fromUtf8(e.what());
    }
    progress.finish();
    if (progress.stopped())
        return;  // the dialog stays open, nothing written
    if (!written) {
        // The dialog stays open, so that the user can choose another file.
        MsgBoxT(xTranslator1.Text(u"Backup failed!") + u"\n" + why, qtp::mb::Exclamation,
                xTranslator1.Text(u"Information"), nullptr);
        return;
    }
    MsgBoxT(u"Backup OK!", qtp::mb::Information, u"Information", translator());
    accept();
}

} // namespace VocaryStd
