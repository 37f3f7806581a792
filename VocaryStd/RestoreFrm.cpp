#include "VocaryStd/RestoreFrm.h"

#include "VocaryStd/DialogButtons.h"

namespace VocaryStd {

RestoreFrm::RestoreFrm(QWidget* parent) : StudioDialog(QStringLiteral("RestoreFrm"), parent)
{
    setWindowTitle(QStringLiteral("Restore"));
    addDialogButtons(this);
    finishLoad();
}

} // namespace VocaryStd
