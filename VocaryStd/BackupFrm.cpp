#include "VocaryStd/BackupFrm.h"

#include "VocaryStd/DialogButtons.h"

namespace VocaryStd {

BackupFrm::BackupFrm(QWidget* parent) : StudioDialog(QStringLiteral("BackupFrm"), parent)
{
    setWindowTitle(QStringLiteral("Backup"));
    addDialogButtons(this);
    finishLoad();
}

} // namespace VocaryStd
