#include "VocaryStd/NewVolFrm.h"

#include "VocaryStd/DialogButtons.h"

namespace VocaryStd {

NewVolFrm::NewVolFrm(QWidget* parent) : StudioDialog(QStringLiteral("NewVolFrm"), parent)
{
    setWindowTitle(QStringLiteral("New Volume"));
    addDialogButtons(this);
    finishLoad();
}

} // namespace VocaryStd
