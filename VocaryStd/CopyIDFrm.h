// The copy-ID dialog: shows the text a copy command has just put on the clipboard.
#pragma once

#include "VocaryStd/StudioDialog.h"

class QLineEdit;
class QPushButton;

namespace VocaryStd {

class CopyIDFrm : public StudioDialog {
    Q_OBJECT
public:
    explicit CopyIDFrm(QWidget* parent = nullptr);

    QLineEdit* txtCopy;
    QPushButton* btnOK;

protected:
    void changeEvent(QEvent* event) override;

private:
    void showClipboard();
};

} // namespace VocaryStd
