// The menu, toolbar and docking bar of a form: its bands and tools built from a stored layout, with the
// events tool clicked, band shown and band closed. On a main window it carries the menu bar, the toolbars
// and the dockable panes; on any other form only pop-up bands.
#pragma once

#include "VocaryStd/Band.h"
#include "VocaryStd/BarLayout.h"
#include "VocaryStd/Tool.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

#include <QMdiArea>
class QWidget;

namespace VocaryStd {

class Bar : public QObject {
    Q_OBJECT
public:
    Bar(QWidget* host, const std::vector<BandDef>& layout);
    ~Bar() override;

    QWidget* host() const { return host_; }

    // The top-level bands in stored order; one by name (null when missing).
    const std::vector<std::unique_ptr<Band>>& bands() const { return bands_; }
    Band* band(const QString& name) const;

    // Every tool of the bar with this name, in every band: states put through here show wherever the tool
    // is shown.
    std::vector<Tool*> tools(const QString& name) const;
    void setToolEnabled(const QString& name, bool enabled);
    void setToolChecked(const QString& name, bool checked);

    // Lays the bands out again after captions or visibility changed.
    void RecalcLayout();

    // The MDI area whose child windows the window-list tools list.
    void setMdiArea(QMdiArea* area) { mdiArea_ = area; }
    QMdiArea* mdiArea() const { return mdiArea_.data(); }

    // A hidden holder for forms taken out of their form tools, so that they stay alive and parented.
    QWidget* parking() const { return parking_; }

Q_SIGNALS:
    void ToolClick(VocaryStd::Tool* tool);
    void BandOpen(VocaryStd::Band* band);
    void BandClose(VocaryStd::Band* band);

private:
    friend class Band;
    friend class Tool;
    void forEachBand(const std::function<void(Band&)>& fn) const;

    QWidget* host_;
    QWidget* parking_;
    QPointer<QMdiArea> mdiArea_;
    std::vector<std::unique_ptr<Band>> bands_;
};

} // namespace VocaryStd
