// The restore dialog: a backup file and the volumes to take from it.
#pragma once

#include "VocaryStd/StudioDialog.h"

namespace VocaryStd {

class RestoreFrm : public StudioDialog {
    Q_OBJECT
public:
    explicit RestoreFrm(QWidget* parent = nullptr);
};

} // namespace VocaryStd
