/*
 * Places a run-time control on a form in a named site widget, and restores a control's state from
 * saved bytes.
 */
#include "host/ControlSettings.h"

#include "platform/qt/ControlSiteWidget.h"

namespace VocaryDemo {

qtp::ControlSiteWidget* placeControl(QWidget* form, const char* name, com::Control& control)
{
    auto* site = new qtp::ControlSiteWidget(form);
    site->setObjectName(QString::fromLatin1(name));
    site->setControl(com::Ref<com::Control>(&control));
    return site;
}

void restoreControl(com::Control& control, com::ByteStream saved)
{
    // Rewound so that Load reads from the first byte, whatever position the stream was left at.
    saved.rewind();
    control.Load(saved);
}

} // namespace VocaryDemo
