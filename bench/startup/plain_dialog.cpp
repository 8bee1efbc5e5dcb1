// The yardstick for the start-up benchmark: a plain Qt 6 dialog with the same
// 33 widgets as Quembrel's window (20 labels, the banner, the picture, six
// edits, two picture buttons), the same pictures and faces, placed in code.
#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

// The widgets add up to 33: ten captions, four empty yellow labels, nine thin magenta ones, the
// banner, the picture, six edits and two buttons. Adding or dropping one changes what the
// benchmark compares. Each has the dialog as parent, which deletes it.
int main(int argc, char* argv[]) {
  // Must come before any widget or pixmap, and is destroyed after the dialog because it is
  // declared first.
  QApplication app(argc, argv);
  QDialog dialog;
  dialog.setWindowTitle("Plain");
  dialog.move(11, 107);
  // There is no layout, so the coordinates below hold only at this size; the picture and the first
  // button both end at x = 753.
  dialog.setFixedSize(770, 383);
  QPalette black = dialog.palette();
  black.setColor(QPalette::Window, Qt::black);
  dialog.setPalette(black);

  QFont sans("Liberation Sans");
  // Sizes in pixels keep the text in step with the pixel coordinates whatever the screen's
  // resolution.
  sans.setPixelSize(11);
  QFont serif("Liberation Serif");
  serif.setPixelSize(13);
  serif.setBold(true);

  // Colours through palettes, the cheapest way Qt offers.
  auto paint = [](QWidget* w, QColor background, QColor text) {
    // Starting from the widget's own palette leaves its other colour roles as they were.
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    w->setPalette(palette);
    // A child widget does not fill its background by default; without this the black text would
    // sit on the dialog's black.
    w->setAutoFillBackground(true);
  };
  auto label = [&](const char* text, int x, int y, int w, int h, Qt::GlobalColor color) {
    auto* l = new QLabel(QString::fromLatin1(text), &dialog);
    l->setGeometry(x, y, w, h);
    l->setFont(sans);
    paint(l, color, Qt::black);
    return l;
  };
  const char* captions[] = {"Amount of the phases, m, pieces ",
                            "The frequency to pulsations of the main harmonica, fc, Hz.",
                            "The amplitude of the main harmonica to pulsations of the voltage at "
                            "the input filter, Em1, V",
                            "Constant forming unbent voltages at the input filter, Eo, V",
                            "Factor of the smoothing of the filter, q, units",
                            "Current of the load, In, A",
                            "Resistance of the load, Rn, Om",
                            "Minimum importance of the inductance L1, mkH",
                            "Minimum importance capacity C1, mkF",
                            "Own resonance frequency of the filter, Ff, kHz"};
  // Two groups with rows 24 pixels apart: y runs from 64 to 184 for the first six and from 248 to
  // 320 for the last four. adjustSize then replaces the 420 by 13 size with one that fits the
  // text.
  for (int i = 0; i < 10; ++i)
    label(captions[i], 16, i < 6 ? 64 + 24 * i : 248 + 24 * (i - 6), 420, 13,
          i < 6 ? Qt::green : Qt::cyan)
        ->adjustSize();
  auto* picture = new QLabel(&dialog);
  // Read from the resources built into the program; if it is missing the pixmap is null and the
  // window still opens.
  picture->setPixmap(QPixmap(":/ui/circuit.bmp"));
  picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  picture->setGeometry(480, 216, 273, 161);
  for (int i = 0; i < 4; ++i) label("", 352, 248 + 24 * i, 3, 15, Qt::yellow)->setFont(serif);
  // x, y, width and height of each line. They stop just short of the value column: 248 + 218 = 466
  // before the edits at 480, 208 + 129 = 337 before the yellow labels at 352.
  const int lines[9][4] = {{248, 80, 218, 2},  {352, 103, 114, 2}, {192, 199, 272, 2},
                           {280, 175, 186, 2}, {208, 261, 129, 2}, {288, 284, 49, 2},
                           {248, 308, 89, 2},  {280, 332, 57, 2},  {344, 151, 122, 2}};
  for (const auto& l : lines) label(" ", l[0], l[1], l[2], l[3], Qt::magenta);
  auto* banner = new QLabel("Quembrel", &dialog);
  banner->setGeometry(128, 18, 521, 39);
  banner->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  banner->setFrameStyle(QFrame::Panel | QFrame::Raised);
  paint(banner, Qt::red, Qt::blue);
  QFont big("Liberation Serif");
  big.setPixelSize(24);
  big.setBold(true);
  big.setUnderline(true);
  banner->setFont(big);
  // Same rows as the first six captions; a height of 23 leaves one pixel between edits.
  for (int i = 0; i < 6; ++i) {
    auto* edit = new QLineEdit("0", &dialog);
    edit->setGeometry(480, 64 + 24 * i, 97, 23);
    edit->setFont(serif);
  }
  auto button = [&](const char* glyph, int x, int y, int w, int h) {
    auto* b = new QPushButton(&dialog);
    b->setGeometry(x, y, w, h);
    const QPixmap pixmap(glyph);
    b->setIcon(QIcon(pixmap));
    // Without this the style's default icon size would shrink the picture.
    b->setIconSize(pixmap.size());
  };
  button(":/ui/calculate.bmp", 592, 72, 161, 57);
  button(":/ui/close.bmp", 608, 144, 129, 57);
  dialog.show();
  // Closing the last window ends the loop with status 0, which the benchmark requires of a run.
  return app.exec();
}
