#include "VocaryUI/ControlPictures.h"

#include <QPainter>
#include <QPixmap>

namespace VocaryUI {

namespace {

QIcon themed(const char* name, void (*draw)(QPainter&))
{
    QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
    if (!icon.isNull())
        return icon;
    QPixmap picture(16, 16);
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

void drawProject(QPainter& p)
{
    p.setPen(QColor(96, 0, 96));
    p.setBrush(QColor(235, 200, 240));
    p.drawRect(1, 3, 14, 11);
    p.setBrush(QColor(200, 215, 255));
    p.drawRect(3, 6, 4, 6);
    p.drawRect(9, 6, 4, 6);
}

} // namespace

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

QIcon ProjectPicture()
{
    return themed("package-x-generic", drawProject);
}

QIcon DragPicture()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(0, 0, 0), 1, Qt::DashLine));
    painter.setBrush(QColor(255, 255, 255, 160));
    painter.drawRect(8, 8, 22, 16);
    painter.setPen(QColor(0, 0, 0));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawPolygon(QPolygon({QPoint(0, 0), QPoint(0, 14), QPoint(4, 10), QPoint(9, 10)}));
    return QIcon(picture);
}

} // namespace VocaryUI
