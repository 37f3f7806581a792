/*
 * Stores a menu command identifier on a QAction as a dynamic property, and converts between the
 * action's checked, enabled and separator state and MF_ bits. Each function does nothing, or
 * returns empty, zero or null, for a null action.
 */
#include "platform/qt/MenuAction.h"

#include <QAction>
#include <QMenu>
#include <QVariant>

namespace qtp {

namespace {

constexpr char kCommandIdProperty[] = "vocaryCommandId";

} // namespace

void setCommandId(QAction* action, win::UINT id)
{
    if (action)
        action->setProperty(kCommandIdProperty, QVariant::fromValue<uint>(id));
}

std::optional<win::UINT> commandId(const QAction* action)
{
    if (!action)
        return std::nullopt;
    QVariant value = action->property(kCommandIdProperty);
    // An action never given an identifier lacks the property, so the result is empty rather than
    // zero.
    if (!value.isValid())
        return std::nullopt;
    return value.value<uint>();
}

QMenu* submenuOf(const QAction* action)
{
    return action ? action->menu() : nullptr;
}

win::UINT menuState(const QAction* action)
{
    if (!action)
        return 0;
    if (action->isSeparator())
        return win::MF_SEPARATOR;
    win::UINT state = 0;
    if (action->isChecked())
        state |= win::MF_CHECKED;
    if (!action->isEnabled())
        state |= win::MF_GRAYED;
    return state;
}

void setMenuState(QAction* action, win::UINT state)
{
    if (!action)
        return;
    bool checked = (state & win::MF_CHECKED) != 0;
    // Checkable is only ever turned on here: clearing MF_CHECKED unticks the item but leaves it
    // checkable.
    if (checked)
        action->setCheckable(true);
    action->setChecked(checked);
    action->setEnabled((state & (win::MF_GRAYED | win::MF_DISABLED)) == 0);
}

} // namespace qtp
