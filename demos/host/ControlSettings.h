// How a demonstration form holds its run-time controls: each sits on the form in a site widget named
// after it (invisible at run time), and is restored from the settings the form saved for it.
#pragma once

#include "platform/com/Control.h"

class QWidget;

namespace qtp {
class ControlSiteWidget;
}

namespace VocaryDemo {

inline constexpr char16_t kFormVolume[] = u"{FORM1}";

// Places control on form in a site widget whose object name is name.
qtp::ControlSiteWidget* placeControl(QWidget* form, const char* name, com::Control& control);

// Restores control from its saved bytes, as a form does when it is made.
void restoreControl(com::Control& control, com::ByteStream saved);

} // namespace VocaryDemo
