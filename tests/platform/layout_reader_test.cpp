// The stored-layout reader: what it accepts, and the line it names for what
// it cannot read.
#include <QTest>

#include "qt_test_main.h"

#include "calc/exceptions.h"
#include "platform/layout_reader.h"

using namespace quembrel;

// Feeds layout text to ParseLayout and checks either the tree it returns or the message of the
// exception it throws. In the tree each LayoutObject holds its properties and its child objects in
// the order of the text, and a property keeps its value as one of several types together with its
// line. The second argument is the name quoted in the messages; the text itself comes from the
// first.
class LayoutReaderTest : public QObject {
  Q_OBJECT

 private slots:
  void reads_objects_in_order_with_every_kind_of_value() {
    const LayoutObject root = ParseLayout(
        "object Form1: TForm1\r\n"
        "  Left = -11\n"
        "\n"
        "  Caption = 'It''s'#9'ok'#1078\n"
        "  Font.Style = [fsBold, fsUnderline]\n"
        "  Empty = []\n"
        "  Color = clBlack\n"
        "  object A: TLabel\n"
        "  end\n"
        "  object B: TEdit\n"
        "    Text = ''\n"
        "  end\n"
        "end\n",
        "t");
    QCOMPARE(QString::fromStdString(root.name), QString("Form1"));
    QCOMPARE(QString::fromStdString(root.class_name), QString("TForm1"));
    // The child objects are kept apart from the properties, and Empty counts although its set has
    // no elements.
    QCOMPARE(root.properties.size(), std::size_t{5});
    // std::get throws when another type is held, so these lines check the kind of each value as
    // well as the value.
    QCOMPARE(std::get<std::int64_t>(root.properties[0].value), std::int64_t{-11});
    // A doubled quote stands for one quote, #9 is a tab, and #1078 is U+0436, two bytes in UTF-8.
    // Pieces written without a blank between them join into one string.
    QCOMPARE(QString::fromStdString(std::get<std::string>(root.properties[1].value)),
             QString::fromUtf8("It's\tok\xD0\xB6"));
    QCOMPARE(root.properties[1].line, 4);
    QCOMPARE(QString::fromStdString(root.properties[2].name), QString("Font.Style"));
    // The outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    QCOMPARE(std::get<LayoutSet>(root.properties[2].value), (LayoutSet{"fsBold", "fsUnderline"}));
    QVERIFY(std::get<LayoutSet>(root.properties[3].value).empty());
    QCOMPARE(std::get<LayoutIdent>(root.properties[4].value).name, std::string("clBlack"));
    QCOMPARE(root.children.size(), std::size_t{2});
    QCOMPARE(QString::fromStdString(root.children[1].name), QString("B"));
    QCOMPARE(std::get<std::string>(root.children[1].properties[0].value), std::string());
  }

  void names_the_line_it_cannot_read_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString head = "Cannot read the layout 'x.dfm', line ";
    // With no text there is no line to name, so the message says 0.
    QTest::newRow("empty") << "" << head + "0: the layout is empty";
    QTest::newRow("no object") << "Left = 1\n" << head + "1: 'object' expected";
    QTest::newRow("no colon") << "object A TForm\nend\n" << head + "1: ':' expected";
    QTest::newRow("no equals") << "object A: T\n  Left 1\nend\n" << head + "2: '=' expected";
    QTest::newRow("unterminated string") << "object A: T\n  Caption = 'abc\nend\n"
                                         << head + "2: unterminated string";
    // 12px is refused as a whole and not read as 12 with text left over. In "1 2" below, the first
    // number is complete and the rest is what gets reported.
    QTest::newRow("bad number") << "object A: T\n  Left = 12px\nend\n"
                                << head + "2: a number expected";
    QTest::newRow("bad set") << "object A: T\n  S = [a b]\nend\n" << head + "2: ']' expected";
    // The text ends after a blank line, yet the line named is 2, the last one with anything on it.
    QTest::newRow("missing end") << "object A: T\n  Left = 1\n\n"
                                 << head + "2: 'end' missing for object 'A'";
    QTest::newRow("text after end") << "object A: T\nend\nend\n"
                                    << head + "3: text after the last 'end'";
    // 1114112 is 0x110000, one past the highest Unicode code point, 0x10FFFF.
    QTest::newRow("char code too big") << "object A: T\n  C = #1114112\nend\n"
                                       << head + "2: character code out of range";
    QTest::newRow("trailing text") << "object A: T\n  Left = 1 2\nend\n"
                                   << head + "2: unexpected text '2'";
  }
  void names_the_line_it_cannot_read() {
    QFETCH(QString, text);
    QFETCH(QString, message);
    try {
      ParseLayout(text.toStdString(), "x.dfm");
      QFAIL("no exception");
    } catch (const Exception& e) {
      QCOMPARE(QString::fromStdString(e.Message()), message);
    }
  }
};

QUEMBREL_REGISTER_QT_TEST(LayoutReaderTest);
#include "layout_reader_test.moc"
