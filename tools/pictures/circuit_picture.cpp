#include "circuit_picture.h"

#include "lettering.h"
#include "raster.h"
#include "standard_palette.h"

namespace quembrel::pictures {

namespace {

constexpr int kWidth = 251;
constexpr int kHeight = 151;

constexpr int kUpperRail = 50;
constexpr int kLowerRail = 129;
constexpr int kRailStart = 9;

// Inductor: four semicircular turns standing on the upper rail, the core bar above them.
// Turns 17 pixels wide on half-pixel centres come out mirror-symmetric, and neighbours meet
// in one shared column; the coil lies centred under the bar.
constexpr int kCoilStart = 55;
constexpr int kTurnWidth = 17;
constexpr int kTurns = 4;
constexpr int kCoilEnd = kCoilStart + kTurns * kTurnWidth;
constexpr QRect kCoreBar{QPoint(55, 33), QPoint(123, 34)};

// Capacitor between the junctions.
constexpr int kJunctionX = 141;
constexpr int kPlateLeft = 125;
constexpr int kPlateRight = 157;
constexpr int kUpperPlate = 85;
constexpr int kLowerPlate = 94;

// Load resistor at the right end.
constexpr int kLoadWireX = 208;
constexpr QRect kResistor{QPoint(201, 69), QPoint(215, 111)};

// Output-voltage arrow between capacitor and resistor.
constexpr int kArrowX = 188;
constexpr int kArrowHalfWidth = 3;  // heads span x 185-191

void DrawInputTerminal(QImage& picture, int rail) {
  // A dot at the rail's left end with two strokes spreading right: an arrowhead pointing left.
  Dot(picture, QPoint(kRailStart + 2, rail), 2, kBlack);
  Line(picture, QPoint(kRailStart + 3, rail - 1), QPoint(kRailStart + 9, rail - 5), kBlack);
  Line(picture, QPoint(kRailStart + 3, rail + 1), QPoint(kRailStart + 9, rail + 5), kBlack);
}

void DrawInductor(QImage& picture) {
  for (int i = 0; i < kTurns; ++i)
    UpperSemicircle(picture, kCoilStart + kTurnWidth * (i + 0.5), kUpperRail, kTurnWidth / 2.0,
                    kBlack);
  FillRectangle(picture, kCoreBar, kBlack);
}

void DrawCapacitor(QImage& picture) {
  VerticalLine(picture, kJunctionX, kUpperRail, kUpperPlate, kBlack);
  HorizontalLine(picture, kPlateLeft, kPlateRight, kUpperPlate, kBlack);
  HorizontalLine(picture, kPlateLeft, kPlateRight, kLowerPlate, kBlack);
  VerticalLine(picture, kJunctionX, kLowerPlate, kLowerRail, kBlack);
  Dot(picture, QPoint(kJunctionX, kUpperRail), 2, kBlack);
  Dot(picture, QPoint(kJunctionX, kLowerRail), 2, kBlack);
}

void DrawResistor(QImage& picture) {
  VerticalLine(picture, kLoadWireX, kUpperRail, kResistor.top(), kBlack);
  RectangleOutline(picture, kResistor, kBlack);
  VerticalLine(picture, kLoadWireX, kResistor.bottom(), kLowerRail, kBlack);
}

void DrawOutputArrow(QImage& picture) {
  const int tip_top = kUpperRail + 1;
  const int tip_bottom = kLowerRail - 1;
  VerticalLine(picture, kArrowX, tip_top, tip_bottom, kBlue);
  // Filled heads that widen by a pixel on each side every second row, from the tip.
  for (int k = 0; k < 2 * kArrowHalfWidth; ++k) {
    const int half = (k + 1) / 2;
    HorizontalLine(picture, kArrowX - half, kArrowX + half, tip_top + k, kBlue);
    HorizontalLine(picture, kArrowX - half, kArrowX + half, tip_bottom - k, kBlue);
  }
}

// Where to stamp ink so that its box is centred on the given pixel (on the upper or left
// one of the two middle pixels when the box has an even size).
QPoint CentredAt(const QImage& ink, QPoint centre) {
  return centre - QPoint((ink.width() - 1) / 2, (ink.height() - 1) / 2);
}

void DrawLabels(QImage& picture) {
  // Between the plates and the arrow "C1" and "Uoutput" share 29 columns: these sizes are
  // the largest that leave a clear column on each side of both.
  const QFont label = CrispFont("Liberation Sans", 13, true);
  const QFont subscript = CrispFont("Liberation Sans", 10, true);
  const QFont voltage = CrispFont("Liberation Sans", 12, true);
  const int mid_height = (kUpperRail + kLowerRail) / 2;

  // "L1" centred over the core bar.
  const QImage l1 = TextInk("L1", label);
  Stamp(picture, l1, QPoint(CentredAt(l1, kCoreBar.center()).x(), kCoreBar.top() - 4 - l1.height()),
        kBlack);

  // "C1" right of the plates, level with the gap between them.
  const QImage c1 = TextInk("C1", label);
  Stamp(picture, c1,
        QPoint(kPlateRight + 3, CentredAt(c1, QPoint(0, (kUpperPlate + kLowerPlate) / 2)).y()),
        kBlack);

  // "Rн", the load resistance, right of the resistor, the н as a subscript.
  const QImage r = TextInk("R", label);
  const QImage load = TextInk(QString::fromUtf8("н"), subscript);
  const QPoint r_at(kResistor.right() + 4, CentredAt(r, kResistor.center()).y());
  Stamp(picture, r, r_at, kBlack);
  Stamp(picture, load, r_at + QPoint(r.width() + 1, r.height() - load.height() + 3), kBlack);

  // "Uinput" half-way between the input terminals.
  const QImage input = TextInk("Uinput", voltage);
  Stamp(picture, input, QPoint(kRailStart + 1, CentredAt(input, QPoint(0, mid_height)).y()), kRed);

  // "Uoutput" reading upwards along the left of the arrow, between "C1" and the shaft.
  const QImage output = ReadingUpwards(TextInk("Uoutput", voltage));
  Stamp(picture, output,
        QPoint(kArrowX - 1 - output.width(), CentredAt(output, QPoint(0, mid_height)).y()), kRed);
}

}  // namespace

QImage DrawCircuitPicture() {
  QImage picture = BlankPicture(kWidth, kHeight);
  HorizontalLine(picture, kRailStart, kCoilStart, kUpperRail, kBlack);
  HorizontalLine(picture, kCoilEnd, kLoadWireX, kUpperRail, kBlack);
  HorizontalLine(picture, kRailStart, kLoadWireX, kLowerRail, kBlack);
  DrawInputTerminal(picture, kUpperRail);
  DrawInputTerminal(picture, kLowerRail);
  DrawInductor(picture);
  DrawCapacitor(picture);
  DrawResistor(picture);
  DrawOutputArrow(picture);
  DrawLabels(picture);
  return picture;
}

}  // namespace quembrel::pictures
