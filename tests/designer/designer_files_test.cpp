// Every file the designer writes is whole or not written: exports and the
// settings on a real full or read-only file system (a small tmpfs the test
// mounts) keep the old file byte for byte, leave nothing beside it, and say
// why in one line. And the file dialog starts where the last export went.
// A saved design opens with every field as it was; a damaged one changes
// nothing and says why.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <QComboBox>

#include "calc/decimal_separator.h"
#include "designer/inputs_panel.h"
#include "designer/options_panel.h"
#include "designer/results_panel.h"

#include "designer_fixture.h"
#include "test_mount.h"

namespace quembrel::testing {

class DesignerFilesTest : public DesignerTest {
  Q_OBJECT

 private:
  // Triggers an export action as the menu does, picks path in its file
  // dialog, and returns the text of the box that follows (empty without one).
  // started_in gets the folder the dialog opened in.
  QString ExportThroughTheMenu(const QString& action_name, const QString& path,
                               QString* started_in = nullptr) {
    auto* action = Window().findChild<QAction*>(action_name);
    if (action == nullptr) return "no action " + action_name;
    // The design follows the typing after the event loop has run: until then
    // the export is disabled and a trigger does nothing.
    if (!QTest::qWaitFor([action] { return action->isEnabled(); }, 5000))
      return action_name + " stays disabled";
    watcher_->ExpectDialog([path, started_in](QDialog& dialog) {
      auto* files = qobject_cast<QFileDialog*>(&dialog);
      if (files == nullptr) return dialog.reject();
      if (started_in != nullptr) *started_in = files->directory().absolutePath();
      // The dialog's file model loads in a thread and, when it is done, may
      // put the initial name back: pick the file until it stays picked.
      int steady = 0;
      for (int tries = 0; tries < 200 && steady < 5; ++tries) {
        if (files->selectedFiles().value(0) == path) {
          ++steady;
        } else {
          steady = 0;
          files->selectFile(path);
        }
        QTest::qWait(20);
      }
      // Past QFileDialog's own question about replacing a file: the old file is the point.
      files->QDialog::accept();
    });
    QString shown;
    watcher_->ExpectBox([&shown](QMessageBox& box) { shown = box.text(); });
    action->trigger();
    watcher_->Clear();
    return shown;
  }

 private slots:
  void a_failed_export_keeps_the_old_file_and_says_why_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("read_only");
    QTest::addColumn<QString>("reason");
    const QString full = "No space left on device";
    const QString read_only = "Read-only file system";
    QTest::newRow("SVG on a full disk") << "export_svg"
                                        << "chart.svg" << false << full;
    QTest::newRow("PNG on a full disk") << "export_png"
                                        << "chart.png" << false << full;
    QTest::newRow("CSV on a full disk") << "export_csv"
                                        << "sweep.csv" << false << full;
    QTest::newRow("SVG on a read-only disk") << "export_svg"
                                             << "chart.svg" << true << read_only;
    QTest::newRow("CSV on a read-only disk") << "export_csv"
                                             << "sweep.csv" << true << read_only;
  }
  void a_failed_export_keeps_the_old_file_and_says_why() {
    QFETCH(QString, action);
    QFETCH(QString, file);
    QFETCH(bool, read_only);
    QFETCH(QString, reason);
    // Two pages: the old file takes one, and every export is larger than the other.
    TestMount mount(8 * 1024);
    if (!mount.Ok()) QSKIP(mount.Reason().c_str());
    const QString path = QString::fromStdString(mount.Path()) + "/" + file;
    const std::string old_bytes = "fc (Hz),Rn (Ohm)\n100,6\n";
    QVERIFY(WriteBytes(path.toStdString(), old_bytes));
    if (read_only) QCOMPARE(QString::fromStdString(mount.MakeReadOnly()), QString());
    TypeInputs({"2", "100", "8", "12", "20", "2"});

    const QString shown = ExportThroughTheMenu(action, path);
    QCOMPARE(shown, "Cannot write '" + path + "': " + reason);
    QCOMPARE(ReadBytes(path.toStdString()), old_bytes);
    QCOMPARE(mount.Names(), std::vector<std::string>{file.toStdString()});
  }

  void settings_that_cannot_be_saved_keep_the_old_file_and_say_why_data() {
    QTest::addColumn<bool>("read_only");
    QTest::addColumn<QString>("reason");
    QTest::newRow("full disk") << false << "No space left on device";
    QTest::newRow("read-only disk") << true << "Read-only file system";
  }
  void settings_that_cannot_be_saved_keep_the_old_file_and_say_why() {
    QFETCH(bool, read_only);
    QFETCH(QString, reason);
    TestMount mount(8 * 1024);
    if (!mount.Ok()) QSKIP(mount.Reason().c_str());
    const QString config = QString::fromStdString(mount.Path());
    const QString folder = config + "/quembrel";
    const QString file = folder + "/quembrel-design.conf";
    QVERIFY(QDir().mkpath(folder));
    const std::string old_bytes = "[inputs]\nm=\"3\"\n";
    QVERIFY(WriteBytes(file.toStdString(), old_bytes));
    // The old settings take one page of two, the filler the other.
    if (read_only)
      QCOMPARE(QString::fromStdString(mount.MakeReadOnly()), QString());
    else
      QVERIFY(WriteBytes(mount.Path() + "/filler", std::string(4096, 'f')));
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    Reopen();
    QCOMPARE(Window().Inputs()->Edit(design::Input::kM)->text(), QString("3"));

    TypeInto(design::Input::kQ, "30");
    const QString error = Window().SaveNow().value_or(QString());
    QCOMPARE(error, "Cannot write '" + file + "': " + reason);
    QVERIFY(Window().statusBar()->isVisible());
    QCOMPARE(Window().statusBar()->currentMessage(), "Settings not saved: " + error);
    QCOMPARE(ReadBytes(file.toStdString()), old_bytes);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"quembrel-design.conf"});

    // Back to the test's own folder; the window goes without a close, so without a save.
    qputenv("XDG_CONFIG_HOME", ConfigHome().toLocal8Bit());
    Reopen();
  }

 private:
  // Every field a design file holds, typed as a user types them.
  struct Fields {
    QStringList inputs, source;
    QString series, rectifier, mains, esr, damping;
  };
  Fields Shown() {
    designer::OptionsPanel* options = Window().Options();
    Fields f{Window().Inputs()->TextList(),
             {},
             Window().Results()->SeriesBox()->currentText(),
             options->RectifierBox()->currentText(),
             options->MainsEdit()->text(),
             options->EsrEdit()->text(),
             options->DampingEdit()->text()};
    for (std::size_t i = 0; i < design::kSourceFieldCount; ++i)
      f.source << options->SourceEdit(static_cast<design::SourceField>(i))->text();
    return f;
  }
  static QString Described(const Fields& f) {
    return QStringList{
        f.inputs.join('|'), f.source.join('|'), f.series, f.rectifier, f.mains, f.esr, f.damping}
        .join(" / ");
  }
  void Type(QLineEdit* edit, const QString& text) {
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
  }

 private slots:
  void a_saved_design_opens_with_every_field_as_it_was() {
    SetDecimalSeparator(',');
    TypeInputs({"3", "150", "8", "12,5", "20", "2"});
    designer::OptionsPanel* options = Window().Options();
    QComboBox* series = Window().Results()->SeriesBox();
    series->setCurrentIndex(series->findText("E24"));
    options->RectifierBox()->setCurrentIndex(static_cast<int>(design::RectifierChoice::kStar3));
    const QStringList source = {"0,12", "300u", "0,8 V", "20 mOhm", "0,18"};
    for (std::size_t i = 0; i < design::kSourceFieldCount; ++i)
      Type(options->SourceEdit(static_cast<design::SourceField>(i)),
           source[static_cast<qsizetype>(i)]);
    Type(options->MainsEdit(), "60");
    Type(options->EsrEdit(), "30m");
    Type(options->DampingEdit(), "4,5");
    const Fields saved = Shown();
    const QString copied = Window().CopyTable();
    QVERIFY(copied.contains("\t0,18\t0,03\n"));

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("star.quembrel");
    QCOMPARE(ExportThroughTheMenu("save_design", path), QString());
    QVERIFY(ReadBytes(path.toStdString()).starts_with("{\n  \"quembrel_design\": 1,"));

    // A new window with other settings, then the file through File › Open Design.
    Reopen();
    TypeInputs({"2", "100", "8", "12", "20", "2"});
    QVERIFY(Described(Shown()) != Described(saved));
    QCOMPARE(ExportThroughTheMenu("open_design", path), QString());
    QCOMPARE(Described(Shown()), Described(saved));
    QCOMPARE(Window().CopyTable(), copied);

    // Under the other separator the same file reads with it.
    SetDecimalSeparator('.');
    Reopen();
    QCOMPARE(Window().OpenDesignFrom(path), std::nullopt);
    Fields converted = saved;
    converted.inputs[3] = "12.5";
    converted.source = QStringList{"0.12", "300u", "0.8 V", "20 mOhm", "0.18"};
    converted.damping = "4.5";
    QCOMPARE(Described(Shown()), Described(converted));
    QCOMPARE(Window().CopyTable(), QString(copied).replace(',', '.'));
  }

  void a_damaged_design_file_says_why_and_changes_nothing_data() {
    QTest::addColumn<QByteArray>("bytes");  // none: no file at all
    QTest::addColumn<QString>("reason");
    QTest::newRow("no such file") << QByteArray() << "No such file or directory";
    QTest::newRow("cut short") << QByteArray("{\"quembrel_design\": 1, \"inp")
                               << "not JSON: unexpected end at byte 27";
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n")
                               << "not JSON: unexpected byte 137 at byte 0";
    QTest::newRow("a newer version")
        << QByteArray("{\"quembrel_design\": 2, \"inputs\": {}}")
        << "the design file's format is version 2; this program reads version 1";
    QTest::newRow("an input missing")
        << QByteArray("{\"quembrel_design\": 1, \"decimal_separator\": \".\", \"inputs\": {}}")
        << "the member 'inputs.m' is missing";
  }
  void a_damaged_design_file_says_why_and_changes_nothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    TypeInputs({"3", "150", "8", "12", "20", "2"});
    Window().Options()->RectifierBox()->setCurrentIndex(1);
    const QString before = Described(Shown());
    const QString copied = Window().CopyTable();
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("damaged.quembrel");
    if (!bytes.isEmpty()) QVERIFY(WriteBytes(path.toStdString(), bytes.toStdString()));

    if (bytes.isEmpty()) {
      // The dialog picks existing files only: the call behind it.
      QCOMPARE(Window().OpenDesignFrom(path), "Cannot open '" + path + "': " + reason);
    } else {
      QCOMPARE(ExportThroughTheMenu("open_design", path), "Cannot open '" + path + "': " + reason);
    }
    QCOMPARE(Described(Shown()), before);
    QCOMPARE(Window().CopyTable(), copied);
  }

  void the_file_dialog_starts_in_the_folder_of_the_last_export() {
    QTemporaryDir first, second;
    QVERIFY(first.isValid() && second.isValid());
    TypeInputs({"2", "100", "8", "12", "20", "2"});
    QString started_in;
    QCOMPARE(ExportThroughTheMenu("export_svg", first.filePath("chart.svg")), QString());
    QVERIFY(QFile::exists(first.filePath("chart.svg")));
    QCOMPARE(ExportThroughTheMenu("export_csv", second.filePath("sweep.csv"), &started_in),
             QString());
    QCOMPARE(started_in, first.path());
    QVERIFY(QFile::exists(second.filePath("sweep.csv")));
    // Remembered in the settings.
    Restart();
    QCOMPARE(ExportThroughTheMenu("export_png", first.filePath("chart.png"), &started_in),
             QString());
    QCOMPARE(started_in, second.path());
  }
};

std::unique_ptr<QObject> MakeDesignerFilesTest() { return std::make_unique<DesignerFilesTest>(); }

}  // namespace quembrel::testing

#include "designer_files_test.moc"
