/*
 * Converts window-system pixel points to twips and back through the primary screen's logical dpi,
 * read afresh on each call. Each coordinate is rounded to the nearest integer, and a result
 * outside 32 bits raises the overflow error. The cursor and client-area helpers read Qt positions
 * in pixels and feed them to these conversions.
 */
#include "common/KelbWin/KelbWin.h"

#include "platform/com/Error.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cfenv>
#include <cmath>
#include <limits>

namespace KelbWin {

namespace {

constexpr double kTwipsPerInch = 1440.0;

double logicalDpi(bool horizontal)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? (horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY()) : 96.0;
    // Without a primary screen, or with a dpi of zero or less, 96 dpi is assumed, so the
    // twips-per-pixel division never divides by zero.
    return dpi > 0 ? dpi : 96.0;
}

[[noreturn]] void overflow()
{
    com::raise(com::err::Overflow, u"Overflow");
}

// Rounds to the nearest integer, halves to the even neighbour, as the form framework converts.
int32_t toInt32(double value)
{
    // Infinity and NaN are rejected first, since neither can be range-checked or converted.
    if (!std::isfinite(value))
        overflow();
    const double rounded = std::nearbyint(value);  // the default rounding mode: to nearest, ties to even
    // The range is checked on the double before the cast, as casting an out-of-range value is
    // undefined; for example 7 twips / 15 = 0.47 rounds to 0 pixels and 8 / 15 = 0.53 rounds to 1.
    if (rounded < double(std::numeric_limits<int32_t>::min()) || rounded > double(std::numeric_limits<int32_t>::max()))
        overflow();
    return int32_t(rounded);
}

int32_t difference(int32_t a, int32_t b)
{
    // The subtraction is done in 64 bits, so that INT32_MIN minus 1 is seen as out of range
    // instead of wrapping.
    const int64_t d = int64_t(a) - int64_t(b);
    if (d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max())
        overflow();
    return int32_t(d);
}

} // namespace

double TwipsPerPixelX()
{
    return kTwipsPerInch / logicalDpi(true);
}

double TwipsPerPixelY()
{
    return kTwipsPerInch / logicalDpi(false);
}

Point PixelsToTwips(Point pt)
{
    return {toInt32(pt.x * TwipsPerPixelX()), toInt32(pt.y * TwipsPerPixelY())};
}

Point TwipsToPixels(Point pt)
{
    return {toInt32(pt.x / TwipsPerPixelX()), toInt32(pt.y / TwipsPerPixelY())};
}

Point GetCursorPoint()
{
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

Point GetClientOrigin(const QWidget* window)
{
    if (!window)
        return {};
    const QPoint p = window->mapToGlobal(QPoint(0, 0));
    return {p.x(), p.y()};
}

Point PointDiff(Point a, Point b)
{
    return {difference(a.x, b.x), difference(a.y, b.y)};
}

Point GetCursorPosClient(const QWidget* window)
{
    return PointDiff(GetCursorPoint(), GetClientOrigin(window));
}

Point GetCursorPosTwips(const QWidget* window)
{
    return PixelsToTwips(GetCursorPosClient(window));
}

Point GetClientSize(const QWidget* window)
{
    if (!window)
        return {};
    const QRect r = window->contentsRect();
    return {r.width(), r.height()};
}

Point GetClientSizeTwips(const QWidget* window)
{
    return PixelsToTwips(GetClientSize(window));
}

} // namespace KelbWin
