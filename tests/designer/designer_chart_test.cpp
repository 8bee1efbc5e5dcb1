// The chart on screen against the design's values, and the three exports
// read back with real parsers.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QProcess>
#include <QTest>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <complex>

#include "calc/decimal_separator.h"
#include "design/chart/gain_chart.h"
#include "design/model/si_design.h"
#include "design/table/design_table.h"
#include "designer/chart_painter.h"
#include "designer/chart_widget.h"
#include "designer/results_panel.h"
#include "designer/sweep_controls.h"
#include "designer_fixture.h"

using quembrel::design::Input;

namespace quembrel::testing {
namespace {

// The design library's values for the inputs 2 100 8 12 20 2: these
// tests are about how the designer charts and exports them. Away from
// fc = 100, the normalised filter stays the same, so L1 and C1 go as 1/fc and
// Ff as fc.
design::Design DesignAt(double q) { return design::ComputeDesign({2, 100, 8, 12, q, 2}); }
// The constants below are read from this object while the program starts, in the order they stand
// here, so it must stay above them.
const design::Design kWorked = DesignAt(20);
const double kL1 = kWorked.L1;
const double kC1 = kWorked.C1;
const double kFf = kWorked.Ff;
// The laws are scaled from the worked design at fc = 100: at fc = 200 this gives half of kL1, at
// 25 four times kL1.
double L1At(double fc) { return kL1 * 100 / fc; }
double C1At(double fc) { return kC1 * 100 / fc; }
// Ff moves the other way from L1 and C1: fc = 400 gives 4 * kFf.
double FfAt(double fc) { return kFf * fc / 100; }

// The columns after the design's (and the parts') in every exported row,
// the warnings last.
const QStringList kRatingHeader = {"L_rec (H)",
                                   "IL_peak (A)",
                                   "IL_rms (A)",
                                   "IL_power_on (A)",
                                   "W_L (J)",
                                   "IC_rms (A)",
                                   "VC_power_on (V)",
                                   "VC_power_on_no_load (V)",
                                   "VC_load_removed (V)",
                                   "VC_max (V)",
                                   "VC_rated (V)",
                                   "In_min (A)",
                                   "Eo_no_load (V)",
                                   "R_bleeder (Ohm)",
                                   "P_bleeder (W)",
                                   "peak_dB (dB)",
                                   "f_peak (Hz)",
                                   "gain_supply_dB (dB)",
                                   "f_supply_leak (Hz)",
                                   "ripple_unbalance (V)",
                                   "Rd (Ohm)",
                                   "Cd (F)",
                                   "q_damped",
                                   "ICd_rms (A)",
                                   "P_Rd (W)",
                                   "E_Rd_power_on (J)",
                                   "VCd_max (V)",
                                   "IL_power_on_damped (A)",
                                   "VC_power_on_damped (V)",
                                   "warnings"};

// The design library's colour for a curve index, as an opaque QColor. The call inside must keep
// its design:: qualifier, or this function would call itself.
QColor CurveColor(std::size_t curve) {
  const design::ChartColor c = design::CurveColor(curve);
  return QColor(c.r, c.g, c.b);
}

// Antialiasing blends a thin line with what lies behind it, so an exact match would miss drawn
// pixels. The three channel differences are added up: 20 + 20 + 20 = 60 still counts as near, 61
// does not. Alpha plays no part.
bool Near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
             std::abs(a.blue() - b.blue()) <=
         60;
}

// Whether a pixel of the colour lies within 1 pixel of (x, y).
bool ColourAround(const QImage& image, double x, double y, QColor colour) {
  // The position is rounded to the nearest pixel first, so x = 10.4 looks at columns 9 to 11.
  const int cx = static_cast<int>(std::lround(x)), cy = static_cast<int>(std::lround(y));
  // Pixels outside the picture are skipped, so a position beyond its edge gives false instead of a
  // read out of bounds.
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (image.valid(cx + dx, cy + dy) && Near(image.pixelColor(cx + dx, cy + dy), colour))
        return true;
  return false;
}

// Checks the three curves at fc and the marks at fc = 100 in a picture of
// the scene at the given scale.
void CheckCurvesAndMarks(const QImage& image, const design::ChartScene& scene, double scale) {
  // A failed QCOMPARE or QVERIFY returns from this helper only: the test is marked as failed, but
  // its caller runs on. The two sizes are checked first because the loop indexes panels and
  // markers up to 2.
  QCOMPARE(scene.panels.size(), std::size_t{3});
  QCOMPARE(scene.markers.size(), std::size_t{3});
  // One index stands for the panel, the curve, its colour and its marker, so both arrays must keep
  // the order L1, C1, Ff.
  const std::array<double (*)(double), 3> value_at = {L1At, C1At, FfAt};
  const std::array<double, 3> mark = {kL1, kC1, kFf};
  for (std::size_t i = 0; i < 3; ++i) {
    // Map gives scene units. They are multiplied by the scale only where pixels of the picture are
    // looked up, while the comparisons with the markers stay in scene units.
    const design::ChartAxis& y = scene.panels[i].y;
    // The mark sits at the design's value, in the curve's colour.
    const double mx = scene.x.Map(100), my = y.Map(mark[i]);
    QVERIFY2(ColourAround(image, mx * scale, my * scale, CurveColor(i)),
             qPrintable(QString("no mark of curve %1 at %2, %3").arg(i).arg(mx).arg(my)));
    QCOMPARE(scene.markers[i].center.x, mx);
    // The height may be off by half a scene unit, while the x position above has to agree but for
    // rounding.
    QVERIFY(std::abs(scene.markers[i].center.y - my) < 0.5);
    // The curve passes through points on both sides of the mark, and far from it.
    for (const double fc : {30.0, 60.0, 90.0, 111.0, 160.0, 350.0}) {
      // The fc values of this loop lie inside 25 to 400, the range swept around fc = 100, on both
      // sides of the mark.
      const double px = scene.x.Map(fc), py = y.Map(value_at[i](fc));
      QVERIFY2(
          ColourAround(image, px * scale, py * scale, CurveColor(i)),
          qPrintable(QString("curve %1 misses fc %2 at %3, %4").arg(i).arg(fc).arg(px).arg(py)));
    }
    // And nowhere near a wrong value: half the value lies off the curve.
    const double off = y.Map(value_at[i](160) * 0.5);
    // Where half the value lies within 6 units of the curve, the curve's own width could colour
    // the pixels looked at, so the check is made only when the two are further apart.
    if (std::abs(off - y.Map(value_at[i](160))) > 6)
      QVERIFY(!ColourAround(image, scene.x.Map(160) * scale, off * scale, CurveColor(i)));
  }
}

// Returns what the script prints, or a text starting with "python failed: " if Python does not
// start, takes over 30 seconds or exits with an error. That text is not JSON, which is how ReadCsv
// notices the failure.
QString RunPython(const QString& script, const QString& argument) {
  QProcess python;
  // The arguments go to Python as a list, without a shell, so the script and a path with spaces
  // need no quoting. The argument arrives as sys.argv[1].
  python.start("/usr/bin/python3", {"-c", script, argument});
  if (!python.waitForFinished(30000) || python.exitCode() != 0)
    return "python failed: " + QString::fromUtf8(python.readAllStandardError());
  return QString::fromUtf8(python.readAllStandardOutput());
}

// Parses a CSV file with Python's csv module and prints its rows as JSON.
const char* const kCsvToJson =
    "import csv, json, sys\n"
    "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
    "    print(json.dumps(list(csv.reader(f, strict=True))))\n";

// Gives an array of rows, each an array of strings, the header first. On failure it logs Python's
// message and returns an empty array, so a test must compare the number of rows before it indexes
// them.
QJsonArray ReadCsv(const QString& path) {
  // The script reads in strict mode, so malformed CSV raises an error in Python and ends up here
  // as text that does not parse.
  const QString json = RunPython(kCsvToJson, path);
  const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
  if (!doc.isArray()) qWarning("%s", qPrintable(json));
  return doc.array();
}

// Reads one field as a number written with the given separator: with ',' the text "1,5" gives 1.5,
// with '.' it gives NaN.
double CsvNumber(const QJsonValue& field, char separator) {
  QString text = field.toString();
  if (separator != '.') text.replace(QLatin1Char(separator), QLatin1Char('.'));
  bool ok = false;
  const double value = text.toDouble(&ok);
  // NaN makes the comparisons with a number fail, so an unreadable field fails the test instead of
  // passing as 0.
  return ok ? value : std::nan("");
}

// A paint device that keeps the texts drawn on it, as they reach the engine.
class TextRecorder : public QPaintDevice {
 public:
  // Stands before engine_, which holds a reference to it, so it is built first and destroyed last.
  QStringList texts;
  QPaintEngine* paintEngine() const override { return &engine_; }

 protected:
  // Describes a made-up surface of 2000 by 2000 pixels at 96 dpi, 32 bits deep and with a pixel
  // ratio of 1, so that text is laid out without depending on a real screen.
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
      case PdmHeight:
        return 2000;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDepth:
        return 32;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        // Qt passes this ratio as an integer multiplied by a fixed scale, so a ratio of 1 is the
        // scale itself.
        return static_cast<int>(devicePixelRatioFScale());
      default:
        return 1000;
    }
  }

 private:
  // Throws away the shapes and pixmaps it is given and keeps the text. QPainter does the layout as
  // for a real device, so what is recorded is the text after the painter's own replacements.
  class Engine : public QPaintEngine {
   public:
    explicit Engine(QStringList& texts) : QPaintEngine(AllFeatures), texts_(texts) {}
    // QPainter becomes active only if this returns true; otherwise nothing would be drawn and no
    // text would arrive.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    // Each text item becomes one entry of the list. The test looks for whole labels, so it relies
    // on a label arriving in one piece.
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts_ << item.text(); }
    Type type() const override { return User; }

   private:
    // Refers to the list of the surrounding TextRecorder, where the test reads it.
    QStringList& texts_;
  };
  // Mutable because paintEngine() is const but has to hand out a pointer through which the painter
  // changes the engine.
  mutable Engine engine_{texts};
};

}  // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the test of the same name. The tests work the designer's window through its widgets, then
// compare the chart's scene, the grabbed pixels and the exported files with the design library's
// values or with formulas written out here.
class DesignerChartTest : public DesignerTest {
  Q_OBJECT

 private slots:
  void the_curves_pass_through_the_marked_design() {
    TypeInputs({"2", "100", "8", "12", "20", "2"});
    QCOMPARE(Window().Sweep()->InputBox()->currentText(), QString("fc"));
    designer::ChartWidget* chart = Window().Chart();
    QVERIFY(chart->HasChart());
    // The grabbed picture has device pixels while the scene has the widget's units, so the
    // picture's own pixel ratio is passed on as the scale.
    const QImage image = chart->grab().toImage();
    CheckCurvesAndMarks(image, chart->Scene(), image.devicePixelRatio());
  }

  void the_chart_follows_the_inputs() {
    TypeInputs({"2", "100", "8", "12", "20", "2"});
    // Held by value, so that the typing below cannot change the scene it is compared with.
    const design::ChartScene before = Window().Chart()->Scene();
    TypeInto(Input::kFc, "400");
    const design::ChartScene& after = Window().Chart()->Scene();
    // Around the design: the range moved with fc, the mark stays in its middle.
    QCOMPARE(after.x.Map(400), before.x.Map(100));
    // The number of markers is checked before they are indexed.
    QCOMPARE(after.markers.size(), std::size_t{3});
    QVERIFY(std::abs(after.markers[0].center.x - after.x.Map(400)) < 1e-9);
    // Ff goes as fc, so at four times the worked fc the mark belongs at 4 * kFf.
    QVERIFY(std::abs(after.markers[2].center.y - after.panels[2].y.Map(4 * kFf)) < 0.5);
    // The range around the design runs from a quarter of the value to four times it: 400 / 4 = 100
    // and 400 * 4 = 1600.
    QCOMPARE(Window().Sweep()->FromEdit()->text(), QString("100"));
    QCOMPARE(Window().Sweep()->ToEdit()->text(), QString("1600"));
  }

  void a_curve_flat_but_for_rounding_is_charted_data() {
    QTest::addColumn<bool>("logarithmic");
    QTest::newRow("logarithmic") << true;
    QTest::newRow("linear") << false;
  }
  void a_curve_flat_but_for_rounding_is_charted() {
    QFETCH(bool, logarithmic);
    // Ff does not depend on In; computed per point it differs in its last bits.
    TypeInputs({"2", "100", "8", "12", "20", "2"});
    designer::SweepControls* sweep = Window().Sweep();
    sweep->LogarithmicBox()->setChecked(logarithmic);
    // The item is found by its text, so the test does not depend on the order of the list.
    sweep->InputBox()->setCurrentIndex(sweep->InputBox()->findText("In"));
    QVERIFY(Window().Chart()->HasChart());
    const design::ChartScene& scene = Window().Chart()->Scene();
    const design::ChartAxis& y = scene.panels.at(2).y;
    // Strict on both sides: an axis shrunk to the single value kFf, or to one of its ends, would
    // fail.
    QVERIFY(y.min < kFf && kFf < y.max);
    // Scaling the axis to differences in the last bits could give a mass of ticks or labels that
    // all read the same; 12 is the upper limit here.
    QVERIFY(y.ticks.size() <= 12);
    const QImage image = Window().Chart()->grab().toImage();
    const double scale = image.devicePixelRatio();
    // The line is looked for at one height, that of kFf, at four values of In spread over the
    // range.
    for (const double in : {0.7, 1.0, 4.0, 7.0})
      QVERIFY(ColourAround(image, scene.x.Map(in) * scale, y.Map(kFf) * scale, CurveColor(2)));
  }

  void a_typed_range_and_another_input_redraw_the_chart() {
    TypeInputs({"2", "100", "8", "12", "20", "2"});
    designer::SweepControls* sweep = Window().Sweep();
    sweep->InputBox()->setCurrentIndex(sweep->InputBox()->findText("q"));
    // The click goes 4 pixels from the left edge, onto the box itself, since the middle of a wide
    // check box can lie beyond its label, where a click does nothing.
    QTest::mouseClick(sweep->AroundBox(), Qt::LeftButton, {},
                      QPoint(4, sweep->AroundBox()->height() / 2));
    QVERIFY(!sweep->AroundBox()->isChecked());
    // Ctrl+A selects the old text so that the keys typed next replace it instead of being added to
    // it.
    QTest::keyClick(sweep->FromEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(sweep->FromEdit(), "x");
    // A start that cannot be read takes the chart away instead of leaving the last one up, and the
    // reason names the field and the text typed.
    QVERIFY(!Window().Chart()->HasChart());
    QCOMPARE(Window().Chart()->Reason(),
             QString("the sweep's start: expected a number such as 100 or 4k7, not 'x'"));
    QTest::keyClick(sweep->FromEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(sweep->FromEdit(), "1");
    QTest::keyClick(sweep->ToEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(sweep->ToEdit(), "100");
    // Taken only after both ends are typed, since the states in between have ranges of their own.
    const design::ChartScene& scene = Window().Chart()->Scene();
    QVERIFY(Window().Chart()->HasChart());
    // The typed ends become the axis as they are, although q = 1 itself has no design.
    QCOMPARE(scene.x.min, 1.0);
    QCOMPARE(scene.x.max, 100.0);
    // Ff against q as the library gives it; the mark sits at q = 20.
    QCOMPARE(scene.markers.size(), std::size_t{3});
    QCOMPARE(scene.markers[2].center.x, scene.x.Map(20));
    const QImage image = Window().Chart()->grab().toImage();
    const double scale = image.devicePixelRatio();
    // Ff does not follow q by a simple law used here, so the library computes the design afresh
    // for each of the three values.
    for (const double q : {2.0, 8.0, 50.0})
      QVERIFY(ColourAround(image, scene.x.Map(q) * scale,
                           scene.panels[2].y.Map(DesignAt(q).Ff) * scale, CurveColor(2)));
  }

  // A range that gives designs somewhere is drawn there; one that gives
  // nothing to draw says why instead of showing empty or dotted panels.
  void a_range_is_drawn_where_it_has_designs_or_says_why_not_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("logarithmic");
    QTest::addColumn<QString>("reason");  // empty: drawn
    // At the 121 points the CSV test counts for a sweep, 600 decades make steps of 5 decades, so a
    // fair number of points fall where designs exist.
    QTest::newRow("600 decades, designs in the middle") << "1e-300"
                                                        << "1e300" << true << "";
    // Linear steps over the same range are 1e300 / 120, about 8e297: the second point is already
    // far beyond a usable fc.
    QTest::newRow("linear over the same: no point has a design")
        << "1e-300"
        << "1e300" << false
        << "no point of the range has a design: C1 is beyond the range of numbers for these "
           "inputs";
  }
  void a_range_is_drawn_where_it_has_designs_or_says_why_not() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, logarithmic);
    QFETCH(QString, reason);
    TypeInputs({"2", "100", "8", "12", "20", "2"});
    designer::SweepControls* sweep = Window().Sweep();
    // Turned off first, as the ends typed below are to be used instead of the range around the
    // design.
    sweep->AroundBox()->setChecked(false);
    sweep->LogarithmicBox()->setChecked(logarithmic);
    for (const auto& [edit, text] : {std::pair{sweep->FromEdit(), from}, {sweep->ToEdit(), to}}) {
      QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(edit, text);
    }
    designer::ChartWidget* chart = Window().Chart();
    if (!reason.isEmpty()) {
      QVERIFY(!chart->HasChart());
      QCOMPARE(chart->Reason(), reason);
      // The summary carries the same reason, so the text for a screen reader also says why there
      // is no chart.
      QCOMPARE(chart->Summary(), "No chart: " + reason);
      // The rest of the test reads the scene and holds only for the row that gives a chart.
      return;
    }
    QVERIFY(chart->HasChart());
    const design::ChartScene& scene = chart->Scene();
    QCOMPARE(scene.x.min, 1e-300);
    QCOMPARE(scene.x.max, 1e300);
    // Each curve drawn over the points that have a design, on an axis of
    // their values, through the design's own point.
    for (std::size_t i = 0; i < 3; ++i) {
      const design::ChartAxis& y = scene.panels.at(i).y;
      QVERIFY(y.logarithmic);
      // The values must span more than 100 decades. An axis fitted to the neighbourhood of the
      // design alone would fail.
      QVERIFY(y.max > y.min * 1e100);
      // A curve may be split into several runs, so its points are added up over the runs that
      // carry its index.
      std::size_t points = 0;
      for (const design::ChartPolyline& run : scene.curves)
        if (run.curve == i) points += run.points.size();
      QVERIFY2(points > 10, qPrintable(QString::number(points)));
    }
    QCOMPARE(scene.markers.size(), std::size_t{3});
    QVERIFY(std::abs(scene.markers[0].center.y - scene.panels[0].y.Map(kL1)) < 0.5);
  }

  // The designer's painter writes µ and Ω where its face has them; the SVG
  // keeps the ASCII that quembrel-calc --plot writes.
  void the_painted_chart_reads_micro_where_the_svg_keeps_ascii() {
    // Six pulses: L1 of 231.9 uH, its ticks in uH.
    TypeInputs({"6", "300", "2", "27", "10", "5"});
    designer::ChartWidget* chart = Window().Chart();
    QVERIFY(chart->HasChart());
    // The scene itself holds the ASCII text. The change to µ happens in PaintChartScene, which is
    // why the SVG made from the scene can stay ASCII.
    QVERIFY(std::any_of(chart->Scene().texts.begin(), chart->Scene().texts.end(),
                        [](const design::ChartText& t) { return t.text == "L1 (uH)"; }));
    // Pixels could not tell which characters were drawn, so the scene is painted onto a device
    // that keeps the strings.
    TextRecorder painted;
    QPainter painter(&painted);
    designer::PaintChartScene(painter, chart->Scene(), chart->font().family());
    // Painting is ended before the recorded texts are read.
    painter.end();
    // contains() on the list compares whole entries, so the label must match from its first
    // character to its last.
    QVERIFY2(painted.texts.contains(QString::fromUtf8("L1 (\u00b5H)")),
             qPrintable(painted.texts.join(" | ")));
    QVERIFY2(painted.texts.contains(QString::fromUtf8("500 \u00b5H")),
             qPrintable(painted.texts.join(" | ")));
    // Catches a label that the two checks above do not name, such as another tick left in ASCII.
    for (const QString& text : painted.texts) QVERIFY2(!text.contains("uH"), qPrintable(text));
    QVERIFY2(chart->Summary().contains(QString::fromUtf8("L1 = 231.9 \u00b5H")),
             qPrintable(chart->Summary()));

    QTemporaryDir dir;
    // The export returns no value on success and a reason on failure. value_or turns success into
    // an empty string, so a failed comparison prints the reason.
    QCOMPARE(Window().ExportSvgTo(dir.filePath("chart.svg")).value_or(QString()), QString());
    QFile svg(dir.filePath("chart.svg"));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(svg.readAll());
    // The angle brackets make this match the whole content of a text element, not part of a longer
    // one.
    QVERIFY(written.contains(">L1 (uH)<"));
    QVERIFY(!written.contains(QChar(0x00b5)));
  }

  void the_gain_view_draws_both_gains_on_one_axis_with_their_own_peaks() {
    TypeInputs({"2", "100", "8", "12", "20", "2"});
    designer::SweepControls* controls = Window().Sweep();
    controls->ViewBox()->setCurrentIndex(controls->ViewBox()->findText("Gain against frequency"));
    // The gain view runs over frequency, so there is no input to choose and the box is disabled.
    QVERIFY(!controls->InputBox()->isEnabled());
    designer::ChartWidget* chart = Window().Chart();
    QVERIFY(chart->HasChart());
    const design::ChartScene& scene = chart->Scene();
    QCOMPARE(scene.panels.size(), std::size_t{1});
    QVERIFY(scene.x.logarithmic);
    const design::ChartAxis& y = scene.panels[0].y;

    // The gain of the L-section in SI units, written out here on its own:
    // 1 / (1 + jwL (1/Rn + jwC + the damping branch)).
    const design::DesignRow row = design::EvaluateDesign({2, 100, 8, 12, 20, 2}, {});
    // The damping branch is optional and is dereferenced on the next line, so its presence is
    // checked first.
    QVERIFY(row.ratings.damping.has_value());
    const design::Damping& damping = *row.ratings.damping;
    // Works out the gain in dB at f, with or without the damping branch, without calling the
    // library's gain code, so an error there cannot hide in both sides of a comparison.
    const auto gain_dB = [&row, &damping](double f, bool damped) {
      const std::complex<double> jw(0, 2 * M_PI * f);
      std::complex<double> admittance = 1 / row.design.Rn + jw * row.ratings.C;
      // Rd and Cd are in series, so their impedances add up, and the inverse of the sum joins the
      // other parallel admittances.
      if (damped) admittance += 1.0 / (damping.Rd + 1.0 / (jw * damping.Cd));
      // The output voltage over the input voltage as a ratio: near f = 0 it is 1, which is 0 dB,
      // and a ratio of 2 would be about 6 dB.
      return 20 * std::log10(std::abs(1.0 / (1.0 + jw * row.ratings.L * admittance)));
    };
    // The range holds fc and the peaks; each peak is marked where it is: about
    // 16 dB at 21.7 Hz without damping, the target's 6 dB lower down with it.
    QVERIFY(scene.x.min < damping.f_peak && scene.x.max > 100);
    // With the undamped peak at 21.7 Hz, the damped one must lie below about 17.4 Hz. This tells
    // the two peaks apart, so marks sharing one frequency would fail.
    QVERIFY(damping.f_peak < 0.8 * row.ratings.f_peak);
    QCOMPARE(scene.markers.size(), std::size_t{2});
    // Index 0 is the curve without damping and index 1 the one with it, which is why i == 1 is
    // passed as the damped flag below.
    const std::array<double, 2> peak_f = {row.ratings.f_peak, damping.f_peak};
    for (std::size_t i = 0; i < 2; ++i) {
      QVERIFY(std::abs(scene.markers[i].center.x - scene.x.Map(peak_f[i])) < 0.5);
      QVERIFY(std::abs(scene.markers[i].center.y - y.Map(gain_dB(peak_f[i], i == 1))) < 0.5);
      // Neither side of the mark is higher.
      for (const double ratio : {0.97, 1.03})
        QVERIFY(gain_dB(peak_f[i] * ratio, i == 1) < gain_dB(peak_f[i], i == 1));
    }
    // Ties the library's stated peaks to the formula above, within 0.01 dB.
    QVERIFY(std::abs(gain_dB(row.ratings.f_peak, false) - row.ratings.peak_dB) < 0.01);
    QVERIFY(std::abs(gain_dB(damping.f_peak, true) - damping.peak_dB) < 0.01);
    QVERIFY(damping.peak_dB <= row.ratings.damping_target_dB + 0.01);

    const QImage image = chart->grab().toImage();
    const double scale = image.devicePixelRatio();
    for (std::size_t i = 0; i < 2; ++i)
      for (const double f : {5.0, 15.0, 21.0, 30.0, 100.0, 300.0}) {
        // Passing i == 0 further down picks the other curve: for i = 1 it is false, the gain
        // without damping.
        const double px = scene.x.Map(f), py = y.Map(gain_dB(f, i == 1));
        // Where the two run within a line's width, either may cover the other.
        const bool apart = std::abs(py - y.Map(gain_dB(f, i == 0))) > 3;
        // The curve's own colour is expected. The other curve's colour is accepted only where the
        // two run within 3 units of each other.
        QVERIFY2(
            ColourAround(image, px * scale, py * scale, CurveColor(i)) ||
                (!apart && ColourAround(image, px * scale, py * scale, CurveColor(1 - i))),
            qPrintable(QString("curve %1 misses %2 Hz at %3, %4").arg(i).arg(f).arg(px).arg(py)));
      }
    // The target as a line across at 6 dB; fc and the supply's 50 Hz as
    // labelled lines down, drawn darker than the grid.
    const double target_y = y.Map(row.ratings.damping_target_dB);
    // The heights may be compared exactly because the same Map call on the same value gives the
    // same number. Red below 150 tells the guide from the lighter grid lines.
    QVERIFY(std::any_of(scene.grid.begin(), scene.grid.end(), [&](const design::ChartLine& l) {
      return l.from.y == target_y && l.to.y == target_y && l.color.r < 150;
    }));
    // Both guides are upright lines, so both of their ends must have the same x, and a text with
    // the guide's name must exist somewhere in the scene.
    for (const auto& guide : {std::pair{100.0, "fc"}, std::pair{50.0, "f_supply_leak"}}) {
      const char* label = guide.second;
      const double x = scene.x.Map(guide.first);
      QVERIFY(std::any_of(scene.grid.begin(), scene.grid.end(), [&](const design::ChartLine& l) {
        return l.from.x == x && l.to.x == x && l.color.r < 150;
      }));
      QVERIFY(std::any_of(scene.texts.begin(), scene.texts.end(),
                          [&](const design::ChartText& t) { return t.text == label; }));
    }
    // What a screen reader hears names each peak with its own frequency.
    QVERIFY2(chart->Summary().contains("gain without damping = 16.41 dB at f = 21.7 Hz"),
             qPrintable(chart->Summary()));
    QVERIFY2(chart->Summary().contains("gain with damping = 6 dB at f = "),
             qPrintable(chart->Summary()));

    // Without a damping branch, one curve; the view survives a restart.
    TypeInputs({"1", "50", "1", "1", "1.5", "1"});
    QCOMPARE(chart->Scene().panels.size(), std::size_t{1});
    // With one gain to draw, only index 0 may appear; a run with index 1 would be a damped curve
    // for a design that has no damping.
    QVERIFY(std::all_of(chart->Scene().curves.begin(), chart->Scene().curves.end(),
                        [](const design::ChartPolyline& run) { return run.curve == 0; }));
    // The checks after the restart fetch the widgets through Window() again instead of using the
    // pointers taken before it.
    Restart();
    QVERIFY(Window().Sweep()->GainView());
    QCOMPARE(Window().Chart()->Scene().panels.size(), std::size_t{1});
    // And back to the sweep.
    Window().Sweep()->ViewBox()->setCurrentIndex(0);
    QCOMPARE(Window().Chart()->Scene().panels.size(), std::size_t{3});
  }

  // While the gain is shown, the CSV export writes the gain, not the sweep.
  void the_csv_export_writes_the_gain_while_the_gain_is_shown() {
    TypeInputs({"2", "100", "8", "12", "20", "2"});
    designer::SweepControls* controls = Window().Sweep();
    controls->ViewBox()->setCurrentIndex(controls->ViewBox()->findText("Gain against frequency"));
    // The action is found by its object name, since its visible text changes with the view.
    QAction* action = Window().findChild<QAction*>("export_csv");
    QVERIFY(action->isEnabled());
    QVERIFY(action->text().startsWith("Export Gain as"));
    QTemporaryDir dir;
    QCOMPARE(Window().ExportCsvTo(dir.filePath("gain.csv")).value_or(QString()), QString());
    const QJsonArray rows = ReadCsv(dir.filePath("gain.csv"));
    // One header row and one row for each frequency of the gain.
    QCOMPARE(rows.size(), 1 + static_cast<qsizetype>(design::kGainPoints));
    QStringList header;
    for (const QJsonValue& v : rows[0].toArray()) header << v.toString();
    QCOMPARE(header, (QStringList{"f (Hz)", "gain (dB)", "gain_damped (dB)"}));
    // The points the chart draws: the peaks lie between the first and the last.
    const design::ChartData& data =
        design::GainChartData(design::EvaluateDesign({2, 100, 8, 12, 20, 2}, {}));
    double highest = -INFINITY;
    for (qsizetype r = 1; r < rows.size(); ++r) {
      const QJsonArray row = rows[r].toArray();
      // Row 0 is the header, so row r holds point r - 1. QCOMPARE allows doubles a relative
      // difference of about 1e-12, so the file must keep nearly all their digits.
      QCOMPARE(CsvNumber(row[0], '.'), data.x[static_cast<std::size_t>(r - 1)]);
      QCOMPARE(CsvNumber(row[1], '.'), data.curves[0].values[static_cast<std::size_t>(r - 1)]);
      QCOMPARE(CsvNumber(row[2], '.'), data.curves[1].values[static_cast<std::size_t>(r - 1)]);
      highest = std::max(highest, CsvNumber(row[1], '.'));
    }
    // The true peak is 16.41 dB, but the points need not hit it exactly, so the highest one may
    // fall a little short and must not exceed it.
    QVERIFY(highest > 15 && highest < 16.42);
    controls->ViewBox()->setCurrentIndex(0);
    QVERIFY(action->text().startsWith("Export Sweep as"));
  }

  // m counts pulses: the chart runs over its whole numbers on a linear axis,
  // a dot at each; a range of one value is one dot.
  void m_is_charted_as_dots_and_one_value_as_one() {
    TypeInputs({"2", "100", "8", "12", "20", "2"});
    designer::SweepControls* sweep = Window().Sweep();
    sweep->InputBox()->setCurrentIndex(sweep->InputBox()->findText("m"));
    designer::ChartWidget* chart = Window().Chart();
    QVERIFY2(chart->HasChart(), qPrintable(chart->Reason()));
    // A quarter of m = 2 would be 0.5, which is no number of pulses: the range starts at 1 and
    // ends at 4 * 2 = 8.
    QCOMPARE(sweep->FromEdit()->text(), QString("1"));
    QCOMPARE(sweep->ToEdit()->text(), QString("8"));
    const design::ChartScene& scene = chart->Scene();
    QVERIFY(!scene.x.logarithmic);
    for (const double tick : scene.x.ticks) QCOMPARE(tick, std::round(tick));
    // Without this, a scene with no curves would pass the loop below without a single check.
    QVERIFY(!scene.curves.empty());
    const QImage image = chart->grab().toImage();
    const double scale = image.devicePixelRatio();
    for (const design::ChartPolyline& run : scene.curves) {
      QVERIFY(run.dot_radius > 0);
      // One run holds all of m = 1 to 8, so point k stands for m = k + 1.
      QCOMPARE(run.points.size(), std::size_t{8});
      for (std::size_t k = 0; k < run.points.size(); ++k) {
        QCOMPARE(run.points[k].x, scene.x.Map(static_cast<double>(k + 1)));
        QVERIFY(ColourAround(image, run.points[k].x * scale, run.points[k].y * scale,
                             CurveColor(run.curve)));
      }
      // Nothing drawn between two dots.
      const design::ChartPoint a = run.points[3], b = run.points[4];
      // The points 3 and 4 are m = 4 and m = 5. Halfway between them the curve's colour must be
      // missing, which a connecting line would break.
      QVERIFY(!ColourAround(image, (a.x + b.x) / 2 * scale, (a.y + b.y) / 2 * scale,
                            CurveColor(run.curve)));
    }
    QCOMPARE(scene.markers.size(), std::size_t{3});
    QCOMPARE(scene.markers[0].center.x, scene.x.Map(2));
    QVERIFY(chart->Summary().contains("linear"));

    sweep->InputBox()->setCurrentIndex(sweep->InputBox()->findText("q"));
    sweep->AroundBox()->setChecked(false);
    // Both ends get the value 20, so the range shrinks to one point, that of the design itself.
    for (QLineEdit* edit : {sweep->FromEdit(), sweep->ToEdit()}) {
      QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(edit, "20");
    }
    QVERIFY(chart->HasChart());
    const design::ChartScene& one = chart->Scene();
    QCOMPARE(one.curves.size(), std::size_t{3});
    // Grabbed again because the first picture shows the chart against m.
    const QImage dots = chart->grab().toImage();
    for (const design::ChartPolyline& run : one.curves) {
      QCOMPARE(run.points.size(), std::size_t{1});
      // A run of one point has no line to show, so without a dot radius it would be invisible.
      QVERIFY(run.dot_radius > 0);
      QVERIFY(ColourAround(dots, run.points[0].x * scale, run.points[0].y * scale,
                           CurveColor(run.curve)));
    }
  }

  void the_svg_and_png_exports_hold_the_chart_on_screen() {
    TypeInputs({"2", "100", "8", "12", "20", "2"});
    const design::ChartScene& scene = Window().Chart()->Scene();
    QTemporaryDir dir;
    const QString svg_path = dir.filePath("chart.svg");
    QCOMPARE(Window().ExportSvgTo(svg_path).value_or(QString()), QString());
    QFile svg(svg_path);
    QVERIFY(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svg);
    int curves = 0, marks = 0;
    // A set, because a curve split into several polylines repeats its index: there may be more
    // than three polylines, but exactly three indexes.
    QSet<QString> curve_indexes;
    QString width;
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement) continue;
      const auto attributes = xml.attributes();
      if (xml.name() == QLatin1String("svg")) width = attributes.value("width").toString();
      if (xml.name() == QLatin1String("polyline") &&
          attributes.value("class") == QLatin1String("curve")) {
        ++curves;
        curve_indexes << attributes.value("data-curve").toString();
      }
      if (xml.name() == QLatin1String("circle") &&
          attributes.value("class") == QLatin1String("mark")) {
        ++marks;
        // All three marks stand at the design's fc = 100, one in each panel, so they share one x.
        QCOMPARE(attributes.value("cx").toDouble(), scene.x.Map(100));
      }
    }
    // atEnd() also turns true on a parse error, so without this check a broken file would simply
    // end the loop early.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(curves >= 3);
    QCOMPARE(curve_indexes, (QSet<QString>{"0", "1", "2"}));
    QCOMPARE(marks, 3);
    // The SVG is written in scene units, without the screen's pixel ratio that the PNG below uses.
    QCOMPARE(width.toDouble(), scene.width);

    const QString png_path = dir.filePath("chart.png");
    QCOMPARE(Window().ExportPngTo(png_path).value_or(QString()), QString());
    QImage png(png_path);
    QVERIFY(!png.isNull());
    const double scale = Window().Chart()->devicePixelRatioF();
    // Sizes are rounded up so that the edge is not cut off: 801 units at a ratio of 1.5 are
    // 1201.5, so 1202 pixels.
    QCOMPARE(png.size(), QSize(static_cast<int>(std::ceil(scene.width * scale)),
                               static_cast<int>(std::ceil(scene.height * scale))));
    // The same checks as for the screen, now on the picture read back from the file.
    CheckCurvesAndMarks(png, scene, scale);

    // A folder that does not exist: a reason, and no file.
    QVERIFY(Window().ExportSvgTo(dir.filePath("missing/chart.svg")).has_value());
  }

  void the_csv_export_parses_with_the_sweep_and_the_parts_data() {
    QTest::addColumn<char>("separator");
    QTest::addColumn<QString>("series");
    QTest::addColumn<QStringList>("header");
    // Five columns for the design and 30 from kRatingHeader make 35.
    QTest::newRow("no series") << '.' << "none"
                               << QStringList{"fc (Hz)", "Rn (Ohm)", "L1 (H)", "C1 (F)",
                                              "Ff (Hz)"} +
                                      kRatingHeader;
    // A series adds four columns for the parts between the design's and the ratings, 39 in all.
    // The comma is the separator for typing and must not reach the file.
    QTest::newRow("E12, comma decimals")
        << ',' << "E12"
        << QStringList{"fc (Hz)", "Rn (Ohm)", "L1 (H)",  "C1 (F)",       "Ff (Hz)",
                       "L (H)",   "C (F)",    "q_parts", "Ff_parts (Hz)"} +
               kRatingHeader;
  }
  void the_csv_export_parses_with_the_sweep_and_the_parts() {
    QFETCH(char, separator);
    QFETCH(QString, series);
    QFETCH(QStringList, header);
    // Set before the inputs are typed, so that they are read with the separator under test.
    SetDecimalSeparator(separator);
    TypeInputs({"2", "100", "8", "12", "20", "2"});
    QComboBox* box = Window().Results()->SeriesBox();
    box->setCurrentIndex(box->findText(series));
    QTemporaryDir dir;
    const QString path = dir.filePath("sweep.csv");
    QCOMPARE(Window().ExportCsvTo(path).value_or(QString()), QString());
    const QJsonArray rows = ReadCsv(path);
    // The header and 121 points, which are 120 steps.
    QCOMPARE(rows.size(), 1 + 121);
    QStringList read_header;
    for (const QJsonValue& v : rows[0].toArray()) read_header << v.toString();
    QCOMPARE(read_header, header);
    // The first and last points are the range's ends; every row fits the laws.
    // The decimal separator typed with is not the file's.
    Q_UNUSED(separator);
    // The range around fc = 100 runs from 100 / 4 to 100 * 4.
    QCOMPARE(CsvNumber(rows[1].toArray()[0], '.'), 25.0);
    QCOMPARE(CsvNumber(rows[121].toArray()[0], '.'), 400.0);
    for (int r = 1; r < rows.size(); ++r) {
      const QJsonArray row = rows[r].toArray();
      QCOMPARE(row.size(), header.size());
      // A point in every locale: a comma would make a spreadsheet read text.
      for (qsizetype i = 0; i + 1 < row.size(); ++i) QVERIFY(!row[i].toString().contains(','));
      // These designs peak far above 6 dB: the warnings say so.
      QVERIFY2(row.last().toString().startsWith("resonance peak of "),
               qPrintable(row.last().toString()));
      const double fc = CsvNumber(row[0], '.');
      // Only fc is swept, so Rn is the same in all the rows.
      QCOMPARE(CsvNumber(row[1], '.'), 6.0);
      // The ratio less 1 is a relative error, so the same limit suits values as different in size
      // as L1, C1 and Ff.
      QVERIFY(std::abs(CsvNumber(row[2], '.') / L1At(fc) - 1) < 1e-12);
      QVERIFY(std::abs(CsvNumber(row[3], '.') / C1At(fc) - 1) < 1e-12);
      QVERIFY(std::abs(CsvNumber(row[4], '.') / FfAt(fc) - 1) < 1e-12);
      // True only for the row with a series: 39 columns against 35. Without one, columns 5 and 6
      // are ratings and not parts.
      if (header.size() > 5 + kRatingHeader.size()) {
        // The chosen parts must not be smaller than the values computed for them.
        QVERIFY(CsvNumber(row[5], '.') >= CsvNumber(row[2], '.'));
        QVERIFY(CsvNumber(row[6], '.') >= CsvNumber(row[3], '.'));
      }
    }
  }

  void points_without_a_design_are_error_rows_in_the_csv() {
    TypeInputs({"2", "100", "8", "12", "20", "2"});
    designer::SweepControls* sweep = Window().Sweep();
    sweep->InputBox()->setCurrentIndex(sweep->InputBox()->findText("q"));
    sweep->AroundBox()->setChecked(false);
    // The range starts below zero, which a logarithmic axis cannot hold.
    sweep->LogarithmicBox()->setChecked(false);
    QTest::keyClick(sweep->FromEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(sweep->FromEdit(), "-3");
    QTest::keyClick(sweep->ToEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(sweep->ToEdit(), "3");
    QTemporaryDir dir;
    QCOMPARE(Window().ExportCsvTo(dir.filePath("q.csv")).value_or(QString()), QString());
    const QJsonArray rows = ReadCsv(dir.filePath("q.csv"));
    // Points without a design keep their row, so the count is the same as for a sweep in which all
    // the points have one.
    QCOMPARE(rows.size(), 122);
    int errors = 0;
    for (int r = 1; r < rows.size(); ++r) {
      const QJsonArray row = rows[r].toArray();
      const double q = CsvNumber(row[0], '.');
      // A point with a design has the full 35 columns, as there is no series chosen here.
      if (q > 1) {
        QCOMPARE(row.size(), 5 + kRatingHeader.size());
        continue;
      }
      ++errors;
      // An error row is short: the swept value, the word "error" and the reason.
      QCOMPARE(row.size(), 3);
      QCOMPARE(row[1].toString(), QString("error"));
      // Two reasons split at zero: q = 0.5 is told that it does not smooth, q = -1 that it must be
      // greater than 0.
      QCOMPARE(row[2].toString(), q > 0 ? QString("q must be greater than 1: a filter with q "
                                                  "\u2264 1 does not smooth.")
                                        : QString("q must be greater than 0."));
    }
    // -3 to 1 in steps of 0.05: 81 points, 0 and about 1 among them.
    QVERIFY2(errors == 80 || errors == 81, qPrintable(QString::number(errors)));
  }
};

// The class is defined only in this source file, so this function is how other code gets the test.
// The caller owns it, and deleting it as a QObject works because QObject's destructor is virtual.
std::unique_ptr<QObject> MakeDesignerChartTest() { return std::make_unique<DesignerChartTest>(); }

}  // namespace quembrel::testing

#include "designer_chart_test.moc"
