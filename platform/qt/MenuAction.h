// A QAction seen as a menu item: its command identifier and its state bits.
//
// A command identifier lives on its action as a dynamic property. Hosts give their actions the
// identifiers they want with setCommandId; the window system gives one of its own to an action that has
// none the first time it reports the action.
#pragma once

#include "platform/win/Types.h"

#include <optional>

class QAction;
class QMenu;

namespace qtp {

void setCommandId(QAction* action, win::UINT id);
// The identifier set on the action; none when it has none yet.
std::optional<win::UINT> commandId(const QAction* action);

// The menu the action opens, null for none.
QMenu* submenuOf(const QAction* action);

// MF_SEPARATOR, MF_CHECKED and MF_GRAYED as they apply to the action.
win::UINT menuState(const QAction* action);
// Applies the state bits (kMenuStateMask) of state: MF_CHECKED ticks the item (making it checkable),
// MF_GRAYED or MF_DISABLED disables it.
void setMenuState(QAction* action, win::UINT state);

} // namespace qtp
