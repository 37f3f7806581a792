// The string pane of the studio, docked in the main window's band "String".
#pragma once

#include "VocaryStd/PaneFrm.h"

namespace VocaryStd {

class StringFrm : public PaneFrm {
    Q_OBJECT
public:
    StringFrm();
};

} // namespace VocaryStd
