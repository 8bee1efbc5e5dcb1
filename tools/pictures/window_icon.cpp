#include "window_icon.h"

#include <string_view>
#include <vector>

#include "lettering.h"
#include "raster.h"
#include "standard_palette.h"

namespace quembrel::pictures {

namespace {

using Pattern = std::vector<std::string_view>;

// At 32 x 32 no outline font stays legible, so the letters are set by hand: capitals five
// rows high, the subscript н three rows high.
const Pattern kLetterL = {"#..", "#..", "#..", "#..", "###"};
const Pattern kLetterC = {".##", "#..", "#..", "#..", ".##"};
const Pattern kLetterR = {"##.", "#.#", "##.", "#.#", "#.#"};
const Pattern kSmallEn = {"#.#", "###", "#.#"};

// The caption "Г-ФИЛЬТР" and the column of each letter. It fills the 30 columns inside the
// border: the hyphen tucks under the arm of the Г, the Л is three columns wide, and the Т
// follows the Ь without a gap, where no strokes meet.
struct PlacedLetter {
  int column;
  Pattern pattern;
};
const std::vector<PlacedLetter> kCaption = {
    {0, {"###", "#..", "#..", "#..", "#.."}},            // Г
    {2, {"..", "..", "##"}},                             // -
    {5, {".###.", "#.#.#", "#.#.#", ".###.", "..#.."}},  // Ф
    {11, {"#..#", "#..#", "#.##", "##.#", "#..#"}},      // И
    {16, {".##", "#.#", "#.#", "#.#", "#.#"}},           // Л
    {20, {"#..", "#..", "###", "#.#", "###"}},           // Ь
    {23, {"###", ".#.", ".#.", ".#.", ".#."}},           // Т
    {27, {"###", "#.#", "###", "#..", "#.."}},           // Р
};

constexpr int kSide = 32;
constexpr int kUpperRail = 12;
constexpr int kLowerRail = 22;
constexpr int kRailEnd = 27;

void DrawTerminal(QImage& icon, int rail) {
  StampPattern(icon, QPoint(2, rail - 1), {".#.", "#.#", ".#."}, kBlack);
}

}  // namespace

QImage DrawWindowIcon() {
  QImage icon = BlankPicture(kSide, kSide, kYellow);
  RectangleOutline(icon, QRect(0, 0, kSide, kSide), kRed);

  DrawTerminal(icon, kUpperRail);
  DrawTerminal(icon, kLowerRail);

  // Upper rail with the inductor: four arches standing on it, the core bar and L above.
  HorizontalLine(icon, 5, 5, kUpperRail, kBlack);
  for (int turn = 0; turn < 4; ++turn)
    StampPattern(icon, QPoint(5 + 3 * turn, kUpperRail - 2), {".##.", "#..#", "#..#"}, kBlack);
  HorizontalLine(icon, 17, kRailEnd, kUpperRail, kBlack);
  HorizontalLine(icon, 5, 17, kUpperRail - 4, kBlack);
  StampPattern(icon, QPoint(10, 2), kLetterL, kBlack);

  HorizontalLine(icon, 5, kRailEnd, kLowerRail, kBlack);

  // Capacitor, its letter to the left under the inductor.
  VerticalLine(icon, 21, kUpperRail, 16, kBlack);
  HorizontalLine(icon, 19, 23, 16, kBlack);
  HorizontalLine(icon, 19, 23, 18, kBlack);
  VerticalLine(icon, 21, 18, kLowerRail, kBlack);
  StampPattern(icon, QPoint(15, 15), kLetterC, kBlack);

  // Load resistor at the right end, "Rн" above it.
  VerticalLine(icon, kRailEnd, kUpperRail, kLowerRail, kBlack);
  FillRectangle(icon, QRect(QPoint(26, 15), QPoint(28, 19)), kYellow);
  RectangleOutline(icon, QRect(QPoint(26, 14), QPoint(28, 20)), kBlack);
  StampPattern(icon, QPoint(22, 4), kLetterR, kBlack);
  StampPattern(icon, QPoint(26, 6), kSmallEn, kBlack);

  for (const PlacedLetter& letter : kCaption)
    StampPattern(icon, QPoint(1 + letter.column, 25), letter.pattern, kBlue);
  return icon;
}

}  // namespace quembrel::pictures
