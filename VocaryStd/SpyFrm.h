// The spy pane of the studio, docked in the main window's band "Spy".
#pragma once

#include "VocaryStd/PaneFrm.h"

namespace VocaryStd {

class SpyFrm : public PaneFrm {
    Q_OBJECT
public:
    SpyFrm();
};

} // namespace VocaryStd
