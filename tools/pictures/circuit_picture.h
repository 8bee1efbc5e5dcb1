#pragma once

#include <QImage>

namespace quembrel::pictures {

// The picture of the L-section filter beside the results: 251 x 151 pixels, white, the
// circuit in black 1-pixel lines with its labels, the input and output voltages in red and
// the output voltage's arrow in blue.
QImage DrawCircuitPicture();

}  // namespace quembrel::pictures
