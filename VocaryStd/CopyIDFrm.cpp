/*
 * Builds a read-only one-line dialog with OK only, and fills it with the clipboard's text when
 * built and again each time the window is activated, so it shows the latest copy.
 */
#include "VocaryStd/CopyIDFrm.h"

#include "VocaryStd/DialogButtons.h"
#include "platform/qt/Prompt.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace VocaryStd {

CopyIDFrm::CopyIDFrm(QWidget* parent) : StudioDialog(QStringLiteral("CopyIDFrm"), parent)
{
    setWindowTitle(QStringLiteral("ID In ClipBoard"));
    auto* layout = new QVBoxLayout(this);
    txtCopy = new QLineEdit(this);
    txtCopy->setObjectName(QStringLiteral("txtCopy"));
    txtCopy->setReadOnly(true);
    txtCopy->setMinimumWidth(340);
    layout->addWidget(txtCopy);
    btnOK = addDialogButtons(this, false).btnOK;
    showClipboard();
    finishLoad();
}

void CopyIDFrm::changeEvent(QEvent* event)
{
    StudioDialog::changeEvent(event);
    // Refreshing on activation shows a copy made while the dialog was in the background.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        showClipboard();
}

void CopyIDFrm::showClipboard()
{
    txtCopy->setText(QString::fromStdU16String(qtp::prompts().ClipboardGetText()));
}

} // namespace VocaryStd
