/*
 * Lets the user choose a backup file, reads its header and volumes, and shows those volumes for
 * ticking on a copy of the repository's volume tree. OK then restores the ticked volumes under a
 * progress dialog. path_ is the only state carried from the first step to the second. It is set
 * only once a file has been read as a backup, so OK refuses to run before that.
 */
#include "VocaryStd/RestoreFrm.h"

#include "VocaryStd/BackupInfoFrm.h"
#include "VocaryStd/DialogButtons.h"
#include "VocaryStd/FormText.h"
#include "VocaryStd/ControlCalls.h"
#include "VocaryStd/WorkProgress.h"
#include "VocarySrv/SetFolder.h"
#include "VocarySrv/SetItem.h"
#include "VocarySrv/VocarySrvHelper.h"
#include "VocarySrv/Volumes.h"
#include "VocaryUI/VolumeCheckList.h"
#include "interfaces/VocaryUI.h"
#include "platform/com/Control.h"
#include "platform/com/Error.h"
#include "platform/qt/Prompt.h"

#include <QDate>
#include <QDateTime>
#include <QGroupBox>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

namespace VocaryStd {

namespace {

const typelib::InterfaceDef& checkList = VocaryUI::tlb::kVolumeCheckList;

// An automation date as the locale writes a date and time.
std::u16string localDateTimeText(double oleDate)
{
    // Automation dates count days from 30 December 1899, with the fraction as the time of day: 1.5
    // is 31 December 1899 at 12:00, rounded to the whole second.
    const double days = std::floor(oleDate);
    const QDate date = QDate(1899, 12, 30).addDays(qint64(days));
    const QTime time = QTime(0, 0).addMSecs(int(std::lround((oleDate - days) * 86400.0) * 1000));
    return QLocale().toString(QDateTime(date, time), QLocale::ShortFormat).toStdU16String();
}

} // namespace

RestoreFrm::RestoreFrm(QWidget* parent) : StudioDialog(QStringLiteral("RestoreFrm"), parent)
{
    setWindowTitle(QStringLiteral("Restore"));
    resize(540, 460);
    auto* layout = new QVBoxLayout(this);
    btnSelectBackup = new QPushButton(QStringLiteral("Select a backup File"), this);
    btnSelectBackup->setObjectName(QStringLiteral("btnSelectBackup"));
    btnSelectBackup->setAutoDefault(false);
    layout->addWidget(btnSelectBackup, 0, Qt::AlignLeft);
    frmSelelectVolume = new QGroupBox(QStringLiteral("Select Volume"), this);
    frmSelelectVolume->setObjectName(QStringLiteral("frmSelelectVolume"));
    auto* frame = new QVBoxLayout(frmSelelectVolume);
    List = new VocaryUI::VolumeCheckList(frmSelelectVolume);
    List->setObjectName(QStringLiteral("List"));
    com::ByteStream designed;
    List->UserControl::Load(designed);  // its designed properties
    frame->addWidget(List);
    layout->addWidget(frmSelelectVolume, 1);
    const DialogButtons buttons = addDialogButtons(this, [this] { btnOK_Click(); });
    btnOK = buttons.btnOK;
    btnCancel = buttons.btnCancel;
    connect(btnSelectBackup, &QPushButton::clicked, this, [this] { btnSelectBackup_Click(); });
    finishLoad();
}

void RestoreFrm::btnSelectBackup_Click()
{
    // The dialog starts at the last accepted file; an empty result ends the click with nothing
    // changed.
    const std::u16string chosen =
        qtp::prompts().GetOpenFileName(this, btnSelectBackup->text().toStdU16String(), kBackupFileFilter, path_);
    if (chosen.empty())
        return;
    try {
        auto helper = com::make<VocarySrv::VocarySrvHelper>();
        VocarySrv::VocaryBackupInfo info;
        com::Ref<VocarySrv::Volumes> volumes;
        if (!helper->GetBackupInfo(chosen, info, volumes) || !volumes) {
            // The tree and the file it was read from stay together: the earlier choice stands.
            MsgBoxT(u"This file is not a Vocary backup file!", qtp::mb::Exclamation, u"Information", translator());
            return;
        }
        // path_ changes only here, after the file has been read as a backup; an exception later on
        // still leaves the new path chosen.
        path_ = chosen;
        const auto line = [this](const char16_t* key, const std::u16string& value) {
            return xTranslator1.Text(key) + u" = \"" + value + u"\"";
        };
        // The labels are translated one by one here, so the message box is given no translator.
        MsgBoxT(xTranslator1.Text(u"Vocary backup file") + u"\n\n" + line(u"Name", info.Name) + u"\n" +
                    line(u"Description", info.Description) + u"\n" + line(u"Time", localDateTimeText(info.Time)),
                qtp::mb::Information, u"Information", nullptr);

        com::Ref<VocarySrv::Volumes> system = helper->get_SystemVolumes();
        std::vector<com::Ref<VocarySrv::Volume>> missing;
        // A volume counts as missing when the repository's volumes have no item with its GUID.
        for (const com::Ref<VocarySrv::Volume>& vol : volumes->snapshot())
            if (!system->get_Item(com::Variant(vol->get_GUID())))
                missing.push_back(vol);
        com::Ref<VocarySrv::SetFolder> systemTree = helper->get_SystemVolumesFolder();
        // The tree shown is a clone, so adding missing volumes leaves the studio's own volume tree
        // as it was.
        com::Ref<VocarySrv::SetFolder> tree = systemTree->Clone(systemTree);
        if (!missing.empty()) {
            // One answer covers every missing volume, and No is the default button.
            const int answer = MsgBoxT(u"Restore Volumes not in current repository?",
                                       qtp::mb::YesNo | qtp::mb::DefaultButton2, u"Question", nullptr);
            for (const com::Ref<VocarySrv::Volume>& vol : missing) {
                // Yes puts each missing volume at the root of the copied tree, tagged with the
                // volume; No deletes it from the backup's volumes so it is not offered.
                if (answer == qtp::mb::Yes) {
                    auto item = com::make<VocarySrv::SetItem>();
                    item->put_UniqueID(vol->get_GUID());
                    item->putref_Tag(vol);
                    tree->Add(std::move(item));
                } else {
                    volumes->Delete(vol);
                }
            }
        }
        // The list gets its tree and its volumes through the control's interface properties, set
        // by name.
        controlPutRef(*List, checkList, "VolumesFolder", com::Variant(tree));
        controlPutRef(*List, checkList, "Volumes", com::Variant(volumes));
    } catch (const std::exception&) {
        // What was done so far stands.
    }
}

void RestoreFrm::btnOK_Click()
{
    // Without a chosen backup, the dialog stays open.
    if (path_.empty()) {
        MsgBoxT(u"Please select backup file to restore.", qtp::mb::Exclamation, u"Information", translator());
        return;
    }
    std::u16string why;
    bool restored = false;
    // Each volume is restored whole, so the restore may stop between two: those before stay restored.
    WorkProgress progress(this, u"Restore", u"Restoring:", 0, WorkProgress::Stopping::Offered);
    try {
        auto volumes = controlGet(*List, checkList, "Volumes").toObjectOf<VocarySrv::Volumes>();
        // The volumes read back from the list are restored from path_; an exception fills why from
        // its description or message.
        restored = com::make<VocarySrv::VocarySrvHelper>()->Restore(path_, volumes, &why, progress.report());
    } catch (const com::Error& e) {
        why = e.description();
    } catch (const std::exception& e) {
        why = com::fromUtf8(e.what());
    }
    progress.finish();
    // A restore that succeeded but was stopped reports "Restore stopped." instead of success.
    if (restored && progress.stopped())
        MsgBoxT(u"Restore stopped.", qtp::mb::Information, u"Information", translator());
    else if (restored)
        MsgBoxT(u"Restore OK!", qtp::mb::Information, u"Information", translator());
    else
        MsgBoxT(xTranslator1.Text(u"Restore failed!") + u"\n" + why, qtp::mb::Exclamation,
                xTranslator1.Text(u"Information"), nullptr);
    // The dialog closes after every outcome, failure included.
    accept();
}

} // namespace VocaryStd
