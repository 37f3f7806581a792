// The backup dialog: the volumes to write into a backup file.
#pragma once

#include "VocaryStd/StudioDialog.h"

namespace VocaryStd {

class BackupFrm : public StudioDialog {
    Q_OBJECT
public:
    explicit BackupFrm(QWidget* parent = nullptr);
};

} // namespace VocaryStd
