#include "button_glyphs.h"

#include "lettering.h"
#include "raster.h"
#include "standard_palette.h"

namespace quembrel::pictures {

namespace {

// The button draws its glyph's bottom-left colour as transparent, so the corners are white
// and white must not appear inside the ellipse.
constexpr QRgb kMediumBlue = 0xff3366ff;
constexpr QRgb kGoldenYellow = 0xffffcc00;

}  // namespace

QImage DrawCalculateGlyph() {
  QImage glyph = BlankPicture(144, 42);
  OutlinedEllipse(glyph, QRect(QPoint(3, 4), QPoint(139, 38)), kBlack, kMediumBlue);
  // A narrowed face about 16 pixels high whose ink spans x 26-115 and rows 12-27.
  const QImage text = TextInk(
      "Calculate!", CrispFont("Liberation Sans", 22, true, 89, QFont::PreferVerticalHinting));
  Stamp(glyph, text, QPoint(26 + (90 - text.width()) / 2, 12 + (16 - text.height()) / 2), kRed);
  return glyph;
}

QImage DrawCloseGlyph() {
  QImage glyph = BlankPicture(117, 43);
  const QRect ellipse(QPoint(4, 4), QPoint(113, 39));
  OutlinedEllipse(glyph, ellipse, kBlack, kGoldenYellow);
  QFont face = CrispFont("Liberation Sans", 20, true);
  face.setUnderline(true);
  const QImage text = TextInk("Close", face);
  Stamp(glyph, text,
        QPoint(ellipse.left() + (ellipse.width() - text.width()) / 2,
               ellipse.top() + (ellipse.height() - text.height()) / 2),
        kBlack);
  return glyph;
}

}  // namespace quembrel::pictures
