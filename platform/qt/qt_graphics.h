// The Qt equivalents of the layout's colours, cursors, fonts and pictures.
#pragma once

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QImage>
#include <string_view>

#include "platform/graphics.h"
#include "platform/layout_reader.h"

namespace quembrel {

// System colours are resolved against the application palette.
QColor ToQColor(TColor color);
Qt::CursorShape ToCursorShape(TCursor cursor);

// The Qt font that draws a stored font; the Windows faces are replaced by the
// substitutes that font_substitutes.h names.
QFont ToQFont(const TFont& font);

// The height of "0" in the font, in pixels: the measure that scaling compares.
int TextHeight(const TFont& font);

// Loads the picture data that a layout names (a Qt resource, ":/..."), raising
// the reader's Exception for any other name or when it cannot be read.
QImage LoadLayoutPicture(const LayoutProperty& property, std::string_view source);

}  // namespace quembrel
