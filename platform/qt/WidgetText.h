// The window text of a widget, as the window services read and write it.
//
// A window (a top-level widget, an MDI child frame or the form it holds) has its title; a button (push
// button, check box, option button, tool button) and a label have their text; a group box has its title;
// a line edit has its contents. Every other widget has an empty text, and setting one changes nothing.
#pragma once

#include <QString>

class QMdiSubWindow;
class QWidget;

namespace qtp {

// The MDI frame that holds widget as its form; null when widget is not the form of an MDI child.
QMdiSubWindow* mdiFrameOf(const QWidget* widget);

QString widgetText(const QWidget* widget);
// False when the widget kind shows no text (nothing changed).
bool setWidgetText(QWidget* widget, const QString& text);

} // namespace qtp
