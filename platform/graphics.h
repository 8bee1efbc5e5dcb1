// Colours, cursors and fonts as a layout names them, and the integer scaling
// that sizes them. Each back end maps them to its own drawing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quembrel {

// a·b/c rounded half away from zero, the product taken in 64 bits so that it
// cannot overflow: MulDiv(7, 3, 2) = 11, MulDiv(-7, 3, 2) = -11. A result
// beyond int is held at plus or minus INT_MAX. Requires c != 0.
int MulDiv(int a, int b, int c);

// Plain colours are 0x00BBGGRR; system colours have the top byte set and are
// resolved against the application palette when drawn.
using TColor = std::uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clWindowText = 0xFF000008;
inline constexpr TColor clWindow = 0xFF000005;
inline constexpr TColor clBtnFace = 0xFF00000F;
inline constexpr TColor clInfoBk = 0xFF000018;

// "clLime" -> clLime; nullopt for a name the library does not know.
std::optional<TColor> ColorFromIdent(std::string_view name);

enum class TCursor { crDefault, crCross, crHandPoint };
std::optional<TCursor> CursorFromIdent(std::string_view name);

struct TFontStyles {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike_out = false;
  bool operator==(const TFontStyles&) const = default;
};

// A font as stored: Height < 0 is the character height in pixels without
// internal leading (the em size), the form the layouts use.
struct TFont {
  std::string name = "MS Sans Serif";
  int height = -11;
  std::string charset = "DEFAULT_CHARSET";
  TColor color = clWindowText;
  TFontStyles style;
  bool operator==(const TFont&) const = default;

  // The size in points at the given resolution, and back.
  int Size(int pixels_per_inch) const;
  void SetSize(int points, int pixels_per_inch);
};

}  // namespace quembrel
