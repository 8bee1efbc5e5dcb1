/*
 * Scales integers with rounding, looks up the colour and cursor names of a layout, and converts
 * font sizes. Both lookups match the exact spelling, case included, and return nullopt otherwise,
 * so the caller decides what an unknown name means. Font sizes go through MulDiv both ways.
 */
#include "platform/graphics.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <utility>

namespace quembrel {

int MulDiv(int a, int b, int c) {
  const long long product = static_cast<long long>(a) * b;
  const long long half = std::llabs(static_cast<long long>(c)) / 2;
  const bool negative = (product < 0) != (c < 0);
  // Rounding works on magnitudes and the sign returns at the end, so halves go away from zero on
  // both sides.
  const long long magnitude = (std::llabs(product) + half) / std::llabs(static_cast<long long>(c));
  // Beyond int the result stays at its limit; symmetric, so it negates safely.
  const long long limit = std::min<long long>(magnitude, std::numeric_limits<int>::max());
  return static_cast<int>(negative ? -limit : limit);
}

std::optional<TColor> ColorFromIdent(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, TColor>, 12> kColors{{
      {"clBlack", clBlack},
      {"clRed", clRed},
      {"clLime", clLime},
      {"clYellow", clYellow},
      {"clBlue", clBlue},
      {"clFuchsia", clFuchsia},
      {"clAqua", clAqua},
      {"clWhite", clWhite},
      {"clWindowText", clWindowText},
      {"clWindow", clWindow},
      {"clBtnFace", clBtnFace},
      {"clInfoBk", clInfoBk},
  }};
  for (const auto& [ident, color] : kColors)
    if (ident == name) return color;
  return std::nullopt;
}

std::optional<TCursor> CursorFromIdent(std::string_view name) {
  if (name == "crDefault") return TCursor::crDefault;
  if (name == "crCross") return TCursor::crCross;
  if (name == "crHandPoint") return TCursor::crHandPoint;
  return std::nullopt;
}

int TFont::Size(int pixels_per_inch) const { return -MulDiv(height, 72, pixels_per_inch); }

void TFont::SetSize(int points, int pixels_per_inch) {
  // 8 points at 96 pixels per inch: (768 + 36) / 72 = 11, stored as -11; Size(96) turns that back
  // into 8.
  height = -MulDiv(points, pixels_per_inch, 72);
}

}  // namespace quembrel
