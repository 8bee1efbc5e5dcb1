// The designer window driven from the keyboard: the design as one types, the
// inputs it refuses and why, the standard parts, the defined window's line,
// copying, and the window's keyboard and accessibility.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cmath>

#include "calc/decimal_separator.h"
#include "designer/chart_widget.h"
#include "designer/inputs_panel.h"
#include "designer/results_panel.h"
#include "designer_fixture.h"

using quembrel::design::Input;

namespace {
int In(Input input) { return static_cast<int>(input); }
}  // namespace

namespace quembrel::testing {

class DesignerWindowTest : public DesignerTest {
  Q_OBJECT

 private slots:
  void typing_six_inputs_shows_the_design_data() {
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QStringList>("results");
    QTest::newRow("the worked example")
        << QStringList{"2", "100", "8", "12", "20", "2"}
        << QStringList{"6.000 Ohm", "6.366 mH", "8.356 mF", "21.82 Hz"};
    QTest::newRow("six phases") << QStringList{"6", "300", "2", "27", "10", "5"}
                                << QStringList{"5.400 Ohm", "212.2 uH", "14.59 mF", "90.45 Hz"};
    QTest::newRow("exponents and fractions")
        << QStringList{"3", "1.5e2", "336", "375", "357", "21.0"}
        << QStringList{"17.86 Ohm", "16.98 mH", "23.74 mF", "7.928 Hz"};
  }
  void typing_six_inputs_shows_the_design() {
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, results);
    // Start from other numbers, so that each result must change while typing.
    TypeInputs({"1", "50", "1", "1", "1", "1"});
    QCOMPARE(Results(), (QStringList{"1.000 Ohm", "3.183 mH", "6.366 mF", "35.36 Hz"}));
    TypeInputs(inputs);
    QCOMPARE(Results(), results);
    QVERIFY(Window().Results()->Status().isEmpty());
    QVERIFY(Window().Chart()->HasChart());
  }

  void an_input_without_physical_meaning_is_marked_with_its_reason_data() {
    QTest::addColumn<char>("separator");
    QTest::addColumn<int>("input_index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    QTest::newRow("q of 0") << '.' << In(Input::kQ) << "0"
                            << "q must be greater than 0";
    QTest::newRow("negative current") << '.' << In(Input::kIn) << "-2"
                                      << "In must be greater than 0";
    QTest::newRow("half a phase") << '.' << In(Input::kM) << "2.5"
                                  << "m must be a whole number of at least 1";
    QTest::newRow("no phases") << '.' << In(Input::kM) << "0"
                               << "m must be a whole number of at least 1";
    QTest::newRow("beyond double") << '.' << In(Input::kFc) << "1e400"
                                   << "fc must be a finite number";
    QTest::newRow("not a number") << '.' << In(Input::kFc) << "abc"
                                  << "'abc' is not a valid floating point value";
    QTest::newRow("empty") << '.' << In(Input::kEm1) << ""
                           << "'' is not a valid floating point value";
    QTest::newRow("point under a comma locale") << ',' << In(Input::kEo) << "12.5"
                                                << "'12.5' is not a valid floating point value";
    QTest::newRow("results beyond double") << '.' << In(Input::kFc) << "1e-300"
                                           << "";  // no input to blame: the results say why
  }
  void an_input_without_physical_meaning_is_marked_with_its_reason() {
    QFETCH(char, separator);
    QFETCH(int, input_index);
    const auto input = static_cast<Input>(input_index);
    QFETCH(QString, text);
    QFETCH(QString, reason);
    SetDecimalSeparator(separator);
    TypeInputs({"2", "100", "8", "12", "20", "2"});
    QCOMPARE(Results().size(), 4);
    QVERIFY(!Results()[0].isEmpty());

    TypeInto(input, text);
    QCOMPARE(Window().Inputs()->Reason(input), reason);
    for (std::size_t i = 0; i < design::kInputCount; ++i)
      if (static_cast<Input>(i) != input)
        QVERIFY(Window().Inputs()->Reason(static_cast<Input>(i)).isEmpty());
    QCOMPARE(Results(), (QStringList{"", "", "", ""}));
    const QString status = Window().Results()->Status();
    QVERIFY2(status.startsWith("No design: "), qPrintable(status));
    if (!reason.isEmpty()) QVERIFY(status.endsWith(reason));
    QVERIFY(!Window().Chart()->HasChart());
    if (!reason.isEmpty()) QCOMPARE(Window().Chart()->Reason(), reason);
    QVERIFY(QApplication::activeModalWidget() == nullptr);

    // Typing a good value again takes the mark back.
    TypeInto(input, input == Input::kM ? "2" : separator == ',' ? "12,5" : "12");
    QVERIFY(Window().Inputs()->Reason(input).isEmpty());
    QVERIFY(!Results()[0].isEmpty());
    QVERIFY(Window().Chart()->HasChart());
  }

  void a_comma_locale_reads_and_writes_commas() {
    SetDecimalSeparator(',');
    TypeInputs({"2", "100", "8", "12", "20,0", "2"});
    QCOMPARE(Results(), (QStringList{"6,000 Ohm", "6,366 mH", "8,356 mF", "21,82 Hz"}));
  }

  void a_series_picks_standard_parts_beside_the_minimums_data() {
    QTest::addColumn<QString>("series");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("none") << "none" << QStringList{"", "", "", ""};
    QTest::newRow("E6") << "E6" << QStringList{"6.8 mH", "10 mF", "25.85", "19.30 Hz"};
    QTest::newRow("E12") << "E12" << QStringList{"6.8 mH", "10 mF", "25.85", "19.30 Hz"};
    QTest::newRow("E24") << "E24" << QStringList{"6.8 mH", "9.1 mF", "23.43", "20.23 Hz"};
    QTest::newRow("E96") << "E96" << QStringList{"6.49 mH", "8.45 mF", "20.65", "21.49 Hz"};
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
    box->setCurrentIndex(0);
    for (int i = 0; i < index; ++i) QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentText(), series);
    QCOMPARE(Parts(), parts);
    // The minimums stay beside the parts.
    QCOMPARE(Results()[1], QString("6.366 mH"));
    QCOMPARE(Results()[2], QString("8.356 mF"));
  }

  void the_window_line_shows_the_defined_windows_texts_data() {
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("line");
    QTest::newRow("the worked example")
        << QStringList{"2", "100", "8", "12", "20", "2"}
        << "Quembrel window: 6.00 Om, 20000.00 uH, 0.03 uF, 43.64 kHz";
    QTest::newRow("three phases") << QStringList{"3", "150", "336", "375", "357", "21"}
                                  << "Quembrel window: 17.86 Om, 35555.55 uH, 0.05 uF, 23.78 kHz";
    // The design refuses q = 0; the window computes on.
    QTest::newRow("q of 0") << QStringList{"2", "100", "8", "12", "0", "2"}
                            << "Quembrel window: 6.00 Om, 20000.00 uH, 0.00 uF, 200.00 kHz";
    // The window's square root of a negative number: NAN, and no box here.
    QTest::newRow("q below -1") << QStringList{"2", "100", "8", "12", "-41", "2"}
                                << "Quembrel window: 6.00 Om, 20000.00 uH, -0.05 uF, NAN kHz";
    QTest::newRow("a text the window refuses")
        << QStringList{"2", "1x", "8", "12", "20", "2"}
        << "Quembrel window: '1x' is not a valid floating point value";
  }
  void the_window_line_shows_the_defined_windows_texts() {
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
    QTest::addColumn<QStringList>("row");  // numbers with "." are compared as numbers
    const QStringList inputs_header = {"m", "fc (Hz)", "Em1 (V)", "Eo (V)", "q", "In (A)"};
    const QStringList design_header = {"Rn (Ohm)", "L1 (H)", "C1 (F)", "Ff (Hz)"};
    // The worked example by hand: Rn = 12/2, L1 = (8/12)·6/(2π·100), C1 = 21/(ω²·L1).
    const double w = 2 * M_PI * 100;
    const double l1 = 8.0 / 12 * 6 / w, c1 = 21 / (w * w * l1);
    const QStringList design = {"6", QString::number(l1, 'g', 17), QString::number(c1, 'g', 17),
                                QString::number(100 / std::sqrt(21.0), 'g', 17)};
    // The E12 parts at or above L1 and C1, and what they give.
    const double l = 6.8e-3, c = 10e-3;
    const QStringList parts = {"0.0068", "0.01", QString::number(w * w * l * c - 1, 'g', 17),
                               QString::number(1 / (2 * M_PI * std::sqrt(l * c)), 'g', 17)};
    QTest::newRow("the worked example")
        << '.' << "none" << QStringList{"2", "100", "8", "12", "20", "2"}
        << inputs_header + design_header << QStringList{"2", "100", "8", "12", "20", "2"} + design;
    QTest::newRow("E12 parts under a comma locale")
        << ',' << "E12" << QStringList{"2", "100", "8", "12", "20,0", "2"}
        << inputs_header + design_header + QStringList{"L (H)", "C (F)", "q_parts", "Ff_parts (Hz)"}
        << QStringList{"2", "100", "8", "12", "20", "2"} + design + parts;
    QTest::newRow("no design: the inputs as typed and why")
        << '.' << "E12" << QStringList{"2", "1e2", "8", "12", "abc", "2"} << inputs_header
        << QStringList{"2",   "100", "8",     "12",
                       "abc", "2",   "error", "'abc' is not a valid floating point value"};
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
    clipboard->setText("before");
    QLineEdit* q = Window().Inputs()->Edit(Input::kQ);
    q->setFocus();
    q->deselect();
    QTest::keyClick(q, Qt::Key_C, Qt::ControlModifier);

    const QStringList lines = clipboard->text().split('\n');
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[2], QString());
    QCOMPARE(lines[0].split('\t'), header);
    const QStringList cells = lines[1].split('\t');
    QCOMPARE(cells.size(), row.size());
    for (qsizetype i = 0; i < row.size(); ++i) {
      bool number = false;
      const double expected = row[i].toDouble(&number);
      if (!number) {
        QCOMPARE(cells[i], row[i]);
        continue;
      }
      bool read = false;
      const double actual = QString(cells[i]).replace(QChar(separator), '.').toDouble(&read);
      QVERIFY2(read && std::abs(actual - expected) <= 1e-12 * std::abs(expected),
               qPrintable(header.value(i) + ": " + cells[i] + " for " + row[i]));
    }
    // A selection is copied as it is, as everywhere else.
    q->selectAll();
    QTest::keyClick(q, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), q->text());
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
    for (int step = 0; step < 100; ++step) {
      QWidget* focus = QApplication::focusWidget();
      QVERIFY(focus != nullptr);
      if (reached.contains(focus)) break;
      reached << focus;
      QTest::keyClick(focus, Qt::Key_Tab);
    }
    for (QWidget* w : Window().findChildren<QWidget*>()) {
      if (!w->isVisibleTo(&Window()) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
        continue;
      if (qobject_cast<QLineEdit*>(w) != nullptr && w->parent() != nullptr &&
          qobject_cast<QComboBox*>(w->parent()) != nullptr)
        continue;  // a combo box's own line edit
      QVERIFY2(reached.contains(w),
               qPrintable(w->objectName() + " " + w->metaObject()->className() +
                          " is not reached by Tab"));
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

std::unique_ptr<QObject> MakeDesignerWindowTest() { return std::make_unique<DesignerWindowTest>(); }

}  // namespace quembrel::testing

#include "designer_window_test.moc"
