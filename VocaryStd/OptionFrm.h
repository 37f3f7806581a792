// The options dialog: the locked languages, whose texts string windows opened afterwards show read-only.
// The dialog edits a copy of the studio's list; OK makes the copy the list and stores it in the
// configuration file, Cancel leaves both as they were.
#pragma once

#include "VocaryStd/StudioDialog.h"

class QFrame;
class QPushButton;
class QTabBar;

namespace VocaryUI {
class LangCheckList;
}

namespace VocaryStd {

class OptionFrm : public StudioDialog {
    Q_OBJECT
public:
    explicit OptionFrm(QWidget* parent = nullptr);

    QTabBar* TabStrip;
    VocaryUI::LangCheckList* LockList;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // The client area of the tab strip (below its tabs), in the dialog's coordinates.
    QRect tabStripClientArea() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Form_Resize();
    void btnOK_Click();

    QFrame* tabPage_;  // the frame the tabs stand on
};

} // namespace VocaryStd
