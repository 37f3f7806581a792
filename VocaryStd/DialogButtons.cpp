/*
 * Appends a right-aligned OK and optional Cancel row to a dialog's vertical layout; the second
 * overload takes the same row and sends OK to a caller's handler instead of accept.
 */
#include "VocaryStd/DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace VocaryStd {

DialogButtons addDialogButtons(QDialog* dialog, bool withCancel)
{
    auto* layout = qobject_cast<QVBoxLayout*>(dialog->layout());
    // A dialog whose layout is not vertical, or that has none, gets a new vertical layout.
    if (!layout)
        layout = new QVBoxLayout(dialog);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("btnOK"));
    // As the default button, OK is pressed by Enter.
    ok->setDefault(true);
    row->addWidget(ok);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QPushButton* cancel = nullptr;
    if (withCancel) {
        cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
        cancel->setObjectName(QStringLiteral("btnCancel"));
        row->addWidget(cancel);
        QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    }
    layout->addLayout(row);
    return {row, ok, cancel};
}

DialogButtons addDialogButtons(QDialog* dialog, std::function<void()> okClick)
{
    DialogButtons buttons = addDialogButtons(dialog);
    // Removes OK's connections whose receiver is the dialog, its accept among them, so a click
    // runs only okClick.
    buttons.btnOK->disconnect(dialog);
    QObject::connect(buttons.btnOK, &QPushButton::clicked, dialog, std::move(okClick));
    return buttons;
}

} // namespace VocaryStd
