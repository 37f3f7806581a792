// The stored layout of a menu, toolbar and docking bar: its bands and their tools as data, declared in the
// source of each form that carries a bar.
#pragma once

#include <QString>

#include <vector>

namespace VocaryStd {

// Tool kinds; the plain button is 0, as translation expects.
enum class ToolKind : int {
    Button = 0,      // a command; with a sub-band it opens that pop-up band (a menu title, a submenu)
    Separator = 1,
    Form = 2,        // hosts a form inside its band
    WindowList = 3,  // the list of the open child windows of the main window's MDI area
    DropDown = 4,    // a toolbar button with an arrow that opens its sub-band
};

struct ToolDef {
    QString name;
    QString caption;
    ToolKind kind = ToolKind::Button;
    bool checkable = false;
    QString subBand;  // the pop-up band a button or drop-down opens
    bool checked = false;
};

enum class BandKind {
    MenuBar,
    Toolbar,
    Popup,
    Docking,        // a dockable pane whose first tool is its form tool
    TabbedDocking,  // a dockable pane that shows its child bands as tabs
};

struct BandDef {
    QString name;
    QString caption;
    BandKind kind = BandKind::Popup;
    std::vector<ToolDef> tools;
    std::vector<BandDef> children;  // the tabs of a tabbed band
    bool visible = true;
    int dockArea = 1;  // Qt::DockWidgetArea of a docking band
};

// A plain command tool.
inline ToolDef tool(const char* name, const char* caption)
{
    return {QString::fromLatin1(name), QString::fromLatin1(caption), ToolKind::Button, false, QString(), false};
}

// The check tool "Attachable" of a pane's pop-up bands.
inline ToolDef attachableTool()
{
    return {QStringLiteral("Attachable"), QStringLiteral("Attachable"), ToolKind::Button, true, QString(), false};
}

// A separator tool.
inline ToolDef separator()
{
    return {QStringLiteral("Separator"), QString(), ToolKind::Separator, false, QString(), false};
}

} // namespace VocaryStd
