#include "VocaryStd/OptionFrm.h"

#include "VocaryStd/DialogButtons.h"

namespace VocaryStd {

OptionFrm::OptionFrm(QWidget* parent) : StudioDialog(QStringLiteral("OptionFrm"), parent)
{
    setWindowTitle(QStringLiteral("Option"));
    addDialogButtons(this);
    finishLoad();
}

} // namespace VocaryStd
