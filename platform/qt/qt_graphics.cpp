/*
 * Translates the layout's values into Qt's: pictures come from resources, colours from the palette
 * or their own bytes, and fonts through the substitutes. ToQFont is the single path for fonts, so
 * TextHeight measures the same face, size and stretch that the widgets draw with.
 */
#include "platform/qt/qt_graphics.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImageReader>
#include <QPalette>

#include "platform/qt/font_substitutes.h"

namespace quembrel {

QImage LoadLayoutPicture(const LayoutProperty& property, std::string_view source) {
  const QString path = QString::fromStdString(LayoutString(property, source));
  // Only the program's own resources: a file name could name a device or a
  // pipe, and reading it would block the form's building.
  if (!path.startsWith(QStringLiteral(":/")))
    ThrowLayoutError(source, property.line,
                     property.name + ": the picture '" + path.toStdString() +
                         "' is not a resource of the program");
  QImageReader reader(path);
  // The same reader must last until the check below, as its errorString() tells why this read
  // failed.
  QImage image = reader.read();
  if (image.isNull())
    ThrowLayoutError(source, property.line,
                     property.name + ": cannot read the picture '" + path.toStdString() +
                         "': " + reader.errorString().toStdString());
  return image;
}

QColor ToQColor(TColor color) {
  const QPalette palette = QApplication::palette();
  switch (color) {
    case clWindowText:
      return palette.color(QPalette::Active, QPalette::WindowText);
    case clWindow:
      return palette.color(QPalette::Active, QPalette::Base);
    case clBtnFace:
      return palette.color(QPalette::Active, QPalette::Button);
    case clInfoBk:
      return palette.color(QPalette::Active, QPalette::ToolTipBase);
    default:
      // Other values hold red in the lowest byte, then green, then blue: 0x0080FF gives red 255,
      // green 128, blue 0.
      return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                    static_cast<int>((color >> 16) & 0xFF));
  }
}

Qt::CursorShape ToCursorShape(TCursor cursor) {
  switch (cursor) {
    case TCursor::crCross:
      return Qt::CrossCursor;
    case TCursor::crHandPoint:
      return Qt::PointingHandCursor;
    case TCursor::crDefault:
      break;
  }
  return Qt::ArrowCursor;
}

// A negative height is the em size itself, so -11 gives 11 pixels; a positive 13 gives 13 * 7 / 8,
// also 11. The em picks both family and stretch, so it is worked out first.
QFont ToQFont(const TFont& font) {
  // Positive heights count the internal leading; the em is then a little
  // smaller, and a rough 7/8 is what Windows' own faces give.
  const int em = font.height < 0 ? -font.height : MulDiv(font.height, 7, 8);
  QFont result(SubstituteFamily(font.name, em));
  // Qt rejects pixel sizes of zero or less, so a height of 0 becomes 1 pixel.
  result.setPixelSize(em > 0 ? em : 1);
  const int stretch = SubstituteStretch(font.name, em);
  if (stretch != 100) result.setStretch(stretch);
  result.setBold(font.style.bold);
  result.setItalic(font.style.italic);
  result.setUnderline(font.style.underline);
  result.setStrikeOut(font.style.strike_out);
  result.setKerning(false);
  return result;
}

int TextHeight(const TFont& font) { return QFontMetrics(ToQFont(font)).height(); }

}  // namespace quembrel
