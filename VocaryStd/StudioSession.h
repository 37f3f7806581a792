// What a studio process holds while its windows live: the windows of the studio are Qt widgets, the
// run-time component reaches them through the Qt window system, and the studio's connections to the spy
// server are served from the Qt event loop. The component's process state is given back while the system
// is still there.
#pragma once

#include "platform/qt/ChannelPumps.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/win/ScopedWindowSystem.h"

namespace VocaryStd {

class StudioSession {
public:
    ~StudioSession();

private:
    qtp::QtWindowSystem windows_;
    win::ScopedWindowSystem current_{windows_};
    qtp::ChannelPumps pumps_;
};

} // namespace VocaryStd
