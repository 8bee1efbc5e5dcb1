#pragma once

#include <QImage>

namespace quembrel::pictures {

// The window and program icon: 32 x 32 in the standard 16 colours. A yellow field in a red
// border holds a black miniature of the L-section filter and, across the bottom, the blue
// caption "Г-ФИЛЬТР" (L-section filter).
QImage DrawWindowIcon();

}  // namespace quembrel::pictures
