/*
 * Encodes a picture of at most 256 distinct colours as an 8-bit bitmap. The picture is scanned
 * twice: once to collect its sorted palette, and once to write each pixel as an index into it,
 * through a map built from that palette. Headers, palette and rows are gathered in memory in file
 * order and saved last, so a picture with too many colours throws before the file is opened.
 */
#include "bmp_writer.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <vector>

#include "byte_sink.h"

namespace quembrel::pictures {

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPaletteEntries = 256;
// 96 dots per inch / 0.0254 metres per inch = 3779.5, rounded up.
constexpr std::int32_t kPixelsPerMetreAt96Dpi = 3780;

// Alpha is forced to opaque here and again when the pixels are written; the two must agree, or
// index.at would throw for a colour missing from the map. Sorting comes before unique, which drops
// only adjacent duplicates.
std::vector<QRgb> PaletteOf(const QImage& picture) {
  std::vector<QRgb> colours;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) colours.push_back(picture.pixel(x, y) | 0xff000000);
  std::sort(colours.begin(), colours.end());
  colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
  if (colours.size() > kPaletteEntries)
    throw std::runtime_error("picture has " + std::to_string(colours.size()) +
                             " colours; an 8-bit bitmap holds 256");
  colours.resize(kPaletteEntries, 0xff000000);
  return colours;
}

}  // namespace

void WriteBmp8(const QImage& picture, const std::string& path) {
  const std::vector<QRgb> palette = PaletteOf(picture);
  std::map<QRgb, std::uint8_t> index;
  // Padding entries repeat black; the first black keeps its own index.
  for (std::size_t i = palette.size(); i-- > 0;) index[palette[i]] = static_cast<std::uint8_t>(i);

  const auto width = static_cast<std::uint32_t>(picture.width());
  const auto height = static_cast<std::uint32_t>(picture.height());
  // Rounds the row up to a multiple of 4 bytes: a width of 117 gives 120 / 4 * 4 = 120, so 3 bytes
  // of padding.
  const std::uint32_t stride = (width + 3) / 4 * 4;
  const std::uint32_t pixel_bytes = stride * height;
  // 14 + 40 + 4 * 256 = 1078, which is right only while all 256 palette entries are written, used
  // or not.
  const std::uint32_t pixel_offset = kFileHeaderSize + kInfoHeaderSize + 4 * kPaletteEntries;

  ByteSink out;
  out.U8('B');
  out.U8('M');
  out.U32(pixel_offset + pixel_bytes);  // file size
  out.U16(0);
  out.U16(0);
  out.U32(pixel_offset);

  out.U32(kInfoHeaderSize);
  out.I32(static_cast<std::int32_t>(width));
  out.I32(static_cast<std::int32_t>(height));  // positive: rows stored bottom-up
  out.U16(1);                                  // planes
  out.U16(8);                                  // bits per pixel
  out.U32(0);                                  // BI_RGB, uncompressed
  out.U32(pixel_bytes);
  out.I32(kPixelsPerMetreAt96Dpi);
  out.I32(kPixelsPerMetreAt96Dpi);
  out.U32(kPaletteEntries);  // colours used
  out.U32(0);                // all colours important

  for (QRgb c : palette) {
    // QRgb holds red in the higher byte, but the bitmap wants blue, green, red and a zero byte.
    out.U8(static_cast<std::uint8_t>(qBlue(c)));
    out.U8(static_cast<std::uint8_t>(qGreen(c)));
    out.U8(static_cast<std::uint8_t>(qRed(c)));
    out.U8(0);
  }

  for (int y = picture.height() - 1; y >= 0; --y) {
    for (int x = 0; x < picture.width(); ++x) out.U8(index.at(picture.pixel(x, y) | 0xff000000));
    for (std::uint32_t pad = width; pad < stride; ++pad) out.U8(0);
  }
  out.SaveAs(path);
}

}  // namespace quembrel::pictures
