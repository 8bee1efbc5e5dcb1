// Building a form from a layout: binding by name, the errors a bad layout
// raises, tab order, and the label's sizing.
#include <QFontMetrics>
#include <QTest>
#include <limits>

#include "qt_test_main.h"

#include "calc/exceptions.h"
#include "platform/application.h"
#include "platform/qt/widgets.h"
#include "probe_form.h"

using namespace quembrel;
using quembrel::testing::ProbeLayout;
using quembrel::testing::ProbeLayoutScope;
using quembrel::testing::TProbe;

// Qt Test runs the private slots and finds the table of a data-driven slot by the suffix _data, so
// those two names must change together. A ProbeLayoutScope has to exist before the TProbe does,
// since building the form reads the layout.
class FormTest : public QObject {
  Q_OBJECT

 private slots:
  void fields_and_handlers_are_bound_by_name() {
    ProbeLayoutScope scope(ProbeLayout());
    TProbe form(nullptr);
    QCOMPARE(form.Label1, form.FindControl("Label1"));
    QCOMPARE(form.Button1, form.FindControl("Button1"));
    QCOMPARE(form.Edit1->Text(), std::string("abc"));
    // TProbe gives this field no initial value, so the null pointer has to come from the binding.
    QCOMPARE(form.Missing, nullptr);  // no control of that name
    // ProbeLayout() names no PixelsPerInch, so its 20, 30, 300 and 120 are expected on the widget
    // unscaled.
    QCOMPARE(Widget(&form)->pos(), QPoint(20, 30));
    QCOMPARE(Widget(&form)->size(), QSize(300, 120));
    QVERIFY(form.Button1->HasOnClick());
    QVERIFY(!form.Button2->HasOnClick());
    Widget(&form)->show();
    // last_sender is static and outlives the forms, so a value from an earlier click could
    // otherwise satisfy the check below.
    TProbe::last_sender = nullptr;
    QTest::mouseClick(Widget(form.Button1), Qt::LeftButton);
    QCOMPARE(TProbe::last_sender, static_cast<TObject*>(form.Button1));
  }

  void a_layout_that_cannot_be_read_raises_an_exception_naming_the_line_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("message");
    const QString head = "Cannot read the layout ':/probe/none.dfm', line ";
    const auto extra = [](const char* text) { return QString::fromStdString(ProbeLayout(text)); };
    QTest::newRow("another form's layout") << "object X: TOther\nend\n"
                                           << head + "1: the layout is of class TOther, not TProbe";
    QTest::newRow("unknown class")
        << extra("  object G: TGrid\n  end\n") << head + "36: unknown class TGrid";
    QTest::newRow("unknown property") << extra("  object L9: TLabel\n    Colour = clRed\n  end\n")
                                      << head + "37: unknown property 'Colour'";
    QTest::newRow("unknown colour") << extra("  object L9: TLabel\n    Color = clMauve\n  end\n")
                                    << head + "37: Color: unknown colour";
    QTest::newRow("string for a number") << extra("  object L9: TLabel\n    Left = '4'\n  end\n")
                                         << head + "37: Left: a number expected";
    QTest::newRow("handler the class lacks")
        << extra("  object B9: TBitBtn\n    OnClick = Button9Click\n  end\n")
        << head + "37: OnClick: TProbe has no method Button9Click";
    QTest::newRow("missing picture")
        << extra("  object B9: TBitBtn\n    Glyph.Data = ':/nowhere.bmp'\n  end\n")
        << head + "37: Glyph.Data: cannot read the picture ':/nowhere.bmp': File not found";
    QTest::newRow("picture outside the resources")
        << extra("  object B9: TBitBtn\n    Glyph.Data = '/dev/stdin'\n  end\n")
        << head + "37: Glyph.Data: the picture '/dev/stdin' is not a resource of the program";
    QTest::newRow("second control of a name")
        << extra("  object Edit1: TEdit\n  end\n") << head + "36: a second control named Edit1";
    // This message has no line number and so does not use head: the layout reads well, and the
    // clash shows only when the TEdit meets the field declared TLabel*.
    QTest::newRow("control of the wrong class for its field")
        << QString::fromStdString(ProbeLayout()).replace("Label1: TLabel", "Label1: TEdit")
        << "Cannot read the layout ':/probe/none.dfm': control Label1 does not fit the class of "
           "its field in TProbe";
  }
  void a_layout_that_cannot_be_read_raises_an_exception_naming_the_line() {
    QFETCH(QString, layout);
    QFETCH(QString, message);
    ProbeLayoutScope scope(layout.toStdString());
    try {
      TProbe form(nullptr);
      QFAIL("the form was built");
    } catch (const Exception& e) {
      QCOMPARE(QString::fromStdString(e.Message()), message);
    }
  }

  // No ProbeLayoutScope here, so the form falls back on the source that a scope's destructor
  // restores. Only the start of the message is compared; the reason after the colon is left open.
  void the_default_source_reads_the_class_resource_and_names_it_when_missing() {
    try {
      TProbe form(nullptr);
      QFAIL("the form was built");
    } catch (const Exception& e) {
      QVERIFY2(QString::fromStdString(e.Message())
                   .startsWith("Cannot read the layout ':/probe/none.dfm' of TProbe: "),
               e.what());
    }
  }

  void tab_order_follows_tab_order_not_creation_and_skips_no_tab_stops() {
    ProbeLayoutScope scope(
        ProbeLayout("  object Edit2: TEdit\n    Left = 4\n    Top = 70\n    TabOrder = 3\n"
                    "    TabStop = False\n  end\n"));
    TProbe form(nullptr);
    Widget(&form)->show();
    Widget(&form)->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Widget(&form)));
    // First activation: the first tab stop, its text selected.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Widget(form.Edit1)));
    QCOMPARE(Widget(form.Edit1)->selectedText(), QString("abc"));
    const std::vector<TControl*> order = form.TabOrderList();
    // The list is not limited to tab stops: Edit2, with TabOrder 3 and TabStop False, takes the
    // fourth place.
    QCOMPARE(order.size(), std::size_t{4});
    QCOMPARE(order[0]->Name(), std::string("Edit1"));
    QCOMPARE(order[1]->Name(), std::string("Button1"));
    QCOMPARE(order[2]->Name(), std::string("Button2"));
    QTest::keyClick(Widget(form.Edit1), Qt::Key_Tab);
    QTest::keyClick(Widget(form.Button1), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Widget(form.Button2)));
    QTest::keyClick(Widget(form.Button2), Qt::Key_Tab);  // Edit2 is no tab stop
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Widget(form.Edit1)));
    form.SelectNext(form.Button2, true, false);  // without regard to tab stops
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("Edit2"));
  }

  void a_label_measures_an_empty_caption_as_one_blank_and_expands_tabs() {
    ProbeLayoutScope scope(ProbeLayout());
    TProbe form(nullptr);
    const QFontMetrics metrics(Widget(form.Label1)->font());
    // The layout gives Label1 no Caption, so this is the size of an empty one.
    QCOMPARE(Widget(form.Label1)->size(), QSize(metrics.horizontalAdvance(' '), metrics.height()));
    form.Label1->SetCaption("a\tb");
    QVERIFY(Widget(form.Label1)->width() > metrics.horizontalAdvance("a b"));
    form.Label1->SetCaption("Quembrel");
    QCOMPARE(Widget(form.Label1)->width(), metrics.horizontalAdvance("Quembrel"));
    // A new caption changes the width but leaves the left edge where the layout put it.
    QCOMPARE(Widget(form.Label1)->x(), 4);
    form.Label1->SetCaption("");
    QCOMPARE(Widget(form.Label1)->width(), metrics.horizontalAdvance(' '));
  }

  void scaling_keeps_edges_beyond_the_range_of_int_at_its_limit() {
    // At 1 pixel per inch the form scales by some 90: the edit's right edge
    // lies beyond int, its left edge just within.
    ProbeLayoutScope scope(
        ProbeLayout("  PixelsPerInch = 1\n"
                    "  object Edit2: TEdit\n    Left = 23600000\n    Width = 100000\n  end\n"));
    TProbe form(nullptr);
    const int m = form.ScaleNumerator();
    const int d = form.ScaleDenominator();
    // Guards the layout's numbers: the right edge passes int only above a scale of about 90.61
    // (2147483647 / 23700000), and the left edge stays within it only below about 90.99
    // (2147483647 / 23600000).
    QVERIFY(static_cast<long long>(23700000) * m / d > std::numeric_limits<int>::max());
    EditWidget& edit = dynamic_cast<EditWidget&>(*form.FindControl("Edit2"));
    QCOMPARE(edit.x(), MulDiv(23600000, m, d));
    // The edge is cut off, not the position: x plus width comes to exactly the largest int.
    QCOMPARE(edit.width(), std::numeric_limits<int>::max() - edit.x());
    const int far = std::numeric_limits<int>::max() / 4;
    // 536870911 x 96 is far beyond int, so the result stops at the limit. The negative limit is
    // -2147483647, not the lowest int, which keeps both signs symmetric.
    QCOMPARE(MulDiv(far, 96, 1), std::numeric_limits<int>::max());
    QCOMPARE(MulDiv(-far, 96, 1), -std::numeric_limits<int>::max());
    // 7 x 3 / 2 is 10.5 and gives 11, and -10.5 gives -11: halves round away from zero.
    QCOMPARE(MulDiv(7, 3, 2), 11);
    QCOMPARE(MulDiv(-7, 3, 2), -11);
  }
};

// Stores a factory during static initialisation; the object itself is made later, in
// RunRegisteredQtTests, once the TApplication exists.
QUEMBREL_REGISTER_QT_TEST(FormTest);
#include "form_test.moc"
