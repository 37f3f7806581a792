// The OK and Cancel buttons of a studio dialog ("btnOK", "btnCancel"), which only hide the dialog.
#pragma once

#include <functional>

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace VocaryStd {

struct DialogButtons {
    QHBoxLayout* row;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};

// Adds a row with OK and Cancel at the bottom of the dialog's layout (making a vertical layout when it has
// none). OK accepts, Cancel rejects; both hide the dialog.
DialogButtons addDialogButtons(QDialog* dialog, bool withCancel = true);
// The same row with Cancel, whose OK runs okClick instead, which decides whether the dialog hides.
DialogButtons addDialogButtons(QDialog* dialog, std::function<void()> okClick);

} // namespace VocaryStd
