/*
 * Builds a form's bar in three passes over its stored layout: all bands, then all their widgets,
 * then all their tools, and finally applies each band's stored visibility. Tools are looked up by
 * name across top-level bands and their direct children through forEachBand, so a state set by
 * name reaches every copy of a tool.
 */
#include "VocaryStd/Bar.h"

#include <QWidget>

namespace VocaryStd {

Bar::Bar(QWidget* host, const std::vector<BandDef>& layout) : QObject(host), host_(host)
{
    setObjectName(QStringLiteral("AB"));
    // The parking widget stays hidden, so a form parented to it is not shown.
    parking_ = new QWidget(host);
    parking_->setObjectName(QStringLiteral("ABParking"));
    parking_->hide();
    for (const BandDef& def : layout)
        bands_.push_back(std::make_unique<Band>(*this, def, nullptr));
    // Every band's widgets first, so that a tool can open a pop-up band declared after it.
    for (auto& band : bands_)
        band->makeWidgets(host);
    // layout[i] matches bands_[i], built from the same list in order above.
    for (size_t i = 0; i < bands_.size(); ++i)
        bands_[i]->makeTools(layout[i]);
    // Widgets start as Qt made them; this pushes each band's stored visible flag onto them.
    forEachBand([](Band& band) { band.applyVisibility(); });
}

Bar::~Bar()
{
    bands_.clear();
}

Band* Bar::band(const QString& name) const
{
    for (const auto& band : bands_)
        if (band->name() == name)
            return band.get();
    return nullptr;
}

std::vector<Tool*> Bar::tools(const QString& name) const
{
    std::vector<Tool*> found;
    forEachBand([&](Band& band) {
        for (const auto& tool : band.tools())
            if (tool->name() == name)
                found.push_back(tool.get());
    });
    return found;
}

void Bar::setToolEnabled(const QString& name, bool enabled)
{
    for (Tool* tool : tools(name))
        tool->setEnabled(enabled);
}

void Bar::setToolChecked(const QString& name, bool checked)
{
    for (Tool* tool : tools(name))
        tool->setChecked(checked);
}

void Bar::RecalcLayout()
{
    if (host_)
        host_->updateGeometry();
}

void Bar::forEachBand(const std::function<void(Band&)>& fn) const
{
    // Visits each top-level band and then its direct children, one level deep.
    for (const auto& band : bands_) {
        fn(*band);
        for (const auto& child : band->childBands())
            fn(*child);
    }
}

} // namespace VocaryStd
