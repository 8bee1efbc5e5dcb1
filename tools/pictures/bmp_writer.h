#pragma once

#include <QImage>
#include <string>

namespace quembrel::pictures {

// Writes picture as an uncompressed Windows bitmap at 8 bits per pixel: file header,
// 40-byte info header, a palette of 256 entries, rows bottom-up, each padded to 4 bytes.
// The palette holds the picture's own colours in ascending RGB order, padded with black,
// so a redraw that changes nothing writes the same bytes. Throws std::runtime_error if the
// picture has more than 256 colours or the file cannot be written.
void WriteBmp8(const QImage& picture, const std::string& path);

}  // namespace quembrel::pictures
