// The message pane of the studio, docked in the main window's band "Message".
#pragma once

#include "VocaryStd/PaneFrm.h"

namespace VocaryStd {

class MessageFrm : public PaneFrm {
    Q_OBJECT
public:
    MessageFrm();
};

} // namespace VocaryStd
