/*
 * Turns Qt widgets into the 32-bit window and menu handles the run-time component takes, through
 * the Qt window system that must be current.
 */
#include "host/DemoWindows.h"

#include "platform/qt/QtWindowSystem.h"
#include "platform/win/WinApi.h"
#include "platform/win/WindowSystem.h"

#include <stdexcept>

namespace VocaryDemo {

qtp::QtWindowSystem& qtWindowSystem()
{
    auto* ws = dynamic_cast<qtp::QtWindowSystem*>(&win::system());
    if (!ws)
        throw std::logic_error("the demonstration forms need the Qt window system to be current");
    return *ws;
}

int32_t handleOf(QWidget* widget)
{
    return int32_t(qtWindowSystem().handleOf(widget));
}

int32_t menuBarOf(QWidget* window)
{
    return int32_t(win::GetMenu(win::HWND(handleOf(window))));
}

int32_t firstSubmenuOf(QWidget* window)
{
    win::HMENU bar = win::HMENU(menuBarOf(window));
    // With no menu bar the result is 0, and no submenu is asked for.
    return bar ? int32_t(win::GetSubMenu(bar, 0)) : 0;
}

} // namespace VocaryDemo
