// The designer window driven from the keyboard: the design as one types, the
// inputs it refuses and why, the standard parts, the ratings and warnings,
// the ideal rectifier and the damping target, the Quembrel window's line,
// copying, the help, and the window's keyboard and accessibility.
#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "calc/decimal_separator.h"
#include "designer/chart_widget.h"
#include "designer/engineer_units.h"
#include "designer/inputs_panel.h"
#include "designer/options_panel.h"
#include "designer/parts_panel.h"
#include "designer/ratings_panel.h"
#include "designer/results_panel.h"
#include "designer/sweep_controls.h"
#include "designer_fixture.h"

using quembrel::design::Input;

namespace {
// The data tables hold an input as an int column, since that is a type QFETCH takes as it is; the
// tests cast it back to Input before they use it.
int In(Input input) { return static_cast<int>(input); }

// A value as the window shows it, "6.366 mH" or "25.85", in base units; NaN
// for anything else.
double ShownValue(const QString& text, char separator) {
  // Splitting an empty text still gives one empty part, so parts[0] exists even for a field
  // without a result. The conversion below then fails and the answer is NaN.
  const QStringList parts = text.split(' ');
  bool read = false;
  const double number = QString(parts[0]).replace(QChar(separator), '.').toDouble(&read);
  // NaN makes the caller's comparison false, so a text that is not a number, or has more than a
  // number and one unit, fails the test there and cannot pass by chance.
  if (!read || parts.size() > 2) return std::nan("");
  if (parts.size() == 1) return number;
  static const QStringList kUnits = {"Ohm", "Ω", "H", "F", "Hz", "V", "A"};
  const QString unit = parts[1];
  // A bare unit must be taken before the prefixes are looked at. Otherwise the H of "Hz" would be
  // sought among the prefixes and "21.83 Hz" would come out as NaN.
  if (kUnits.contains(unit)) return number;
  // The micro sign and the Greek letter mu look alike but are two characters, so both stand here
  // beside the ASCII u. Mega is missing on purpose of the one-letter keys: it is written "Meg" and
  // handled below, while m is milli.
  static const QMap<QChar, double> kPrefixes = {{'p', 1e-12}, {'n', 1e-9},  {'u', 1e-6},
                                                {u'µ', 1e-6}, {u'μ', 1e-6}, {'m', 1e-3},
                                                {'k', 1e3},   {'G', 1e9}};
  if (unit.startsWith("Meg") && kUnits.contains(unit.mid(3))) return number * 1e6;
  // The first letter is the prefix and the rest must be a known unit: "6.366 mH" splits into m and
  // H and gives 6.366e-3. A prefix without a unit, or a unit not in the list, gives NaN.
  if (!kPrefixes.contains(unit.front()) || !kUnits.contains(unit.mid(1))) return std::nan("");
  return number * kPrefixes[unit.front()];
}
using Figures = QList<QPair<QString, QString>>;  // key, text as shown
}  // namespace

namespace quembrel::testing {

// Qt Test runs the private slots as tests; a slot ending in _data fills the table whose rows the
// slot of the same name without the ending then runs. The tests type through the fixture's
// TypeInputs and TypeInto and read the texts back from the panels, so the expected strings hold
// the rounding and the units too. Where a full list of figures is wanted, a DesignSession of the
// test's own is asked the same question and the window is compared with its answer.
class DesignerWindowTest : public DesignerTest {
  Q_OBJECT

 private slots:
  // The inputs stand in the order m, fc, Em1, Eo, q, In, and the results as Rn, L1, C1, Ff. Rn is
  // Eo over In, an easy check on a row: 12 / 2 gives 6.000 Ω and 27 / 5 gives 5.400 Ω.
  void typing_six_inputs_shows_the_design_data() {
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QStringList>("results");
    QTest::newRow("two phases") << QStringList{"2", "100", "8", "12", "20", "2"}
                                << QStringList{"6.000 Ω", "6.632 mH", "8.016 mF", "21.83 Hz"};
    QTest::newRow("six phases") << QStringList{"6", "300", "2", "27", "10", "5"}
                                << QStringList{"5.400 Ω", "231.9 µH", "13.35 mF", "90.45 Hz"};
    // The same kind of design with its numbers written in other ways: 1.5e2 is read as 150 and
    // 21.0 as 21, so Rn is 375 / 21 = 17.86 Ω.
    QTest::newRow("exponents and fractions")
        << QStringList{"3", "1.5e2", "336", "375", "357", "21.0"}
        << QStringList{"17.86 Ω", "16.91 mH", "23.84 mF", "7.928 Hz"};
  }
  void typing_six_inputs_shows_the_design() {
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, results);
    // Start from other numbers, so that each result must change while typing.
    TypeInputs({"1", "50", "1", "1", "1.5", "1"});
    QCOMPARE(Results(), (QStringList{"1.000 Ω", "4.225 mH", "4.074 mF", "38.36 Hz"}));
    TypeInputs(inputs);
    QCOMPARE(Results(), results);
    // A refused design puts a text beginning "No design: " here, so an empty status means that the
    // inputs were accepted.
    QVERIFY(Window().Results()->Status().isEmpty());
    QVERIFY(Window().Chart()->HasChart());
  }

  // A row names the separator, the one input to spoil, the text typed into it and the reason
  // expected at that field. An empty reason means that the field itself is not to be marked,
  // though there is still no design.
  void an_input_without_physical_meaning_is_marked_with_its_reason_data() {
    QTest::addColumn<char>("separator");
    QTest::addColumn<int>("input_index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    // Two rules apply to q, and the one for 0 comes first: 0 is refused as not greater than 0,
    // while 0.999 and 1 are positive and get the rule about smoothing. The limit is exclusive, so
    // exactly 1 is refused.
    QTest::newRow("q of 0") << '.' << In(Input::kQ) << "0"
                            << "q must be greater than 0";
    QTest::newRow("q of 1") << '.' << In(Input::kQ) << "1"
                            << "q must be greater than 1: a filter with q \u2264 1 does not smooth";
    QTest::newRow("q just below 1")
        << '.' << In(Input::kQ) << "0.999"
        << "q must be greater than 1: a filter with q \u2264 1 does not smooth";
    QTest::newRow("negative current") << '.' << In(Input::kIn) << "-2"
                                      << "In must be greater than 0";
    QTest::newRow("half a phase") << '.' << In(Input::kM) << "2.5"
                                  << "m must be a whole number of at least 1";
    QTest::newRow("no phases") << '.' << In(Input::kM) << "0"
                               << "m must be a whole number of at least 1";
    // 1e400 is well formed but above the largest double, about 1.8e308. It must be called too
    // large and not be reported as something that is no number.
    QTest::newRow("beyond double") << '.' << In(Input::kFc) << "1e400"
                                   << "fc is too large";
    QTest::newRow("not a number") << '.' << In(Input::kFc) << "abc"
                                  << "fc: expected a number such as 100 or 4k7, not 'abc'";
    QTest::newRow("empty") << '.' << In(Input::kEm1) << ""
                           << "Em1: expected a number such as 100 or 4k7, not ''";
    // Under a comma locale the point is refused outright, neither read as 12.5 nor skipped to give
    // 125, and the reason names the separator in force.
    QTest::newRow("point under a comma locale")
        << ',' << In(Input::kEo) << "12.5"
        << "Eo: expected a number such as 100 or 4k7, not '12.5' (the decimal "
           "separator is ',')";
    // 1e-300 is itself an ordinary positive double, so the field has nothing wrong with it. It is
    // the design computed from it that leaves the range of a double.
    QTest::newRow("results beyond double") << '.' << In(Input::kFc) << "1e-300"
                                           << "";  // no input to blame: the results say why
  }
  void an_input_without_physical_meaning_is_marked_with_its_reason() {
    QFETCH(char, separator);
    QFETCH(int, input_index);
    const auto input = static_cast<Input>(input_index);
    QFETCH(QString, text);
    QFETCH(QString, reason);
    // The separator is set before anything is typed, because it decides how the texts are read.
    SetDecimalSeparator(separator);
    TypeInputs({"2", "100", "8", "12", "20", "2"});
    QCOMPARE(Results().size(), 4);
    // A design must stand here first; otherwise the empty results checked below could have been
    // empty from the start.
    QVERIFY(!Results()[0].isEmpty());

    TypeInto(input, text);
    QCOMPARE(Window().Inputs()->Reason(input), reason);
    // The mark belongs to the spoilt input alone: the other five fields must carry no reason, even
    // though the whole design is gone.
    for (std::size_t i = 0; i < design::kInputCount; ++i)
      if (static_cast<Input>(i) != input)
        QVERIFY(Window().Inputs()->Reason(static_cast<Input>(i)).isEmpty());
    // All four results are cleared together, so no number of the former design stays beside an
    // input that no longer gives it.
    QCOMPARE(Results(), (QStringList{"", "", "", ""}));
    const QString status = Window().Results()->Status();
    QVERIFY2(status.startsWith("No design: "), qPrintable(status));
    // Every text ends with an empty string, so for the row without a reason this check would say
    // nothing; it is left out there, and so is the comparison with the chart's reason below.
    if (!reason.isEmpty()) QVERIFY(status.endsWith(reason));
    QVERIFY(!Window().Chart()->HasChart());
    if (!reason.isEmpty()) QCOMPARE(Window().Chart()->Reason(), reason);
    // A refusal is told inside the window. A message box would stop the user in the middle of
    // typing a number.
    QVERIFY(QApplication::activeModalWidget() == nullptr);

    // Typing a good value again takes the mark back.
    TypeInto(input, input == Input::kM ? "2" : separator == ',' ? "12,5" : "12");
    // The good value has to suit the row: 2 for m, which must be whole, 12,5 where the comma is
    // the separator, and 12 otherwise, which is also above 1 and so valid as q.
    QVERIFY(Window().Inputs()->Reason(input).isEmpty());
    QVERIFY(!Results()[0].isEmpty());
    QVERIFY(Window().Chart()->HasChart());
  }

  // The digits are those of the same design under a point locale, 6.632 mH and so on, with just
  // the separator changed. A rating is read as well, because it is shown by another panel than the
  // results.
  void a_comma_locale_reads_and_writes_commas() {
    SetDecimalSeparator(',');
    TypeInputs({"2", "100", "8", "12", "20,0", "2"});
    QCOMPARE(Results(), (QStringList{"6,000 Ω", "6,632 mH", "8,016 mF", "21,83 Hz"}));
    QCOMPARE(Window().Ratings()->Figure("IL_peak"), QString("3,999 A"));
  }

  // The parts are listed as choke, capacitor, the q they reach and their Ff. With "none" the four
  // texts are empty.
  void a_series_picks_standard_parts_beside_the_minimums_data() {
    QTest::addColumn<QString>("series");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("none") << "none" << QStringList{"", "", "", ""};
    // The choke at or above the recommended 1.2·L1 = 7.958 mH.
    QTest::newRow("E6") << "E6" << QStringList{"10 mH", "10 mF", "38.49", "15.92 Hz"};
    // The choke goes up to the next E12 value from 7.958 mH: 6.8 is too small, so 8.2 mH. The
    // capacitor goes up from its own minimum of 8.016 mF to 8.2 mF. Both being larger than needed,
    // the parts reach a q of 25.56 where 20 was asked.
    QTest::newRow("E12") << "E12" << QStringList{"8.2 mH", "8.2 mF", "25.56", "19.41 Hz"};
    QTest::newRow("E96") << "E96" << QStringList{"8.06 mH", "8.06 mF", "24.66", "19.75 Hz"};
  }
  void a_series_picks_standard_parts_beside_the_minimums() {
    QFETCH(QString, series);
    QFETCH(QStringList, parts);
    TypeInputs({"2", "100", "8", "12", "20", "2"});
    QComboBox* box = Window().Results()->SeriesBox();
    // Chosen from the keyboard: focus the list and type the series' name.
    box->setFocus();
    const int index = box->findText(series);
    QVERIFY(index >= 0);
    // Starting from the first entry makes the number of Down presses equal to the index of the
    // series, whatever was chosen before.
    box->setCurrentIndex(0);
    for (int i = 0; i < index; ++i) QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentText(), series);
    QCOMPARE(Parts(), parts);
    // Without a series no empty boxes stand for parts.
    for (const char* part : {"part_L", "part_C", "part_q", "part_Ff"})
      QCOMPARE(Window().findChild<QLineEdit*>(part)->isVisible(), series != "none");
    // The minimums stay beside the parts.
    QCOMPARE(Results()[1], QString("6.632 mH"));
    QCOMPARE(Results()[2], QString("8.016 mF"));
  }

  // A figure is written as its key, an equals sign and the exact text shown. A row need not list
  // them all, as just the named ones are compared; the warnings, however, are compared as a whole
  // list, in their order.
  void ratings_and_warnings_show_under_the_design_data() {
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("damping_peak");
    QTest::addColumn<QStringList>("figures");  // "key=text as shown"
    QTest::addColumn<QStringList>("warnings");
    // As quembrel-calc --si (with --series, --damping-peak) writes them, in µ and Ω.
    const QStringList two_phases = {"2", "100", "8", "12", "20", "2"};
    // Some figures can be checked against one another. The bleeder's 59.22 W is 18.85 V squared
    // over 6 Ω, the 50.00 Hz of f_supply_leak is fc over m, and the Cd of 12.03 mF is about 1.50
    // times the 8.016 mF of C1.
    QTest::newRow("two phases")
        << two_phases << "none"
        << "6"
        << QStringList{"IL_peak=3.999 A",
                       "IL_rms=2.460 A",
                       "IL_power_on=15.32 A",
                       "W_L=53.02 mJ",
                       "IC_rms=1.359 A",
                       "VC_power_on=21.87 V",
                       "VC_power_on_no_load=24.47 V",
                       "VC_load_removed=18.85 V",
                       "VC_max=24.47 V",
                       "VC_rated=25 V",
                       "In_min=2.000 A",
                       "Eo_no_load=18.85 V",
                       "R_bleeder=6.000 Ω",
                       "peak_dB=16.41 dB",
                       "f_peak=21.70 Hz",
                       "P_bleeder=59.22 W",
                       "gain_supply_dB=-12.59 dB",
                       "f_supply_leak=50.00 Hz",
                       "ripple_unbalance=44.24 mV",
                       "Rd=996.8 mΩ",
                       "Cd=12.03 mF"}
        << QStringList{
               "Resonance peak of 16.4 dB at 21.70 Hz, above the target of 6.00 dB; the damping "
               "branch Rd-Cd (Cd = 1.50 x C) brings it to 6.00 dB.",
               "The bleeder takes the full load (In_min = In): with these parts conduction is "
               "continuous "
               "only at full load; a choke larger than L1 lowers the bleeder's load."};
    // With a series, the ratings are the standard parts'.
    QTest::newRow("two phases' E12 parts")
        << two_phases << "E12"
        << "6"
        << QStringList{"L_rec=7.958 mH",  "IL_peak=3.600 A", "In_min=1.601 A", "R_bleeder=7.497 Ω",
                       "f_peak=19.27 Hz", "Rd=1.2 Ω",        "Cd=12 mF"}
        << QStringList{
               "Resonance peak of 15.6 dB at 19.27 Hz, above the target of 6.00 dB; the damping "
               "branch Rd-Cd (Cd = 1.46 x C) brings it to 5.75 dB."};
    // The lower target needs a far larger Cd, about 11.5 x 8.016 mF = 92 mF, and that raises the
    // current at power-on to 28.56 A, or 14.3 times the 2 A of In. At 6 dB it is 15.32 A, 7.7
    // times In and under the limit of 10, so the last warning appears in this row and not in the
    // first.
    QTest::newRow("a damping target of 3 dB")
        << two_phases << "none"
        << "3" << QStringList{"IL_peak=3.999 A", "Rd=324.1 mΩ", "Cd=92.06 mF"}
        << QStringList{
               "Resonance peak of 16.4 dB at 21.70 Hz, above the target of 3.00 dB; the damping "
               "branch Rd-Cd (Cd = 11.5 x C) brings it to 3.00 dB.",
               "The bleeder takes the full load (In_min = In): with these parts conduction is "
               "continuous "
               "only at full load; a choke larger than L1 lowers the bleeder's load.",
               "The choke current at power-on reaches 28.56 A, 14.3 x In (above 10 x In): limit "
               "it with a soft-start resistor or an NTC thermistor."};
    // With one phase there is no unbalance between phases, and a peak of 1.146 dB is already under
    // the target of 6 dB. Words then stand where the numbers would be. The ideal Em1 for m = 1 is
    // pi x 1 / 2 = 1.571 V, and 1 V is 0.637 of it.
    QTest::newRow("half-wave with a small peak")
        << QStringList{"1", "50", "1", "1", "1.5", "1"} << "none"
        << "6"
        << QStringList{"IC_rms=615.4 mA",
                       "VC_rated=6.3 V",
                       "peak_dB=1.146 dB",
                       "gain_supply_dB=no supply unbalance for m = 1",
                       "ripple_unbalance=no supply unbalance for m = 1",
                       "Rd=no damping needed",
                       "Cd=no damping needed"}
        << QStringList{"Em1 is 0.637 times what an ideal 1-pulse rectifier gives for Eo (1.571 V).",
                       "The bleeder takes the full load (In_min = In): with these parts conduction "
                       "is continuous "
                       "only at full load; a choke larger than L1 lowers the bleeder's load."};
    // A design that sets off six warnings at once, to hold their order. The ideal Em1 is 2 x 375 /
    // (9 - 1) = 93.75 V and 336 V is 3.58 times that; 750.3 V is above the highest rating, so
    // VC_rated is a sentence and not a voltage.
    QTest::newRow("above the highest rated voltage")
        << QStringList{"3", "150", "336", "375", "357", "21"} << "none"
        << "6" << QStringList{"VC_max=750.3 V", "VC_rated=above 630 V: no standard rating"}
        << QStringList{
               "Resonance peak of 26.5 dB at 7.923 Hz, above the target of 6.00 dB; the damping "
               "branch Rd-Cd (Cd = 2.05 x C) brings it to 6.00 dB.",
               "Em1 is 3.58 times what an ideal 3-pulse rectifier gives for Eo (93.75 V).",
               "The bleeder takes the full load (In_min = In): with these parts conduction is "
               "continuous "
               "only at full load; a choke larger than L1 lowers the bleeder's load.",
               "The capacitor sees 750.3 V, above the highest standard rating of 630 V.",
               "The choke current at power-on reaches 580.4 A, 27.6 x In (above 10 x In): limit "
               "it with a soft-start resistor or an NTC thermistor.",
               "The capacitors store 17.25 kJ at their highest voltage (1/2 C VC_max^2), above "
               "10 kJ: a design no one should build."};
    // The ideal Em1 is 2 x 12 / (4 - 1) = 8 V, and 13 V is 1.62 times as much, enough for a
    // warning. With 8 V typed, as in the first row, there is none.
    QTest::newRow("Em1 far above the ideal rectifier's")
        << QStringList{"2", "100", "13", "12", "20", "2"} << "none"
        << "6" << QStringList{"IL_peak=3.998 A", "W_L=86.14 mJ"}
        << QStringList{
               "Resonance peak of 12.2 dB at 21.50 Hz, above the target of 6.00 dB; the damping "
               "branch Rd-Cd (Cd = 1.04 x C) brings it to 6.00 dB.",
               "Em1 is 1.62 times what an ideal 2-pulse rectifier gives for Eo (8.000 V).",
               "The bleeder takes the full load (In_min = In): with these parts conduction is "
               "continuous "
               "only at full load; a choke larger than L1 lowers the bleeder's load."};
  }
  void ratings_and_warnings_show_under_the_design() {
    QFETCH(QStringList, inputs);
    QFETCH(QString, series);
    QFETCH(QString, damping_peak);
    QFETCH(QStringList, figures);
    QFETCH(QStringList, warnings);
    QComboBox* box = Window().Results()->SeriesBox();
    box->setCurrentIndex(box->findText(series));
    QLineEdit* damping = Window().Options()->DampingEdit();
    // Ctrl+A selects the old target so that the typed text replaces it; without it the digits
    // would be added to those already there.
    QTest::keyClick(damping, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(damping, damping_peak);
    TypeInputs(inputs);
    const designer::RatingsPanel* ratings = Window().Ratings();
    for (const QString& figure : figures) {
      // The text before the first equals sign is the key, and all that follows it is the expected
      // text.
      const QString key = figure.section('=', 0, 0);
      QCOMPARE(ratings->Figure(key.toStdString()), figure.section('=', 1));
    }
    // The list is compared whole, so a warning too many fails as surely as one that is missing or
    // out of its place.
    QCOMPARE(ratings->Warnings(), warnings);
    // Each figure says what it is.
    QCOMPARE(ratings->Label("IL_power_on"),
             QString("Choke current, peak at power-on into discharged parts, worst instant"));
    QCOMPARE(ratings->Label("Rd"), QString("Damping resistor, in series with Cd across C"));

    // Without a design, no figures and no warnings.
    TypeInto(Input::kQ, "1");
    // q = 1 is refused, and the ratings must go with the design: an empty text for the figure and
    // an empty list of warnings.
    QCOMPARE(ratings->Figure("IL_peak"), QString());
    QCOMPARE(ratings->Warnings(), QStringList());
  }

  // A rating's label is its words whole or its column key, never words cut
  // short, which would leave several reading alike.
  void a_rating_label_is_its_words_whole_or_its_key() {
    // A panel of its own, outside the window, so that the test can give it widths the window's
    // layout would not.
    designer::RatingsPanel panel;
    panel.show();
    const int narrow = panel.WidthFor(2), wide = panel.WidthFor(3);
    // The widths are the narrow one, one halfway, the last pixel before the wide one and the wide
    // one itself. A label that changes from words to key too late would be cut at one of those in
    // between.
    for (const int width : {narrow, (narrow + wide) / 2, wide - 1, wide}) {
      panel.resize(width, 800);
      // The resize is laid out when its events are handled, so the labels' widths are those of the
      // new size from here on.
      QCoreApplication::processEvents();
      int keys = 0, sentences = 0;
      for (const QLabel* label : panel.findChildren<QLabel*>()) {
        const QString key = label->text();
        // What is left after this are the visible labels that name a rating. They have the whole
        // sentence as their tool tip and no object name, whereas the labels that hold values do
        // have one.
        if (label->toolTip().isEmpty() || !label->objectName().isEmpty() || label->isHidden())
          continue;
        const QString sentence = label->toolTip();
        if (label->text() == sentence) {
          ++sentences;
          // The words are measured in the label's own font and must fit its width, which is what
          // makes them whole on the screen and not just in the text property.
          QVERIFY2(label->fontMetrics().horizontalAdvance(sentence) <= label->width(),
                   qPrintable(sentence));
        } else {
          ++keys;
          // A label that does not show its sentence must show the rating's key, and the panel must
          // find the same sentence under that key. A shortened text would be no key and fail here.
          QCOMPARE(panel.Label(key.toStdString()), sentence);
        }
      }
      // Had the filter above let nothing through, the loop would have passed without checking a
      // label; this count prevents that.
      QVERIFY(keys + sentences > 20);
      // Three columns name every rating by its key.
      if (panel.Columns() == 3) QCOMPARE(sentences, 0);
    }
  }

  void the_warnings_never_move_the_inputs() {
    // Standard parts: at L1 itself the bleeder would be the full load, a warning.
    QComboBox* box = Window().Results()->SeriesBox();
    box->setCurrentIndex(box->findText("E12"));
    TypeInputs({"1", "50", "1.1", "1", "1.5", "1"});
    QVERIFY(Window().Ratings()->Warnings().isEmpty());
    // The places are taken in the window's coordinates, so a field is seen to move even when it is
    // the panel around it that has moved. The warning area is held as well, since it must keep its
    // size however many lines it has.
    const auto where = [this] {
      QList<QRect> places;
      for (std::size_t i = 0; i < design::kInputCount; ++i) {
        const QWidget* edit = Window().Inputs()->Edit(static_cast<Input>(i));
        places << QRect(edit->mapTo(&Window(), QPoint(0, 0)), edit->size());
      }
      places << QRect(Window().Ratings()->WarningArea()->mapTo(&Window(), QPoint(0, 0)),
                      Window().Ratings()->WarningArea()->size());
      return places;
    };
    // Pending layout work is finished before the places are taken, here and after each change
    // below; otherwise the old places would be compared with themselves.
    QApplication::processEvents();
    const QList<QRect> before = where();
    TypeInputs({"3", "150", "336", "375", "357", "21"});
    // Without a series these inputs give six warnings, as the table above has them. With E12 parts
    // the one about the bleeder taking the full load is gone, which leaves five.
    QCOMPARE(Window().Ratings()->Warnings().size(), 5);
    QApplication::processEvents();
    QCOMPARE(where(), before);
    TypeInputs({"2", "100", "13", "12", "20", "2"});
    QCOMPARE(Window().Ratings()->Warnings().size(), 2);
    QApplication::processEvents();
    QCOMPARE(where(), before);
    // Back to a design without warnings: the places must hold when the lines go away as well as
    // when they come.
    TypeInputs({"1", "50", "1.1", "1", "1.5", "1"});
    QVERIFY(Window().Ratings()->Warnings().isEmpty());
    QApplication::processEvents();
    QCOMPARE(where(), before);
  }

  // However long a reason, and whatever is pasted, the fields, the panes and
  // the smallest width stay as they were: at the first size and the smallest.
  void a_long_text_moves_and_widens_nothing_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    // The 400 letters make the text far wider than the field, and since it is no number, its
    // reason has to be shown as well.
    QTest::newRow("a long paste in fc") << "fc" << QString(400, 'x') + "1";
    QTest::newRow("q of 1 and its rule") << "q"
                                         << "1";
    QTest::newRow("a long paste in the damping target") << "damping_peak" << QString(400, 'y');
  }
  void a_long_text_moves_and_widens_nothing() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    auto* edit = Window().findChild<QLineEdit*>(field);
    QVERIFY(edit != nullptr);
    // With standard parts, whose fields must stay whole too.
    Window().Results()->SeriesBox()->setCurrentIndex(3);
    // The text that was there is kept, to be typed back at the end of each round so that the
    // second one starts from a design again.
    const QString typed = edit->text();
    const auto places = [this] {
      QList<QRect> rects;
      const auto add = [&](const QWidget* w) {
        rects << QRect(w->mapTo(&Window(), QPoint(0, 0)), w->size());
      };
      for (std::size_t i = 0; i < design::kInputCount; ++i)
        add(Window().Inputs()->Edit(static_cast<Input>(i)));
      add(Window().Inputs());
      add(Window().Options());
      add(Window().Results());
      add(Window().Results()->SeriesBox());
      for (const char* part : {"part_L", "part_C", "part_q", "part_Ff"})
        add(Window().findChild<QLineEdit*>(part));
      add(Window().Sweep()->FromEdit());
      add(Window().Sweep()->ToEdit());
      return rects;
    };
    // Taken before anything is pasted. If a long text or its reason raised the smallest width, the
    // user could no longer make the window as small as before.
    const int smallest = Window().minimumSizeHint().width();
    for (const bool at_smallest : {false, true}) {
      // The window keeps its first size in the first round and is shrunk for the second, where
      // there is no spare room to hide a field that has grown.
      if (at_smallest) Window().resize(Window().minimumSizeHint());
      QApplication::processEvents();
      const QList<QRect> before = places();
      QGuiApplication::clipboard()->setText(text);
      edit->setFocus();
      // Select all and paste, so that the whole text arrives in one change and replaces the old
      // one. The check below makes sure that the field has taken it uncut.
      QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
      QCOMPARE(edit->text(), text);
      QVERIFY(Window().Results()->Status().startsWith("No design: "));
      QApplication::processEvents();
      QCOMPARE(places(), before);
      QCOMPARE(Window().minimumSizeHint().width(), smallest);
      // The standard parts stay whole inside their pane and the window's width.
      const QRect pane(Window().Results()->mapTo(&Window(), QPoint(0, 0)),
                       Window().Results()->size());
      for (const char* part : {"part_L", "part_C", "part_q", "part_Ff"}) {
        const QWidget* w = Window().findChild<QLineEdit*>(part);
        const QRect at(w->mapTo(&Window(), QPoint(0, 0)), w->size());
        // Up and down the design may scroll in a low window; across, it never does.
        QVERIFY2(pane.contains(at) && at.left() >= 0 && at.right() < Window().width(), part);
      }
      QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(edit, typed);
      // The refusal must be gone before the next round measures its places, because they are meant
      // to be those of a window with a design.
      QVERIFY(Window().Results()->Status().isEmpty());
    }
  }

  // The chart's bounds show a number of the kind the range picks whole, at
  // the window's smallest width.
  void the_charts_bounds_show_a_number_whole_at_the_smallest_width() {
    Window().resize(Window().minimumSizeHint());
    QApplication::processEvents();
    designer::SweepControls* sweep = Window().Sweep();
    // While the box is checked the range follows the design and its bounds are read-only; it must
    // be unchecked for the numbers to be typed at all.
    sweep->AroundBox()->setChecked(false);
    for (QLineEdit* bound :
         {static_cast<QLineEdit*>(sweep->FromEdit()), static_cast<QLineEdit*>(sweep->ToEdit())})
      for (const QString number : {"1200", "0.00625", "2.5e+29"}) {
        bound->setFocus();
        QTest::keyClick(bound, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(bound, number);
        QCOMPARE(bound->text(), number);
        // With the cursor at its end, the text has not scrolled: its first
        // character is still at the field's left edge. (The field scrolls
        // as it paints.)
        bound->setCursorPosition(static_cast<int>(number.size()));
        // The picture is thrown away; grabbing it makes the field paint itself, and with that
        // settle how far its text is scrolled.
        bound->grab();
        const QPoint left_edge(bound->contentsRect().left() + 1, bound->height() / 2);
        // The point lies one pixel inside the left edge, at half the height. Cursor position 0
        // there means that the first character is still in view; in a field too narrow for the
        // number it would be a later one.
        QVERIFY2(bound->cursorPositionAt(left_edge) == 0,
                 qPrintable(QString("%1 in %2 pixels").arg(number).arg(bound->width())));
      }
  }

  // What is only shown looks it, with the window's background, and what
  // can be typed into looks like a field.
  void shown_only_fields_look_read_only() {
    TypeInputs({"2", "100", "8", "12", "20", "2"});
    const QColor shown = Window().palette().color(QPalette::Window);
    const QColor field = Window().palette().color(QPalette::Base);
    // In a palette where both colours were the same, the checks below would pass without telling
    // the two kinds of field apart.
    QVERIFY(shown != field);
    const auto background = [](QWidget* w) {
      const QImage image = w->grab().toImage();
      // The pixel is taken six logical pixels in from the right edge, where a short text does not
      // reach, so it shows the background. The grabbed image counts device pixels, hence the
      // ratio: on a screen with a ratio of 2 the offset is 12.
      return image.pixelColor(image.width() - static_cast<int>(6 * image.devicePixelRatio()),
                              image.height() / 2);
    };
    QLineEdit* from = Window().Sweep()->FromEdit();
    for (const char* name : {"Rn", "L1", "C1", "Ff", "sweep_from", "sweep_to"}) {
      auto* w = Window().findChild<QLineEdit*>(name);
      QVERIFY(w->isReadOnly());
      QCOMPARE(background(w), shown);
    }
    QCOMPARE(background(Window().Inputs()->Edit(Input::kQ)), field);
    // Typed by the user once the range is theirs.
    Window().Sweep()->AroundBox()->setChecked(false);
    QVERIFY(!from->isReadOnly());
    QCOMPARE(background(from), field);
    // Checking the box again must take back the look of a field, since the bounds follow the
    // design once more.
    Window().Sweep()->AroundBox()->setChecked(true);
    QCOMPARE(background(from), shown);
  }

  // Without a design there is no range around it to show.
  void the_charts_bounds_are_emptied_without_a_design_data() {
    QTest::addColumn<int>("input_index");
    QTest::addColumn<QString>("text");
    QTest::newRow("fc beyond every design") << In(Input::kFc) << "1e300";
    QTest::newRow("q of 0") << In(Input::kQ) << "0";
  }
  // For both inputs the test goes from a design to none, back again, and then to none with a range
  // of the user's own. The design with fc = 100 has its range from 25 to 400.
  void the_charts_bounds_are_emptied_without_a_design() {
    QFETCH(int, input_index);
    QFETCH(QString, text);
    TypeInputs({"2", "100", "8", "12", "20", "2"});
    const QLineEdit* from = Window().Sweep()->FromEdit();
    const QLineEdit* to = Window().Sweep()->ToEdit();
    QCOMPARE(from->text(), QString("25"));
    TypeInto(static_cast<Input>(input_index), text);
    QCOMPARE(Results()[0], QString());
    QCOMPARE(from->text(), QString());
    QCOMPARE(to->text(), QString());
    // The good value of the spoilt input is put back, 20 for q and 100 for fc, and the same range
    // must return with the design.
    TypeInto(static_cast<Input>(input_index),
             static_cast<Input>(input_index) == Input::kQ ? "20" : "100");
    QCOMPARE(from->text(), QString("25"));
    QCOMPARE(to->text(), QString("400"));
    // A range the user typed is theirs to keep.
    Window().Sweep()->AroundBox()->setChecked(false);
    TypeInto(static_cast<Input>(input_index), text);
    // Here the bounds stay although there is no design, because the box is unchecked and the range
    // no longer depends on one.
    QCOMPARE(from->text(), QString("25"));
  }

  // µ and Ω where the font draws them; ASCII, as quembrel-calc writes, where not.
  void units_read_micro_and_ohm_where_the_font_draws_them_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("drawn");
    QTest::newRow("micro") << "231.9 uH"
                           << "231.9 µH";
    QTest::newRow("ohm") << "6.000 Ohm"
                         << "6.000 Ω";
    QTest::newRow("milliohm") << "996.8 mOhm"
                              << "996.8 mΩ";
    QTest::newRow("micro-ohm") << "1.5 uOhm"
                               << "1.5 µΩ";
    QTest::newRow("a title") << "L1 (uH)"
                             << "L1 (µH)";
    QTest::newRow("microfarad and hertz") << "2 uF at 1 uHz"
                                          << "2 µF at 1 µHz";
    // A u or an Ohm counts as a unit only where it stands as one. The u of "uses" and the start of
    // "Ohmic" must stay letters, or ordinary sentences would be spoilt.
    QTest::newRow("words stay words") << "2 uses of Ohmic Rd-Cd"
                                      << "2 uses of Ohmic Rd-Cd";
  }
  void units_read_micro_and_ohm_where_the_font_draws_them() {
    QFETCH(QString, text);
    QFETCH(QString, drawn);
    QCOMPARE(designer::EngineerUnits(text, Window().font()), drawn);
    // A face that lacks them, on its own, keeps the text as it is.
    QFont lacking;
    // Qt normally borrows a missing character from another face, and then every family would seem
    // to draw µ and Ω. Without merging, the face has to answer for itself.
    lacking.setStyleStrategy(QFont::NoFontMerging);
    // The search stops at the first family that lacks the characters. If there is none, the font
    // is left at the last family tried, which draws them, and the test is skipped just below.
    for (const QString& family : QFontDatabase::families()) {
      lacking.setFamily(family);
      if (!designer::DrawsEngineerUnits(lacking)) break;
    }
    if (designer::DrawsEngineerUnits(lacking)) QSKIP("every installed face draws µ and Ω");
    QCOMPARE(designer::EngineerUnits(text, lacking), text);
  }

  // One rule is told in three places, with the same words: as the field's reason, in its
  // accessible description for a screen reader, and in the status line. The rule has a sharp edge,
  // so 1.1 must already give a design.
  void q_of_1_or_below_is_refused_at_the_q_field() {
    TypeInputs({"2", "100", "8", "12", "20", "2"});
    TypeInto(Input::kQ, "1");
    const QString rule = "q must be greater than 1: a filter with q \u2264 1 does not smooth";
    QCOMPARE(Window().Inputs()->Reason(Input::kQ), rule);
    QCOMPARE(Window().Inputs()->Edit(Input::kQ)->accessibleDescription(), rule);
    QCOMPARE(Window().Results()->Status(), "No design: " + rule);
    // Just above 1, a design: the filter smooths, barely.
    TypeInto(Input::kQ, "1.1");
    QVERIFY(Window().Inputs()->Reason(Input::kQ).isEmpty());
    QVERIFY(!Results()[1].isEmpty());
  }

  void an_ideal_rectifier_gives_fc_and_em1_from_the_mains() {
    // fc and Em1 are typed as 1, numbers that the rectifier will not give, so that the test can
    // see them replaced now and brought back at the end.
    TypeInputs({"6", "1", "1", "540", "10", "20"});
    designer::OptionsPanel* options = Window().Options();
    QLineEdit* fc = Window().Inputs()->Edit(Input::kFc);
    QLineEdit* em1 = Window().Inputs()->Edit(Input::kEm1);
    QVERIFY(!options->MainsEdit()->isEnabled());
    options->RectifierBox()->setFocus();
    QTest::keyClick(options->RectifierBox(), Qt::Key_Down);
    QVERIFY(options->IdealRectifier());
    QVERIFY(options->MainsEdit()->isEnabled());
    // fc = 6 x 50 Hz, Em1 = 2 x 540 / 35, greyed: the rectifier gives them.
    QCOMPARE(fc->text(), QString("300"));
    // With m = 6 this is 1080 / 35, written with all the digits of the double and not rounded as
    // the results are.
    QCOMPARE(em1->text(), QString("30.857142857142858"));
    QVERIFY(!fc->isEnabled());
    QVERIFY(!em1->isEnabled());
    // As quembrel-calc --si --mains 50 6 - - 540 10 20, in µ and Ω.
    QCOMPARE(Results(), (QStringList{"27.00 Ω", "894.3 µH", "3.462 mF", "90.45 Hz"}));
    QCOMPARE(Window().WindowLineText(),
             QString("Quembrel window: 27.00 Om, 857.14 uH, 0.00 uF, 542.72 kHz"));

    // They follow m, Eo and the mains frequency.
    TypeInto(Input::kM, "1");
    QCOMPARE(fc->text(), QString("50"));
    QCOMPARE(em1->text(), QString("848.2300164692441"));  // pi x 540 / 2
    QCOMPARE(Results(), (QStringList{"27.00 Ω", "161.1 mH", "680.7 µF", "15.20 Hz"}));
    TypeInto(Input::kM, "2");
    // The mains frequency is changed to 60 Hz with m = 2, so fc is 2 x 60 = 120 and Em1 is 2 x 540
    // / (4 - 1) = 360. Em1 depends on m and Eo but not on the frequency.
    QTest::keyClick(options->MainsEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(options->MainsEdit(), "60");
    QCOMPARE(fc->text(), QString("120"));
    QCOMPARE(em1->text(), QString("360"));

    // A mains frequency without meaning: its reason, and no design.
    QTest::keyClick(options->MainsEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(options->MainsEdit(), "0");
    QCOMPARE(options->MainsReason(), QString("the mains frequency must be greater than 0"));
    QCOMPARE(Results(), (QStringList{"", "", "", ""}));
    QVERIFY(Window().Results()->Status().endsWith(options->MainsReason()));
    // An m without meaning leaves the rectifier nothing to give.
    QTest::keyClicks(options->MainsEdit(), "5");
    QVERIFY(options->MainsReason().isEmpty());
    TypeInto(Input::kM, "0");
    QCOMPARE(fc->text(), QString("\u2014"));
    // fc shows a dash because it cannot be worked out, but the mistake is in m, and so fc must not
    // be marked for it.
    QVERIFY(Window().Inputs()->Reason(Input::kFc).isEmpty());

    // Back to the given values: the typed texts return, and count again.
    TypeInto(Input::kM, "6");
    options->RectifierBox()->setCurrentIndex(0);
    QVERIFY(fc->isEnabled());
    QCOMPARE(fc->text(), QString("1"));
    QCOMPARE(em1->text(), QString("1"));
    QVERIFY(!options->MainsEdit()->isEnabled());
    // Rn is Eo over In, 540 / 20, and does not change with fc or Em1. L1 does, and must differ
    // from its value under the rectifier now that the typed 1 and 1 count again.
    QCOMPARE(Results()[0], QString("27.00 Ω"));
    QVERIFY(Results()[1] != QString("894.3 µH"));
  }

  void a_real_rectifier_designs_with_its_windings_and_diodes() {
    using design::SourceField;
    TypeInputs({"3", "1", "1", "12", "20", "2"});
    designer::OptionsPanel* options = Window().Options();
    designer::RatingsPanel* ratings = Window().Ratings();
    QLineEdit* winding = options->SourceEdit(SourceField::kWindingResistance);
    // Under the given fc and Em1 and the ideal rectifier there is no source to
    // describe; the choke's resistance and the ESR still go to the simulation.
    for (int index : {0, 1}) {
      options->RectifierBox()->setCurrentIndex(index);
      for (std::size_t i = 0; i < design::kSourceFieldCount; ++i)
        QCOMPARE(options->SourceEdit(static_cast<SourceField>(i))->isEnabled(),
                 static_cast<SourceField>(i) == SourceField::kChokeResistance);
      QVERIFY(options->EsrEdit()->isEnabled());
      QVERIFY(ratings->SourceHeading()->isHidden());
      QCOMPARE(ratings->Figure("V_secondary_rms"), QString());
    }
    options->RectifierBox()->setFocus();
    // The loop above has left the list on entry 1, so three presses of Down go on from there; the
    // text below confirms that the bridge was reached.
    for (int i = 0; i < 3; ++i) QTest::keyClick(options->RectifierBox(), Qt::Key_Down);
    QCOMPARE(options->RectifierBox()->currentText(), QString("Bridge on mains of"));
    QVERIFY(winding->isEnabled());
    QVERIFY(!winding->accessibleName().isEmpty());
    QVERIFY(!winding->toolTip().isEmpty());
    // The bridge gives m = 2 (whatever was typed), fc = 2 x 50 Hz and Em1 for Eo, greyed.
    QCOMPARE(Window().Inputs()->ShownTexts().mid(0, 3), (QStringList{"2", "100", "8"}));
    for (const Input input : {Input::kM, Input::kFc, Input::kEm1})
      QVERIFY(!Window().Inputs()->Edit(input)->isEnabled());
    // The texts stand in the order of SourceField and are written in several ways on purpose: a
    // plain number, one with a prefix, and one with prefix and unit.
    const std::array<const char*, design::kSourceFieldCount> typed = {"0.12", "0.3m", "0.8",
                                                                      "20 mOhm", "0.1"};
    for (std::size_t i = 0; i < typed.size(); ++i) {
      QLineEdit* edit = options->SourceEdit(static_cast<SourceField>(i));
      QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(edit, typed[i]);
    }

    // What the session answers for the same request, shown whole.
    design::SessionRequest request;
    // The request holds m, fc and Em1 as typed, 3, 1 and 1, and not as shown. The session must
    // replace them itself, exactly as it does for the window.
    request.texts = {"3", "1", "1", "12", "20", "2"};
    request.rectifier = design::RectifierChoice::kBridge;
    std::copy(typed.begin(), typed.end(), request.source.begin());
    request.separator = DecimalSeparator();
    design::DesignSession session;
    const design::SessionAnswer& a = session.Update(request);
    QVERIFY2(a.row.has_value(), a.reason.c_str());
    // With an empty list the loop over the source's figures would compare nothing and still pass.
    QVERIFY(!a.figures.source.empty());
    // The session writes its units in ASCII and the window shows µ and Ω where the font has them.
    // The expected text goes through the same conversion, with the font of the panel that shows
    // it.
    const auto shown = [](const std::string& text, const QFont& font) {
      return designer::EngineerUnits(QString::fromStdString(text), font);
    };
    for (std::size_t i = 0; i < 4; ++i)
      QCOMPARE(Results()[static_cast<qsizetype>(i)],
               shown(a.figures.design[i].cell.human, Window().Results()->font()));
    QVERIFY(!ratings->SourceHeading()->isHidden());
    QCOMPARE(ratings->SourceHeading()->text(), QString("Transformer and diodes"));
    for (const design::Figure& f : a.figures.source) {
      QCOMPARE(ratings->Figure(f.key), shown(f.cell.human, ratings->font()));
      // The dash stands for a number that cannot be given. A complete source must leave none among
      // its figures.
      QVERIFY(ratings->Figure(f.key) != QString("\u2014"));
    }
    QCOMPARE(ratings->Figure("ID_avg"), QString("1.000 A"));
    QVERIFY(Window().CopyTable().contains("V_secondary_rms (V)"));

    // A number without meaning: its reason beside the fields, and no design.
    QLineEdit* leakage = options->SourceEdit(SourceField::kLeakageInductance);
    QTest::keyClick(leakage, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(leakage, "-1m");
    const QString reason("the leakage inductance must be at least 0");
    QCOMPARE(options->SourceReason(SourceField::kLeakageInductance), reason);
    QCOMPARE(leakage->accessibleDescription(), reason);
    // Besides the field's own description, the reason is written out in a label in the options
    // panel, where it can be read without pointing at the field.
    QCOMPARE(options->findChild<QLabel*>("option_reasons")->text(), reason);
    QCOMPARE(Results(), (QStringList{"", "", "", ""}));
    QCOMPARE(Window().Results()->Status(), "No design: " + reason);
    QVERIFY(ratings->SourceHeading()->isHidden());
    QTest::keyClick(leakage, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(leakage, "0.3m");
    QVERIFY(options->SourceReason(SourceField::kLeakageInductance).isEmpty());
    QCOMPARE(ratings->Figure("ID_avg"), QString("1.000 A"));

    // Back to the given values: m, fc and Em1 as typed, and no source.
    options->RectifierBox()->setCurrentIndex(0);
    // The typed texts were kept while the bridge covered them, and return unchanged with the first
    // entry of the list.
    QCOMPARE(Window().Inputs()->ShownTexts().mid(0, 3), (QStringList{"3", "1", "1"}));
    QVERIFY(!winding->isEnabled());
    QVERIFY(ratings->SourceHeading()->isHidden());
  }

  // Behind the three-phase bridge, with its heading and eight more rows, the
  // window at 1280 x 800 shows every field and figure whole, and is no wider.
  void a_real_rectifier_keeps_the_window_at_its_width() {
    const int before = Window().minimumSizeHint().width();
    // fc and Em1 are left empty, since the rectifier gives them. The design must stand without
    // them, or the heading checked below would be hidden.
    TypeInputs({"6", "", "", "540", "10", "20"});
    Window().Options()->RectifierBox()->setCurrentIndex(
        static_cast<int>(design::RectifierChoice::kBridge6));
    QVERIFY(!Window().Ratings()->SourceHeading()->isHidden());
    QCOMPARE(Window().minimumSizeHint().width(), before);
    QVERIFY(before <= 960);
    Window().resize(1280, 800);
    QApplication::processEvents();
    const auto inside = [this](const QWidget* w, const QWidget* pane) {
      // Both rectangles are taken in the window's coordinates so that they can be compared. A
      // widget has to lie wholly within its pane, end before the window's right edge and have some
      // width, as one squeezed to nothing would show nothing.
      const QRect at(w->mapTo(&Window(), QPoint(0, 0)), w->size());
      const QRect around(pane->mapTo(&Window(), QPoint(0, 0)), pane->size());
      return around.contains(at) && at.right() < Window().width() && w->width() > 0;
    };
    designer::OptionsPanel* options = Window().Options();
    for (QWidget* w : {static_cast<QWidget*>(options->RectifierBox()),
                       static_cast<QWidget*>(options->MainsEdit()),
                       static_cast<QWidget*>(options->DampingEdit())})
      QVERIFY2(inside(w, options), qPrintable(w->objectName()));
    for (std::size_t i = 0; i < design::kSourceFieldCount; ++i) {
      QLineEdit* edit = options->SourceEdit(static_cast<design::SourceField>(i));
      QVERIFY2(inside(edit, options), qPrintable(edit->objectName()));
    }
    for (QLabel* value : Window().Ratings()->findChildren<QLabel*>()) {
      // Labels with an object name are those that hold a value. The ones the present design does
      // not show are hidden and have no place to check.
      if (value->objectName().isEmpty() || value->isHidden()) continue;
      QVERIFY2(inside(value, Window().Ratings()), qPrintable(value->objectName()));
    }
  }

  void a_damping_target_without_meaning_is_marked() {
    TypeInputs({"2", "100", "8", "12", "20", "2"});
    QLineEdit* damping = Window().Options()->DampingEdit();
    // The target is 6 dB until the user types another.
    QCOMPARE(damping->text(), QString("6"));
    for (const auto& [text, reason] :
         {std::pair{"0", "the damping peak target must be greater than 0"},
          std::pair{"x",
                    "the damping peak target: expected a number such as 100 or 4k7, not 'x'"}}) {
      QTest::keyClick(damping, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(damping, text);
      QCOMPARE(Window().Options()->DampingReason(), QString(reason));
      QCOMPARE(Results(), (QStringList{"", "", "", ""}));
      // A bad target refuses the whole design, in the same manner as a bad input does, and the
      // reason in the status line is that of the damping field.
      QCOMPARE(Window().Results()->Status(), "No design: " + QString(reason));
    }
    QTest::keyClick(damping, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(damping, "3");
    QVERIFY(Window().Options()->DampingReason().isEmpty());
    // The same target as in the 3 dB row of the ratings' table, and so the same Cd: a good value
    // after two bad ones leaves no trace of them.
    QCOMPARE(Window().Ratings()->Figure("Cd"), QString("92.06 mF"));
  }

  void f1_explains_the_inputs_and_the_ideal_rectifier() {
    QString text;
    // The box is announced before F1 is pressed, so that the fixture is ready to answer it when it
    // opens. The handler keeps its text, which is then checked after the box is gone.
    watcher_->ExpectBox([&text](QMessageBox& box) { text = box.text(); });
    QTest::keyClick(Window().Inputs()->Edit(Input::kM), Qt::Key_F1);
    QTRY_COMPARE(watcher_->PendingExpectations(), 0);
    for (const char* says :
         {"<b>m</b>, the rectifier's pulse count", "<b>fc</b>, in Hz", "<b>Em1</b>, in V",
          "<b>q</b>: the smoothing factor", "must be greater than 1",
          "the lightest load the filter must smooth at",
          "Em1 = 2\u00b7Eo/(m\u00b2 \u2212 1), or \u03c0\u00b7Eo/2 for m = 1", "fc = m\u00b7mains"})
      QVERIFY2(text.contains(QString::fromUtf8(says)), says);
  }

  // This line has numbers of its own, which are not the design's: for the first row it says
  // 20000.00 uH where the design's L1 is 6.632 mH. The two must not be made to agree.
  void the_window_line_shows_the_quembrel_windows_texts_data() {
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("line");
    QTest::newRow("two phases") << QStringList{"2", "100", "8", "12", "20", "2"}
                                << "Quembrel window: 6.00 Om, 20000.00 uH, 0.03 uF, 43.64 kHz";
    QTest::newRow("three phases") << QStringList{"3", "150", "336", "375", "357", "21"}
                                  << "Quembrel window: 17.86 Om, 35555.55 uH, 0.05 uF, 23.78 kHz";
    // The design refuses q = 0; the window computes on.
    QTest::newRow("q of 0") << QStringList{"2", "100", "8", "12", "0", "2"}
                            << "Quembrel window: 6.00 Om, 20000.00 uH, 0.00 uF, 200.00 kHz";
    // The window's square root of a negative number: NAN, and no box here.
    QTest::newRow("q below -1") << QStringList{"2", "100", "8", "12", "-41", "2"}
                                << "Quembrel window: 6.00 Om, 20000.00 uH, -0.05 uF, NAN kHz";
    // What cannot be read as a number is quoted in the line itself, in place of the four values.
    QTest::newRow("a text the window refuses")
        << QStringList{"2", "1x", "8", "12", "20", "2"}
        << "Quembrel window: '1x' is not a valid floating point value";
  }
  void the_window_line_shows_the_quembrel_windows_texts() {
    QFETCH(QStringList, inputs);
    QFETCH(QString, line);
    TypeInputs(inputs);
    QCOMPARE(Window().WindowLineText(), line);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
  }

  void ctrl_c_copies_inputs_results_and_parts_as_a_table_data() {
    QTest::addColumn<char>("separator");
    QTest::addColumn<QString>("series");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QStringList>("header");
    // The cells exactly; the design's and the parts' follow as the window shows them.
    QTest::addColumn<QStringList>("row");
    const QStringList inputs_header = {"m", "fc (Hz)", "Em1 (V)", "Eo (V)", "q", "In (A)"};
    const QStringList design_header = {"Rn (Ohm)", "L1 (H)", "C1 (F)", "Ff (Hz)"};
    QTest::newRow("two phases") << '.' << "none" << QStringList{"2", "100", "8", "12", "20", "2"}
                                << inputs_header + design_header
                                << QStringList{"2", "100", "8", "12", "20", "2"};
    // The cells hold the numbers read, not the texts typed: 1e2 is copied as 100 and 20,0 as 20.
    // The locale's separator is kept, so 12,5 stays as it is.
    QTest::newRow("E12 parts under a comma locale")
        << ',' << "E12" << QStringList{"2", "1e2", "8", "12,5", "20,0", "2"}
        << inputs_header + design_header + QStringList{"L (H)", "C (F)", "q_parts", "Ff_parts (Hz)"}
        << QStringList{"2", "100", "8", "12,5", "20", "2"};
    // The row without a design has eight cells: the six inputs, the word "error" and the reason.
    // Inputs that can be read are still written as numbers, 1e2 as 100, and the one that cannot is
    // copied as typed.
    QTest::newRow("no design: the inputs as typed and why")
        << '.' << "E12" << QStringList{"2", "1e2", "8", "12", "abc", "2"} << inputs_header
        << QStringList{"2",   "100", "8",     "12",
                       "abc", "2",   "error", "q: expected a number such as 100 or 4k7, not 'abc'"};
  }
  void ctrl_c_copies_inputs_results_and_parts_as_a_table() {
    QFETCH(char, separator);
    QFETCH(QString, series);
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, header);
    QFETCH(QStringList, row);
    SetDecimalSeparator(separator);
    TypeInputs(inputs);
    QComboBox* box = Window().Results()->SeriesBox();
    box->setCurrentIndex(box->findText(series));
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A known text is put on the clipboard first, so that a copy which did nothing cannot be taken
    // for a good one left from earlier.
    clipboard->setText("before");
    QLineEdit* q = Window().Inputs()->Edit(Input::kQ);
    q->setFocus();
    // With a selection in the field, Ctrl+C would copy that text and not the table.
    q->deselect();
    QTest::keyClick(q, Qt::Key_C, Qt::ControlModifier);

    const QStringList lines = clipboard->text().split('\n');
    // One line of names, one of cells, and the empty piece after the final line break make three.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[2], QString());
    // The ratings follow (the next test holds them).
    const QStringList names = lines[0].split('\t');
    QCOMPARE(names.mid(0, header.size()), header);
    const QStringList cells = lines[1].split('\t');
    QCOMPARE(cells.size(), std::max(names.size(), row.size()));  // an error row runs on
    for (qsizetype i = 0; i < row.size(); ++i) QCOMPARE(cells[i], row[i]);
    // The numbers are those the window shows, at full precision.
    const QStringList shown = Results() + (series == "none" ? QStringList() : Parts());
    // After the inputs, cell i belongs to the shown text i - 6: cell 6 is Rn and, with a series,
    // cell 10 is the standard choke. In the error row the header is shorter than the row, so the
    // loop does not run.
    for (qsizetype i = row.size(); i < header.size(); ++i) {
      const QString text = shown.value(i - row.size());
      const double value = ShownValue(text, separator);
      bool read = false;
      const double copied = QString(cells[i]).replace(QChar(separator), '.').toDouble(&read);
      // Four digits are shown, so rounding can move a value by at most 5 in 10,000, the worst case
      // being 1.000. For L1 the copy has 0.00663178 and the window 6.632 mH: they differ by
      // 2.2e-7, where 3.3e-6 is allowed.
      QVERIFY2(read && std::abs(copied - value) <= 5e-4 * std::abs(value),
               qPrintable(header[i] + ": " + cells[i] + " where the window shows " + text));
    }
    // A selection is copied as it is, as everywhere else.
    q->selectAll();
    QTest::keyClick(q, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), q->text());
  }

  // Behind a real source with standard parts and a damping branch, every
  // figure the panes show is in the copy, named with its unit, and so are the
  // losses typed.
  void ctrl_c_copies_every_rating_with_its_unit() {
    using design::SourceField;
    TypeInputs({"2", "1", "1", "12", "20", "2"});
    designer::OptionsPanel* options = Window().Options();
    options->RectifierBox()->setCurrentIndex(static_cast<int>(design::RectifierChoice::kBridge));
    QComboBox* box = Window().Results()->SeriesBox();
    box->setCurrentIndex(box->findText("E12"));
    options->SourceEdit(SourceField::kChokeResistance)->setText("0.18");
    options->EsrEdit()->setText("30m");
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("before");
    QLineEdit* q = Window().Inputs()->Edit(Input::kQ);
    q->setFocus();
    q->deselect();
    QTest::keyClick(q, Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = clipboard->text().split('\n');
    QCOMPARE(lines.size(), 3);
    const QStringList names = lines[0].split('\t'), cells = lines[1].split('\t');
    QCOMPARE(cells.size(), names.size());

    design::SessionRequest request;
    // The session gets the same texts, rectifier, series and losses as the window. Its list of
    // figures then says what the copy must hold, so a figure added to the program later is covered
    // without a change here.
    request.texts = {"2", "1", "1", "12", "20", "2"};
    request.rectifier = design::RectifierChoice::kBridge;
    request.series = design::ESeries::kE12;
    request.source[static_cast<std::size_t>(SourceField::kChokeResistance)] = "0.18";
    request.esr = "30m";
    design::DesignSession session;
    const design::SessionAnswer& a = session.Update(request);
    QVERIFY2(a.row.has_value(), a.reason.c_str());
    const std::vector<design::TableColumn> columns =
        design::DesignColumns(request.series, false, true);
    int figures = 0;
    for (const auto* group :
         {&a.figures.design, &a.figures.parts, &a.figures.ratings, &a.figures.source})
      for (const design::Figure& f : *group) {
        // The columns are the source of a figure's unit: the key is looked up there and the name
        // becomes, for instance, "L1 (H)". A figure for which no column exists fails at once.
        const auto column =
            std::find_if(columns.begin(), columns.end(),
                         [&f](const design::TableColumn& c) { return c.key == f.key; });
        QVERIFY2(column != columns.end(), f.key.c_str());
        const QString name = QString::fromStdString(
            column->unit.empty() ? f.key : f.key + " (" + column->unit + ")");
        QVERIFY2(names.contains(name), qPrintable(name + " is not in " + lines[0]));
        // Shown in the window, so it has a number in the copy.
        if (!f.cell.number.empty())
          QVERIFY2(!cells[names.indexOf(name)].isEmpty(), qPrintable(name));
        ++figures;
      }
    // The loops prove something only if the groups were filled; more than 40 figures are expected
    // for a real source with standard parts.
    QVERIFY(figures > 40);
    for (const char* name : {"IL_power_on (A)", "VC_rated (V)", "P_Rd (W)", "V_reverse (V)"})
      QVERIFY2(names.contains(name), name);
    QCOMPARE(cells[names.indexOf("R_choke (Ohm)")], QString("0.18"));
    // The copy is in base units whatever prefix was typed, so 30m becomes 0.03.
    QCOMPARE(cells[names.indexOf("ESR (Ohm)")], QString("0.03"));
  }

  void the_parts_list_pane_shows_the_sessions_list_and_copies_it_data() {
    QTest::addColumn<char>("separator");
    QTest::addColumn<QString>("series");
    // The choke's row as copied: the CSV's columns, tab-separated.
    QTest::addColumn<QString>("choke");
    // The value is the 6.632 mH of the design in henries with all its digits. With a series, the
    // key changes from L1 to L and the value is the standard part's, 8.2 mH written as 0,0082
    // under the comma.
    QTest::newRow("minimums") << '.' << "none"
                              << "Choke\tL1\tinductance, the design's minimum\t"
                                 "0.0066317797855115655\tH";
    QTest::newRow("E12 parts under a comma locale")
        << ',' << "E12"
        << "Choke\tL\tinductance, standard (E12)\t0,0082\tH";
  }
  void the_parts_list_pane_shows_the_sessions_list_and_copies_it() {
    QFETCH(char, separator);
    QFETCH(QString, series);
    QFETCH(QString, choke);
    SetDecimalSeparator(separator);
    QComboBox* box = Window().Results()->SeriesBox();
    box->setCurrentIndex(box->findText(series));
    const QStringList inputs = {"2", "100", "8", "12", "20", "2"};
    TypeInputs(inputs);
    // The pane opens from the View menu's shortcut, from a field.
    QVERIFY(!Window().Parts()->isVisible());
    QTest::keySequence(Window().Inputs()->Edit(Input::kQ), QKeySequence("Ctrl+L"));
    QVERIFY(Window().Parts()->isVisible());

    // A session of its own, asked as the window should ask its own.
    design::SessionRequest request;
    for (std::size_t i = 0; i < design::kInputCount; ++i)
      request.texts[i] = inputs[static_cast<qsizetype>(i)].toStdString();
    // For "none" the request keeps the series it was made with, which is how the session is asked
    // for the design's minimums.
    if (series != "none") request.series = design::ESeriesByName(series.toStdString());
    request.separator = separator;
    design::DesignSession session;
    const auto& list = session.Update(request).parts_list;
    QVERIFY(list.has_value());
    const designer::PartsPanel* panel = Window().Parts();
    QCOMPARE(panel->RowCount(), static_cast<int>(list->rows.size()));
    for (std::size_t i = 0; i < list->rows.size(); ++i) {
      const design::PartsListRow& row = list->rows[i];
      const int r = static_cast<int>(i);
      // Rows of one part follow one another, and its name is shown on the first of them alone. The
      // session's list repeats it on each row, and so does the copy, so the two differ here by
      // intent.
      const bool first = i == 0 || list->rows[i - 1].part != row.part;
      QCOMPARE(panel->Text(r, designer::PartsPanel::kPart),
               first ? QString::fromStdString(row.part) : QString());
      QCOMPARE(panel->Text(r, designer::PartsPanel::kKey), QString::fromStdString(row.key));
      QCOMPARE(panel->Text(r, designer::PartsPanel::kValue),
               designer::EngineerUnits(QString::fromStdString(row.cell.human), panel->font()));
      QCOMPARE(panel->Text(r, designer::PartsPanel::kRating), QString::fromStdString(row.rating));
    }
    QVERIFY(
        panel->Values().startsWith(series == "none" ? "The design's minimums" : "Standard E12"));

    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("before");
    QTest::keySequence(Window().Inputs()->Edit(Input::kQ), QKeySequence("Ctrl+Shift+C"));
    const QString copied = clipboard->text();
    // The copy is the session's own table, character for character; the pane's shortened names and
    // converted units do not go into it.
    QCOMPARE(copied, QString::fromStdString(
                         design::PartsListTable(*list, design::TableFormat::kTsv, separator)));
    const QStringList lines = copied.split('\n');
    QCOMPARE(lines[0], QString("part\tkey\trating\tvalue\tunit"));
    QCOMPARE(lines[1], choke);

    // Without a design the pane is empty and says why; there is nothing to copy.
    TypeInto(Input::kQ, "1");
    QCOMPARE(panel->RowCount(), 0);
    const QString reason = "q must be greater than 1: a filter with q \u2264 1 does not smooth";
    QCOMPARE(panel->Values(), "No parts list: " + reason + ".");
    QAction* copy = Window().findChild<QAction*>("copy_parts");
    QVERIFY(!copy->isEnabled());
    QCOMPARE(copy->toolTip(), "There is no parts list to copy: " + reason);
    QTest::keySequence(Window().Inputs()->Edit(Input::kQ), QKeySequence("Ctrl+Shift+C"));
    // The shortcut of a disabled action does nothing, so the clipboard still has the list copied
    // before and has not been emptied.
    QCOMPARE(clipboard->text(), copied);
  }

  void every_mnemonic_has_a_letter_of_its_own() {
    QMap<QKeySequence, QStringList> owners;
    const auto add = [&owners](const QString& text) {
      // QKeySequence::mnemonic gives the Alt key for the letter after the ampersand, or nothing
      // for a text without one; such texts are passed over.
      const QKeySequence mnemonic = QKeySequence::mnemonic(text);
      if (!mnemonic.isEmpty()) owners[mnemonic] << text;
    };
    for (const QAction* menu : Window().menuBar()->actions()) add(menu->text());
    // A label's letter moves the focus to its buddy, so a label without a buddy has no key that
    // could collide with another.
    for (const QLabel* label : Window().findChildren<QLabel*>())
      if (label->buddy() != nullptr) add(label->text());
    for (const QAbstractButton* button : Window().findChildren<QAbstractButton*>())
      add(button->text());
    for (const QGroupBox* box : Window().findChildren<QGroupBox*>()) add(box->title());
    QVERIFY(owners.size() >= 8);
    // A letter with two owners would, when pressed, be ambiguous in Qt. The message names the key
    // and the texts that share it.
    for (auto it = owners.cbegin(); it != owners.cend(); ++it)
      QVERIFY2(it->size() == 1, qPrintable(it.key().toString() + ": " + it->join(", ")));
  }

  // A row fills in either the menu or the widget and leaves the other empty; the test takes its
  // path by which one it is.
  void an_alt_key_goes_where_its_letter_says_from_a_field_data() {
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("menu");    // the menu it opens, or
    QTest::addColumn<QString>("widget");  // the control it focuses
    QTest::newRow("File") << (Qt::AltModifier | Qt::Key_F) << "File"
                          << "";
    QTest::newRow("Edit") << (Qt::AltModifier | Qt::Key_E) << "Edit"
                          << "";
    QTest::newRow("Help") << (Qt::AltModifier | Qt::Key_H) << "Help"
                          << "";
    QTest::newRow("chart from") << (Qt::AltModifier | Qt::Key_R) << ""
                                << "sweep_from";
    QTest::newRow("chart to") << (Qt::AltModifier | Qt::Key_T) << ""
                              << "sweep_to";
    QTest::newRow("standard parts") << (Qt::AltModifier | Qt::Key_P) << ""
                                    << "series";
    QTest::newRow("chart against") << (Qt::AltModifier | Qt::Key_G) << ""
                                   << "chart_input";
    QTest::newRow("chart view") << (Qt::AltModifier | Qt::Key_C) << ""
                                << "chart_view";
    QTest::newRow("rectifier") << (Qt::AltModifier | Qt::Key_I) << ""
                               << "rectifier";
  }
  void an_alt_key_goes_where_its_letter_says_from_a_field() {
    QFETCH(QKeyCombination, key);
    QFETCH(QString, menu);
    QFETCH(QString, widget);
    // Twice: a letter two controls shared would take turns between them.
    for (int press = 0; press < 2; ++press) {
      QLineEdit* m = Window().Inputs()->Edit(Input::kM);
      // Both presses start from the field m, so the second does not depend on where the first one
      // led.
      m->setFocus();
      QTest::keyClick(m, key.key(), key.keyboardModifiers());
      if (!widget.isEmpty()) {
        QCOMPARE(QApplication::focusWidget()->objectName(), widget);
        continue;
      }
      QMenu* opened = nullptr;
      // The action's text has the ampersand of its letter in it, which is removed before it is
      // compared with the plain name.
      for (QAction* action : Window().menuBar()->actions())
        if (action->text().remove('&') == menu) opened = action->menu();
      QVERIFY(opened != nullptr);
      QTRY_VERIFY(opened->isVisible());
      QTest::keyClick(opened, Qt::Key_Escape);
      // The first Escape goes to the menu and the second to whatever has the focus after it. The
      // menu must be hidden before the next press, or that press would be sent into an open menu.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      QTRY_VERIFY(!opened->isVisible());
    }
  }

  void every_menu_shortcut_works_from_every_field_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("then");  // what opens: "file dialog", "box", "" or "closed"
    QTest::newRow("Export Chart as SVG") << "export_svg" << QKeySequence("Ctrl+E") << "file dialog";
    QTest::newRow("Export Chart as PNG")
        << "export_png" << QKeySequence("Ctrl+Shift+E") << "file dialog";
    QTest::newRow("Save Design") << "save_design" << QKeySequence("Ctrl+S") << "file dialog";
    QTest::newRow("Open Design") << "open_design" << QKeySequence("Ctrl+O") << "file dialog";
    QTest::newRow("Copy") << "copy" << QKeySequence("Ctrl+C") << "";
    QTest::newRow("Copy Parts List") << "copy_parts" << QKeySequence("Ctrl+Shift+C") << "";
    QTest::newRow("Parts List") << "parts_pane" << QKeySequence("Ctrl+L") << "";
    QTest::newRow("About the Numbers") << "numbers_help" << QKeySequence("F1") << "box";
    QTest::newRow("Simulate") << "simulate_action" << QKeySequence("Ctrl+R") << "";
    QTest::newRow("Quit") << "quit" << QKeySequence("Ctrl+Q") << "closed";
  }
  void every_menu_shortcut_works_from_every_field() {
    QFETCH(QString, action);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, then);
    // An input, a bound of the chart's range (read-only around the design), a result.
    for (const QString field_name : {"q", "sweep_from", "Rn"}) {
      auto* field = Window().findChild<QLineEdit*>(field_name);
      QVERIFY(field != nullptr);
      // The offscreen platform gives the focus back to no window after a dialog.
      Window().activateWindow();
      // Shortcuts work in the active window, so the test waits for that before it presses the
      // keys; otherwise it could fail because of the dialog of the round before.
      QVERIFY(QTest::qWaitForWindowActive(&Window()));
      field->setFocus();
      // A selected text would let the field keep Ctrl+C for itself, and the menu's action would
      // not be triggered.
      field->deselect();
      QSignalSpy triggered(Window().findChild<QAction*>(action), &QAction::triggered);
      // The dialogs are announced before the keys are pressed and then rejected, so that nothing
      // is saved or opened. An announced dialog that does not come is found by the count of
      // pending expectations below.
      if (then == "file dialog") watcher_->ExpectDialog([](QDialog& dialog) { dialog.reject(); });
      if (then == "box") watcher_->ExpectBox();
      QTest::keySequence(field, keys);
      // Exactly one: none would mean that the field swallowed the keys or that two actions share
      // them, and two that the action ran twice.
      QVERIFY2(triggered.count() == 1, qPrintable(field_name));
      QCOMPARE(watcher_->PendingExpectations(), 0);
      if (then == "closed") {
        QVERIFY(!Window().isVisible());
        // Quit has closed the window, and the fields still to come need it open again.
        Reopen();
      }
    }
  }

  void an_export_without_a_chart_is_disabled_and_says_why_data() {
    QTest::addColumn<int>("input_index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("log_range_from_0");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no design") << In(Input::kQ) << "0" << false << "q must be greater than 0";
    // q = 20 is a good design, so here it is the chart's range that fails: its start is set to 0,
    // which has no place on a logarithmic axis.
    QTest::newRow("no sweep") << In(Input::kQ) << "20" << true
                              << "a logarithmic sweep needs a start and an end above 0";
  }
  void an_export_without_a_chart_is_disabled_and_says_why() {
    QFETCH(int, input_index);
    QFETCH(QString, text);
    QFETCH(bool, log_range_from_0);
    QFETCH(QString, reason);
    QAction* svg = Window().findChild<QAction*>("export_svg");
    QAction* png = Window().findChild<QAction*>("export_png");
    QAction* csv = Window().findChild<QAction*>("export_csv");
    for (QAction* action : {svg, png, csv}) QVERIFY(action->isEnabled());
    // The tool tip is remembered to show later that the reason takes its place just for as long as
    // the action is disabled.
    const QString csv_tip = csv->toolTip();

    TypeInto(static_cast<Input>(input_index), text);
    if (log_range_from_0) {
      Window().Sweep()->AroundBox()->setChecked(false);
      QTest::keyClick(Window().Sweep()->FromEdit(), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(Window().Sweep()->FromEdit(), "0");
    }
    for (QAction* action : {svg, png}) {
      QVERIFY(!action->isEnabled());
      QCOMPARE(action->toolTip(), "There is no chart to export: " + reason);
    }
    QVERIFY(!csv->isEnabled());
    QCOMPARE(csv->toolTip(), "There is no sweep to export: " + reason);
    // The shortcut opens nothing (the fixture fails on any dialog).
    QTest::keySequence(Window().Inputs()->Edit(Input::kQ), QKeySequence("Ctrl+E"));
    QVERIFY(QApplication::activeModalWidget() == nullptr);

    TypeInto(Input::kQ, "20");
    if (log_range_from_0) {
      QTest::keyClick(Window().Sweep()->FromEdit(), Qt::Key_A, Qt::ControlModifier);
      // A start of 5 is above 0 and gives the sweep back. In the other row the new q has already
      // done so.
      QTest::keyClicks(Window().Sweep()->FromEdit(), "5");
    }
    for (QAction* action : {svg, png, csv}) QVERIFY(action->isEnabled());
    // The tool tip must be the one from the start again, with no reason left over from the time
    // without a sweep.
    QCOMPARE(csv->toolTip(), csv_tip);
  }

  void the_window_works_from_the_keyboard_and_names_every_control() {
    // The focus starts in m, and Tab walks the six inputs in order.
    QCOMPARE(QApplication::focusWidget(), Window().Inputs()->Edit(Input::kM));
    for (std::size_t i = 1; i < design::kInputCount; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), Window().Inputs()->Edit(static_cast<Input>(i)));
    }
    // Every control that takes the focus is reached by Tab and has a name.
    QList<QWidget*> reached;
    // The walk begins at the last input and goes on until Tab comes back to a widget already seen,
    // so it passes through m and the other inputs too. The limit of 100 steps ends it if that
    // should not happen.
    for (int step = 0; step < 100; ++step) {
      QWidget* focus = QApplication::focusWidget();
      QVERIFY(focus != nullptr);
      if (reached.contains(focus)) break;
      reached << focus;
      QTest::keyClick(focus, Qt::Key_Tab);
    }
    for (QWidget* w : Window().findChildren<QWidget*>()) {
      // What is hidden or disabled, or does not take the focus by Tab, cannot be reached and is
      // not asked for. The rest must have been seen in the walk.
      if (!w->isVisibleTo(&Window()) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
        continue;
      if (qobject_cast<QLineEdit*>(w) != nullptr && w->parent() != nullptr &&
          qobject_cast<QComboBox*>(w->parent()) != nullptr)
        continue;  // a combo box's own line edit
      // A tab area is reached through its tab bar.
      if (w->focusProxy() != nullptr && reached.contains(w->focusProxy())) continue;
      QVERIFY2(reached.contains(w),
               qPrintable(w->objectName() + " " + w->metaObject()->className() +
                          " is not reached by Tab"));
      // The name is asked through the accessibility interface, as a screen reader would, so it
      // counts whether it comes from the widget itself or from a label beside it.
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
      QVERIFY(a != nullptr);
      QVERIFY2(!a->text(QAccessible::Name).isEmpty(),
               qPrintable(w->objectName() + " " + w->metaObject()->className() + " has no name"));
    }
    // Inputs say what they are.
    QVERIFY(Window()
                .Inputs()
                ->Edit(Input::kFc)
                ->toolTip()
                .contains("frequency of the ripple's fundamental"));
  }
};

// The class is known in this file alone; whoever runs the tests gets it as a QObject, whose
// virtual destructor lets the pointer delete it. For the same reason the moc output is included
// below, after the class it belongs to.
std::unique_ptr<QObject> MakeDesignerWindowTest() { return std::make_unique<DesignerWindowTest>(); }

}  // namespace quembrel::testing

#include "designer_window_test.moc"
