// What the designer remembers between runs, in a temporary configuration
// folder, and the files it must shrug off.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <algorithm>

#include "calc/decimal_separator.h"
#include "designer/chart_widget.h"
#include "designer/inputs_panel.h"
#include "designer/options_panel.h"
#include "designer/ratings_panel.h"
#include "designer/results_panel.h"
#include "designer/sweep_controls.h"
#include "designer_fixture.h"

using quembrel::design::Input;

namespace quembrel::testing {
namespace {

// The texts stand in field order m, fc, Em1, Eo, q, In, the order of TypeInputs and TextList. A
// row that loses a field must show the text from the same place here, so a lost Em1 shows 8 and a
// lost q shows 20.
const QStringList kDefaultInputs = {"2", "100", "8", "12", "20", "2"};

}  // namespace

// A test puts a state into a window or a file on disk, replaces the window, and compares what the
// new one shows. Restart closes the old window first, which saves; Reopen drops it without that
// save, so the new window reads what was already on disk. QtTest runs the private slots by name
// and takes the rows of a slot from the one with _data added to its name.
class DesignerSettingsTest : public DesignerTest {
  Q_OBJECT

 private slots:
  void inputs_series_and_chart_survive_a_restart() {
    // The configuration folder starts without a settings file, so the one found after the restart
    // was written by this window.
    QVERIFY(!QFile::exists(SettingsFile()));
    TypeInputs({"3", "150", "336", "375", "357", "21"});
    Window().Results()->SeriesBox()->setCurrentIndex(
        Window().Results()->SeriesBox()->findText("E24"));
    designer::SweepControls* sweep = Window().Sweep();
    sweep->InputBox()->setCurrentIndex(sweep->InputBox()->findText("In"));
    // With this box off the chart follows the two typed ends, which is why the axis after the
    // restart must run from 0.5 to 40.
    sweep->AroundBox()->setChecked(false);
    sweep->LogarithmicBox()->setChecked(false);
    // Ctrl+A selects the old text so that the typing replaces it; without it the new digits would
    // join the old ones.
    QTest::keyClick(sweep->FromEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(sweep->FromEdit(), "0.5");
    QTest::keyClick(sweep->ToEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(sweep->ToEdit(), "40");
    designer::OptionsPanel* options = Window().Options();
    options->RectifierBox()->setCurrentIndex(1);
    QTest::keyClick(options->MainsEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(options->MainsEdit(), "60");
    QTest::keyClick(options->DampingEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(options->DampingEdit(), "3");
    // A size that fits the screen comes back as it was.
    const QSize saved(Window().minimumSizeHint().width(), 700);
    Window().resize(saved);

    Restart();
    // The path must lie in the test's temporary folder, or the test would read and write the
    // settings of whoever runs it.
    QVERIFY2(SettingsFile().startsWith(ConfigHome() + "/"), qPrintable(SettingsFile()));
    QVERIFY(QFile::exists(SettingsFile()));
    // The typed fc and Em1 are kept while the rectifier gives its own.
    QCOMPARE(Window().Inputs()->TextList(), (QStringList{"3", "150", "336", "375", "357", "21"}));
    // The restart made a new window, so the panels are fetched again; the pointers taken before it
    // belong to the old one.
    options = Window().Options();
    QVERIFY(options->IdealRectifier());
    QCOMPARE(options->MainsEdit()->text(), QString("60"));
    QCOMPARE(options->DampingEdit()->text(), QString("3"));
    // The ideal rectifier gives fc as m times the mains, 3 × 60 = 180, in place of the typed 150.
    QCOMPARE(Window().Inputs()->Edit(Input::kFc)->text(), QString("180"));
    // With m = 3 and Eo = 375 this is 2 × 375 / (3² − 1) = 93.75, shown in place of the typed 336.
    QCOMPARE(Window().Inputs()->Edit(Input::kEm1)->text(), QString("93.75"));
    // As quembrel-calc --si --mains 60 --damping-peak 3 --series E24 3 - - 375 357 21, in Ω.
    QCOMPARE(Results(), (QStringList{"17.86 Ω", "3.931 mH", "71.19 mF", "9.513 Hz"}));
    // Rd as the nearest E24 resistor to the optimum for the E24 parts.
    QCOMPARE(Window().Ratings()->Figure("Rd"), QString("75 mΩ"));
    QCOMPARE(Window().Results()->SeriesBox()->currentText(), QString("E24"));
    // Also a panel of the new window, for the same reason as the options above.
    sweep = Window().Sweep();
    QCOMPARE(sweep->InputBox()->currentText(), QString("In"));
    QVERIFY(!sweep->AroundBox()->isChecked());
    QVERIFY(!sweep->LogarithmicBox()->isChecked());
    QCOMPARE(sweep->FromEdit()->text(), QString("0.5"));
    QCOMPARE(sweep->ToEdit()->text(), QString("40"));
    QCOMPARE(Window().Chart()->Scene().x.min, 0.5);
    QCOMPARE(Window().Chart()->Scene().x.max, 40.0);
    QCOMPARE(Window().size(), saved);

    // And back to the given fc and Em1, which the next start keeps too.
    options->RectifierBox()->setCurrentIndex(0);
    Restart();
    QVERIFY(!Window().Options()->IdealRectifier());
    // The 150 typed at the start has outlived two saves made while the field showed something else
    // or had just been given back.
    QCOMPARE(Window().Inputs()->Edit(Input::kFc)->text(), QString("150"));
    // The first result is 375 / 21 = 17.86 and is the same under both rectifier choices; the other
    // three move because fc and Em1 are the typed ones again.
    QCOMPARE(Results(), (QStringList{"17.86 Ω", "16.91 mH", "23.84 mF", "7.928 Hz"}));
  }

  void a_damaged_value_falls_back_alone_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("chart_input");
    // The length is passed because the bytes begin with a NUL, where a constructor that looks for
    // the end of the text would stop at once.
    QTest::newRow("binary junk") << QByteArray("\x00\xff\xfe[[[design\n=\x01\x02\n\xc3", 16)
                                 << kDefaultInputs << "none"
                                 << "fc";
    // The file ends inside the key Em1, so m, fc and the series before the cut hold, and the four
    // inputs from Em1 on take their defaults.
    QTest::newRow("cut short") << QByteArray(
                                      "[design]\nseries=\"E24\"\n[inputs]\nm=\"3\"\nfc=\"150\"\nEm")
                               << QStringList{"3", "150", "8", "12", "20", "2"} << "E24"
                               << "fc";
    // One fault to a field: an unquoted comma makes fc a list, Em1 has 201 characters, Eo holds a
    // tab, and q is absent. These four show 100, 8, 12 and 20, while m and In around them keep 3
    // and 21.
    QTest::newRow("a list, a long text, a control character, a missing field")
        << QByteArray("[inputs]\nm=\"3\"\nfc=150, 20\nEm1=\"" + QByteArray(201, '3') +
                      "\"\nEo=\"\\t375\"\nIn=\"21\"\n")
        << QStringList{"3", "100", "8", "12", "20", "21"} << "none"
        << "fc";
    // Here abc is a wrong number but a sound text, so it comes back for the user to correct and is
    // not replaced by the default 20.
    QTest::newRow("a text that is no number stays as typed")
        << QByteArray(
               "[design]\nseries=\"E24\"\n[inputs]\nm=\"3\"\nfc=\"150\"\nEm1=\"336\"\n"
               "Eo=\"375\"\nq=\"abc\"\nIn=\"21\"\n")
        << QStringList{"3", "150", "336", "375", "abc", "21"} << "E24"
        << "fc";
    // The six values of the list go to the fields by position, and abc is kept here just as it is
    // under a key of its own.
    QTest::newRow("the one list of an earlier version")
        << QByteArray("[design]\ninputs=3, 150, 336, 375, 357, abc\nseries=E24\n")
        << QStringList{"3", "150", "336", "375", "357", "abc"} << "E24"
        << "fc";
    // The inputs are good, without quotes, and the other values are not: each of those must give
    // its own default and leave the six inputs alone.
    QTest::newRow("unknown series and an input that changes nothing")
        << QByteArray(
               "[inputs]\nm=3\nfc=150\nEm1=336\nEo=375\nq=357\nIn=21\n[design]\nseries=E13\n"
               "mains=abc\ndamping_peak_dB=\nrectifier=bridge7\n[source]\nwinding_resistance=1, 2\n"
               "[chart]\ninput=Ff\naround_design=perhaps\nfrom=\nto=1e999999\n"
               "[window]\ndesign_width=-40\nview=ratings\n")
        << QStringList{"3", "150", "336", "375", "357", "21"} << "none"
        << "fc";
  }
  void a_damaged_value_falls_back_alone() {
    QFETCH(QByteArray, content);
    QFETCH(QStringList, inputs);
    QFETCH(QString, series);
    QFETCH(QString, chart_input);
    // QFile creates a file but not the folder above it, and no save has made that folder yet.
    QVERIFY(QDir().mkpath(QFileInfo(SettingsFile()).path()));
    QFile file(SettingsFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    // Restart would not do here: closing the old window saves its settings over the bytes just
    // written, before the new window could read them.
    Reopen();
    QCOMPARE(Window().Inputs()->TextList(), inputs);
    QCOMPARE(Window().Results()->SeriesBox()->currentText(), series);
    QCOMPARE(Window().Sweep()->InputBox()->currentText(), chart_input);
    QVERIFY(Window().Sweep()->AroundBox()->isChecked());
    // The chart's tab, the one always there.
    QCOMPARE(Window().Views()->currentIndex(), 0);
    // No row holds a usable value for these options, so the same defaults are expected in all of
    // them.
    QVERIFY(!Window().Options()->IdealRectifier());
    QCOMPARE(Window().Options()->MainsEdit()->text(), QString("50"));
    QCOMPARE(Window().Options()->DampingEdit()->text(), QString("6"));
    QCOMPARE(Window().Options()->Rectifier(), design::RectifierChoice::kGiven);
    QCOMPARE(Window().Options()->SourceEdit(design::SourceField::kWindingResistance)->text(),
             QString("0"));
    // A chart wherever the kept inputs make a design.
    const bool all_numbers = std::all_of(inputs.begin(), inputs.end(), [](const QString& text) {
      bool number = false;
      text.toDouble(&number);
      return number;
    });
    // The check works both ways: a row with abc must show no chart, and a row of six numbers must
    // show one.
    QCOMPARE(Window().Chart()->HasChart(), all_numbers);
    // The next close writes a good file over the damaged one.
    Restart();
    // This time the values come from the file the window itself wrote, so a kept abc must also
    // pass through a save.
    QCOMPARE(Window().Inputs()->TextList(), inputs);
    QCOMPARE(Window().Results()->SeriesBox()->currentText(), series);
  }

  void texts_survive_a_start_under_the_other_decimal_separator_data() {
    QTest::addColumn<char>("typed_with");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("from");
    QTest::addColumn<char>("read_with");
    QTest::addColumn<QStringList>("read");
    QTest::addColumn<QString>("read_from");
    QTest::newRow("comma to point")
        << ',' << QStringList{"2", "100", "8", "12,5", "30,9", "2,5"} << "0,5" << '.'
        << QStringList{"2", "100", "8", "12.5", "30.9", "2.5"} << "0.5";
    // Only the separator changes and the number is not written anew: 8.0 becomes 8,0 and not 8,
    // and 1e2, which has no separator, stays.
    QTest::newRow("point to comma")
        << '.' << QStringList{"2", "1e2", "8.0", "12", "30.9", "2"} << "0.5" << ','
        << QStringList{"2", "1e2", "8,0", "12", "30,9", "2"} << "0,5";
    // 3.09 holds no comma to convert and is left alone, while 2,5 beside it becomes 2.5.
    QTest::newRow("a text already in the other form stays as it is")
        << ',' << QStringList{"2", "100", "8", "12", "3.09", "2,5"} << "0,5" << '.'
        << QStringList{"2", "100", "8", "12", "3.09", "2.5"} << "0.5";
  }
  void texts_survive_a_start_under_the_other_decimal_separator() {
    QFETCH(char, typed_with);
    QFETCH(QStringList, typed);
    QFETCH(QString, from);
    QFETCH(char, read_with);
    QFETCH(QStringList, read);
    QFETCH(QString, read_from);
    // Set before the typing, so that the texts are entered and saved under this separator.
    SetDecimalSeparator(typed_with);
    TypeInputs(typed);
    designer::SweepControls* sweep = Window().Sweep();
    sweep->InputBox()->setCurrentIndex(sweep->InputBox()->findText("In"));
    sweep->AroundBox()->setChecked(false);
    QTest::keyClick(sweep->FromEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(sweep->FromEdit(), from);
    QTest::keyClick(sweep->ToEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(sweep->ToEdit(), "40");
    // The close must come before the switch, so that the file is saved under the separator the
    // texts were typed with. Restart closes and opens in one step and leaves no place for the
    // switch between them.
    Window().close();
    SetDecimalSeparator(read_with);
    Reopen();
    QCOMPARE(Window().Inputs()->TextList(), read);
    QCOMPARE(Window().Sweep()->FromEdit()->text(), read_from);
    QVERIFY(!Window().Sweep()->AroundBox()->isChecked());
    // Every text reads as a number again: a design, and no field marked.
    QCOMPARE(Window().Results()->Status(), QString());
  }

  void what_is_typed_is_saved_soon_without_a_close() {
    TypeInputs({"6", "300", "2", "27", "10", "5"});
    Window().Results()->SeriesBox()->setCurrentIndex(
        Window().Results()->SeriesBox()->findText("E12"));
    // No close: a session that ends without one loses nothing after the pause.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(SettingsFile()), 3000);
    // A separate QSettings reads the file itself, which checks the group and key names without
    // going through the window's own loading.
    QSettings saved(SettingsFile(), QSettings::IniFormat);
    QCOMPARE(saved.value("inputs/q").toString(), QString("10"));
    QCOMPARE(saved.value("inputs/In").toString(), QString("5"));
    QCOMPARE(saved.value("design/series").toString(), QString("E12"));
    // The old window is not closed, so these texts can come only from the save made after the
    // pause.
    Reopen();
    QCOMPARE(Window().Inputs()->TextList(), (QStringList{"6", "300", "2", "27", "10", "5"}));
  }

  // Saved soon after the change, without a close, and read back as typed:
  // units, prefixes and a text that is no number, which keeps its reason.
  void a_real_rectifier_and_its_numbers_survive_a_restart() {
    using design::SourceField;
    TypeInputs({"3", "150", "336", "12", "20", "2"});
    designer::OptionsPanel* options = Window().Options();
    // The enum value serves as the index, so the entries of the box must keep the order of the
    // enum.
    options->RectifierBox()->setCurrentIndex(static_cast<int>(design::RectifierChoice::kStar3));
    QTest::keyClick(options->MainsEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(options->MainsEdit(), "60");
    // The texts follow the order of SourceField: a unit, a prefix, a text that is no number for
    // the diode drop, and two plain numbers.
    const QStringList typed = {"120 mOhm", "0.3m", "x", "0.02", "0"};
    for (std::size_t i = 0; i < design::kSourceFieldCount; ++i) {
      QLineEdit* edit = options->SourceEdit(static_cast<SourceField>(i));
      QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(edit, typed[static_cast<qsizetype>(i)]);
    }
    QTest::keyClick(options->EsrEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(options->EsrEdit(), "30 mOhm");
    // The ESR is typed last, so a file that holds it was saved after the other fields were typed.
    // Waiting for the file alone could end at an earlier save that lacks some of them.
    QTRY_VERIFY_WITH_TIMEOUT(
        QSettings(SettingsFile(), QSettings::IniFormat).value("design/esr") == "30 mOhm", 3000);
    Reopen();
    options = Window().Options();
    QCOMPARE(options->EsrEdit()->text(), QString("30 mOhm"));
    QCOMPARE(options->Rectifier(), design::RectifierChoice::kStar3);
    QCOMPARE(options->MainsEdit()->text(), QString("60"));
    for (std::size_t i = 0; i < design::kSourceFieldCount; ++i)
      QCOMPARE(options->SourceEdit(static_cast<SourceField>(i))->text(),
               typed[static_cast<qsizetype>(i)]);
    // The reason is worked out again from the restored x, so the field explains itself after a
    // restart as it did while being typed.
    QCOMPARE(options->SourceReason(SourceField::kDiodeDrop),
             QString("the diode drop: expected a number such as 100 or 4k7, not 'x'"));
    // The typed m, fc and Em1 wait under what the star gives.
    QCOMPARE(Window().Inputs()->TextList(), (QStringList{"3", "150", "336", "12", "20", "2"}));
    // The star shows 3 × 60 = 180 while the typed 150 stays in the text list.
    QCOMPARE(Window().Inputs()->Edit(Input::kFc)->text(), QString("180"));
    QLineEdit* drop = options->SourceEdit(SourceField::kDiodeDrop);
    QTest::keyClick(drop, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(drop, "0.7");
    // Once the drop is a number the secondary voltage has a figure, so the restored texts work as
    // input and are not merely shown.
    QVERIFY(!Window().Ratings()->Figure("V_secondary_rms").isEmpty());
  }

  void texts_with_any_characters_come_back_as_typed() {
    // What an INI file or QSettings would read otherwise: quotes, backslashes,
    // list commas, comments, sections, a type tag, and text beyond ASCII.
    const QString odd = QString::fromUtf8("@Variant(\"a\\b, c;d=e #f [g] \u00b5\u03a9 1f");
    // The text is set and not typed, because QTest::keyClicks sends Latin-1 characters and Ω is
    // not one of them.
    Window().Inputs()->Edit(Input::kQ)->setText(odd);
    Restart();
    QCOMPARE(Window().Inputs()->Edit(Input::kQ)->text(), odd);
    // The neighbouring field must still be 2: a quote or section mark that escaped from q would
    // disturb the other keys in the file.
    QCOMPARE(Window().Inputs()->Edit(Input::kM)->text(), QString("2"));
  }
};

// The class is defined only in this .cpp, so the caller receives and owns it as a plain QObject.
std::unique_ptr<QObject> MakeDesignerSettingsTest() {
  return std::make_unique<DesignerSettingsTest>();
}

}  // namespace quembrel::testing

#include "designer_settings_test.moc"
