// The tools pane of the studio: the backup and restore tools, each opening its dialog on a double click,
// and the pane's pop-up with the docking commands on a right click.
#pragma once

#include "VocaryStd/PaneFrm.h"

class QListWidgetItem;

namespace VocaryStd {

class ToolList;

class ToolsFrm : public PaneFrm {
    Q_OBJECT
public:
    ToolsFrm();

    ToolList* List;

    void ResizeHandling() override;

protected:
    void TranslateStep() override;

private:
    void List_SelectTool(const QString& key);
    void List_RMouse(QListWidgetItem* item);
};

} // namespace VocaryStd
