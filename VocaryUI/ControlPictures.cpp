/*
 * Builds the library's small pictures. Each one first asks the desktop icon theme for a named
 * icon. When the theme has none, it paints a 16-pixel fallback on a transparent pixmap through one
 * of the draw functions. The drag picture skips the theme and is always painted, at 32 pixels.
 */
#include "VocaryUI/ControlPictures.h"

#include <QPainter>
#include <QPixmap>

namespace VocaryUI {

namespace {

QIcon themed(const char* name, void (*draw)(QPainter&))
{
    QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
    // The theme icon wins; the draw function runs only when QIcon::fromTheme returns a null icon.
    if (!icon.isNull())
        return icon;
    QPixmap picture(16, 16);
    // Filled first because a new QPixmap's contents are undefined; unpainted pixels stay
    // see-through.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    draw(painter);
    return QIcon(picture);
}

void drawFolder(QPainter& p)
{
    p.setPen(QColor(128, 96, 0));
    p.setBrush(QColor(240, 200, 80));
    p.drawRect(1, 4, 13, 9);
    p.drawRect(1, 2, 5, 2);
}

void drawVolume(QPainter& p)
{
    p.setPen(QColor(0, 0, 128));
    p.setBrush(QColor(200, 215, 255));
    p.drawRect(3, 1, 10, 13);
    // Rule lines at y 4, 7 and 10; the next step, 13, passes 11 and ends the loop.
    for (int y = 4; y <= 11; y += 3)
        p.drawLine(5, y, 11, y);
}

void drawPublish(QPainter& p)
{
    p.setPen(QColor(0, 100, 0));
    p.setBrush(QColor(190, 240, 190));
    p.drawRect(2, 2, 9, 12);
    p.setBrush(QColor(0, 150, 0));
    p.drawPolygon(QPolygon({QPoint(9, 6), QPoint(15, 9), QPoint(9, 12)}));
}

void drawString(QPainter& p)
{
    p.setPen(QColor(96, 96, 96));
    p.setBrush(QColor(255, 255, 240));
    p.drawRect(1, 3, 13, 9);
    p.setPen(QColor(0, 0, 0));
    p.drawLine(4, 6, 11, 6);
    p.drawLine(4, 9, 9, 9);
}

// A sheet with a corner arrow, 32 pixels wide.
QPixmap drawDrag()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(QColor(0, 0, 128));
    p.setBrush(QColor(200, 215, 255, 200));
    p.drawRect(8, 4, 18, 22);
    // Three lines on the sheet, at y 10, 15 and 20.
    for (int y = 10; y <= 20; y += 5)
        p.drawLine(11, y, 23, y);
    // The arrow is drawn after the sheet so it lies on top, black with a white edge so it shows on
    // any background.
    p.setBrush(Qt::black);
    p.setPen(Qt::white);
    p.drawPolygon(QPolygon({QPoint(0, 0), QPoint(0, 12), QPoint(3, 9), QPoint(6, 14), QPoint(8, 13), QPoint(5, 8),
                            QPoint(9, 8)}));
    return picture;
}

} // namespace

QIcon DragPicture()
{
    // Never consults the theme, unlike the other pictures.
    return QIcon(drawDrag());
}

QIcon FolderPicture()
{
    return themed("folder", drawFolder);
}

QIcon VolumePicture()
{
    return themed("x-office-document", drawVolume);
}

QIcon PublishPicture()
{
    return themed("document-send", drawPublish);
}

QIcon StringPicture()
{
    return themed("text-x-generic", drawString);
}

} // namespace VocaryUI
