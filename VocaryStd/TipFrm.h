// The tip of the day: shown at start unless switched off, and from the Help menu. Its tips come from the
// studio dictionary ("TipOfTheDay1", "TipOfTheDay2" and on); OK stores the start-up flag and the tip on
// display in the configuration file.
#pragma once

#include "VocaryStd/StudioDialog.h"

#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;

namespace VocaryStd {

class TipFrm : public StudioDialog {
    Q_OBJECT
public:
    // showIt: show even when tips at start-up are switched off.
    explicit TipFrm(QWidget* parent = nullptr, bool showIt = false);

    bool get_ShowIt() const { return ShowIt; }
    // False when the dialog unloaded itself during its load (tips switched off and not asked for).
    bool loaded() const { return loaded_; }
    // Puts the current tip into the tip label; nothing without tips.
    void DisplayCurrentTip();
    int currentTip() const { return currentTip_; }
    const QStringList& tips() const { return tips_; }

    QCheckBox* chkLoadTipsAtStartup;
    QPushButton* btnNextTip;
    QPushButton* btnOK;
    QLabel* lblDoYouKnow;
    QLabel* lblTipText;
    QWidget* Picture1;

private:
    void NextTip();
    void btnOK_Click();

    bool ShowIt;
    bool loaded_ = false;
    QStringList tips_;
    int currentTip_ = 0;
};

} // namespace VocaryStd
