/*
 * Loads a whole picture file into memory and decodes it into a PictureFile: header fields,
 * palette, and one palette index per pixel with the top row first. ReadBitmapFile and ReadIconFile
 * each locate their info header, then share the helpers for header, palette and pixels. The order
 * of calls matters, because ReadPixels takes width, height and palette from the picture being
 * filled, so these must be set before it runs. File contents are read through Bytes, whose bounds
 * check turns a short file into a std::runtime_error naming the path.
 */
#include "picture_file.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quembrel::test {

std::string ToString(const Rgb& colour) {
  return "RGB(" + std::to_string(colour.r) + ", " + std::to_string(colour.g) + ", " +
         std::to_string(colour.b) + ")";
}

namespace {

// Little-endian fields at absolute offsets, with bounds checks.
class Bytes {
 public:
  explicit Bytes(const std::string& path) : path_(path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::size_t Size() const { return data_.size(); }
  // The wider reads are built from this one, so its bounds check covers them too.
  std::uint8_t U8(std::size_t at) const {
    if (at >= data_.size()) throw std::runtime_error(path_ + ": truncated");
    return static_cast<std::uint8_t>(data_[at]);
  }
  // Low byte first: the bytes 28 00 (hex) give 0x0028, which is 40.
  std::uint16_t U16(std::size_t at) const {
    return static_cast<std::uint16_t>(U8(at) | U8(at + 1) << 8);
  }
  std::uint32_t U32(std::size_t at) const {
    // The high half is widened to unsigned before the shift, so a value of 0x8000 or more does not
    // pass through signed int.
    return static_cast<std::uint32_t>(U16(at)) | static_cast<std::uint32_t>(U16(at + 2)) << 16;
  }
  std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::vector<char> data_;
};

InfoHeader ReadInfoHeader(const Bytes& bytes, std::size_t at) {
  InfoHeader info;
  info.size = bytes.U32(at);
  info.width = bytes.I32(at + 4);
  info.height = bytes.I32(at + 8);
  info.planes = bytes.U16(at + 12);
  info.bits_per_pixel = bytes.U16(at + 14);
  info.compression = bytes.U32(at + 16);
  info.image_size = bytes.U32(at + 20);
  info.colours_used = bytes.U32(at + 32);
  // Only shorter headers are refused. A longer one passes, and the callers add the stored size to
  // find the palette behind it.
  if (info.size < 40) throw std::runtime_error(bytes.Path() + ": not a 40-byte info header");
  return info;
}

std::vector<Rgb> ReadPalette(const Bytes& bytes, std::size_t at, std::size_t entries) {
  std::vector<Rgb> palette;
  // Each entry takes four bytes, stored blue, green, red and one that is ignored, hence the
  // offsets 2, 1, 0.
  for (std::size_t i = 0; i < entries; ++i)
    palette.push_back({bytes.U8(at + 4 * i + 2), bytes.U8(at + 4 * i + 1), bytes.U8(at + 4 * i)});
  return palette;
}

// Rows are stored bottom-up, each padded to a multiple of 4 bytes.
void ReadPixels(const Bytes& bytes, std::size_t at, int bits, PictureFile& picture) {
  // Rounds the row up to whole 32-bit words. At 8 bits a width of 251 gives (2008 + 31) / 32 * 4 =
  // 252 bytes; at 4 bits a width of 32 gives 16.
  const std::size_t stride = (static_cast<std::size_t>(picture.width) * bits + 31) / 32 * 4;
  picture.indices.resize(static_cast<std::size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    // Flips the rows: y 0, the top, is the last one stored.
    const std::size_t row = at + static_cast<std::size_t>(picture.height - 1 - y) * stride;
    for (int x = 0; x < picture.width; ++x) {
      std::uint8_t index = 0;
      if (bits == 8) {
        index = bytes.U8(row + static_cast<std::size_t>(x));
      } else {
        const std::uint8_t pair = bytes.U8(row + static_cast<std::size_t>(x) / 2);
        // The high half of the byte is the left pixel: 0x9b gives 9 at an even x and 11 at the
        // next.
        index = x % 2 == 0 ? pair >> 4 : pair & 0x0f;
      }
      // A palette may hold fewer entries than the index bits can name, so PictureFile::At relies
      // on this check.
      if (index >= picture.palette.size())
        throw std::runtime_error(bytes.Path() + ": pixel index beyond the palette");
      picture.indices[static_cast<std::size_t>(y * picture.width + x)] = index;
    }
  }
}

}  // namespace

PictureFile ReadBitmapFile(const std::string& path) {
  const Bytes bytes(path);
  if (bytes.U8(0) != 'B' || bytes.U8(1) != 'M') throw std::runtime_error(path + ": no BM tag");
  PictureFile picture;
  picture.file_size = bytes.Size();
  picture.stored_file_size = bytes.U32(2);
  picture.pixel_offset = bytes.U32(10);
  picture.info = ReadInfoHeader(bytes, 14);
  if (picture.info.bits_per_pixel != 8 || picture.info.compression != 0)
    throw std::runtime_error(path + ": not an uncompressed 8-bit bitmap");
  if (picture.info.width <= 0 || picture.info.height == 0)
    throw std::runtime_error(path + ": empty bitmap");
  // A stored count of zero stands for the full table of this depth.
  const std::size_t entries = picture.info.colours_used == 0 ? 256 : picture.info.colours_used;
  picture.palette = ReadPalette(bytes, 14 + picture.info.size, entries);
  picture.width = picture.info.width;
  picture.height = picture.info.height < 0 ? -picture.info.height : picture.info.height;
  // ReadPixels flips rows unconditionally, so a top-down file would come out upside down.
  if (picture.info.height < 0) throw std::runtime_error(path + ": top-down rows not decoded");
  ReadPixels(bytes, picture.pixel_offset, 8, picture);
  return picture;
}

PictureFile ReadIconFile(const std::string& path) {
  const Bytes bytes(path);
  PictureFile picture;
  picture.file_size = bytes.Size();
  IconDirectory& dir = picture.directory;
  dir.reserved = bytes.U16(0);
  dir.type = bytes.U16(2);
  dir.image_count = bytes.U16(4);
  dir.width = bytes.U8(6);
  dir.height = bytes.U8(7);
  dir.colour_count = bytes.U8(8);
  dir.bytes_in_image = bytes.U32(14);
  dir.image_offset = bytes.U32(18);

  const std::size_t at = dir.image_offset;
  picture.info = ReadInfoHeader(bytes, at);
  if (picture.info.bits_per_pixel != 4 || picture.info.compression != 0)
    throw std::runtime_error(path + ": not an uncompressed 4-bit icon image");
  picture.width = picture.info.width;
  picture.height = picture.info.height / 2;  // the rest of the rows are the mask
  const std::size_t entries = picture.info.colours_used == 0 ? 16 : picture.info.colours_used;
  picture.palette = ReadPalette(bytes, at + picture.info.size, entries);
  // The icon has no stored pixel offset: the colour rows start right behind the palette, and the
  // mask right behind the colour rows.
  const std::size_t pixels = at + picture.info.size + 4 * entries;
  ReadPixels(bytes, pixels, 4, picture);

  // Colour and mask rows are padded separately. A 32 by 32 image has 16 * 32 = 512 colour bytes
  // and 4 * 32 = 128 mask bytes.
  const std::size_t colour_bytes = (static_cast<std::size_t>(picture.width) * 4 + 31) / 32 * 4 *
                                   static_cast<std::size_t>(picture.height);
  const std::size_t mask_bytes = (static_cast<std::size_t>(picture.width) + 31) / 32 * 4 *
                                 static_cast<std::size_t>(picture.height);
  for (std::size_t i = 0; i < mask_bytes; ++i)
    picture.mask_bytes.push_back(bytes.U8(pixels + colour_bytes + i));
  return picture;
}

}  // namespace quembrel::test
