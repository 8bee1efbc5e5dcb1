#include "ico_writer.h"

#include <algorithm>
#include <stdexcept>

#include "byte_sink.h"
#include "standard_palette.h"

namespace quembrel::pictures {

namespace {

constexpr int kSide = 32;
constexpr std::uint32_t kDirectorySize = 6 + 16;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kXorRowBytes = kSide / 2;  // two pixels a byte, already 4-aligned
constexpr std::uint32_t kAndRowBytes = 4;          // 32 bits, already 4-aligned

std::uint8_t PaletteIndex(QRgb colour, int x, int y) {
  const auto* found =
      std::find(kStandardPalette.begin(), kStandardPalette.end(), colour | 0xff000000);
  if (found == kStandardPalette.end())
    throw std::runtime_error("icon pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                             ") is not a standard 16-colour palette colour");
  return static_cast<std::uint8_t>(found - kStandardPalette.begin());
}

}  // namespace

void WriteIcon4(const QImage& picture, const std::string& path) {
  if (picture.width() != kSide || picture.height() != kSide)
    throw std::runtime_error("the icon must be 32 x 32 pixels");

  const std::uint32_t image_bytes =
      kInfoHeaderSize + 4 * kStandardPalette.size() + (kXorRowBytes + kAndRowBytes) * kSide;
  ByteSink out;
  // Icon directory with its one entry.
  out.U16(0);  // reserved
  out.U16(1);  // type: icon
  out.U16(1);  // one image
  out.U8(kSide);
  out.U8(kSide);
  out.U8(16);  // colours in the palette
  out.U8(0);   // reserved
  out.U16(1);  // planes
  out.U16(4);  // bits per pixel
  out.U32(image_bytes);
  out.U32(kDirectorySize);

  // The image: a bitmap info header whose height counts the colour rows and the mask rows.
  out.U32(kInfoHeaderSize);
  out.I32(kSide);
  out.I32(2 * kSide);
  out.U16(1);
  out.U16(4);
  out.U32(0);  // BI_RGB
  out.U32((kXorRowBytes + kAndRowBytes) * kSide);
  out.I32(0);
  out.I32(0);
  out.U32(0);  // colours used: all 16
  out.U32(0);
  for (QRgb c : kStandardPalette) {
    out.U8(static_cast<std::uint8_t>(qBlue(c)));
    out.U8(static_cast<std::uint8_t>(qGreen(c)));
    out.U8(static_cast<std::uint8_t>(qRed(c)));
    out.U8(0);
  }
  for (int y = kSide - 1; y >= 0; --y)
    for (int x = 0; x < kSide; x += 2)
      out.U8(static_cast<std::uint8_t>(PaletteIndex(picture.pixel(x, y), x, y) << 4 |
                                       PaletteIndex(picture.pixel(x + 1, y), x + 1, y)));
  for (std::uint32_t i = 0; i < kAndRowBytes * kSide; ++i) out.U8(0);

  if (out.Size() != kDirectorySize + image_bytes)
    throw std::logic_error("icon size does not match its directory entry");
  out.SaveAs(path);
}

}  // namespace quembrel::pictures
