// The handles through which a demonstration form hands its Qt widgets to the run-time component.
//
// The component speaks of windows and menus by 32-bit handles; on a Qt form those are the handles of the
// current Qt window system, which the program makes current before it builds a form.
#pragma once

#include <cstdint>

class QWidget;

namespace qtp {
class QtWindowSystem;
}

namespace VocaryDemo {

// The current window system as the Qt one; throws std::logic_error when another one is current.
qtp::QtWindowSystem& qtWindowSystem();

// The window handle of a widget (a menu handle for a QMenu or QMenuBar), as the component takes it.
int32_t handleOf(QWidget* widget);
// The menu bar of a window and the first submenu of that bar; 0 for none.
int32_t menuBarOf(QWidget* window);
int32_t firstSubmenuOf(QWidget* window);

} // namespace VocaryDemo
