// The stored layout of the main window's bar: 17 bands. Captions are the English texts that the window's
// translation step replaces.
#include "VocaryStd/MainFrm.h"

namespace VocaryStd {

namespace {

// A non-empty subBand names the band the button opens, as each MainMenu entry opens the popup of
// the same name.
ToolDef button(const char* name, const char* caption, const char* subBand = "")
{
    return {QString::fromLatin1(name), QString::fromLatin1(caption), ToolKind::Button, false, QString::fromLatin1(subBand)};
}

// Every pane shows at start, so its view tools are stored checked.
ToolDef checkTool(const char* name)
{
    // Name and caption are both the pane name, such as Spy, which is how AB_ToolClick and
    // checkViewTools find the pane.
    return {QString::fromLatin1(name), QString::fromLatin1(name), ToolKind::Button, true, QString(), true};
}

ToolDef formTool(const char* name)
{
    // Starts without caption or form; Form_Load later sets the pane form into it.
    return {QString::fromLatin1(name), QString(), ToolKind::Form};
}

BandDef paneBand(const char* name, Qt::DockWidgetArea area, bool visible = true)
{
    const QString pane = QString::fromLatin1(name);
    // The temporary std::string lives to the end of the full expression, so c_str stays valid for
    // formTool. The tool is named like VolumesFrm, the name Form_Load looks up.
    return {pane, pane, BandKind::Docking, {formTool((std::string(name) + "Frm").c_str())}, {}, visible, int(area)};
}

std::vector<ToolDef> viewTools()
{
    // The same ten entries, seven panes and three separators, serve both the ViewTool toolbar and
    // the View popup, so checkViewTools finds a tool for each pane in both.
    return {checkTool("Projects"), checkTool("Volumes"), separator(), checkTool("Spy"), checkTool("Tools"), separator(),
            checkTool("Property"), checkTool("Message"), separator(), checkTool("String")};
}

} // namespace

std::vector<BandDef> MainFrm::StoredLayout()
{
    // The seven tabs share the pane bands' names but start hidden; a pane shows in its tab only
    // once ToggleAttach moves its form there.
    std::vector<BandDef> workSpaceTabs;
    for (const char* pane : {"Projects", "Volumes", "Spy", "Tools", "Property", "Message", "String"})
        workSpaceTabs.push_back(paneBand(pane, Qt::LeftDockWidgetArea, false));

    // An & in a caption marks the mnemonic letter. The code looks up band and tool names, not
    // captions, so translated captions never break a lookup. NewVolume is a MainTool drop-down
    // opening New as well as a button in File and New, and all of them reach the same command.
    return {
        {QStringLiteral("MainMenu"), QStringLiteral("Menu"), BandKind::MenuBar,
         {button("File", "&File", "File"), button("View", "&View", "View"), button("Tool", "&Tool", "Tool"),
          button("Window", "&Window", "Window"), button("Help", "&Help", "Help")}},
        {QStringLiteral("Window"), QStringLiteral("Window"), BandKind::Popup,
         {button("TileHorizontally", "Tile &Horizontally"), button("TileVertically", "Tile &Vertically"),
          button("Cascade", "&Cascade"), button("ArrangeIcons", "&Arrange Icons"),
          {QStringLiteral("WindowList"), QString(), ToolKind::WindowList}}},
        {QStringLiteral("MainTool"), QStringLiteral("Stardard"), BandKind::Toolbar,
         {button("Save", "Save"), separator(), button("NewGUID", "NewGUID"), button("CopyID", "Copy ID"), separator(),
          {QStringLiteral("NewVolume"), QStringLiteral("New Volumes..."), ToolKind::DropDown, false,
           QStringLiteral("New")}}},
        {QStringLiteral("WorkSpace"), QStringLiteral("Work Space"), BandKind::TabbedDocking, {}, workSpaceTabs, true,
         int(Qt::LeftDockWidgetArea)},
        {QStringLiteral("File"), QStringLiteral("File"), BandKind::Popup,
         {button("NewVolume", "New Volume..."), button("NewProject", "New Project..."), separator(),
          button("Save", "&Save"), separator(), button("Exit", "E&xit")}},
        {QStringLiteral("Tool"), QStringLiteral("&Tool"), BandKind::Popup,
         {button("Backup", "&Backup"), button("Restore", "&Restore"), separator(), button("Option", "Option...")}},
        {QStringLiteral("Help"), QStringLiteral("&Help"), BandKind::Popup,
         {button("Content", "&Content"), separator(), button("ShowTip", "Show &Tip..."), button("About", "&About...")}},
        paneBand("String", Qt::BottomDockWidgetArea),
        paneBand("Property", Qt::RightDockWidgetArea),
        paneBand("Message", Qt::BottomDockWidgetArea),
        paneBand("Projects", Qt::LeftDockWidgetArea),
        paneBand("Volumes", Qt::LeftDockWidgetArea),
        paneBand("Spy", Qt::LeftDockWidgetArea),
        paneBand("Tools", Qt::LeftDockWidgetArea),
        {QStringLiteral("ViewTool"), QStringLiteral("ViewTool"), BandKind::Toolbar, viewTools()},
        {QStringLiteral("View"), QStringLiteral("View"), BandKind::Popup, viewTools()},
        {QStringLiteral("New"), QStringLiteral("New"), BandKind::Popup,
         {button("NewVolume", "New Volume..."), button("NewProject", "New Project..."), button("NewString", "NewString")}},
    };
}

} // namespace VocaryStd
