// The options dialog: the languages whose texts the string editor shows read-only.
#pragma once

#include "VocaryStd/StudioDialog.h"

namespace VocaryStd {

class OptionFrm : public StudioDialog {
    Q_OBJECT
public:
    explicit OptionFrm(QWidget* parent = nullptr);
};

} // namespace VocaryStd
