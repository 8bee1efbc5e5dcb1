// Every file the designer writes is whole or not written: exports on a real
// full or read-only file system (a small tmpfs the test mounts) keep the old
// file byte for byte, leave nothing beside it, and say why in one line.
#include <QAction>
#include <QFileDialog>
#include <QTest>

#include "designer_fixture.h"
#include "test_mount.h"

namespace quembrel::testing {

class DesignerFilesTest : public DesignerTest {
  Q_OBJECT

 private:
  // Triggers an export action as the menu does, picks path in its file
  // dialog, and returns the text of the box that follows (empty without one).
  QString ExportThroughTheMenu(const QString& action_name, const QString& path) {
    auto* action = Window().findChild<QAction*>(action_name);
    if (action == nullptr) return "no action " + action_name;
    watcher_->ExpectDialog([path](QDialog& dialog) {
      auto* files = qobject_cast<QFileDialog*>(&dialog);
      if (files == nullptr) return dialog.reject();
      files->selectFile(path);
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
};

std::unique_ptr<QObject> MakeDesignerFilesTest() { return std::make_unique<DesignerFilesTest>(); }

}  // namespace quembrel::testing

#include "designer_files_test.moc"
