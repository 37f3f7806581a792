// Makes a window system current for the life of a scope, then puts the earlier one back.
#pragma once

#include "platform/win/WindowSystem.h"

namespace win {

class ScopedWindowSystem {
public:
    explicit ScopedWindowSystem(WindowSystem& ws) : previous_(setSystem(&ws)) {}
    ~ScopedWindowSystem() { setSystem(previous_); }
    ScopedWindowSystem(const ScopedWindowSystem&) = delete;
    ScopedWindowSystem& operator=(const ScopedWindowSystem&) = delete;

private:
    WindowSystem* previous_;
};

} // namespace win
