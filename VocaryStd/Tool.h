// One tool of a band: a command, separator, form host, window list or drop-down. Its caption, tool tip,
// enabled and check states show wherever the tool is shown.
#pragma once

#include "VocaryStd/BarLayout.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QVBoxLayout;
#include <QWidget>

namespace VocaryStd {

class Band;

class Tool : public QObject {
    Q_OBJECT
public:
    Tool(Band& band, const ToolDef& def);
    ~Tool() override;

    QString name() const { return name_; }
    ToolKind kind() const { return kind_; }
    Band& band() const { return band_; }
    QString subBand() const { return subBand_; }

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    QString toolTip() const { return toolTip_; }
    void setToolTip(const QString& tip);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool checked() const { return checked_; }
    void setChecked(bool checked);

    // The form a form tool hosts (null for none). Putting a form shows it inside the band, following the
    // band's size; putting null releases the form without destroying it.
    QWidget* form() const { return form_.data(); }
    void setForm(QWidget* form);

    // The action that shows the tool in menus and toolbars (null for form tools).
    QAction* action() const { return action_; }
    // The page of a form tool, into which its band puts it (null for other tools).
    QWidget* page() const { return page_; }

    // Clicks the tool as the user would.
    void click();

Q_SIGNALS:
    void clicked(VocaryStd::Tool* tool);

private:
    Band& band_;
    QString name_;
    ToolKind kind_;
    QString subBand_;
    QString caption_;
    QString toolTip_;
    bool enabled_ = true;
    bool checked_ = false;
    bool checkable_ = false;
    QAction* action_ = nullptr;
    QWidget* page_ = nullptr;
    QVBoxLayout* pageLayout_ = nullptr;
    QPointer<QWidget> form_;
};

} // namespace VocaryStd
