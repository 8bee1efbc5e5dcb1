// The committed pictures in ui/, read back from the files the window loads: their formats,
// the colours each may use, and spans of pixels whose colour each picture must keep, so
// that a redrawn picture which moves a shape, a letter or a colour fails here.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "picture_file.h"

namespace quembrel::test {
namespace {

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kMediumBlue{51, 102, 255};
constexpr Rgb kGoldenYellow{255, 204, 0};

// Windows' standard 16-colour icon palette, in palette order.
constexpr std::array<Rgb, 16> kStandardPalette = {{
    {0, 0, 0},
    {128, 0, 0},
    {0, 128, 0},
    {128, 128, 0},
    {0, 0, 128},
    {128, 0, 128},
    {0, 128, 128},
    {192, 192, 192},
    {128, 128, 128},
    {255, 0, 0},
    {0, 255, 0},
    {255, 255, 0},
    {0, 0, 255},
    {255, 0, 255},
    {0, 255, 255},
    {255, 255, 255},
}};

// QUEMBREL_UI_DIR has to be a string literal defined by the build; it names the directory that
// holds the pictures.
std::string PathOf(const std::string& file) { return std::string(QUEMBREL_UI_DIR) + "/" + file; }

// Reads each picture once and shares it between tests. References stay valid as more files are
// loaded, because std::map does not move its elements on insertion. A read that throws stores
// nothing, so the next test that asks for the file tries again and fails with the same message.
// The extension chooses the reader: .ico goes to ReadIconFile, anything else to ReadBitmapFile.
const PictureFile& Load(const std::string& file) {
  static std::map<std::string, PictureFile> loaded;
  auto found = loaded.find(file);
  if (found == loaded.end()) {
    const bool icon = file.ends_with(".ico");
    found = loaded.emplace(file, icon ? ReadIconFile(PathOf(file)) : ReadBitmapFile(PathOf(file)))
                .first;
  }
  return found->second;
}

// A rectangle of pixels that grows as pixels are added. The default is empty and has width and
// height 0, since -1 - 0 + 1 = 0, so size checks on a colour that was not found compare against 0.
// The initialiser order is left, top, right, bottom, which the span tables below depend on.
struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; right < left when empty
  bool Empty() const { return right < left; }
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  void Add(int x, int y) {
    // The first pixel replaces the empty box. Merging with the default 0 and -1 instead would pull
    // the box towards the picture's corner.
    if (Empty()) {
      *this = {x, y, x, y};
      return;
    }
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
};

// Smallest box around the pixels of the region that satisfy the predicate, which gets the colour
// and then x and y. The region must lie inside the picture: At computes y * width + x, so an x
// past the right edge would read the next row instead of failing. If nothing matches, the result
// is an empty box.
template <typename Predicate>
Box BoxOf(const PictureFile& p, const Box& region, Predicate wanted) {
  Box box;
  for (int y = region.top; y <= region.bottom; ++y)
    for (int x = region.left; x <= region.right; ++x)
      if (wanted(p.At(x, y), x, y)) box.Add(x, y);
  return box;
}

Box Whole(const PictureFile& p) { return {0, 0, p.width - 1, p.height - 1}; }

Box BoxOfColour(const PictureFile& p, const Box& region, Rgb colour) {
  return BoxOf(p, region, [&](Rgb c, int, int) { return c == colour; });
}

// The runs of a colour along one row, between two columns.
std::vector<std::pair<int, int>> RunsInRow(const PictureFile& p, int y, int x0, int x1,
                                           Rgb colour) {
  // Pairs hold the first and last column, both inclusive. Matches at columns 3, 4, 5 and 8 give
  // {3, 5} and {8, 8}: column 4 extends the run that ended at 3, while 8 does not follow 5 and
  // opens a new one.
  std::vector<std::pair<int, int>> runs;
  for (int x = x0; x <= x1; ++x) {
    if (p.At(x, y) != colour) continue;
    if (!runs.empty() && runs.back().second == x - 1)
      runs.back().second = x;
    else
      runs.emplace_back(x, x);
  }
  return runs;
}

// ---------------------------------------------------------------------------------------
// Formats.

struct FormatCase {
  const char* file;
  int width;
  int height;
};

// GoogleTest finds this by argument-dependent lookup and prints the file name for a failing case.
// It has to stay in the namespace of FormatCase to be found.
void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.file; }

class BitmapFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(BitmapFormat, IsAnUncompressedBottomUp8BitBitmapWithA256EntryPalette) {
  const FormatCase& expected = GetParam();
  const PictureFile& p = Load(expected.file);
  EXPECT_EQ(p.info.size, 40u);
  EXPECT_EQ(p.info.width, expected.width);
  EXPECT_EQ(p.info.height, expected.height) << "positive: rows stored bottom-up";
  EXPECT_EQ(p.info.planes, 1);
  EXPECT_EQ(p.info.bits_per_pixel, 8);
  EXPECT_EQ(p.info.compression, 0u) << "BI_RGB";
  // Zero is the stored form of "all 256 entries", so both values describe the same palette.
  EXPECT_TRUE(p.info.colours_used == 0 || p.info.colours_used == 256) << p.info.colours_used;
  EXPECT_EQ(p.palette.size(), 256u);
  EXPECT_EQ(p.pixel_offset, 14u + 40u + 4u * 256u) << "pixels follow the palette";
  // Rows of one byte per pixel, rounded up to 4: 251 becomes 252, 144 stays 144 and 117 becomes
  // 120. For the circuit the file size must then be 1078 + 252 * 151 = 39130 bytes, which leaves
  // no room for trailing data.
  const std::size_t stride = (static_cast<std::size_t>(expected.width) + 3) / 4 * 4;
  EXPECT_TRUE(p.info.image_size == 0 || p.info.image_size == stride * expected.height);
  EXPECT_EQ(p.file_size, p.pixel_offset + stride * expected.height);
  EXPECT_EQ(p.stored_file_size, p.file_size);
}

INSTANTIATE_TEST_SUITE_P(Pictures, BitmapFormat,
                         testing::Values(FormatCase{"circuit.bmp", 251, 151},
                                         FormatCase{"calculate.bmp", 144, 42},
                                         FormatCase{"close.bmp", 117, 43}),
                         [](const auto& info) {
                           // GoogleTest does not accept a dot in a test name, so "circuit.bmp"
                           // becomes "circuit".
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

TEST(IconFormat, HoldsOne32By32FourBitImageWithTheStandardPaletteAndAnEmptyMask) {
  const PictureFile& p = Load("quembrel.ico");
  EXPECT_EQ(p.directory.reserved, 0);
  EXPECT_EQ(p.directory.type, 1) << "icon, not cursor";
  EXPECT_EQ(p.directory.image_count, 1);
  EXPECT_EQ(p.directory.width, 32);
  EXPECT_EQ(p.directory.height, 32);
  EXPECT_EQ(p.directory.colour_count, 16);
  EXPECT_EQ(p.directory.image_offset, 22u);
  // The directory and its single entry take 6 + 16 = 22 bytes, and the one image must account for
  // the whole rest of the file.
  EXPECT_EQ(p.directory.bytes_in_image, p.file_size - 22);

  EXPECT_EQ(p.info.size, 40u);
  EXPECT_EQ(p.info.width, 32);
  EXPECT_EQ(p.info.height, 64) << "colour rows plus mask rows";
  EXPECT_EQ(p.info.planes, 1);
  EXPECT_EQ(p.info.bits_per_pixel, 4);
  EXPECT_EQ(p.info.compression, 0u);
  // Stops the test here on a wrong count, since the loop below indexes 16 entries.
  ASSERT_EQ(p.palette.size(), 16u);
  for (std::size_t i = 0; i < kStandardPalette.size(); ++i)
    EXPECT_EQ(p.palette[i], kStandardPalette[i])
        << "palette entry " << i << " is " << ToString(p.palette[i]);

  ASSERT_EQ(p.mask_bytes.size(), 32u * 4u);
  EXPECT_TRUE(std::all_of(p.mask_bytes.begin(), p.mask_bytes.end(), [](std::uint8_t b) {
    return b == 0;
  })) << "every pixel opaque";
  // Directory, info header, palette, colour rows and mask rows: 22 + 40 + 64 + 512 + 128 = 766
  // bytes.
  EXPECT_EQ(p.file_size, 22u + 40u + 16u * 4u + 32u * 16u + 32u * 4u);
}

// ---------------------------------------------------------------------------------------
// Colours.

// Greys, light reds and dark yellows: the only extra colours the circuit may show, and
// only a few of them, at the edges of its lettering.
bool IsLetteringEdgeColour(Rgb c) {
  // White and black count as grey too, but the caller looks up the listed colours first, so they
  // do not reach this test there.
  const bool grey = c.r == c.g && c.g == c.b;
  // Mixtures of pure red and white, such as (255, 128, 128).
  const bool light_red = c.r == 255 && c.g == c.b;
  // Mixtures of yellow and black, such as (128, 128, 0). Requiring red below 255 keeps pure yellow
  // out.
  const bool dark_yellow = c.r == c.g && c.b < c.r && c.r < 255;
  return grey || light_red || dark_yellow;
}
// The circuit has 251 * 151 = 37901 pixels, so this allows about half a percent of them.
constexpr int kFewEdgePixels = 200;

struct ColourCase {
  const char* file;
  std::vector<Rgb> allowed;
  bool edge_colours_allowed;
};

void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.file; }

class PictureColours : public testing::TestWithParam<ColourCase> {};

TEST_P(PictureColours, UsesOnlyItsListedColours) {
  const ColourCase& expected = GetParam();
  const PictureFile& p = Load(expected.file);
  int edge_pixels = 0;
  // Stray pixels are counted by colour, so that a wrongly coloured area gives one failure per
  // colour and not one per pixel.
  std::map<std::string, int> strays;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const Rgb c = p.At(x, y);
      if (std::find(expected.allowed.begin(), expected.allowed.end(), c) != expected.allowed.end())
        continue;
      if (expected.edge_colours_allowed && IsLetteringEdgeColour(c))
        ++edge_pixels;
      else
        ++strays[ToString(c)];
    }
  }
  for (const auto& [colour, count] : strays) ADD_FAILURE() << count << " pixels of " << colour;
  // For a picture that may not have edge colours the count stays 0, because such pixels go to the
  // strays.
  EXPECT_LE(edge_pixels, kFewEdgePixels);
  // The opposite direction: a listed colour that no longer occurs fails as well, so the list
  // cannot grow stale.
  for (Rgb c : expected.allowed)
    EXPECT_FALSE(BoxOfColour(p, Whole(p), c).Empty()) << ToString(c) << " is never used";
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureColours,
    testing::Values(ColourCase{"circuit.bmp", {kWhite, kBlack, kRed, kBlue}, true},
                    ColourCase{"calculate.bmp", {kWhite, kBlack, kMediumBlue, kRed}, false},
                    ColourCase{"close.bmp", {kWhite, kBlack, kGoldenYellow}, false},
                    ColourCase{"quembrel.ico", {kRed, kYellow, kBlack, kBlue}, false}),
    [](const auto& info) {
      std::string name = info.param.file;
      return name.substr(0, name.find('.'));
    });

// ---------------------------------------------------------------------------------------
// Fixed pixels: every pixel of each span has the given colour.

struct SpanCase {
  // Becomes the test's name, so it must be unique within its table and use only letters, digits
  // and underscores.
  const char* name;
  const char* file;
  Box span;
  Rgb colour;
};

void PrintTo(const SpanCase& c, std::ostream* out) { *out << c.file << ' ' << c.name; }

class PinnedPixels : public testing::TestWithParam<SpanCase> {};

TEST_P(PinnedPixels, HaveTheirColour) {
  const SpanCase& expected = GetParam();
  const PictureFile& p = Load(expected.file);
  // Checked before any pixel is read, because At would take a column past the right edge from the
  // next row and could then pass or fail for the wrong pixel.
  ASSERT_LT(expected.span.right, p.width);
  ASSERT_LT(expected.span.bottom, p.height);
  // Counts every wrong pixel but describes only the first five. The increment sits behind the
  // colour comparison in the condition, so pixels that match leave the count alone.
  int wrong = 0;
  for (int y = expected.span.top; y <= expected.span.bottom; ++y)
    for (int x = expected.span.left; x <= expected.span.right; ++x)
      if (p.At(x, y) != expected.colour && ++wrong <= 5)
        ADD_FAILURE() << "(" << x << ", " << y << ") is " << ToString(p.At(x, y)) << ", not "
                      << ToString(expected.colour);
  EXPECT_EQ(wrong, 0);
}

// Spans are inclusive, so a line has equal rows or equal columns: {141, 50, 141, 85} is one column
// of 36 pixels. White spans right beside black ones fix where a shape ends; without them a longer
// plate or a thicker bar would still pass.
INSTANTIATE_TEST_SUITE_P(
    Circuit, PinnedPixels,
    testing::Values(
        // Rails: rows 50 and 129 from x 9; the upper one is interrupted by the inductor
        // (about x 54-124) and both end at the load wire.
        SpanCase{"upper_rail_left_of_inductor", "circuit.bmp", {9, 50, 50, 50}, kBlack},
        SpanCase{"upper_rail_right_of_inductor", "circuit.bmp", {128, 50, 208, 50}, kBlack},
        SpanCase{"lower_rail", "circuit.bmp", {9, 129, 208, 129}, kBlack},
        SpanCase{"nothing_left_of_upper_rail", "circuit.bmp", {0, 50, 8, 50}, kWhite},
        SpanCase{"nothing_left_of_lower_rail", "circuit.bmp", {0, 129, 8, 129}, kWhite},
        // The inductor's 2-pixel core bar and the white around it.
        SpanCase{"core_bar", "circuit.bmp", {55, 33, 123, 34}, kBlack},
        SpanCase{"above_core_bar", "circuit.bmp", {55, 32, 123, 32}, kWhite},
        SpanCase{"below_core_bar", "circuit.bmp", {55, 35, 123, 35}, kWhite},
        SpanCase{"left_of_core_bar", "circuit.bmp", {54, 33, 54, 34}, kWhite},
        SpanCase{"right_of_core_bar", "circuit.bmp", {124, 33, 124, 34}, kWhite},
        // Junction dots at x 141: more than the rail, on both sides of it.
        SpanCase{"upper_junction_dot", "circuit.bmp", {140, 49, 142, 51}, kBlack},
        SpanCase{"lower_junction_dot", "circuit.bmp", {140, 128, 142, 130}, kBlack},
        // Capacitor: wires from the junctions to plates 33 pixels wide in rows 85 and 94.
        SpanCase{"capacitor_upper_wire", "circuit.bmp", {141, 50, 141, 85}, kBlack},
        SpanCase{"upper_plate", "circuit.bmp", {125, 85, 157, 85}, kBlack},
        SpanCase{"lower_plate", "circuit.bmp", {125, 94, 157, 94}, kBlack},
        SpanCase{"capacitor_lower_wire", "circuit.bmp", {141, 94, 141, 129}, kBlack},
        SpanCase{"gap_between_plates", "circuit.bmp", {125, 86, 157, 93}, kWhite},
        SpanCase{"left_of_upper_plate", "circuit.bmp", {124, 85, 124, 85}, kWhite},
        SpanCase{"right_of_upper_plate", "circuit.bmp", {158, 85, 158, 85}, kWhite},
        SpanCase{"left_of_lower_plate", "circuit.bmp", {124, 94, 124, 94}, kWhite},
        SpanCase{"right_of_lower_plate", "circuit.bmp", {158, 94, 158, 94}, kWhite},
        // Resistor: the outline of x 201-215 by rows 69-111, empty inside, on the wire
        // at x 208 that joins the rails.
        SpanCase{"resistor_top", "circuit.bmp", {201, 69, 215, 69}, kBlack},
        SpanCase{"resistor_bottom", "circuit.bmp", {201, 111, 215, 111}, kBlack},
        SpanCase{"resistor_left", "circuit.bmp", {201, 69, 201, 111}, kBlack},
        SpanCase{"resistor_right", "circuit.bmp", {215, 69, 215, 111}, kBlack},
        SpanCase{"resistor_inside", "circuit.bmp", {202, 70, 214, 110}, kWhite},
        SpanCase{"outside_resistor_left", "circuit.bmp", {200, 70, 200, 110}, kWhite},
        SpanCase{"outside_resistor_right", "circuit.bmp", {216, 70, 216, 110}, kWhite},
        SpanCase{"load_wire_above_resistor", "circuit.bmp", {208, 50, 208, 69}, kBlack},
        SpanCase{"load_wire_below_resistor", "circuit.bmp", {208, 111, 208, 129}, kBlack}),
    [](const auto& info) { return std::string(info.param.name); });

// The four border spans overlap in the corners, and the yellow pixels diagonally inside those
// corners show that the border is one pixel thick there.
INSTANTIATE_TEST_SUITE_P(
    Icon, PinnedPixels,
    testing::Values(SpanCase{"top_border", "quembrel.ico", {0, 0, 31, 0}, kRed},
                    SpanCase{"bottom_border", "quembrel.ico", {0, 31, 31, 31}, kRed},
                    SpanCase{"left_border", "quembrel.ico", {0, 0, 0, 31}, kRed},
                    SpanCase{"right_border", "quembrel.ico", {31, 0, 31, 31}, kRed},
                    SpanCase{"field_top_left", "quembrel.ico", {1, 1, 1, 1}, kYellow},
                    SpanCase{"field_top_right", "quembrel.ico", {30, 1, 30, 1}, kYellow},
                    SpanCase{"field_bottom_left", "quembrel.ico", {1, 30, 1, 30}, kYellow},
                    SpanCase{"field_bottom_right", "quembrel.ico", {30, 30, 30, 30}, kYellow}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// The circuit's shapes and lettering.

TEST(Circuit, InductorHasFourTurnsBetweenAboutX54AndX124) {
  const PictureFile& p = Load("circuit.bmp");
  // Some row just above the rail cuts each of the four semicircles twice.
  bool found = false;
  // Four arcs cut twice make eight separate runs. Rows 38 to 49 lie below the core bar in rows 33
  // and 34 and above the rail in row 50, so neither adds a run of its own.
  for (int y = 38; y <= 49 && !found; ++y) found = RunsInRow(p, y, 52, 126, kBlack).size() == 8;
  EXPECT_TRUE(found);
  const Box coil = BoxOfColour(p, {52, 36, 126, 49}, kBlack);
  ASSERT_FALSE(coil.Empty());
  EXPECT_NEAR(coil.left, 54, 2);
  EXPECT_NEAR(coil.right, 124, 2);
}

TEST(Circuit, LabelsStandAboveTheCoreBarRightOfTheCapacitorAndRightOfTheResistor) {
  const PictureFile& p = Load("circuit.bmp");
  EXPECT_FALSE(BoxOfColour(p, {55, 0, 123, 31}, kBlack).Empty()) << "L1 above the core bar";
  // The region begins to the right of the plates, which end at x 157, and stops short of the
  // arrow's columns, so black found here belongs to the label.
  const Box c1 = BoxOfColour(p, {159, 70, 183, 110}, kBlack);
  ASSERT_FALSE(c1.Empty()) << "C1 right of the plates";
  // Together the two limits say that the label's rows overlap rows 85 to 94, the height of the
  // plates; it need not be centred on them.
  EXPECT_LE(c1.top, 94);
  EXPECT_GE(c1.bottom, 85);
  const Box rn = BoxOfColour(p, {217, 52, 250, 127}, kBlack);
  ASSERT_FALSE(rn.Empty()) << "R with its Cyrillic subscript right of the resistor";
  EXPECT_GT(rn.Width(), rn.Height()) << "two letters side by side";
}

TEST(Circuit, UinputStandsAtMidHeightBetweenTheInputTerminals) {
  const PictureFile& p = Load("circuit.bmp");
  const Box text = BoxOfColour(p, {0, 51, 53, 128}, kRed);
  ASSERT_FALSE(text.Empty());
  // The rails are in rows 50 and 129, so the text's middle must lie within 3 rows of 89.5.
  EXPECT_NEAR((text.top + text.bottom) / 2.0, (50 + 129) / 2.0, 3.0);
  EXPECT_GT(text.Width(), 2 * text.Height()) << "written across";
  EXPECT_EQ(BoxOfColour(p, {54, 0, 140, 150}, kRed).Empty(), true)
      << "no red between the input text and the capacitor";
}

TEST(Circuit, UoutputIsWrittenVerticallyAlongTheArrow) {
  const PictureFile& p = Load("circuit.bmp");
  // The columns start just right of the capacitor's wire at x 141, and the rows leave out both
  // rails.
  const Box text = BoxOfColour(p, {142, 51, 200, 128}, kRed);
  ASSERT_FALSE(text.Empty());
  EXPECT_GT(text.Height(), 3 * text.Width()) << "written vertically";
  const Box arrow = BoxOfColour(p, Whole(p), kBlue);
  ASSERT_FALSE(arrow.Empty());
  EXPECT_GE(text.right, arrow.left - 10) << "beside the arrow";
  EXPECT_LT(text.right, (arrow.left + arrow.right) / 2) << "not across the shaft";
  // Looks at the pixel and its eight neighbours, so touching at a corner counts. No bounds check
  // is needed: the caller stays within x 142-200 and y 51-128, well inside a picture of 251 by
  // 151.
  auto touches_blue = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (p.At(x + dx, y + dy) == kBlue) return true;
    return false;
  };
  for (int y = text.top; y <= text.bottom; ++y)
    for (int x = text.left; x <= text.right; ++x)
      EXPECT_FALSE(p.At(x, y) == kRed && touches_blue(x, y))
          << "red touches the arrow at (" << x << ", " << y << ")";
}

TEST(Circuit, BlueDoubleHeadedArrowRunsFromRailToRailAroundX188) {
  const PictureFile& p = Load("circuit.bmp");
  const Box arrow = BoxOfColour(p, Whole(p), kBlue);
  ASSERT_FALSE(arrow.Empty());
  // Columns 185 to 191 are also the ones scanned for the heads and the shaft below, so a moved
  // arrow needs those regions changed too.
  EXPECT_GE(arrow.left, 185);
  EXPECT_LE(arrow.right, 191);
  EXPECT_LE(arrow.top, 52) << "reaches the upper rail";
  EXPECT_GE(arrow.bottom, 127) << "reaches the lower rail";

  // A head at each end: rows at least 5 pixels wide within 12 rows of each tip.
  auto widest = [&](int from, int to) {
    int most = 0;
    for (int y = from; y <= to; ++y)
      most = std::max(most, BoxOfColour(p, {185, y, 191, y}, kBlue).Width());
    return most;
  };
  // Both ranges count 12 rows including the tip itself. Width here is the extent from the first to
  // the last blue pixel of a row.
  EXPECT_GE(widest(arrow.top, arrow.top + 11), 5);
  EXPECT_GE(widest(arrow.bottom - 11, arrow.bottom), 5);

  // Between the heads a shaft of one pixel in one column, without a break.
  const int middle = (arrow.top + arrow.bottom) / 2;
  const Box shaft_row = BoxOfColour(p, {185, middle, 191, middle}, kBlue);
  // An empty box has width 0, so this also stops the test when the middle row has no blue, before
  // its column is used.
  ASSERT_EQ(shaft_row.Width(), 1);
  for (int y = arrow.top + 12; y <= arrow.bottom - 12; ++y)
    EXPECT_EQ(p.At(shaft_row.left, y), kBlue) << "shaft broken at row " << y;
}

// ---------------------------------------------------------------------------------------
// The button glyphs.

struct GlyphCase {
  const char* file;
  Box ellipse;
  Rgb fill;
};

void PrintTo(const GlyphCase& c, std::ostream* out) { *out << c.file; }

class Glyph : public testing::TestWithParam<GlyphCase> {};

TEST_P(Glyph, BottomLeftAndCornersAreWhite) {
  const PictureFile& p = Load(GetParam().file);
  EXPECT_EQ(p.At(0, p.height - 1), kWhite) << "the button's transparent colour";
  EXPECT_EQ(p.At(0, 0), kWhite);
  EXPECT_EQ(p.At(p.width - 1, 0), kWhite);
  EXPECT_EQ(p.At(p.width - 1, p.height - 1), kWhite);
}

TEST_P(Glyph, EllipseSpansItsBoxAndNothingLiesOutside) {
  const GlyphCase& expected = GetParam();
  const PictureFile& p = Load(expected.file);
  // Everything that is not white counts as drawn, text included, so a stray pixel outside the
  // ellipse widens this box and fails one of the four sides.
  const Box drawn = BoxOf(p, Whole(p), [](Rgb c, int, int) { return c != kWhite; });
  EXPECT_EQ(drawn.left, expected.ellipse.left);
  EXPECT_EQ(drawn.right, expected.ellipse.right);
  EXPECT_EQ(drawn.top, expected.ellipse.top);
  EXPECT_EQ(drawn.bottom, expected.ellipse.bottom);
  // An ellipse, not a rectangle: the box's corners stay white.
  EXPECT_EQ(p.At(drawn.left, drawn.top), kWhite);
  EXPECT_EQ(p.At(drawn.right, drawn.bottom), kWhite);
}

TEST_P(Glyph, NoWhiteLiesInsideTheEllipse) {
  const PictureFile& p = Load(GetParam().file);
  // The ellipse is convex: along every row and column its pixels form one unbroken run.
  for (int y = 0; y < p.height; ++y) {
    // A row without drawn pixels gives an empty box, from 0 to -1, and the loop under it does not
    // run.
    const auto non_white =
        BoxOf(p, {0, y, p.width - 1, y}, [](Rgb c, int, int) { return c != kWhite; });
    for (int x = non_white.left; x <= non_white.right; ++x)
      EXPECT_NE(p.At(x, y), kWhite) << "(" << x << ", " << y << ")";
  }
  // The columns are needed as well: a shape open to one side like a C can have a single run in
  // each row, yet its columns are broken.
  for (int x = 0; x < p.width; ++x) {
    const auto non_white =
        BoxOf(p, {x, 0, x, p.height - 1}, [](Rgb c, int, int) { return c != kWhite; });
    for (int y = non_white.top; y <= non_white.bottom; ++y)
      EXPECT_NE(p.At(x, y), kWhite) << "(" << x << ", " << y << ")";
  }
}

TEST_P(Glyph, OutlineIsOneBlackPixelAroundTheFill) {
  const GlyphCase& expected = GetParam();
  const PictureFile& p = Load(expected.file);
  // Closed: every pixel of the ellipse that touches the white outside is black.
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      if (p.At(x, y) == kWhite) continue;
      // Only the four direct neighbours count, not the diagonal ones. The bounds tests come first
      // in each pair, so a pixel on the picture's border never reads past it.
      const bool at_edge =
          (x > 0 && p.At(x - 1, y) == kWhite) || (x + 1 < p.width && p.At(x + 1, y) == kWhite) ||
          (y > 0 && p.At(x, y - 1) == kWhite) || (y + 1 < p.height && p.At(x, y + 1) == kWhite);
      if (at_edge) {
        EXPECT_EQ(p.At(x, y), kBlack) << "(" << x << ", " << y << ")";
      }
    }
  // One pixel thick: just inside the four extremes lies the fill.
  const Box& e = expected.ellipse;
  // For calculate.bmp the middle is (71, 21). The checks below take the outermost pixel on each
  // axis and the one next to it, for example black at (3, 21) and fill at (4, 21), so a two-pixel
  // outline fails.
  const int mid_x = (e.left + e.right) / 2;
  const int mid_y = (e.top + e.bottom) / 2;
  EXPECT_EQ(p.At(e.left, mid_y), kBlack);
  EXPECT_EQ(p.At(e.left + 1, mid_y), expected.fill);
  EXPECT_EQ(p.At(e.right, mid_y), kBlack);
  EXPECT_EQ(p.At(e.right - 1, mid_y), expected.fill);
  EXPECT_EQ(p.At(mid_x, e.top), kBlack);
  EXPECT_EQ(p.At(mid_x, e.top + 1), expected.fill);
  EXPECT_EQ(p.At(mid_x, e.bottom), kBlack);
  EXPECT_EQ(p.At(mid_x, e.bottom - 1), expected.fill);
}

// The boxes are the outermost drawn pixels, inclusive. They are smaller than the bitmaps, leaving
// white on each side.
INSTANTIATE_TEST_SUITE_P(Buttons, Glyph,
                         testing::Values(GlyphCase{"calculate.bmp", {3, 4, 139, 38}, kMediumBlue},
                                         GlyphCase{"close.bmp", {4, 4, 113, 39}, kGoldenYellow}),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

TEST(CalculateGlyph, RedTextFillsX26To115AndRows12To27) {
  const PictureFile& p = Load("calculate.bmp");
  const Box text = BoxOfColour(p, Whole(p), kRed);
  EXPECT_EQ(text.left, 26);
  EXPECT_EQ(text.right, 115);
  EXPECT_EQ(text.top, 12);
  EXPECT_EQ(text.bottom, 27);
}

// Black pixels of the Close text: those well away from the white outside, which the
// outline always touches.
Box CloseTextBox(const PictureFile& p) {
  // Text and outline share the colour black, so position tells them apart: a pixel counts only if
  // no white lies in the 5 by 5 square around it. A square that leaves the picture rejects the
  // pixel too, and that bounds test must precede At. Black text within two pixels of white would
  // be dropped, so this suits only lettering that keeps clear of the ellipse's edge.
  return BoxOf(p, Whole(p), [&](Rgb c, int x, int y) {
    if (c != kBlack) return false;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const int u = x + dx, v = y + dy;
        if (u < 0 || v < 0 || u >= p.width || v >= p.height || p.At(u, v) == kWhite) return false;
      }
    return true;
  });
}

TEST(CloseGlyph, BlackTextIsCentredInTheEllipse) {
  const PictureFile& p = Load("close.bmp");
  const Box text = CloseTextBox(p);
  ASSERT_FALSE(text.Empty());
  // Halves are kept by dividing by 2.0: the ellipse's centre is (58.5, 21.5), and the text may be
  // off by 1 column and 1.5 rows.
  EXPECT_NEAR((text.left + text.right) / 2.0, (4 + 113) / 2.0, 1.0);
  EXPECT_NEAR((text.top + text.bottom) / 2.0, (4 + 39) / 2.0, 1.5);
  EXPECT_GE(text.Width(), 30) << "five letters";
}

TEST(CloseGlyph, TextIsBoldAndUnderlined) {
  const PictureFile& p = Load("close.bmp");
  const Box text = CloseTextBox(p);
  ASSERT_FALSE(text.Empty());
  // Underlined: the lowest row is one stroke under the whole word.
  const auto underline = RunsInRow(p, text.bottom, text.left, text.right, kBlack);
  ASSERT_EQ(underline.size(), 1u);
  // Integer arithmetic rounds the limit down: a text 47 pixels wide needs an underline of at least
  // 423 / 10 = 42.
  EXPECT_GE(underline[0].second - underline[0].first + 1, text.Width() * 9 / 10);
  // Bold: the letters' strokes, cut across, are mostly two pixels or more.
  std::vector<int> widths;
  // Leaves out the lowest four rows, so that the long run of the underline does not enter the
  // stroke widths.
  for (int y = text.top; y < text.bottom - 3; ++y)
    for (const auto& [from, to] : RunsInRow(p, y, text.left, text.right, kBlack))
      widths.push_back(to - from + 1);
  ASSERT_FALSE(widths.empty());
  // Partial sorting is enough to put the median at its index. With an even count this is the upper
  // of the two middle values: 1, 2, 3, 3 gives 3. A few thin strokes therefore do not fail the
  // test.
  std::nth_element(widths.begin(), widths.begin() + widths.size() / 2, widths.end());
  EXPECT_GE(widths[widths.size() / 2], 2);
}

// ---------------------------------------------------------------------------------------
// The icon.

TEST(Icon, YellowFieldHoldsABlackMiniatureAboveABlueCaptionAcrossTheBottom) {
  const PictureFile& p = Load("quembrel.ico");
  // Leaves out the one-pixel red border of the 32 by 32 image.
  const Box inside{1, 1, 30, 30};
  int yellow = 0;
  for (int y = inside.top; y <= inside.bottom; ++y)
    for (int x = inside.left; x <= inside.right; ++x) yellow += p.At(x, y) == kYellow;
  // More than 450 of the 900 inner pixels must be yellow.
  EXPECT_GT(yellow, 30 * 30 / 2) << "the field is yellow";

  const Box caption = BoxOfColour(p, inside, kBlue);
  ASSERT_FALSE(caption.Empty());
  EXPECT_GE(caption.top, 20) << "across the bottom";
  EXPECT_GE(caption.Width(), 24) << "across the bottom";
  const Box miniature = BoxOfColour(p, inside, kBlack);
  ASSERT_FALSE(miniature.Empty());
  // Compares the lowest black row with the highest blue one, so a single black pixel inside the
  // caption's rows fails.
  EXPECT_LT(miniature.bottom, caption.top) << "the miniature stands above the caption";
  EXPECT_GE(miniature.Width(), 20);
}

TEST(Icon, InputTerminalsAreSmallOpenCirclesAtTheLeft) {
  const PictureFile& p = Load("quembrel.ico");
  // An open circle: a yellow hole whose four neighbours are black.
  std::vector<int> hole_rows;
  // The ranges start at 1 and end short of the far edges, so each of the four neighbours read
  // below exists. Diagonal neighbours are not tested, which lets the circle have open corners.
  for (int y = 1; y <= 30; ++y)
    for (int x = 1; x <= 8; ++x)
      if (p.At(x, y) == kYellow && p.At(x - 1, y) == kBlack && p.At(x + 1, y) == kBlack &&
          p.At(x, y - 1) == kBlack && p.At(x, y + 1) == kBlack)
        hole_rows.push_back(y);
  // Exactly two are required before the rows are indexed. They were collected from the top down,
  // so the difference below is not negative, and two holes in one row would give 0 and fail.
  ASSERT_EQ(hole_rows.size(), 2u) << "one terminal on each rail";
  EXPECT_GE(hole_rows[1] - hole_rows[0], 5);
}

}  // namespace
}  // namespace quembrel::test
