// The property pane of the studio, docked in the main window's band "Property".
#pragma once

#include "VocaryStd/PaneFrm.h"

namespace VocaryStd {

class PropertyFrm : public PaneFrm {
    Q_OBJECT
public:
    PropertyFrm();
};

} // namespace VocaryStd
