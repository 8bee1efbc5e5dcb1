/*
 * Renders text into a two-colour image cropped to its ink, then copies that ink into a picture
 * pixel by pixel. A font from CrispFont goes to TextInk, whose result may be turned by
 * ReadingUpwards before Stamp paints it. They share one convention: TextInk rejects any pixel that
 * is neither white nor kInk, and Stamp paints just the pixels equal to kInk. StampPattern needs no
 * font and takes its pixels from strings.
 */
#include "lettering.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <stdexcept>

#include "raster.h"

namespace quembrel::pictures {

namespace {

constexpr QRgb kInk = 0xff000000;

}  // namespace

QFont CrispFont(const QString& family, int pixel_size, bool bold, int stretch,
                QFont::HintingPreference hinting) {
  QFont font(family);
  font.setPixelSize(pixel_size);
  font.setBold(bold);
  font.setStretch(stretch);
  // NoFontMerging stops Qt from borrowing missing glyphs from another font, which the family check
  // below would not notice.
  font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
  font.setHintingPreference(hinting);
  // Qt silently substitutes another face for a missing family, so the resolved name is compared
  // with the requested one.
  if (QFontInfo(font).family() != family)
    throw std::runtime_error("font \"" + family.toStdString() +
                             "\" is not installed (Debian: fonts-liberation)");
  return font;
}

QImage TextInk(const QString& text, const QFont& font) {
  const QFontMetrics metrics(font);
  const QRect bounds = metrics.boundingRect(text);
  // Generous margins: the bounding rectangle need not hold hinted or underlined ink.
  const int margin = metrics.height();
  QImage canvas = BlankPicture(bounds.width() + 2 * margin, bounds.height() + 2 * margin);
  {
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(kInk));
    // drawText takes the baseline origin: with a margin of 10 and bounds.top() of -9, the baseline
    // lands on row 19.
    painter.drawText(margin - bounds.left(), margin - bounds.top(), text);
  }
  QRect ink;
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x)
      if (canvas.pixel(x, y) != 0xffffffff) ink |= QRect(x, y, 1, 1);
  if (ink.isEmpty()) throw std::runtime_error("text leaves no ink: " + text.toStdString());
  QImage cropped = canvas.copy(ink);
  for (int y = 0; y < cropped.height(); ++y)
    for (int x = 0; x < cropped.width(); ++x)
      if (cropped.pixel(x, y) != 0xffffffff && cropped.pixel(x, y) != kInk)
        throw std::runtime_error("text was antialiased: " + text.toStdString());
  return cropped;
}

QImage ReadingUpwards(const QImage& ink) {
  // Width and height swap; in ink 5 pixels wide, pixel (0, 2) moves to (2, 4).
  QImage turned = BlankPicture(ink.height(), ink.width());
  for (int y = 0; y < ink.height(); ++y)
    for (int x = 0; x < ink.width(); ++x) turned.setPixel(y, ink.width() - 1 - x, ink.pixel(x, y));
  return turned;
}

void Stamp(QImage& image, const QImage& ink, QPoint at, QRgb colour) {
  for (int y = 0; y < ink.height(); ++y)
    for (int x = 0; x < ink.width(); ++x)
      if (ink.pixel(x, y) == kInk) Plot(image, at.x() + x, at.y() + y, colour);
}

void StampPattern(QImage& image, QPoint at, const std::vector<std::string_view>& rows,
                  QRgb colour) {
  for (std::size_t y = 0; y < rows.size(); ++y)
    for (std::size_t x = 0; x < rows[y].size(); ++x)
      if (rows[y][x] == '#')
        Plot(image, at.x() + static_cast<int>(x), at.y() + static_cast<int>(y), colour);
}

}  // namespace quembrel::pictures
