// The faces that stand in for the Windows faces a layout names.
//
// Linux has neither "MS Sans Serif" nor "Times New Roman". Leaving the choice
// to fontconfig gives DejaVu Sans, about 18% wider than the stored captions,
// which pushes the longest caption into its edit. So the library names its
// substitutes itself, and every machine draws the same window:
//
//   "MS Sans Serif", 11 pixels   Wine's "MS Sans Serif" (Debian fonts-wine), a
//                                bitmap face with the original's metrics: the
//                                stored caption widths to the pixel, "0" 13 high
//   "MS Sans Serif", other sizes "Liberation Sans" (fonts-liberation), Arial's
//                                metrics, about 4% wider; also the fallback
//                                when fonts-wine is missing
//   "Times New Roman"            "Liberation Serif" (fonts-liberation), the
//                                same metrics as Times New Roman
//
// Wine's face carries only the 11-pixel strike, so any other size (a scaled
// window) takes the outline face, and so does a screen that Qt enlarges (a
// Wayland output scale), where the strike would be magnified. That face is wider than the bitmap
// one (about 11%), more than the layout grows with it, so it is condensed: at any size its text
// grows from the stored widths as the layout does, by the ratio of line heights, and a caption
// still ends where it did.
#pragma once

#include <QString>
#include <string_view>

namespace quembrel {

QString SubstituteFamily(std::string_view windows_face, int em_pixels);

// The horizontal stretch (percent, 100: none) the substitute is drawn with.
int SubstituteStretch(std::string_view windows_face, int em_pixels);

// Where the bitmap face lives; registered with Qt on first use.
inline constexpr const char* kWineSansSerifFile = "/usr/share/wine/fonts/ms_sans_serif.ttf";

// True when the bitmap face could be registered.
bool HasBitmapSansSerif();

}  // namespace quembrel
