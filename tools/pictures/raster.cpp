#include "raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quembrel::pictures {

QImage BlankPicture(int width, int height, QRgb background) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(background);
  return image;
}

void Plot(QImage& image, int x, int y, QRgb colour) {
  if (image.rect().contains(x, y)) image.setPixel(x, y, colour);
}

void HorizontalLine(QImage& image, int x0, int x1, int y, QRgb colour) {
  for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) Plot(image, x, y, colour);
}

void VerticalLine(QImage& image, int x, int y0, int y1, QRgb colour) {
  for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) Plot(image, x, y, colour);
}

void Line(QImage& image, QPoint a, QPoint b, QRgb colour) {
  const int dx = std::abs(b.x() - a.x());
  const int dy = -std::abs(b.y() - a.y());
  const int sx = a.x() < b.x() ? 1 : -1;
  const int sy = a.y() < b.y() ? 1 : -1;
  int error = dx + dy;
  QPoint p = a;
  for (;;) {
    Plot(image, p.x(), p.y(), colour);
    if (p == b) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      p.rx() += sx;
    }
    if (twice <= dx) {
      error += dx;
      p.ry() += sy;
    }
  }
}

void RectangleOutline(QImage& image, const QRect& box, QRgb colour) {
  HorizontalLine(image, box.left(), box.right(), box.top(), colour);
  HorizontalLine(image, box.left(), box.right(), box.bottom(), colour);
  VerticalLine(image, box.left(), box.top(), box.bottom(), colour);
  VerticalLine(image, box.right(), box.top(), box.bottom(), colour);
}

void FillRectangle(QImage& image, const QRect& box, QRgb colour) {
  for (int y = box.top(); y <= box.bottom(); ++y)
    HorizontalLine(image, box.left(), box.right(), y, colour);
}

namespace {

// Whether pixel (x, y) lies in the ellipse spanning box. The radii reach half a pixel past
// the centres of the extreme pixels, so the extreme rows and columns are inside.
bool InEllipse(const QRect& box, int x, int y) {
  const double cx = (box.left() + box.right()) / 2.0;
  const double cy = (box.top() + box.bottom()) / 2.0;
  const double rx = box.width() / 2.0;
  const double ry = box.height() / 2.0;
  const double u = (x - cx) / rx;
  const double v = (y - cy) / ry;
  return u * u + v * v <= 1.0;
}

}  // namespace

void OutlinedEllipse(QImage& image, const QRect& box, QRgb outline, QRgb fill) {
  for (int y = box.top(); y <= box.bottom(); ++y) {
    for (int x = box.left(); x <= box.right(); ++x) {
      if (!InEllipse(box, x, y)) continue;
      const bool edge = !InEllipse(box, x - 1, y) || !InEllipse(box, x + 1, y) ||
                        !InEllipse(box, x, y - 1) || !InEllipse(box, x, y + 1);
      Plot(image, x, y, edge ? outline : fill);
    }
  }
}

void Dot(QImage& image, QPoint centre, int radius, QRgb colour) {
  // The +0.5 keeps the four tips of a small dot from standing out as single pixels.
  const double limit = (radius + 0.5) * (radius + 0.5);
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx)
      if (dx * dx + dy * dy <= limit) Plot(image, centre.x() + dx, centre.y() + dy, colour);
}

void UpperSemicircle(QImage& image, double cx, double cy, double r, QRgb colour) {
  const double diagonal = r / std::sqrt(2.0);
  // Near the top the arc is flat: one pixel per column.
  for (int x = static_cast<int>(std::ceil(cx - diagonal));
       x <= static_cast<int>(std::floor(cx + diagonal)); ++x) {
    const double dx = x - cx;
    Plot(image, x, static_cast<int>(std::lround(cy - std::sqrt(r * r - dx * dx))), colour);
  }
  // Near the ends it is steep: one pixel per row on each side.
  for (int y = static_cast<int>(std::lround(cy - diagonal)); y <= static_cast<int>(cy); ++y) {
    const double dy = std::min(0.0, y - cy);
    const double half = std::sqrt(std::max(0.0, r * r - dy * dy));
    Plot(image, static_cast<int>(std::lround(cx - half)), y, colour);
    Plot(image, static_cast<int>(std::lround(cx + half)), y, colour);
  }
}

}  // namespace quembrel::pictures
