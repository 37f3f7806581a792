// Window metrics in twips (1/1440 inch): conversions between the pixels in which the window system reports
// cursor positions and client areas and the twips in which forms place and size their controls. The
// screen's twips per pixel are read on every call (1440 divided by the screen's logical dpi; 15 at 96 dpi).
#pragma once

#include <cstdint>

class QWidget;

namespace KelbWin {

// A point in the layout of the window system's point; sizes use it too, width in x and height in y.
struct Point {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// The screen's twips per pixel, horizontally and vertically.
double TwipsPerPixelX();
double TwipsPerPixelY();

// Each product (quotient) is rounded to the nearest integer, halves to the even neighbour; a result outside
// the signed 32-bit range raises the overflow error (6).
Point PixelsToTwips(Point pt);
Point TwipsToPixels(Point pt);

// The cursor's position in screen pixels.
Point GetCursorPoint();
// The screen position of the window's client-area origin; (0, 0) for no window.
Point GetClientOrigin(const QWidget* window);
// a minus b, member by member; a difference outside the 32-bit range raises the overflow error.
Point PointDiff(Point a, Point b);
// The cursor relative to the window's client-area origin, in pixels and in twips (negative left of or
// above the client area).
Point GetCursorPosClient(const QWidget* window);
Point GetCursorPosTwips(const QWidget* window);
// The width and height of the window's client area in pixels and in twips; empty for no window.
Point GetClientSize(const QWidget* window);
Point GetClientSizeTwips(const QWidget* window);

} // namespace KelbWin
