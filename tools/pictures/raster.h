#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

// Drawing primitives that set whole pixels in one exact colour and never blend, so the
// pictures stay crisp at 100 % and hold only the colours they are drawn in. Coordinates
// are inclusive pixel positions; pixels outside the image are ignored.
namespace quembrel::pictures {

// A white picture of the given size, in a format whose pixels hold exact RGB values.
QImage BlankPicture(int width, int height, QRgb background = 0xffffffff);

void Plot(QImage& image, int x, int y, QRgb colour);
void HorizontalLine(QImage& image, int x0, int x1, int y, QRgb colour);
void VerticalLine(QImage& image, int x, int y0, int y1, QRgb colour);
// A 1-pixel line from a to b, 8-connected (Bresenham).
void Line(QImage& image, QPoint a, QPoint b, QRgb colour);
// The outline of a rectangle spanning the columns and rows of box.
void RectangleOutline(QImage& image, const QRect& box, QRgb colour);
void FillRectangle(QImage& image, const QRect& box, QRgb colour);

// An ellipse that exactly spans box: filled, with a 1-pixel outline, 8-connected and one
// pixel thin, on the pixels of the filled region that touch the outside edge-on.
void OutlinedEllipse(QImage& image, const QRect& box, QRgb outline, QRgb fill);

// A filled round dot whose centre is the given pixel, diameter 2 * radius + 1.
void Dot(QImage& image, QPoint centre, int radius, QRgb colour);

// The upper half of a circle with centre (cx, cy) and radius r (all in pixel units, the
// centre may fall between pixels): a thin 8-connected arc from (cx - r, cy) over the top to
// (cx + r, cy).
void UpperSemicircle(QImage& image, double cx, double cy, double r, QRgb colour);

}  // namespace quembrel::pictures
