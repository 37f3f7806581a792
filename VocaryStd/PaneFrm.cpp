/*
 * Gives every studio pane a bar built from its own bands plus a "Blank" pop-up band, and routes
 * the bar's clicks, the pane's context menu and its resizes. "Hide" and "Attachable" go to the
 * main window; other tools are left to derived panes that override ToolClick. A right click
 * anywhere on the pane pops up "Blank", with "Attachable" checked by where the main window holds
 * the pane.
 */
#include "VocaryStd/PaneFrm.h"

#include "VocaryStd/MainFrm.h"
#include "VocaryStd/Studio.h"
#include "VocaryStd/VocaryXActiveBar.h"

#include <QContextMenuEvent>

namespace VocaryStd {

namespace {

std::vector<BandDef> withBlank(std::vector<BandDef> bands, std::vector<ToolDef> blankTools)
{
    // The pane's own tools come first, then a separator, "Attachable" and "Hide", so these two
    // close every "Blank" band.
    blankTools.insert(blankTools.end(),
                      {separator(), attachableTool(), tool("Hide", "Hide")});
    bands.push_back({QStringLiteral("Blank"), QStringLiteral("Blank"), BandKind::Popup, std::move(blankTools)});
    return bands;
}

} // namespace

PaneFrm::PaneFrm(const QString& name, std::vector<BandDef> bands, std::vector<ToolDef> blankTools)
    : AB(new Bar(this, withBlank(std::move(bands), std::move(blankTools)))), xTranslator1(this, name.toStdU16String(), [this] { TranslateStep(); })
{
    setObjectName(name);
    connect(AB, &Bar::ToolClick, this, [this](Tool* tool) { ToolClick(tool); });
    // Checked at construction; popUpBand resets it from the main window before each pop-up.
    AB->band(QStringLiteral("Blank"))->tool(QStringLiteral("Attachable"))->setChecked(true);
}

void PaneFrm::popUpBand(const QString& band)
{
    if (MainFrm* main = mainForm())
        AB->setToolChecked(QStringLiteral("Attachable"), main->Attachable(this));
    if (Band* popup = AB->band(band))
        popup->popUp();
}

void PaneFrm::TranslateStep()
{
    for (const auto& band : AB->bands())
        TranslateBandTools(*band, translator());
}

void PaneFrm::ToolClick(Tool* tool)
{
    MainFrm* main = mainForm();
    // Without a main window, "Hide" and "Attachable" do nothing.
    if (!main)
        return;
    if (tool->name() == QLatin1String("Hide"))
        main->ShowFrm(this, false);
    else if (tool->name() == QLatin1String("Attachable"))
        main->Attach(this);
}

void PaneFrm::contextMenuEvent(QContextMenuEvent* event)
{
    popUpBand(QStringLiteral("Blank"));
    event->accept();
}

void PaneFrm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ResizeHandling();
}

} // namespace VocaryStd
