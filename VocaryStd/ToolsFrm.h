// The tools pane of the studio, docked in the main window's band "Tools".
#pragma once

#include "VocaryStd/PaneFrm.h"

namespace VocaryStd {

class ToolsFrm : public PaneFrm {
    Q_OBJECT
public:
    ToolsFrm();
};

} // namespace VocaryStd
