// Starting Qt for a program whose forms scale themselves.
//
// Scale factors: a layout is scaled once, by its window font, from the
// resolution the desktop asks for. Qt's own scale factors would scale the
// window a second time and draw the bitmap face magnified, so they are taken
// over before Qt starts: QT_SCALE_FACTOR and QT_SCREEN_SCALE_FACTORS are read
// and removed, and Qt draws one pixel per device pixel. The resolution then is
//
//   max(logical dpi, 96 * screen factor) * QT_SCALE_FACTOR
//
// where the logical dpi is what X says (Xft.dpi, or QT_FONT_DPI) and the
// screen factor is the primary screen's entry of QT_SCREEN_SCALE_FACTORS
// ("2", "1;2" by screen index, or "eDP-1=2;HDMI-1=1" by name). A screen
// factor that the dpi already carries (KDE Plasma at 200 % sets Xft.dpi 192
// and the factor 2) counts once:
//
//   Xft.dpi 192                              -> 192
//   Xft.dpi 192, QT_SCREEN_SCALE_FACTORS=2   -> 192
//   QT_SCREEN_SCALE_FACTORS=2 at 96 dpi      -> 192
//   QT_SCALE_FACTOR=2 at 96 dpi              -> 192
//   QT_FONT_DPI=144                          -> 144
//
// No display: when Qt cannot start any window platform it would print its
// plug-in advice and abort. Instead one line goes to standard error,
// "<program>: cannot open display ..." and the process exits with status 1.
#pragma once

#include <QApplication>
#include <functional>
#include <memory>
#include <string>

namespace quembrel {

// Takes over the scale factors, then makes the Qt application with make(); a
// failure to reach any display ends the process as described above.
std::unique_ptr<QApplication> StartQt(const std::string& program_name,
                                      const std::function<std::unique_ptr<QApplication>()>& make);

// The primary screen's resolution in pixels per inch, as scaling uses it (96
// when there is no screen).
int ScreenPixelsPerInch();

}  // namespace quembrel
