/*
 * Reads and writes the one text that each widget kind shows. The kinds are tried in a fixed order:
 * a window title for windows, MDI frames and their forms, then button, label, group box and
 * line-edit text. Both functions use the same order, so a widget is read through the same property
 * it is written through.
 */
#include "platform/qt/WidgetText.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>

namespace qtp {

namespace {

// A widget that shows its text as a window title: a top-level window, an MDI child frame, or the form
// inside such a frame (whose title the frame follows).
bool showsTitle(const QWidget* widget)
{
    // The title test runs before any kind test, so a top-level QLabel or button reads and writes
    // its window title, not its text.
    return widget->isWindow() || qobject_cast<const QMdiSubWindow*>(widget) || mdiFrameOf(widget);
}

} // namespace

QMdiSubWindow* mdiFrameOf(const QWidget* widget)
{
    // A null widget, or one whose parent is not an MDI frame, gives null. The frame must also hold
    // exactly this widget as its form.
    auto* frame = widget ? qobject_cast<QMdiSubWindow*>(widget->parentWidget()) : nullptr;
    return frame && frame->widget() == widget ? frame : nullptr;
}

QString widgetText(const QWidget* widget)
{
    if (!widget)
        return {};
    if (showsTitle(widget))
        return widget->windowTitle();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (auto* box = qobject_cast<const QGroupBox*>(widget))
        return box->title();
    if (auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    return {};
}

bool setWidgetText(QWidget* widget, const QString& text)
{
    if (!widget)
        return false;
    if (showsTitle(widget)) {
        widget->setWindowTitle(text);
        return true;
    }
    // QAbstractButton covers push buttons, check boxes, radio buttons and tool buttons alike.
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
        return true;
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
        return true;
    }
    if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        box->setTitle(text);
        return true;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(text);
        return true;
    }
    // No kind matched, so the text is stored nowhere and a later widgetText still returns empty.
    return false;
}

} // namespace qtp
