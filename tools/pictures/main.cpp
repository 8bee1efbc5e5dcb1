// quembrel-draw-pictures: draws the main window's four pictures and writes them into the
// directory where the window takes them from as resources. The files are committed; after
// changing a drawing, redraw them from the repository root and commit the result:
//
//   cmake --build build/default --target quembrel-draw-pictures
//   build/default/tools/pictures/quembrel-draw-pictures ui/
//
// Runs without a display (it uses Qt's offscreen platform). The lettering is Liberation Sans
// from the Debian package fonts-liberation; without it the tool stops rather than draw in
// another face. The output is the same, byte for byte, on every run.

#include <QGuiApplication>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "bmp_writer.h"
#include "button_glyphs.h"
#include "circuit_picture.h"
#include "ico_writer.h"
#include "window_icon.h"

int main(int argc, char* argv[]) {
  using namespace quembrel::pictures;
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " OUTPUT-DIRECTORY\n"
              << "Writes circuit.bmp, calculate.bmp, close.bmp and quembrel.ico there.\n";
    return 2;
  }
  const std::filesystem::path out = argv[1];

  // Fonts need a GUI application; the offscreen platform needs no display, and it keeps a
  // desktop's font settings out of the rendering.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qt_argc = 1;
  QGuiApplication application(qt_argc, argv);

  try {
    WriteBmp8(DrawCircuitPicture(), (out / "circuit.bmp").string());
    WriteBmp8(DrawCalculateGlyph(), (out / "calculate.bmp").string());
    WriteBmp8(DrawCloseGlyph(), (out / "close.bmp").string());
    WriteIcon4(DrawWindowIcon(), (out / "quembrel.ico").string());
  } catch (const std::exception& error) {
    std::cerr << argv[0] << ": " << error.what() << '\n';
    return 1;
  }
  return 0;
}
