// How exceptions reach the user: every exception a click handler throws,
// shown through the library's dispatch with the error box's period rule.
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <stdexcept>

#include "calc/exceptions.h"
#include "modal_box_watcher.h"
#include "platform/application.h"
#include "platform/qt/widgets.h"
#include "probe_form.h"
#include "qt_test_main.h"

using namespace quembrel;
using quembrel::testing::ModalBoxWatcher;
using quembrel::testing::ProbeLayout;
using quembrel::testing::ProbeLayoutScope;
using quembrel::testing::TProbe;

// Throws from a probe form's click handler, or calls Application->MessageBox directly, and checks
// the box that a ModalBoxWatcher recorded. TProbe::on_click is static and the title belongs to the
// shared Application, so a slot that changes either puts it back before its final checks, which
// may return early. ExpectBox has to come before the click or call that opens the box, since the
// results are read as soon as that returns. Callbacks given to ExpectBox examine the box while it
// is open.
class ErrorReportingTest : public QObject {
  Q_OBJECT

 private slots:
  // An empty text is itself an expected result, hence the separate "-". The last row shows the
  // period rule: the handler throws the markup without a final period and the box must add one,
  // while an empty message stays empty.
  void what_a_click_handler_throws_is_shown_in_the_error_box_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");  // "-" for no box at all
    QTest::newRow("EConvertError") << 0 << "'abc' is not a valid floating point value.";
    QTest::newRow("EOverflow") << 1 << "Floating point overflow.";
    QTest::newRow("EZeroDivide") << 2 << "Floating point division by zero.";
    QTest::newRow("EInvalidOp") << 3 << "Invalid floating point operation.";
    QTest::newRow("EUnderflow") << 4 << "Floating point underflow.";
    QTest::newRow("EExternalException") << 5 << "External exception C0000005.";
    QTest::newRow("EAbort shows nothing") << 6 << "-";
    QTest::newRow("empty message") << 7 << "";
    QTest::newRow("no Exception: an int") << 8 << "";
    QTest::newRow("no Exception: a std::runtime_error") << 9 << "";
    QTest::newRow("markup stays text") << 10 << "<b>bold</b> &amp; <i>x</i>.";
  }
  void what_a_click_handler_throws_is_shown_in_the_error_box() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    ProbeLayoutScope scope(ProbeLayout());
    TProbe form(nullptr);
    Widget(&form)->show();
    // Kinds without a case of their own, such as 10, fall to the default and throw the markup
    // text.
    TProbe::on_click = [kind] {
      switch (kind) {
        case 0:
          throw EConvertError::InvalidFloat("abc");
        case 1:
          throw EOverflow();
        case 2:
          throw EZeroDivide();
        case 3:
          throw EInvalidOp();
        case 4:
          throw EUnderflow();
        case 5:
          throw EExternalException(0xC0000005);
        case 6:
          throw EAbort();
        case 7:
          throw Exception("");
        case 8:
          throw 8;
        case 9:
          throw std::runtime_error("not ours");
        default:
          throw Exception("<b>bold</b> &amp; <i>x</i>");
      }
    };
    Application->SetTitle("Quembrel");
    ModalBoxWatcher watcher;
    if (text != "-") watcher.ExpectBox();
    QTest::mouseClick(Widget(form.Button1), Qt::LeftButton);
    TProbe::on_click = {};
    QVERIFY2(watcher.Unexpected().isEmpty(), qPrintable(watcher.Unexpected().join("; ")));
    if (text == "-") {
      QVERIFY(watcher.Boxes().empty());
      return;
    }
    // Checked before front(), which needs at least one box; a failure returns here.
    QCOMPARE(watcher.Boxes().size(), std::size_t{1});
    const auto& box = watcher.Boxes().front();
    QCOMPARE(box.text, text);
    QCOMPARE(box.caption, QString("Quembrel"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QVERIFY(box.only_ok);
    QVERIFY(box.plain_text);
    QVERIFY(box.blocks_others);
  }

  // A long text wraps and shows whole, within the screen: runs without a
  // blank as well as words.
  void a_long_text_wraps_and_shows_whole_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("3000 characters, no blank") << "'" + QString(3000, '7') + "'";
    // Each pass adds 10 characters, so 300 passes reach 3000; trimming the last blank and adding
    // the period keeps it at 3000.
    QString words;
    while (words.size() < 3000) words += "resonance ";
    QTest::newRow("3000 characters of words") << words.trimmed() + ".";
    // Mixes a run of 400 letters with 300 short words, each a character that QString stores as two
    // units, so a break must not fall inside a pair.
    QTest::newRow("a long run between words")
        << "A " + QString(400, 'x') + QString::fromUtf8(" \xF0\x9F\x98\x80").repeated(300) +
               " end.";
  }
  void a_long_text_wraps_and_shows_whole() {
    QFETCH(QString, text);
    ModalBoxWatcher watcher;
    QRect box_geometry;
    QRect label_contents;
    int needed_height = 0, needed_width = 0;
    // Copies the measurements out while the box is open, because they are compared only after
    // MessageBox has returned.
    watcher.ExpectBox([&](QMessageBox& box) {
      const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      QVERIFY(label != nullptr);
      box_geometry = box.frameGeometry();
      label_contents = label->contentsRect();
      // Lays the label's text out again at the label's width, with a height of 1048576 so that
      // height sets no limit. Word wrap does not break a run without blanks, so one that is too
      // long shows up as a needed width above the label's.
      const QRect needed = label->fontMetrics().boundingRect(
          QRect(0, 0, label_contents.width(), 1 << 20), Qt::TextWordWrap, label->text());
      needed_height = needed.height();
      needed_width = needed.width();
    });
    Application->MessageBox(text.toStdString(), "Quembrel", MB_ICONERROR);
    // The measurements start at 0 and would pass the size checks if no box had opened, so the
    // count comes first.
    QCOMPARE(watcher.Boxes().size(), std::size_t{1});
    QCOMPARE(watcher.Boxes().front().text, text);
    QVERIFY2(needed_width <= label_contents.width(),
             qPrintable(QString("%1 > %2").arg(needed_width).arg(label_contents.width())));
    QVERIFY2(needed_height <= label_contents.height(),
             qPrintable(QString("%1 > %2").arg(needed_height).arg(label_contents.height())));
    QVERIFY(QGuiApplication::primaryScreen()->geometry().contains(box_geometry));
  }

  void the_caption_is_the_title_as_it_stands() {
    ProbeLayoutScope scope(ProbeLayout());
    TProbe form(nullptr);
    Widget(&form)->show();
    // Set after the form is shown, so the caption must follow the title as it is when the box
    // opens.
    Application->SetTitle("Another title");
    TProbe::on_click = [] { throw EOverflow(); };
    ModalBoxWatcher watcher;
    watcher.ExpectBox();
    QTest::mouseClick(Widget(form.Button1), Qt::LeftButton);
    TProbe::on_click = {};
    Application->SetTitle("Quembrel");
    QCOMPARE(watcher.Boxes().size(), std::size_t{1});
    QCOMPARE(watcher.Boxes().front().caption, QString("Another title"));
  }

  void handling_an_exception_ends_the_mouse_capture() {
    ProbeLayoutScope scope(ProbeLayout());
    TProbe form(nullptr);
    Widget(&form)->show();
    QVERIFY(QTest::qWaitForWindowExposed(Widget(&form)));
    bool captured = false;
    // EAbort opens no box, so a box cannot be what ended the capture. The flag proves that the
    // grab took hold; without it a null grabber afterwards would mean nothing.
    TProbe::on_click = [&] {
      Widget(form.Button2)->grabMouse();
      captured = QWidget::mouseGrabber() == Widget(form.Button2);
      throw EAbort();  // shows nothing, still ends the capture
    };
    ModalBoxWatcher watcher;
    QTest::mouseClick(Widget(form.Button1), Qt::LeftButton);
    TProbe::on_click = {};
    QVERIFY(captured);
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    QVERIFY(watcher.Unexpected().isEmpty());
  }

  void the_box_is_modal_to_the_program_and_gives_back_activation_and_focus() {
    ProbeLayoutScope scope(ProbeLayout());
    TProbe form(nullptr);
    Widget(&form)->show();
    Widget(&form)->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Widget(&form)));
    Widget(form.Edit1)->setFocus(Qt::OtherFocusReason);
    int clicks = 0;
    bool blocked = false;
    TProbe::on_click = [&] { ++clicks; };
    ModalBoxWatcher watcher;
    watcher.ExpectBox([&](QMessageBox& box) {
      // The click goes to the form's window handle, not to Button1 itself, so that it passes
      // through Qt's modal blocking; a count still at 0 means it was stopped.
      QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(&box));
      // A click as the window system delivers it: the form is blocked.
      QTest::mouseClick(Widget(&form)->windowHandle(), Qt::LeftButton, {},
                        Widget(form.Button1)->geometry().center());
      blocked = clicks == 0;
      Widget(&form)->repaint();  // the form still paints
    });
    QCOMPARE(Application->MessageBox("Text", "Caption", MB_ICONERROR), IDOK);
    TProbe::on_click = {};
    QVERIFY(blocked);
    QCOMPARE(watcher.Boxes().size(), std::size_t{1});
    // Activation comes back through the window system and may take a moment, so this waits for it
    // before the focus is compared.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Widget(&form)));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Widget(form.Edit1)));
  }
};

QUEMBREL_REGISTER_QT_TEST(ErrorReportingTest);
#include "error_reporting_test.moc"
