#pragma once

#include <QImage>
#include <string>

namespace quembrel::pictures {

// Writes picture as an icon file holding one image of 32 x 32 pixels at 4 bits per pixel:
// the standard 16-colour palette and an AND mask of zeros, so every pixel is opaque.
// Throws std::runtime_error if the picture is not 32 x 32, uses a colour outside the
// standard palette, or the file cannot be written.
void WriteIcon4(const QImage& picture, const std::string& path);

}  // namespace quembrel::pictures
