// Two helpers for the list views of the control library and the studio (a QTreeWidget used as a flat list
// in report view): the indentation of one row, so that a flat list can be drawn as a tree, and the flat
// look of a list's column header.
#pragma once

#include <cstdint>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace KelbListView {

// Indents row by indent widths of the list's small icons. The indentation is drawn (and hit-tested, so
// that a row's check box moves with it) by a delegate that the first call installs on the list.
void SetItemIndent(QTreeWidget* list, QTreeWidgetItem* row, int32_t indent);
// The indentation of a row in icon widths; 0 for a row that was never indented.
int32_t ItemIndent(const QTreeWidgetItem* row);

// Flips the push-button look of the list's column header: a header whose sections act as buttons (the
// normal case) becomes flat, and a second call brings the buttons back. insertAfter is the caller's own
// window; it only stands where the list's frame is redrawn and changes no stacking order.
void FlatColumnHeaders(QTreeWidget* list, QWidget* insertAfter);

} // namespace KelbListView
