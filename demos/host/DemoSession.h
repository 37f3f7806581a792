// The run of a demonstration program: the Qt window system made current for its forms, its connections
// to server programs (the spy server) served from the Qt event loop, and the libraries the program loaded
// by class unloaded while that system is still there, so that the windows the run-time component
// subclassed get their own procedures back before the widgets go.
#pragma once

#include "platform/qt/ChannelPumps.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/win/ScopedWindowSystem.h"

namespace VocaryDemo {

class DemoSession {
public:
    DemoSession() = default;
    // Every form must be gone by now: a library stays loaded while one of its objects lives.
    ~DemoSession();
    DemoSession(const DemoSession&) = delete;
    DemoSession& operator=(const DemoSession&) = delete;

    qtp::QtWindowSystem& windowSystem() { return windows_; }

private:
    qtp::QtWindowSystem windows_;
    win::ScopedWindowSystem current_{windows_};
    qtp::ChannelPumps pumps_;
};

} // namespace VocaryDemo
