/*
 * Picks a picture by name from a fixed table. It uses the theme icon when the desktop theme has
 * one; otherwise an icon engine paints the table's mark on a rounded tile in the table's colour.
 * Names not in the table get their first character on a tile of one fixed colour. Each engine
 * caches its drawn tiles by side length, and the disabled and selected looks are derived from the
 * cached normal tile on each request.
 */
#include "VocaryStd/StudioIcons.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

namespace VocaryStd {

namespace {

struct Picture {
    const char* name;
    const char* theme;  // the freedesktop icon name
    const char* mark;   // the drawn fall-back: a short mark on a coloured tile
    QRgb colour;
};

// Searched in order by studioIcon, so a name listed twice would only ever find its first entry.
constexpr Picture kPictures[] = {
    {"Save", "document-save", "S", 0x2f6db5},       {"NewGUID", "list-add", "{}", 0x6a4fb0},
    {"CopyID", "edit-copy", "ID", 0x3a8f5c},        {"NewVolume", "document-new", "+", 0x2f6db5},
    {"Projects", "folder", "P", 0xb5772f},           {"Volumes", "x-office-document", "V", 0x2f6db5},
    {"Spy", "system-search", "S", 0x8f3a3a},         {"Tools", "applications-utilities", "T", 0x5a6a7a},
    {"Property", "document-properties", "≡", 0x3a7a8f}, {"Message", "dialog-information", "M", 0x7a6a2f},
    {"String", "accessories-text-editor", "ab", 0x3a8f5c}, {"tip", "dialog-information", "i", 0xd0a020},
    {"studio", "preferences-desktop-locale", "V", 0x1f3a68},
    // The tools of the tools pane.
    {"Backup", "document-save-as", "B", 0x2f7a4f},   {"Restore", "document-revert", "R", 0xa0522d},
    // The spy pane's nodes and the message log's marks.
    {"Process", "application-x-executable", "P", 0x5a6a7a}, {"Dictionary", "accessories-dictionary", "D", 0xb5772f},
    {"Translator", "preferences-desktop-locale", "T", 0x2f6db5}, {"Read", "go-next", "R", 0x3a7a8f},
    {"Write", "document-edit", "W", 0x7a6a2f},          {"Action", "system-run", "!", 0x6a4fb0},
    {"Pass", "emblem-ok", "✓", 0x3a8f5c},                {"Error", "dialog-error", "✗", 0xb53a3a},
};

// The drawn fall-back: a mark on a rounded tile, drawn at the size it is first shown at (a start shows each
// picture at one size, not at every size a picture may be asked for).
class DrawnIconEngine : public QIconEngine {
public:
    DrawnIconEngine(const QString& mark, QColor colour) : mark_(mark), colour_(colour) {}

    // A copy takes the cached tiles along with the mark and colour.
    QIconEngine* clone() const override { return new DrawnIconEngine(*this); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // Asking for device pixels keeps the tile sharp on high-density screens: a 16 by 16 rect
        // at ratio 2 asks for a 32 by 32 tile.
        const qreal scale = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        painter->drawPixmap(rect, pixmap(rect.size() * scale, mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        // A non-square request is served by a square of its shorter side, so 32 by 24 gives a
        // 24-pixel tile, cached under 24.
        const int side = qMin(size.width(), size.height());
        auto found = tiles_.find(side);
        if (found == tiles_.end())
            found = tiles_.insert(side, tile(side));
        if (mode == QIcon::Normal || mode == QIcon::Active)
            return *found;
        // Disabled and selected pictures as the style derives them from the normal one.
        QStyleOption option;
        option.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, *found, &option);
    }

private:
    QPixmap tile(int size) const
    {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(colour_.darker(140));
        painter.setBrush(colour_);
        // The half-pixel offset and the side less one keep the one-pixel outline inside the
        // pixmap; the corner radius is a fifth of the side.
        painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
        QFont font = painter.font();
        font.setBold(true);
        // Counted in UTF-16 units: a two-character mark such as "ID" on a 20-pixel tile gets 8
        // pixels, a one-character mark gets 12.
        font.setPixelSize(mark_.size() > 1 ? size * 4 / 10 : size * 6 / 10);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(pixmap.rect(), Qt::AlignCenter, mark_);
        painter.end();
        return pixmap;
    }

    QString mark_;
    QColor colour_;
    QHash<int, QPixmap> tiles_;
};

QIcon drawn(const QString& mark, QColor colour)
{
    return QIcon(new DrawnIconEngine(mark, colour));
}

} // namespace

QIcon studioIcon(const QString& name)
{
    for (const Picture& picture : kPictures) {
        if (name != QLatin1String(picture.name))
            continue;
        const QIcon themed = QIcon::fromTheme(QString::fromLatin1(picture.theme));
        return themed.isNull() ? drawn(QString::fromUtf8(picture.mark), QColor(picture.colour)) : themed;
    }
    // An empty name gives an empty mark, which draws just the tile.
    return drawn(name.left(1), QColor(0x5a6a7a));
}

PictureBox::PictureBox(const QIcon& icon, int size, QWidget* parent) : QWidget(parent), icon_(icon), size_(size)
{
    // The box stays size by size pixels whatever the layout offers, and the icon paints over the
    // whole widget.
    setFixedSize(size, size);
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    icon_.paint(&painter, rect());
}

} // namespace VocaryStd
