// One band of a bar: a menu bar, toolbar, pop-up menu or dockable pane (plain, or tabbed with child bands
// shown as tabs). Showing and hiding a band raises the bar's band-shown and band-closed events.
#pragma once

#include "VocaryStd/BarLayout.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QDockWidget;
class QMenu;
class QTabWidget;
class QToolBar;
class QWidget;

namespace VocaryStd {

class Bar;
class Tool;

class Band : public QObject {
    Q_OBJECT
public:
    Band(Bar& bar, const BandDef& def, Band* parentBand);
    ~Band() override;

    Bar& bar() const { return bar_; }
    QString name() const { return name_; }
    BandKind kind() const { return kind_; }
    Band* parentBand() const { return parent_; }

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    bool isVisible() const { return visible_; }
    void setVisible(bool visible);

    // Tools in order; by name (null when missing) or by position from 0 (position 0: the form tool).
    const std::vector<std::unique_ptr<Tool>>& tools() const { return tools_; }
    Tool* tool(const QString& name) const;
    Tool* tool(int position) const;

    // The tabs of a tabbed band.
    const std::vector<std::unique_ptr<Band>>& childBands() const { return children_; }
    Band* childBand(const QString& name) const;
    void setCurrentChild(Band* child);
    Band* currentChild() const;

    // Shows a pop-up band at the cursor.
    void popUp();

    // The Qt widgets that show the band (each null where the kind has none).
    QMenu* menu() const { return menu_; }
    QToolBar* toolBar() const { return toolBar_; }
    QDockWidget* dock() const { return dock_; }
    QTabWidget* tabs() const { return tabs_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class Bar;
    void makeWidgets(QWidget* host);
    // Takes over the visibility that Qt gave the band's dock or toolbar behind the bar's back (its own
    // context menu of toolbars and docks, a restored layout), so that the bar's events report it.
    void followWidget();
    void makeTools(const BandDef& def);
    void placeTool(Tool& tool);
    void fillWindowList();
    void applyVisibility();
    QWidget* content() const;

    Bar& bar_;
    Band* parent_;
    QString name_;
    QString caption_;
    BandKind kind_;
    bool visible_;
    int dockArea_;
    std::vector<std::unique_ptr<Tool>> tools_;
    std::vector<std::unique_ptr<Band>> children_;
    QMenu* menu_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QDockWidget* dock_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QWidget* page_ = nullptr;  // a child band's tab page, a docking band's content
};

} // namespace VocaryStd
