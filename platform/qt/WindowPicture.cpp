/*
 * Grabs the widget's own pixels and stacks them under a painted caption strip, so the picture
 * keeps the window title.
 */
#include "platform/qt/WindowPicture.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace qtp {

QImage windowPicture(QWidget& window)
{
    const QPixmap contents = window.grab();
    // The strip is one text line plus 8 pixels. A 16-pixel font gives a 24-pixel strip, so a
    // 200x100 grab becomes a 200x124 picture.
    const int strip = window.fontMetrics().height() + 8;
    QImage picture(contents.width(), contents.height() + strip, QImage::Format_RGB32);
    picture.fill(QColor(0x1f, 0x3a, 0x68));
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    painter.setFont(window.font());
    painter.drawText(QRect(6, 0, contents.width() - 12, strip), Qt::AlignVCenter | Qt::AlignLeft, window.windowTitle());
    painter.drawPixmap(0, strip, contents);
    return picture;
}

} // namespace qtp
