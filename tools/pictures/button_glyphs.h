#pragma once

#include <QImage>

namespace quembrel::pictures {

// The Calculate button's glyph: 144 x 42, a medium-blue ellipse with a black outline and the
// red text "Calculate!", white outside the ellipse.
QImage DrawCalculateGlyph();

// The Close button's glyph: 117 x 43, a golden-yellow ellipse with a black outline and the
// black, bold, underlined text "Close", white outside the ellipse.
QImage DrawCloseGlyph();

}  // namespace quembrel::pictures
