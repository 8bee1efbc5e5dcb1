// What the designer remembers between runs, in a temporary configuration
// folder, and the files it must shrug off.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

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

const QStringList kDefaultInputs = {"2", "100", "8", "12", "20", "2"};

}  // namespace

class DesignerSettingsTest : public DesignerTest {
  Q_OBJECT

 private slots:
  void inputs_series_and_chart_survive_a_restart() {
    QVERIFY(!QFile::exists(SettingsFile()));
    TypeInputs({"3", "150", "336", "375", "357", "21"});
    Window().Results()->SeriesBox()->setCurrentIndex(
        Window().Results()->SeriesBox()->findText("E24"));
    designer::SweepControls* sweep = Window().Sweep();
    sweep->InputBox()->setCurrentIndex(sweep->InputBox()->findText("In"));
    sweep->AroundBox()->setChecked(false);
    sweep->LogarithmicBox()->setChecked(false);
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
    Window().resize(1000, 990);

    Restart();
    QVERIFY2(SettingsFile().startsWith(ConfigHome() + "/"), qPrintable(SettingsFile()));
    QVERIFY(QFile::exists(SettingsFile()));
    // The typed fc and Em1 are kept while the rectifier gives its own.
    QCOMPARE(Window().Inputs()->TextList(), (QStringList{"3", "150", "336", "375", "357", "21"}));
    options = Window().Options();
    QVERIFY(options->IdealRectifier());
    QCOMPARE(options->MainsEdit()->text(), QString("60"));
    QCOMPARE(options->DampingEdit()->text(), QString("3"));
    QCOMPARE(Window().Inputs()->Edit(Input::kFc)->text(), QString("180"));
    QCOMPARE(Window().Inputs()->Edit(Input::kEm1)->text(), QString("93.75"));
    // As quembrel-calc --si --mains 60 --damping-peak 3 --series E24 3 - - 375 357 21.
    QCOMPARE(Results(), (QStringList{"17.86 Ohm", "3.931 mH", "71.19 mF", "9.513 Hz"}));
    QCOMPARE(Window().Ratings()->Figure("Rd"), QString("69.51 mOhm"));
    QCOMPARE(Window().Results()->SeriesBox()->currentText(), QString("E24"));
    sweep = Window().Sweep();
    QCOMPARE(sweep->InputBox()->currentText(), QString("In"));
    QVERIFY(!sweep->AroundBox()->isChecked());
    QVERIFY(!sweep->LogarithmicBox()->isChecked());
    QCOMPARE(sweep->FromEdit()->text(), QString("0.5"));
    QCOMPARE(sweep->ToEdit()->text(), QString("40"));
    QCOMPARE(Window().Chart()->Scene().x.min, 0.5);
    QCOMPARE(Window().Chart()->Scene().x.max, 40.0);
    QCOMPARE(Window().size(), QSize(1000, 990));

    // And back to the given fc and Em1, which the next start keeps too.
    options->RectifierBox()->setCurrentIndex(0);
    Restart();
    QVERIFY(!Window().Options()->IdealRectifier());
    QCOMPARE(Window().Inputs()->Edit(Input::kFc)->text(), QString("150"));
    QCOMPARE(Results(), (QStringList{"17.86 Ohm", "16.91 mH", "23.84 mF", "7.928 Hz"}));
  }

  void a_damaged_settings_file_starts_from_the_defaults_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("chart_input");
    QTest::newRow("binary junk") << QByteArray("\x00\xff\xfe[[[design\n=\x01\x02\n\xc3", 16)
                                 << kDefaultInputs << "none"
                                 << "fc";
    QTest::newRow("cut short") << QByteArray("[design]\ninputs=3, 150, 33") << kDefaultInputs
                               << "none"
                               << "fc";
    QTest::newRow("a text that is no number")
        << QByteArray("[design]\ninputs=3, 150, 336, 375, 357, abc\nseries=E24\n") << kDefaultInputs
        << "E24"
        << "fc";
    QTest::newRow("unknown series and an input that changes nothing")
        << QByteArray(
               "[design]\ninputs=3, 150, 336, 375, 357, 21\nseries=E13\nmains=abc\n"
               "damping_peak_dB=\n"
               "[chart]\ninput=m\naround_design=perhaps\nfrom=\nto=1e999999\n")
        << QStringList{"3", "150", "336", "375", "357", "21"} << "none"
        << "fc";
  }
  void a_damaged_settings_file_starts_from_the_defaults() {
    QFETCH(QByteArray, content);
    QFETCH(QStringList, inputs);
    QFETCH(QString, series);
    QFETCH(QString, chart_input);
    QVERIFY(QDir().mkpath(QFileInfo(SettingsFile()).path()));
    QFile file(SettingsFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    Reopen();
    QCOMPARE(Window().Inputs()->TextList(), inputs);
    QCOMPARE(Window().Results()->SeriesBox()->currentText(), series);
    QCOMPARE(Window().Sweep()->InputBox()->currentText(), chart_input);
    QVERIFY(Window().Sweep()->AroundBox()->isChecked());
    QVERIFY(!Window().Options()->IdealRectifier());
    QCOMPARE(Window().Options()->MainsEdit()->text(), QString("50"));
    QCOMPARE(Window().Options()->DampingEdit()->text(), QString("6"));
    QVERIFY(Window().Chart()->HasChart());
    // The next close writes a good file over the damaged one.
    Restart();
    QCOMPARE(Window().Inputs()->TextList(), inputs);
  }
};

std::unique_ptr<QObject> MakeDesignerSettingsTest() {
  return std::make_unique<DesignerSettingsTest>();
}

}  // namespace quembrel::testing

#include "designer_settings_test.moc"
