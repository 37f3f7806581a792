/*
 * Acts as the site of one com::Control. setControl moves the site pointer from the old control to
 * the new one and loads the new control's design-time picture as a BMP. In user mode the widget
 * stays hidden whatever its form asks. In design mode it takes its size from the control's extent
 * when both sides are positive, else from a picture, else 32 by 32. It paints the host's picture,
 * else the control's own, else a framed box with the control's bitmap number.
 */
#include "platform/qt/ControlSiteWidget.h"

#include <QPainter>

#include <utility>

namespace qtp {

ControlSiteWidget::ControlSiteWidget(QWidget* parent) : QWidget(parent)
{
    // userMode_ starts true and this calls the override below, so the widget starts hidden, and a
    // later show from the form keeps it hidden.
    setVisible(false);
}

ControlSiteWidget::~ControlSiteWidget()
{
    // The site is cleared only while it is still this widget, so a control that has since moved to
    // another site keeps that site.
    if (control_ && control_->clientSite() == this)
        control_->SetClientSite(nullptr);
}

void ControlSiteWidget::setControl(com::Ref<com::Control> control)
{
    if (control_ && control_->clientSite() == this)
        control_->SetClientSite(nullptr);
    control_ = std::move(control);
    // Cleared first so that a new control without a picture, or no control at all, does not show
    // the old control's picture.
    controlPixmap_ = QPixmap();
    if (control_) {
        control_->SetClientSite(this);
        const std::span<const unsigned char> picture = control_->designPicture();
        if (!picture.empty())
            controlPixmap_.loadFromData(picture.data(), uint(picture.size()), "BMP");
    }
    // sizeHint reads the control's extent and its picture, so the layout has to ask for it again.
    updateGeometry();
    update();
}

void ControlSiteWidget::setUserMode(bool userMode)
{
    userMode_ = userMode;
    setVisible(!userMode);
}

void ControlSiteWidget::setDesignPixmap(const QPixmap& pixmap)
{
    designPixmap_ = pixmap;
    updateGeometry();
    update();
}

void ControlSiteWidget::OnChanged(int32_t dispid)
{
    emit propertyChanged(int(dispid));
}

void ControlSiteWidget::InvalidateControl()
{
    update();
}

void ControlSiteWidget::setVisible(bool visible)
{
    // A run-time control has no face: a form that shows all its children leaves this one hidden.
    QWidget::setVisible(visible && !userMode_);
}

QSize ControlSiteWidget::sizeHint() const
{
    if (control_ && control_->extentWidth() > 0 && control_->extentHeight() > 0)
        return {control_->extentWidth(), control_->extentHeight()};
    if (!designPixmap_.isNull())
        return designPixmap_.deviceIndependentSize().toSize();
    if (!controlPixmap_.isNull())
        return controlPixmap_.size();
    return {32, 32};
}

void ControlSiteWidget::paintEvent(QPaintEvent*)
{
    if (userMode_)
        return;
    QPainter painter(this);
    if (!designPixmap_.isNull()) {
        painter.drawPixmap(rect(), designPixmap_);
        return;
    }
    if (!controlPixmap_.isNull()) {
        // The button-shadow colour behind, the picture from the top-left corner at the control's size.
        painter.fillRect(rect(), palette().dark());
        painter.drawPixmap(rect(), controlPixmap_);
        return;
    }
    painter.fillRect(rect(), palette().button());
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    int bitmap = control_ ? control_->designBitmap() : 0;
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(rect(), Qt::AlignCenter, bitmap ? QString::number(bitmap) : QStringLiteral("?"));
}

} // namespace qtp
