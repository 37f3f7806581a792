#include "VocaryStd/NewProjFrm.h"

#include "VocaryStd/DialogButtons.h"

namespace VocaryStd {

NewProjFrm::NewProjFrm(QWidget* parent) : StudioDialog(QStringLiteral("NewProjFrm"), parent)
{
    setWindowTitle(QStringLiteral("New Project"));
    addDialogButtons(this);
    finishLoad();
}

} // namespace VocaryStd
