#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A reader for the two picture formats the window stores, written from the file layouts
// alone: an uncompressed palette bitmap (.bmp) and a one-image palette icon (.ico). It
// reports the header fields as stored, so that tests can check them, and decodes the
// pixels through the stored palette.
namespace quembrel::test {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

std::string ToString(const Rgb& colour);

// The 40-byte info header that both formats share.
struct InfoHeader {
  std::uint32_t size = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;  // for an icon: colour rows plus mask rows
  std::uint16_t planes = 0;
  std::uint16_t bits_per_pixel = 0;
  std::uint32_t compression = 0;
  std::uint32_t image_size = 0;
  std::uint32_t colours_used = 0;
};

struct IconDirectory {
  std::uint16_t reserved = 0;
  std::uint16_t type = 0;
  std::uint16_t image_count = 0;
  std::uint8_t width = 0;
  std::uint8_t height = 0;
  std::uint8_t colour_count = 0;
  std::uint32_t bytes_in_image = 0;
  std::uint32_t image_offset = 0;
};

struct PictureFile {
  std::size_t file_size = 0;
  // Bitmap file header (bitmaps only).
  std::uint32_t stored_file_size = 0;
  std::uint32_t pixel_offset = 0;
  IconDirectory directory;  // icons only
  InfoHeader info;
  std::vector<Rgb> palette;  // every stored palette entry
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> indices;     // palette index of each pixel, top row first
  std::vector<std::uint8_t> mask_bytes;  // icons only: the AND mask as stored

  Rgb At(int x, int y) const {
    return palette.at(indices.at(static_cast<std::size_t>(y * width + x)));
  }
};

// Both throw std::runtime_error if the file is missing, too short for what its headers
// announce, or of a depth or compression this reader does not decode (anything but an
// uncompressed 8-bit bitmap or 4-bit icon). Header values that are merely unusual are
// returned as stored.
PictureFile ReadBitmapFile(const std::string& path);
PictureFile ReadIconFile(const std::string& path);

}  // namespace quembrel::test
