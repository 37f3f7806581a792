// The about box.
#pragma once

#include "VocaryStd/StudioDialog.h"

class QLabel;
class QPushButton;

namespace VocaryStd {

class AboutFrm : public StudioDialog {
    Q_OBJECT
public:
    explicit AboutFrm(QWidget* parent = nullptr);

    // Holds the PictureBox the constructor creates. The constructor sets every pointer here, and
    // the dialog is their Qt parent.
    QWidget* picIcon;
    QLabel* lblSoftWareTitle;
    QLabel* lblSoftWareVersion;
    QLabel* lblSoftWareDescription;
    QPushButton* btnOK;
};

} // namespace VocaryStd
