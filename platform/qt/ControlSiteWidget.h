// The site of a run-time control on a Qt form.
//
// A form places a control (a com::Control: persistence, dirty flag, change notifications) through this
// widget, which is the control's site. At run time (user mode, the default) the widget stays invisible,
// whatever the form shows; in design mode it shows the control's design picture at the control's size.
#pragma once

#include "platform/com/Control.h"

#include <QPixmap>
#include <QWidget>

namespace qtp {

class ControlSiteWidget : public QWidget, public com::ControlSite {
    Q_OBJECT
public:
    explicit ControlSiteWidget(QWidget* parent = nullptr);
    ~ControlSiteWidget() override;

    // Places control here: the widget becomes its site and the previous control's site no more.
    void setControl(com::Ref<com::Control> control);
    com::Control* control() const { return control_.get(); }

    // False puts the widget in design mode, where it shows; true (run time) hides it.
    void setUserMode(bool userMode);
    // The picture shown in design mode in place of the control's own design-time picture. Without either
    // the widget draws a framed box with the control's bitmap number.
    void setDesignPixmap(const QPixmap& pixmap);

    void OnChanged(int32_t dispid) override;
    void InvalidateControl() override;
    bool UserMode() const override { return userMode_; }

    void setVisible(bool visible) override;
    QSize sizeHint() const override;

Q_SIGNALS:
    // The control changed a property (its dispatch id).
    void propertyChanged(int dispid);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    com::Ref<com::Control> control_;
    QPixmap designPixmap_;
    QPixmap controlPixmap_;  // the control's design-time picture, from its library
    bool userMode_ = true;
};

} // namespace qtp
