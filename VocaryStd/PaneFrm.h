// A dockable pane of the studio: a form hosted in a band of the main window, with its own bar for its
// pop-up menus. Every pane's bar has the pop-up band "Blank" with the tools "Attachable" (whether the pane
// sits in the work-space tabs; clicking it moves the pane) and "Hide"; a pane adds its own bands.
#pragma once

#include "VocaryStd/Bar.h"
#include "VocaryStd/FormTranslator.h"

#include <QWidget>

#include <vector>

namespace VocaryStd {

class PaneFrm : public QWidget {
    Q_OBJECT
public:
    // name: the form's name ("VolumesFrm"); bands: the pane's own pop-up bands before "Blank"; blankTools:
    // the pane's own tools at the top of "Blank".
    PaneFrm(const QString& name, std::vector<BandDef> bands = {}, std::vector<ToolDef> blankTools = {});

    Bar& bar() const { return *AB; }
    com::Object* translator() const { return xTranslator1.get(); }

    // Pops up a band of the pane's bar after checking "Attachable" by where the pane sits.
    void popUpBand(const QString& band);

    // What the pane does when its size changes; the main window runs it once after docking.
    virtual void ResizeHandling() {}

protected:
    // The translation step: the tools of every band of the pane's bar.
    virtual void TranslateStep();
    // Tool clicks of the pane's bar; "Attachable" and "Hide" are handled here.
    virtual void ToolClick(Tool* tool);
    // Call at the end of the derived pane's load.
    void finishLoad() { TranslateStep(); }

    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    Bar* AB;
    FormTranslator xTranslator1;
};

} // namespace VocaryStd
