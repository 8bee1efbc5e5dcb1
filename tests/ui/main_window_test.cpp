// The real main window, built from its real layout, driven as a user would:
// geometry, colours, fonts, focus and keys, hints, cursors, the Calculate and
// Close buttons, and scaling.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "calc/filter_calculation.h"
#include "modal_box_watcher.h"
#include "platform/application.h"
#include "platform/qt/font_substitutes.h"
#include "platform/qt/widgets.h"
#include "qt_test_main.h"
#include "ui/Brundavel.h"
#include "window_fixture.h"

using namespace quembrel;
using quembrel::testing::ModalBoxWatcher;

// The tests share one window, Varnex, and reach its Qt side through Widget() or WidgetOf(). Input
// goes in as simulated keys, clicks and moves, and the outcome is read back from captions,
// geometry, focus or the pixels of a grabbed image. Tests that need certain inputs, focus or mouse
// position set them first. Pixel positions given as plain numbers hold for the unscaled window;
// one test covers other resolutions, and another scales a form of its own.
class MainWindowTest : public testing::WindowTest {
  Q_OBJECT

 private slots:

  void the_window_is_placed_sized_and_titled_as_stored() {
    // A Wayland client cannot place its window; the compositor does.
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
      QCOMPARE(Widget(Varnex)->pos(), QPoint(11, 107));
    QCOMPARE(Widget(Varnex)->size(), QSize(770, 383));
    QCOMPARE(Widget(Varnex)->windowTitle(), QString("Quembrel"));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(Widget(Varnex)->minimumSize(), QSize(770, 383));
    QCOMPARE(Widget(Varnex)->maximumSize(), QSize(770, 383));
    const Qt::WindowFlags flags = Widget(Varnex)->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    // An equal numerator and denominator mean that the window was not scaled, which the exact
    // sizes above depend on.
    QCOMPARE(Varnex->ScaleNumerator(), Varnex->ScaleDenominator());
    // The background is black where no control lies.
    const QImage image = Widget(Varnex)->grab().toImage();
    QCOMPARE(image.pixelColor(5, 5), QColor(Qt::black));
    QCOMPARE(image.pixelColor(765, 378), QColor(Qt::black));
  }

  void every_published_field_holds_its_control_in_stored_order() {
    const std::vector<TControl*>& controls = Varnex->Controls();
    // Checked before the loop, which indexes this list by position: a failing QCOMPARE returns, so
    // the loop never reads past the end.
    QCOMPARE(controls.size(), std::size_t{33});
    const QStringList stored = {
        "Label1",  "Label2",  "Label3",  "Label4",      "Label5",  "Label6",  "Label7",
        "Label8",  "Label9",  "Label10", "Image1",      "L",       "L2",      "L3",
        "L4",      "Label11", "Label12", "Label13",     "Label14", "Label15", "Label16",
        "Label17", "Label18", "Label19", "StaticText1", "Edit1",   "Edit2",   "Edit3",
        "Edit4",   "Edit5",   "Edit6",   "BitBtn1",     "BitBtn2"};
    for (int i = 0; i < stored.size(); ++i)
      QCOMPARE(QString::fromStdString(controls[static_cast<std::size_t>(i)]->Name()), stored[i]);
    // A sample of the fields, the first and last of several groups. Each must point to the very
    // object that FindControl returns for its name, not merely to one like it.
    const std::vector<std::pair<const char*, TControl*>> fields = {
        {"StaticText1", Varnex->StaticText1},
        {"Label1", Varnex->Label1},
        {"Label10", Varnex->Label10},
        {"Image1", Varnex->Image1},
        {"L", Varnex->L},
        {"L4", Varnex->L4},
        {"Edit1", Varnex->Edit1},
        {"Edit6", Varnex->Edit6},
        {"BitBtn1", Varnex->BitBtn1},
        {"BitBtn2", Varnex->BitBtn2},
        {"Label11", Varnex->Label11},
        {"Label19", Varnex->Label19}};
    for (const auto& [name, field] : fields) {
      // The name is passed as the message, so a failure tells which field was null.
      QVERIFY2(field != nullptr, name);
      QCOMPARE(field, Varnex->FindControl(name));
    }
    QVERIFY(Varnex->BitBtn1->HasOnClick());
    QVERIFY(Varnex->BitBtn2->HasOnClick());
  }

  void fixed_controls_keep_their_stored_bounds_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("bounds");
    QTest::newRow("banner") << "StaticText1" << QRect(128, 18, 521, 39);
    QTest::newRow("picture") << "Image1" << QRect(480, 216, 273, 161);
    QTest::newRow("Calculate") << "BitBtn1" << QRect(592, 72, 161, 57);
    QTest::newRow("Close") << "BitBtn2" << QRect(608, 144, 129, 57);
    // The edits stand 24 pixels apart and are 23 high, which leaves one row between them: Edit1
    // begins at y = 64, Edit6 at 64 + 24 * 5 = 184.
    for (int i = 1; i <= 6; ++i)
      QTest::newRow(qPrintable(QString("Edit%1").arg(i)))
          << QString("Edit%1").arg(i) << QRect(480, 64 + 24 * (i - 1), 97, 23);
    // Label number, left, top, width and height. The lines end at x = 464 or 466, just before the
    // edits at 480, or at 337, before the captions at 352; Label13, for instance, ends at 192 +
    // 272 = 464.
    const int lines[9][5] = {
        {11, 248, 80, 218, 2},  {12, 352, 103, 114, 2}, {13, 192, 199, 272, 2},
        {14, 280, 175, 186, 2}, {15, 208, 261, 129, 2}, {16, 288, 284, 49, 2},
        {17, 248, 308, 89, 2},  {18, 280, 332, 57, 2},  {19, 344, 151, 122, 2}};
    for (const auto& line : lines) {
      const QString name = QString("Label%1").arg(line[0]);
      QTest::newRow(qPrintable(name)) << name << QRect(line[1], line[2], line[3], line[4]);
    }
  }
  void fixed_controls_keep_their_stored_bounds() {
    QFETCH(QString, name);
    QFETCH(QRect, bounds);
    TControl* control = Varnex->FindControl(name.toStdString());
    // A misspelt or missing name fails here instead of being dereferenced on the next line.
    QVERIFY(control != nullptr);
    QCOMPARE(WidgetOf(*control).geometry(), bounds);
  }

  void captions_size_to_their_text_and_stay_clear_of_lines_and_edits() {
    // Each caption, the line or edit its row leads to, and its colour; at
    // any resolution the caption ends left of that control.
    struct Row {
      TLabel* label;
      // Usually the connecting line of the row; Label3 has none in this table and is measured
      // against Edit3 itself.
      TControl* clear_of;
      QColor color;
    };
    const Row rows[] = {
        {Varnex->Label1, Varnex->Label11, Qt::green}, {Varnex->Label2, Varnex->Label12, Qt::green},
        {Varnex->Label3, Varnex->Edit3, Qt::green},   {Varnex->Label4, Varnex->Label19, Qt::green},
        {Varnex->Label5, Varnex->Label14, Qt::green}, {Varnex->Label6, Varnex->Label13, Qt::green},
        {Varnex->Label7, Varnex->Label15, Qt::cyan},  {Varnex->Label8, Varnex->Label16, Qt::cyan},
        {Varnex->Label9, Varnex->Label17, Qt::cyan},  {Varnex->Label10, Varnex->Label18, Qt::cyan}};
    for (const Row& row : rows) {
      // Metrics of the font the label really has, so the expected size holds for whichever face
      // the machine provides.
      const QFontMetrics metrics(Widget(row.label)->font());
      QCOMPARE(Widget(row.label)->width(),
               metrics.horizontalAdvance(Widget(row.label)->CaptionText()));
      QCOMPARE(Widget(row.label)->height(), metrics.height());
      // The sum is the first column after the caption, so the strict comparison demands at least
      // one free column between the two.
      QVERIFY2(Widget(row.label)->x() + Widget(row.label)->width() < row.clear_of->Left(),
               qPrintable(QString("%1 ends at %2, %3 begins at %4")
                              .arg(QString::fromStdString(row.label->Name()))
                              .arg(Widget(row.label)->x() + Widget(row.label)->width())
                              .arg(QString::fromStdString(row.clear_of->Name()))
                              .arg(row.clear_of->Left())));
      const QImage image = Widget(row.label)->grab().toImage();
      // The top right pixel shows the fill of the label and not its text.
      QCOMPARE(image.pixelColor(image.width() - 1, 0), row.color);
    }
    // The bitmap face only where it draws at its own size, one pixel per
    // screen pixel; the outline face elsewhere.
    const bool own_size = Widget(Varnex->Label1)->font().pixelSize() == 11 &&
                          qFuzzyCompare(Widget(Varnex)->devicePixelRatioF(), 1.0);
    // Compares two booleans, so it fails both when the bitmap face is missing where it should be
    // used and when it appears where it should not.
    QCOMPARE(QFontInfo(Widget(Varnex->Label1)->font()).family() == "MS Sans Serif",
             own_size && HasBitmapSansSerif());
    // The untouched 96-pixels-per-inch window keeps the stored positions.
    if (Varnex->ScaleNumerator() == Varnex->ScaleDenominator()) {
      QCOMPARE(Widget(Varnex->Edit3)->x(), 480);
      QCOMPARE(Widget(Varnex->Label11)->x(), 248);
    }
  }

  void the_layout_faces_are_named_substitutes_with_the_stored_heights() {
    // QFontInfo tells the face that was actually found, whereas the font itself would only repeat
    // the family asked for.
    QCOMPARE(QFontInfo(Widget(Varnex->Edit1)->font()).family(), QString("Liberation Serif"));
    QCOMPARE(Widget(Varnex->Edit1)->font().pixelSize(), 13);
    QVERIFY(Widget(Varnex->Edit1)->font().bold());
    QCOMPARE(QFontInfo(Widget(Varnex->StaticText1)->font()).family(), QString("Liberation Serif"));
    QCOMPARE(Widget(Varnex->StaticText1)->font().pixelSize(), 24);
    QVERIFY(Widget(Varnex->StaticText1)->font().underline());
    const QString window_face = QFontInfo(Widget(Varnex->Label1)->font()).family();
    QVERIFY2(window_face == "MS Sans Serif" || window_face == "Liberation Sans",
             qPrintable(window_face));
    // Either face passes the check above; this one ties the choice to whether the bitmap face is
    // available.
    QCOMPARE(window_face == "MS Sans Serif", HasBitmapSansSerif());
    if (HasBitmapSansSerif()) {
      // Wine's face has the stored metrics: the stored widths to the pixel.
      QCOMPARE(Widget(Varnex->Label3)->width(), 422);
      QCOMPARE(Widget(Varnex->Label1)->height(), 13);
    }
  }

  // The left edge must stay at 352 while the width follows the text, so a longer result grows to
  // the right only.
  void result_labels_start_as_yellow_blocks_and_fit_each_result() {
    for (TLabel* label : {Varnex->L, Varnex->L2, Varnex->L3, Varnex->L4}) {
      // The size before any result has been written. The pixel (1, 7) read below is the middle of
      // this 3 by 15 block.
      QCOMPARE(Widget(label)->geometry().size(), QSize(3, 15));
      QCOMPARE(Widget(label)->x(), 352);
      QCOMPARE(Widget(label)->grab().toImage().pixelColor(1, 7), QColor(Qt::yellow));
    }
    testing::SetInputs({"3", "150", "336", "375", "357", "21"});
    QTest::mouseClick(Widget(Varnex->BitBtn1), Qt::LeftButton);
    const QStringList expected = {"17.86", "35555.55", "0.05", "23.78"};
    const TLabel* labels[] = {Varnex->L, Varnex->L2, Varnex->L3, Varnex->L4};
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(Widget(labels[i])->CaptionText(), expected[i]);
      QCOMPARE(Widget(labels[i])->width(),
               QFontMetrics(Widget(labels[i])->font()).horizontalAdvance(expected[i]));
      QCOMPARE(Widget(labels[i])->x(), 352);
      QCOMPARE(Widget(labels[i])->height(), 15);
    }
    // Kept to show that a label also shrinks: "6.00" is shorter than "17.86", and the width must
    // drop with it.
    const int wide = Widget(Varnex->L)->width();
    testing::SetInputs({"2", "100", "8", "12", "20", "2"});
    QTest::mouseClick(Widget(Varnex->BitBtn1), Qt::LeftButton);
    QCOMPARE(Widget(Varnex->L)->CaptionText(), QString("6.00"));
    QVERIFY(Widget(Varnex->L)->width() < wide);
    QCOMPARE(Widget(Varnex->L)->width(),
             QFontMetrics(Widget(Varnex->L)->font()).horizontalAdvance("6.00"));
    QCOMPARE(Widget(Varnex->L4)->CaptionText(), QString("43.64"));
  }

  void the_window_shows_banner_lines_and_picture_as_stored() {
    const QImage window = Widget(Varnex)->grab().toImage();
    // Connection line: two fuchsia rows, black above and below.
    QCOMPARE(window.pixelColor(300, 80), QColor(Qt::magenta));
    // Label11 covers x from 248 to 465 and y 80 and 81, so column 300 crosses it well away from
    // both ends.
    QCOMPARE(window.pixelColor(300, 81), QColor(Qt::magenta));
    QCOMPARE(window.pixelColor(300, 79), QColor(Qt::black));
    QCOMPARE(window.pixelColor(300, 82), QColor(Qt::black));
    // The banner: border, bevel, red inner area, the blue caption at the top.
    TStaticText* banner = Varnex->StaticText1;
    QVERIFY(banner->HasBorder());
    QVERIFY(banner->HasSoftRaisedBevel());
    // Border and bevel take three pixels on each side: 521 - 6 = 515 wide and 39 - 6 = 33 high.
    QCOMPARE(Widget(banner)->InnerRect(), QRect(3, 3, 515, 33));
    QCOMPARE(Widget(banner)->Alignment(), Qt::AlignHCenter);
    const QImage b = Widget(banner)->grab().toImage();
    QCOMPARE(b.pixelColor(4, 30), QColor(Qt::red));
    QCOMPARE(b.pixelColor(0, 20), QColor(Qt::black));
    // First and last column holding a blue pixel. The loop runs column by column, so the first hit
    // is the left end and the last hit the right end; -1 means that none was found.
    int blue_left = -1, blue_right = -1;
    for (int x = 0; x < b.width(); ++x)
      for (int y = 3; y < 36; ++y)
        if (b.pixelColor(x, y).blue() > 200 && b.pixelColor(x, y).red() < 60) {
          // The limits on blue and red admit slightly blended pixels at the edges of letters but
          // not the red background.
          if (blue_left < 0) blue_left = x;
          blue_right = x;
        }
    QVERIFY(blue_left > 0);
    // For a centred text the two ends add up to about the width, 521. A difference of 4 allows the
    // middle to be 2 pixels off.
    QVERIFY(qAbs((blue_left + blue_right) - b.width()) <= 4);  // centred
    // The picture at natural size from the top-left; the rest shows the window.
    const QPixmap& picture = Widget(Varnex->Image1)->Picture();
    QCOMPARE(picture.size(), QSize(251, 151));
    const QImage source = picture.toImage();
    QCOMPARE(window.pixelColor(480, 216), source.pixelColor(0, 0));
    // The last pixel of the 251 by 151 picture, which together with the first one rules out
    // scaling and shifting.
    QCOMPARE(window.pixelColor(480 + 250, 216 + 150), source.pixelColor(250, 150));
    // Still inside the 273 by 161 control but right of the picture; the next check does the same
    // below it.
    QCOMPARE(window.pixelColor(480 + 260, 216 + 50), QColor(Qt::black));
    QCOMPARE(window.pixelColor(480 + 100, 216 + 155), QColor(Qt::black));
  }

  void the_first_focus_is_edit1_with_its_text_selected() {
    // The fixture's window was activated once at start-up; check what it left.
    QCOMPARE(testing::FirstFocusName(), QString("Edit1"));
    QVERIFY(testing::FirstFocusSelectedAll());
  }

  void tab_runs_through_the_tab_stops_both_ways_never_the_banner() {
    // Begins after Edit1, where the focus is put first, and ends with it, so the last step checks
    // the wrap from BitBtn2.
    const QStringList forward = {"Edit2", "Edit3",   "Edit4",   "Edit5",
                                 "Edit6", "BitBtn1", "BitBtn2", "Edit1"};
    Widget(Varnex->Edit1)->setFocus(Qt::OtherFocusReason);
    for (const QString& name : forward) {
      // Sent to whichever widget has the focus, as a keyboard would, so one wrong step shows up at
      // once in the name compared next.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget()->objectName(), name);
    }
    const QStringList backward = {"BitBtn2", "BitBtn1", "Edit6", "Edit5",
                                  "Edit4",   "Edit3",   "Edit2", "Edit1"};
    for (const QString& name : backward) {
      // Shift+Tab reaches a Qt widget as Key_Backtab with the Shift modifier.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
      QCOMPARE(QApplication::focusWidget()->objectName(), name);
    }
  }

  void keyboard_entry_selects_all_and_a_click_selects_nothing() {
    Varnex->Edit2->SetText("12.5");
    Widget(Varnex->Edit1)->setFocus(Qt::OtherFocusReason);
    // Tab is what selects the text here. The 7 typed next then replaces all of "12.5"; without the
    // selection it would be added to it.
    QTest::keyClick(Widget(Varnex->Edit1), Qt::Key_Tab);
    QCOMPARE(Widget(Varnex->Edit2)->selectedText(), QString("12.5"));
    QTest::keyClick(Widget(Varnex->Edit2), Qt::Key_7);
    QCOMPARE(Widget(Varnex->Edit2)->text(), QString("7"));
    Varnex->Edit3->SetText("336");
    // The click gives focus too, but must place the caret and leave the text unselected.
    QTest::mouseClick(Widget(Varnex->Edit3), Qt::LeftButton, {}, QPoint(60, 11));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Widget(Varnex->Edit3)));
    QVERIFY(!Widget(Varnex->Edit3)->hasSelectedText());
    // Left and Right in an edit move the caret and keep the focus there.
    Widget(Varnex->Edit3)->setCursorPosition(1);
    QTest::keyClick(Widget(Varnex->Edit3), Qt::Key_Right);
    QCOMPARE(Widget(Varnex->Edit3)->cursorPosition(), 2);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Widget(Varnex->Edit3)));
  }

  void edits_have_a_sunken_3d_border() {
    const QImage edit = Widget(Varnex->Edit2)->grab().toImage();
    const QPalette& pal = Widget(Varnex->Edit2)->palette();
    // For an edit of 97 by 23 these are 96 and 22, the last column and row. The samples at 10 and
    // 40 keep away from the corners, where light and dark edges meet.
    const int r = edit.width() - 1, b = edit.height() - 1;
    // Outer ring: shadow at the top left, highlight at the bottom right;
    // inner ring: dark shadow, then light.
    QCOMPARE(edit.pixelColor(0, 10).rgb(), pal.color(QPalette::Dark).rgb());
    QCOMPARE(edit.pixelColor(40, 0).rgb(), pal.color(QPalette::Dark).rgb());
    QCOMPARE(edit.pixelColor(r, 10).rgb(), pal.color(QPalette::Light).rgb());
    QCOMPARE(edit.pixelColor(40, b).rgb(), pal.color(QPalette::Light).rgb());
    QCOMPARE(edit.pixelColor(1, 10).rgb(), pal.color(QPalette::Shadow).rgb());
    QCOMPARE(edit.pixelColor(40, 1).rgb(), pal.color(QPalette::Shadow).rgb());
    QCOMPARE(edit.pixelColor(r - 1, 10).rgb(), pal.color(QPalette::Button).rgb());
    QCOMPARE(edit.pixelColor(40, b - 1).rgb(), pal.color(QPalette::Button).rgb());
    QVERIFY(pal.color(QPalette::Dark) != QColor(Qt::black));  // seen on the black window
    QCOMPARE(edit.pixelColor(60, 11).rgb(), ToQColor(clWindow).rgb());
  }

  void an_edit_hides_its_selection_when_the_window_is_inactive() {
    TEdit* edit = Varnex->Edit1;
    Widget(edit)->setFocus(Qt::OtherFocusReason);
    edit->SetText("12345");
    Widget(edit)->selectAll();
    // Taken from the active group, so the colour searched for stays the same once the window is
    // inactive.
    const QColor highlight = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    // Looks along the middle row for one pixel of the highlight colour, leaving out the two border
    // pixels at each end.
    const auto shows_selection = [&] {
      const QImage image = Widget(edit)->grab().toImage();
      for (int x = 2; x < image.width() - 2; ++x)
        if (image.pixelColor(x, image.height() / 2) == highlight) return true;
      return false;
    };
    // Without this check first, the test for a hidden selection below would also pass if the
    // selection were never drawn.
    QVERIFY(shows_selection());
    // A second window of the same application takes the activation away, which leaves the edit's
    // selection in place but its window inactive.
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(!Widget(Varnex)->isActiveWindow());
    QVERIFY(!shows_selection());
    QCOMPARE(Widget(edit)->selectedText(), QString("12345"));  // hidden, not dropped
    other.hide();
    Widget(Varnex)->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Widget(Varnex)));
    // Focus returns by events that may come after the activation, so the test waits for it before
    // grabbing the edit again.
    QTRY_VERIFY(Widget(edit)->hasFocus());
    QVERIFY(shows_selection());
  }

  void pasting_takes_the_text_up_to_the_first_line_break_data() {
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("text");
    QTest::newRow("a spreadsheet cell") << "12\n"
                                        << "12";
    QTest::newRow("a Windows line end") << "12\r\n"
                                        << "12";
    QTest::newRow("several lines") << "3\n150\n336"
                                   << "3";
    QTest::newRow("one line") << "2.5"
                              << "2.5";
    QTest::newRow("a break first") << "\n7"
                                   << "";
  }
  // Pastes each text twice: over a full selection, and at the end of existing text, where "12\r\n"
  // after "1" must give "112".
  void pasting_takes_the_text_up_to_the_first_line_break() {
    QFETCH(QString, clipboard);
    QFETCH(QString, text);
    QApplication::clipboard()->setText(clipboard);
    Widget(Varnex->Edit1)->setFocus(Qt::OtherFocusReason);
    // Selected so that the paste replaces whatever the edit held.
    Widget(Varnex->Edit1)->selectAll();
    QTest::keySequence(Widget(Varnex->Edit1), QKeySequence::Paste);
    QCOMPARE(Widget(Varnex->Edit1)->text(), text);
    // Typed on after the pasted text, in the same line.
    Varnex->Edit1->SetText("1");
    Widget(Varnex->Edit1)->setCursorPosition(1);
    QTest::keySequence(Widget(Varnex->Edit1), QKeySequence::Paste);
    // For the row that begins with a break nothing is inserted, and the "1" stays as it was.
    QCOMPARE(Widget(Varnex->Edit1)->text(), "1" + text);
  }

  void the_context_menus_paste_takes_the_first_line_too() {
    QApplication::clipboard()->setText("12\n34");
    TEdit* edit = Varnex->Edit1;
    Widget(edit)->setFocus(Qt::OtherFocusReason);
    Widget(edit)->selectAll();
    bool pasted = false;
    // Set before the event is sent, because the menu runs its own event loop inside sendEvent and
    // nothing after that call runs until the menu closes.
    QTimer::singleShot(50, Widget(edit), [&pasted] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      // Without a menu, pasted stays false and the check after the event fails.
      if (menu == nullptr) return;
      for (QAction* action : menu->actions()) {
        // Looked up through Qt's own translation, so it is found in any language. Only the start
        // is compared, since Qt may append the shortcut to the text.
        if (action->text().startsWith(QCoreApplication::translate("QLineEdit", "&Paste"))) {
          action->trigger();
          pasted = true;
        }
      }
      // Triggering an action from code does not close the menu; left open, it would keep sendEvent
      // from returning.
      menu->close();
    });
    // A context menu asked for by keyboard, so no mouse button or pointer position is involved.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                            Widget(edit)->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(Widget(edit), &event);
    QVERIFY(pasted);
    QCOMPARE(Widget(edit)->text(), QString("12"));
  }

  // The same cases as pasting: a drop is a paste with the mouse.
  void a_dropped_text_takes_its_first_line_too_data() {
    // Reuses those rows, so a case added there is tested for dropping as well.
    pasting_takes_the_text_up_to_the_first_line_break_data();
  }
  void a_dropped_text_takes_its_first_line_too() {
    QFETCH(QString, clipboard);
    QFETCH(QString, text);
    TEdit* edit = Varnex->Edit1;
    // Emptied first, so that the text compared at the end is the dropped text alone.
    edit->SetText("");
    QMimeData data;
    data.setText(clipboard);
    // The drop goes to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Widget(edit), &enter);
    // An entry that was refused would leave the drop without a target, so this is checked before
    // the drop is sent.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Widget(edit), &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(Widget(edit)->text(), text);
  }

  void a_pasted_spreadsheet_cell_calculates() {
    // The sixth input starts at 0 and is then pasted over, so the 6.00 below shows that the pasted
    // 2 was read as a number.
    testing::SetInputs({"2", "100", "8", "12", "20", "0"});
    QApplication::clipboard()->setText("2\n");
    Widget(Varnex->Edit6)->setFocus(Qt::OtherFocusReason);
    Widget(Varnex->Edit6)->selectAll();
    QTest::keySequence(Widget(Varnex->Edit6), QKeySequence::Paste);
    QTest::mouseClick(Widget(Varnex->BitBtn1), Qt::LeftButton);
    QCOMPARE(Widget(Varnex->L)->CaptionText(), QString("6.00"));  // and no error box
  }

  void arrows_on_buttons_follow_the_tab_order_including_the_banner_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    // The banner comes between Close and Edit1 in this order. Tab passes over it, but the arrow
    // keys stop there.
    QTest::newRow("Right on Close") << "BitBtn2" << int(Qt::Key_Right) << "StaticText1";
    QTest::newRow("Down on Close") << "BitBtn2" << int(Qt::Key_Down) << "StaticText1";
    QTest::newRow("Left on Calculate") << "BitBtn1" << int(Qt::Key_Left) << "Edit6";
    QTest::newRow("Up on Calculate") << "BitBtn1" << int(Qt::Key_Up) << "Edit6";
    QTest::newRow("Right on Calculate") << "BitBtn1" << int(Qt::Key_Right) << "BitBtn2";
    QTest::newRow("Left on the banner") << "StaticText1" << int(Qt::Key_Left) << "BitBtn2";
    QTest::newRow("Right on the banner") << "StaticText1" << int(Qt::Key_Right) << "Edit1";
  }
  void arrows_on_buttons_follow_the_tab_order_including_the_banner() {
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    QWidget& start = WidgetOf(*Varnex->FindControl(from.toStdString()));
    start.setFocus(Qt::OtherFocusReason);
    // setFocus does nothing on a widget that cannot take the focus, so this makes sure that the
    // key starts from the intended control.
    QCOMPARE(QApplication::focusWidget(), &start);
    QTest::keyClick(&start, static_cast<Qt::Key>(key));
    QCOMPARE(QApplication::focusWidget()->objectName(), to);
  }

  void tab_from_the_banner_goes_to_edit1_and_selects_it() {
    // The banner can hold the focus although it is no tab stop; Tab must lead on from it rather
    // than get stuck.
    Widget(Varnex->StaticText1)->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(Widget(Varnex->StaticText1), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Widget(Varnex->Edit1)));
    QCOMPARE(Widget(Varnex->Edit1)->selectedText(), Widget(Varnex->Edit1)->text());
  }

  void enter_in_an_edit_esc_and_f1_do_nothing() {
    // Good inputs, so that a run of Calculate started by mistake would write a caption and be
    // noticed at the end.
    testing::SetInputs({"2", "100", "8", "12", "20", "2"});
    for (TEdit* edit : {Varnex->Edit1, Varnex->Edit6}) {
      Widget(edit)->setFocus(Qt::OtherFocusReason);
      QTest::keyClick(Widget(edit), Qt::Key_Return);
      QTest::keyClick(Widget(edit), Qt::Key_Enter);
      QTest::keyClick(Widget(edit), Qt::Key_Escape);
      QTest::keyClick(Widget(edit), Qt::Key_F1);
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Widget(edit)));
    }
    Widget(Varnex->BitBtn1)->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(Widget(Varnex->BitBtn1), Qt::Key_Escape);
    QTest::keyClick(Widget(Varnex->BitBtn1), Qt::Key_F1);
    // Lets queued events be handled first, so a delayed run, close or box would have happened by
    // the time of the checks.
    QTest::qWait(50);
    QCOMPARE(Widget(Varnex->L)->CaptionText(), QString());
    QVERIFY(Widget(Varnex)->isVisible());
    QVERIFY(!Application->Terminated());
  }

  void enter_and_space_on_calculate_run_it() {
    testing::SetInputs({"2", "100", "8", "12", "20", "2"});
    Widget(Varnex->BitBtn1)->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(Widget(Varnex->BitBtn1), Qt::Key_Return);
    QCOMPARE(Widget(Varnex->L)->CaptionText(), QString("6.00"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Widget(Varnex->BitBtn1)));
    // Clears the first result, so the 6.00 after Space cannot be left over from Enter. The inputs
    // and the focus are set again for the same reason.
    testing::ResetWindow();
    testing::SetInputs({"2", "100", "8", "12", "20", "2"});
    Widget(Varnex->BitBtn1)->setFocus(Qt::OtherFocusReason);
    // A button acts on Space when the key is released; keyClick sends both the press and the
    // release.
    QTest::keyClick(Widget(Varnex->BitBtn1), Qt::Key_Space);
    QCOMPARE(Widget(Varnex->L)->CaptionText(), QString("6.00"));
  }

  void buttons_draw_their_glyph_centred_with_its_corner_colour_transparent() {
    TBitBtn* button = Varnex->BitBtn1;
    // Focus is moved elsewhere so that no focus frame or dotted rectangle is drawn on the button
    // being compared.
    Widget(Varnex->Edit1)->setFocus(Qt::OtherFocusReason);
    QCOMPARE(Widget(button)->Glyph().size(), QSize(144, 42));
    const QPoint origin = Widget(button)->GlyphOrigin();
    // The 161 by 57 button less one pixel all round leaves 159 by 55. The added 1 rounds an odd
    // remainder up: (15 + 1) / 2 = 8 and (13 + 1) / 2 = 7, so the origin is (9, 8). For the Close
    // button the same sum gives (6, 7).
    QCOMPARE(origin, QPoint(1 + (159 - 144 + 1) / 2, 1 + (55 - 42 + 1) / 2));
    QCOMPARE(Widget(Varnex->BitBtn2)->GlyphOrigin(),
             QPoint(1 + (127 - 117 + 1) / 2, 1 + (55 - 43 + 1) / 2));
    const QImage glyph = Widget(button)->Glyph().toImage();
    const QImage face = Widget(button)->grab().toImage();
    const QColor button_face = ToQColor(clBtnFace);
    // The glyph's white corner lets the face through; its middle is drawn.
    QCOMPARE(face.pixelColor(origin), button_face);
    // (72, 21) is the middle of the 144 by 42 glyph.
    QCOMPARE(face.pixelColor(origin + QPoint(72, 21)), glyph.pixelColor(72, 21));
    // Pressed: the glyph moves one pixel right and down.
    Widget(button)->setDown(true);
    const QImage pressed = Widget(button)->grab().toImage();
    Widget(button)->setDown(false);
    QCOMPARE(pressed.pixelColor(origin + QPoint(73, 22)), glyph.pixelColor(72, 21));
    // Compares the whole glyph area, which also shows that the transparent parts look the same
    // when pressed.
    QCOMPARE(pressed.copy(QRect(origin + QPoint(1, 1), glyph.size())),
             face.copy(QRect(origin, glyph.size())));
  }

  void a_focused_button_shows_a_frame_and_a_dotted_rectangle() {
    Widget(Varnex->Edit1)->setFocus(Qt::OtherFocusReason);
    const QImage unfocused = Widget(Varnex->BitBtn2)->grab().toImage();
    Widget(Varnex->BitBtn2)->setFocus(Qt::OtherFocusReason);
    const QImage focused = Widget(Varnex->BitBtn2)->grab().toImage();
    const QColor frame = QApplication::palette().color(QPalette::WindowText);
    QCOMPARE(focused.pixelColor(0, 0), frame);
    QCOMPARE(focused.pixelColor(64, 0), frame);
    // One of the two edge middles is enough, because an unfocused button may have an edge that
    // happens to be of the frame colour.
    QVERIFY(unfocused.pixelColor(64, 0) != frame || unfocused.pixelColor(0, 28) != frame);
    // The dotted rectangle 4 pixels inside: some of its pixels are the frame colour.
    int dots = 0;
    for (int x = 4; x < 124; ++x) dots += focused.pixelColor(x, 4) == frame;
    // Columns 4 to 123 make 120 pixels. A solid line would count all of them and a missing one
    // none, so the limits accept only a broken line, without fixing its pattern.
    QVERIFY(dots > 20 && dots < 100);
  }

  void cursors_are_the_stored_ones() {
    QCOMPARE(Widget(Varnex->StaticText1)->cursor().shape(), Qt::CrossCursor);
    QCOMPARE(Widget(Varnex->Image1)->cursor().shape(), Qt::CrossCursor);
    QCOMPARE(Widget(Varnex->BitBtn1)->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(Widget(Varnex->BitBtn2)->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(Widget(Varnex->Edit1)->cursor().shape(), Qt::IBeamCursor);
    QCOMPARE(Widget(Varnex->Label1)->cursor().shape(), Qt::ArrowCursor);
  }

  void hints_show_after_half_a_second_and_hide_after_two_and_a_half() {
    THintController& hints = Application->Hints();
    // Starts from the bare background, so that the move onto Edit2 counts as entering it.
    QTest::mouseMove(Widget(Varnex), QPoint(5, 5));
    QTest::mouseMove(Widget(Varnex->Edit2), QPoint(10, 10));
    QTest::qWait(300);
    QVERIFY(!hints.IsHintShowing());
    // Allows up to 600 ms after the 300 already waited, so the hint must appear somewhere between
    // 0.3 and about 0.9 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(hints.IsHintShowing(), 600);
    QCOMPARE(hints.HintText(), QString("The input data"));
    QTest::qWait(2000);
    QVERIFY(hints.IsHintShowing());
    // Hiding is expected between 2 and about 3 seconds after the hint appeared; the margins absorb
    // timer delays on a busy machine.
    QTRY_VERIFY_WITH_TIMEOUT(!hints.IsHintShowing(), 1000);
    // Moves the mouse off the control, so that no hint is started for the next test.
    QTest::mouseMove(Widget(Varnex), QPoint(5, 5));
  }

  void a_showing_hint_moves_at_once_to_the_next_hinted_control() {
    THintController& hints = Application->Hints();
    QTest::mouseMove(Widget(Varnex), QPoint(5, 5));
    QTest::mouseMove(Widget(Varnex->Label1), QPoint(5, 5));
    QTRY_VERIFY_WITH_TIMEOUT(hints.IsHintShowing(), 1000);
    QCOMPARE(hints.HintText(), QString("Amount of the phases, m, pieces (usually 2)"));
    QTest::mouseMove(Widget(Varnex), Widget(Varnex->Label2)->geometry().center());
    // Checked without any wait: once one hint is up, the next control's hint must not go through
    // the delay again.
    QVERIFY(hints.IsHintShowing());
    QCOMPARE(hints.HintText(),
             QString("The frequency to pulsations of the main harmonica, fc, Hz."));
    QTest::mouseMove(Widget(Varnex), QPoint(5, 5));
    // Leaving for the background hides the hint at once too, without waiting for its time to run
    // out.
    QVERIFY(!hints.IsHintShowing());
  }

  void no_hint_over_connection_lines_or_the_background() {
    THintController& hints = Application->Hints();
    QTest::mouseMove(Widget(Varnex), QPoint(5, 5));
    QTest::mouseMove(Widget(Varnex), Widget(Varnex->Label11)->geometry().center());
    // Longer than the half second after which a hint would appear, so its absence means something.
    QTest::qWait(700);
    QVERIFY(!hints.IsHintShowing());
    // Right of the banner, which ends at x = 649, and above the Calculate button, which begins at
    // y = 72.
    QTest::mouseMove(Widget(Varnex), QPoint(700, 30));
    QTest::qWait(700);
    QVERIFY(!hints.IsHintShowing());
  }

  void scaling_by_16_13_gives_948_by_471_and_scales_every_control() {
    // A form of its own, so scaling it leaves the shared window as the other tests expect it.
    TVarnex form(nullptr);
    form.ScaleControls(16, 13);
    // 770 * 16 / 13 = 947.7 and 383 * 16 / 13 = 471.4, rounded to the nearest pixel.
    QCOMPARE(Widget(&form)->size(), QSize(948, 471));
    // Edges scale, each rounded: the Close button (608,144)-(737,201).
    QCOMPARE(Widget(form.BitBtn2)->geometry(), QRect(748, 177, 907 - 748, 247 - 177));
    QCOMPARE(Widget(form.Image1)->geometry(), QRect(591, 266, 927 - 591, 464 - 266));
    // The line from (192, 199) to (464, 201): 236.3, 244.9, 571.1 and 247.4 round to these edges,
    // so it stays two pixels thick.
    QCOMPARE(Widget(form.Label13)->geometry(), QRect(236, 245, 571 - 236, 247 - 245));
    // Own fonts scale by points (10 pt -> 12 pt -> 16 px); the edits follow their font.
    QCOMPARE(Widget(form.L)->font().pixelSize(), 16);
    // 24 pixels are 18 points; 18 * 16 / 13 = 22.2 gives 22 points, which is 29.3 pixels, rounded
    // to 29.
    QCOMPARE(Widget(form.StaticText1)->font().pixelSize(), 29);
    // Height of the scaled font plus 8, not the old height times 16 / 13.
    QCOMPARE(Widget(form.Edit1)->height(), QFontMetrics(Widget(form.Edit1)->font()).height() + 8);
    // Inherited fonts follow the window font, which is unchanged.
    QCOMPARE(Widget(form.Label7)->font(), Widget(&form)->font());
  }

  void at_another_resolution_the_window_scales_with_its_font() {
    const int ppi = ScreenPixelsPerInch();
    if (ppi == 96) QSKIP("runs under a screen that is not at 96 pixels per inch");
    TFont font = Varnex->Font();
    // The stored height of -11 carried over to this screen: at 120 pixels per inch, -13.75 becomes
    // -14.
    font.height = MulDiv(-11, ppi, 96);
    const int measured = TextHeight(font);
    TFont stored;
    const int base = TextHeight(stored);
    QVERIFY(measured > base);  // 120 pixels per inch: Liberation Sans at 14 pixels
    // The scale is the ratio of two measured text heights, not of the resolutions, so it depends
    // on the face found as well.
    QCOMPARE(Varnex->ScaleNumerator(), measured);
    QCOMPARE(Varnex->ScaleDenominator(), base);
    QCOMPARE(Widget(Varnex)->size(),
             QSize(MulDiv(770, measured, base), MulDiv(383, measured, base)));
    QCOMPARE(Widget(Varnex->Edit1)->x(), MulDiv(480, measured, base));
    // Scaled once: Qt draws one pixel per device pixel, whatever factor the
    // environment gave it.
    QCOMPARE(Widget(Varnex)->devicePixelRatio(), 1.0);
    // The bitmap face only at its own size; the outline face elsewhere.
    QCOMPARE(QFontInfo(Widget(Varnex->Label1)->font()).family(), QString("Liberation Sans"));
    QCOMPARE(QFontInfo(Widget(Varnex->Label7)->font()).family(), QString("Liberation Sans"));
    // Pictures at their natural size stay inside their grown controls.
    QVERIFY(Widget(Varnex->Image1)->Picture().width() <= Widget(Varnex->Image1)->width());
    QVERIFY(Widget(Varnex->Image1)->Picture().height() <= Widget(Varnex->Image1)->height());
    for (TBitBtn* button : {Varnex->BitBtn1, Varnex->BitBtn2}) {
      // The glyph is not scaled with its button, so a button that grew too little would give a
      // negative origin or an overhang on the right or below.
      QVERIFY(Widget(button)->GlyphOrigin().x() >= 0 && Widget(button)->GlyphOrigin().y() >= 0);
      QVERIFY(Widget(button)->GlyphOrigin().x() + Widget(button)->Glyph().width() <=
              Widget(button)->width());
      QVERIFY(Widget(button)->GlyphOrigin().y() + Widget(button)->Glyph().height() <=
              Widget(button)->height());
    }
  }
};

// Each way of closing, in a process of its own (see CMakeLists.txt): the
// application stays terminated once it is.
class CloseTest : public QObject {
  Q_OBJECT
 private slots:
  // Shows the window itself, because this class derives from QObject and not from WindowTest,
  // which the other window tests build on.
  void initTestCase() { testing::ShowMainWindow(); }

  void every_way_of_closing_terminates_and_leaves_the_window_up_data() {
    QTest::addColumn<int>("way");
    QTest::newRow("close_button_click") << 0;
    QTest::newRow("enter_on_close") << 1;
    QTest::newRow("alt_f4") << 2;
    QTest::newRow("window_manager_close") << 3;
  }
  void every_way_of_closing_terminates_and_leaves_the_window_up() {
    QFETCH(int, way);
    // Termination cannot be undone, so a second row run in the same process would stop here
    // instead of passing on the first row's result.
    QVERIFY(!Application->Terminated());
    switch (way) {
      case 0:
        QTest::mouseClick(Widget(Varnex->BitBtn2), Qt::LeftButton);
        break;
      case 1:
        Widget(Varnex->BitBtn2)->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(Widget(Varnex->BitBtn2), Qt::Key_Return);
        break;
      case 2:
        // Sent to an edit, to show that the shortcut works while a control inside the window has
        // the focus.
        QTest::keyClick(Widget(Varnex->Edit3), Qt::Key_F4, Qt::AltModifier);
        break;
      default:
        // Takes the same path as a close request from the window manager: the window receives a
        // close event.
        Widget(Varnex)->close();
        break;
    }
    QVERIFY(Application->Terminated());
    // Nothing is hidden until the loop ends; no box asked anything.
    QTest::qWait(20);
    // The close must therefore set the terminated state without the window accepting to be hidden.
    QVERIFY(Widget(Varnex)->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
  }
};

QUEMBREL_REGISTER_QT_TEST(MainWindowTest);
// Registered as a class of its own, so it can be run apart from MainWindowTest, whose tests need
// an application that has not been terminated.
QUEMBREL_REGISTER_QT_TEST(CloseTest);
#include "main_window_test.moc"
