// One table of inputs through the design session, the designer, the page's
// model and quembrel-calc's design rows: each front end must show exactly
// what the session answers, reasons, ranges and charts included.
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

#include "calc/error_box_text.h"
#include "design/chart/svg_writer.h"
#include "design/session/design_file.h"
#include "design/session/session.h"
#include "design/text/engineering_notation.h"
#include "designer/chart_widget.h"
#include "designer/engineer_units.h"
#include "designer/inputs_panel.h"
#include "designer/options_panel.h"
#include "designer/parts_panel.h"
#include "designer/ratings_panel.h"
#include "designer/results_panel.h"
#include "designer/sweep_controls.h"
#include "designer_fixture.h"
#include "test_mount.h"
#include "tools/calc_cli/command_line.h"
#include "tools/calc_cli/result_rows.h"
#include "web/core/page_model.h"

namespace quembrel::testing {
namespace {

using design::Input;

// Runs each row of kCases through DesignSession and holds that answer against four outputs: the
// designer's widgets, the page model's JSON and SVG, and quembrel-calc's row, once from arguments
// and once from a design file. RequestFor turns a row into the session's request, and Choice
// settles the rectifier for the session, the window and the page. Show must fill the window before
// CompareDesigner reads it; the page and calc comparisons work from the same row without the
// window. CompareCalc and CompareDesignFile differ in the arguments they build and meet in
// CompareCalcRow.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Rows fill this by position or by field name, so the order of the fields is part of the table: a
// field put in the middle shifts the positional rows, and named rows must follow the declared
// order. The defaults describe a case with fc and Em1 given that yields both a design and a chart
// along q around the design.
struct SessionCase {
  const char* name;
  // Raw texts in the order m, fc, Em1, Eo, q, In. Blanks and texts such as "abc" stay as they are,
  // for each front end to deal with.
  std::array<const char*, 6> texts;
  const char* series = "";
  bool ideal = false;
  const char* mains = "50";
  const char* damping = "6";
  bool gain = false;
  Input sweep_input = Input::kQ;
  bool around = true;
  const char* from = "";
  const char* to = "";
  bool logarithmic = true;
  // What the session must say, so that agreeing on nothing cannot pass.
  bool design = true;
  // False while design is true asks for a reason of the chart's own, as when the range 2.2 to 2.8
  // holds no whole m. Rows without a design expect no chart either.
  bool chart = true;
  // A real source: its kind and numbers (quembrel-calc's --rectifier and the
  // rest); m, fc and Em1 are then the source's.
  std::optional<design::RectifierKind> kind = std::nullopt;
  // Indexed by SourceField. The texts default to "0", so a row without losses need not name them.
  std::array<const char*, design::kSourceFieldCount> source = {"0", "0", "0", "0", "0"};
  const char* esr = "0";  // the capacitor's, with every rectifier
};

const SessionCase kCases[] = {
    {"design", {"2", "100", "8", "12", "20", "2"}},
    {"standard_parts", {"2", "100", "8", "12", "20", "2"}, "E12"},
    {"q_without_smoothing",
     {"2", "100", "8", "12", "0.5", "2"},
     "",
     false,
     "50",
     "6",
     false,
     Input::kQ,
     true,
     "",
     "",
     true,
     false,
     false},
    {"unreadable_fc",
     {"2", "abc", "8", "12", "20", "2"},
     "E24",
     false,
     "50",
     "6",
     false,
     Input::kQ,
     true,
     "",
     "",
     true,
     false,
     false},
    {"fractional_m",
     {"2.5", "100", "8", "12", "20", "2"},
     "",
     false,
     "50",
     "6",
     false,
     Input::kQ,
     true,
     "",
     "",
     true,
     false,
     false},
    // The first input without a value gives the reason, whether its text
    // does not read or its value breaks a rule.
    {"rule_before_unreadable_text",
     {"2.5", "abc", "8", "12", "20", "2"},
     "",
     false,
     "50",
     "6",
     false,
     Input::kQ,
     true,
     "",
     "",
     true,
     false,
     false},
    // Em1 some 1e-307 of Eo: the choke current's figures are beyond doubles,
    // and the design fails rather than showing blanks.
    {"ratings_beyond_double",
     {"2", "100", "8", "1e308", "20", "1e308"},
     "",
     false,
     "50",
     "6",
     false,
     Input::kEo,
     true,
     "",
     "",
     true,
     false,
     false},
    // One point, drawn as one.
    {"range_of_one_value",
     {"2", "100", "8", "12", "20", "2"},
     "",
     false,
     "50",
     "6",
     false,
     Input::kQ,
     false,
     "20",
     "20",
     true,
     true,
     true},
    // m's whole numbers, around the design's and as typed.
    {"range_of_m", {"3", "150", "3", "12", "20", "2"}, "", false, "50", "6", false, Input::kM},
    {"range_of_m_without_a_whole_number",
     {"2", "100", "8", "12", "20", "2"},
     "",
     false,
     "50",
     "6",
     false,
     Input::kM,
     false,
     "2.2",
     "2.8",
     true,
     true,
     false},
    {"linear_range",
     {"2", "100", "8", "12", "20", "2"},
     "",
     false,
     "50",
     "6",
     false,
     Input::kFc,
     false,
     "50",
     "200 Hz",
     false},
    {"log_range_through_zero",
     {"2", "100", "8", "12", "20", "2"},
     "",
     false,
     "50",
     "6",
     false,
     Input::kIn,
     false,
     "0",
     "4",
     true,
     true,
     false},
    {"unreadable_bound",
     {"2", "100", "8", "12", "20", "2"},
     "",
     false,
     "50",
     "6",
     false,
     Input::kEm1,
     false,
     "x",
     "4",
     true,
     true,
     false},
    {"range_without_a_design",
     {"2", "100", "8", "12", "20", "2"},
     "",
     false,
     "50",
     "6",
     false,
     Input::kQ,
     false,
     "0.1",
     "0.9",
     true,
     true,
     false},
    {"gain", {"2", "100", "8", "12", "20", "2"}, "E6", false, "50", "6", true},
    {"gain_without_damping", {"2", "100", "8", "12", "20", "2"}, "", false, "50", "30", true},
    {"ideal_rectifier", {"6", "", "", "540", "10", "20"}, "", true, "50"},
    {"ideal_rectifier_without_m",
     {"x", "", "", "540", "10", "20"},
     "",
     true,
     "60",
     "6",
     false,
     Input::kQ,
     true,
     "",
     "",
     true,
     false,
     false},
    {"unreadable_mains",
     {"6", "300", "0.6", "540", "10", "20"},
     "",
     true,
     "abc",
     "6",
     false,
     Input::kQ,
     true,
     "",
     "",
     true,
     false,
     false},
    // The choke's resistance (the last source field) and the ESR are part of
    // the ideal rectifier's design too.
    {.name = "given_rectifier_with_losses",
     .texts = {"2", "100", "8", "12", "20", "2"},
     .series = "E12",
     .source = {"0", "0", "0", "0", "0.18"},
     .esr = "30m"},
    {.name = "mains_with_losses",
     .texts = {"6", "", "", "540", "50", "3"},
     .ideal = true,
     .source = {"0", "0", "0", "0", "1.5"},
     .esr = "0.05"},
    {.name = "half_wave_with_losses",
     .texts = {"", "", "", "24", "15", "1"},
     .kind = design::RectifierKind::kHalfWave,
     .source = {"0.5", "1m", "0.7", "0.05", "0.2"}},
    {.name = "centre_tap_on_60_hz",
     .texts = {"", "", "", "12", "20", "2"},
     .mains = "60",
     .kind = design::RectifierKind::kCentreTap,
     .source = {"0.1", "0.2m", "0.8", "0", "0"}},
    {.name = "bridge_with_parts",
     .texts = {"2", "", "", "12", "20", "2"},
     .series = "E12",
     .sweep_input = design::Input::kIn,
     .kind = design::RectifierKind::kBridge,
     .source = {"120 mOhm", "0.3 mH", "0.8 V", "20m", "0.1"}},
    {.name = "star3_lossless",
     .texts = {"", "", "", "48", "30", "5"},
     .sweep_input = design::Input::kEo,
     .kind = design::RectifierKind::kStar3},
    {.name = "bridge6_whose_chart_cannot_run_along_fc",
     .texts = {"", "", "", "540", "10", "20"},
     .sweep_input = design::Input::kFc,
     .chart = false,
     .kind = design::RectifierKind::kBridge6,
     .source = {"0.05", "0.1m", "1.2", "0", "0"}},
    {.name = "source_number_without_meaning",
     .texts = {"", "", "", "12", "20", "2"},
     .design = false,
     .chart = false,
     .kind = design::RectifierKind::kBridge,
     .source = {"0.12", "-1", "0.8", "0", "0"}},
    {.name = "source_mains_without_meaning",
     .texts = {"", "", "", "12", "20", "2"},
     .mains = "x",
     .design = false,
     .chart = false,
     .kind = design::RectifierKind::kStar3},
    {"damping_target_zero",
     {"2", "100", "8", "12", "20", "2"},
     "",
     false,
     "50",
     "0",
     false,
     Input::kQ,
     true,
     "",
     "",
     true,
     false,
     false},
};

// Finds the rectifier choice by trying each one until its source kind is the row's, since the
// table names only the kind. A kind wins over ideal; with no kind, or none that matches, ideal
// decides between kIdeal and kGiven.
design::RectifierChoice Choice(const SessionCase& c) {
  if (c.kind)
    for (std::size_t i = 0; i < design::kRectifierChoiceCount; ++i)
      if (design::SourceKind(static_cast<design::RectifierChoice>(i)) == c.kind)
        return static_cast<design::RectifierChoice>(i);
  return c.ideal ? design::RectifierChoice::kIdeal : design::RectifierChoice::kGiven;
}

// Hands the number texts over unparsed, so that reading them, and giving reasons for those that do
// not read, stays with the session. CompareDesignFile writes its file from this same request, so a
// field filled here is carried into that comparison too.
design::SessionRequest RequestFor(const SessionCase& c) {
  design::SessionRequest r;
  std::copy(c.texts.begin(), c.texts.end(), r.texts.begin());
  r.series = design::ESeriesByName(c.series);
  r.rectifier = Choice(c);
  std::copy(c.source.begin(), c.source.end(), r.source.begin());
  r.esr = c.esr;
  r.mains = c.mains;
  r.damping_peak = c.damping;
  r.chart = c.gain ? design::ChartKind::kGain : design::ChartKind::kSweep;
  r.sweep_input = c.sweep_input;
  r.around_design = c.around;
  r.sweep_from = c.from;
  r.sweep_to = c.to;
  r.logarithmic = c.logarithmic;
  return r;
}

class SessionAgreementTest : public DesignerTest {
  Q_OBJECT

 private:
  // Sets the designer's controls as a user would leave them, the inputs last.
  void Show(const SessionCase& c) {
    designer::DesignerWindow& w = Window();
    w.Results()->SetSeries(design::ESeriesByName(c.series));
    // The empty braces leave the source texts to the loop below; they and esr must be filled in
    // before SetChoice takes the choice as a whole.
    designer::OptionsChoice options{Choice(c), c.mains, c.damping, {}};
    for (std::size_t i = 0; i < design::kSourceFieldCount; ++i) options.source[i] = c.source[i];
    options.esr = c.esr;
    w.Options()->SetChoice(options);
    w.Sweep()->SetChoice({c.sweep_input, c.around, c.from, c.to, c.logarithmic, c.gain});
    QStringList texts;
    for (const char* text : c.texts) texts << text;
    // Which fields are typed follows from the rectifier set above. The "2" that bridge_with_parts
    // has for m is not typed here, though the session, the page and quembrel-calc are given it.
    if (c.kind) {
      // Nor is m behind a real source.
      for (int i = 3; i < 6; ++i) TypeInto(static_cast<Input>(i), texts[i]);
    } else if (c.ideal) {
      // fc and Em1 are not typed then; their fields show the rectifier's.
      TypeInto(Input::kM, texts[0]);
      for (int i = 3; i < 6; ++i) TypeInto(static_cast<Input>(i), texts[i]);
    } else {
      TypeInputs(texts);
    }
  }

  // Reads the window back panel by panel after Show. Expected figures first go through
  // EngineerUnits with the font of the panel that shows them, because the panels show the
  // converted text and not cell.human itself.
  void CompareDesigner(const design::SessionAnswer& a) {
    designer::DesignerWindow& w = Window();
    const auto shown = [&w](const std::string& text) {
      return designer::EngineerUnits(Q(text), w.Results()->font());
    };
    for (std::size_t i = 0; i < design::kInputCount; ++i) {
      const auto input = static_cast<Input>(i);
      QCOMPARE(w.Inputs()->Reason(input), Q(a.input_reasons[i]));
      // A typed field holds the user's own text, so only derived ones are compared.
      if (a.derived[i]) QCOMPARE(w.Inputs()->Edit(input)->text(), Q(*a.derived[i]));
    }
    QCOMPARE(w.Options()->MainsReason(), Q(a.mains_reason));
    for (std::size_t i = 0; i < design::kSourceFieldCount; ++i)
      QCOMPARE(w.Options()->SourceReason(static_cast<design::SourceField>(i)),
               Q(a.source_reasons[i]));
    QCOMPARE(w.Options()->DampingReason(), Q(a.damping_reason));
    QCOMPARE(w.WindowLineText(), Q(a.window_line));
    // Without a row the status line carries the reason, and the first result must be blank so that
    // no figure from before stays on view.
    if (!a.row) {
      QCOMPARE(w.Results()->Status(), "No design: " + Q(a.reason));
      QCOMPARE(w.Results()->Result(0), QString());
    } else {
      for (std::size_t i = 0; i < a.figures.design.size(); ++i)
        QCOMPARE(w.Results()->Result(i), shown(a.figures.design[i].cell.human));
      // Slots beyond the answer's parts must be blank: with two parts, slots 2 and 3 are compared
      // with an empty string.
      for (std::size_t i = 0; i < 4; ++i)
        QCOMPARE(w.Results()->Part(i),
                 i < a.figures.parts.size() ? shown(a.figures.parts[i].cell.human) : QString());
      // Both groups are looked up by key, so the order in which the panel lists them is not tested
      // here.
      for (const auto* group : {&a.figures.ratings, &a.figures.source})
        for (const design::Figure& f : *group)
          QCOMPARE(w.Ratings()->Figure(f.key),
                   designer::EngineerUnits(Q(f.cell.human), w.Ratings()->font()));
      // isHidden tells whether the heading itself was hidden, whatever the state of its parents,
      // so this holds even where the panel is not on view.
      QCOMPARE(w.Ratings()->SourceHeading()->isHidden(), a.figures.source.empty());
      QCOMPARE(w.Ratings()->Warnings().size(), static_cast<qsizetype>(a.warnings.size()));
    }
    const designer::PartsPanel* parts = w.Parts();
    // The count is checked before the loop because the loop runs to the panel's count while it
    // dereferences parts_list and indexes its rows. No list means an empty table.
    QCOMPARE(parts->RowCount(), a.parts_list ? static_cast<int>(a.parts_list->rows.size()) : 0);
    for (int r = 0; r < parts->RowCount(); ++r) {
      const design::PartsListRow& row = a.parts_list->rows[static_cast<std::size_t>(r)];
      QCOMPARE(parts->Text(r, designer::PartsPanel::kKey), Q(row.key));
      QCOMPARE(parts->Text(r, designer::PartsPanel::kValue),
               designer::EngineerUnits(Q(row.cell.human), parts->font()));
    }
    QCOMPARE(w.Chart()->HasChart(), a.chart.has_value());
    if (!a.chart) QCOMPARE(w.Chart()->Reason(), Q(a.chart_reason));
    // With the around box ticked the bound fields must show the session's range. Otherwise they
    // hold typed text such as "200 Hz", which need not be the shortest text of the number.
    if (a.row && a.sweep && Window().Sweep()->AroundBox()->isChecked()) {
      QCOMPARE(w.Sweep()->FromEdit()->text(), Q(design::ShortestText(a.sweep->from)));
      QCOMPARE(w.Sweep()->ToEdit()->text(), Q(design::ShortestText(a.sweep->to)));
    }
  }

  // Compares order as well as content. The page carries cell.human unchanged, so EngineerUnits has
  // no place here, and the size check keeps the index within figures.
  static void CompareFigures(const QJsonArray& shown, const std::vector<design::Figure>& figures) {
    QCOMPARE(shown.size(), static_cast<qsizetype>(figures.size()));
    for (qsizetype i = 0; i < shown.size(); ++i) {
      const auto& f = figures[static_cast<std::size_t>(i)];
      const QJsonObject figure = shown[i].toObject();
      QCOMPARE(figure["key"].toString(), Q(f.key));
      QCOMPARE(figure["label"].toString(), Q(f.label));
      QCOMPARE(figure["text"].toString(), Q(f.cell.human));
    }
  }

  // Asks the page's model about the same row. The request holds names where the session takes
  // enums, so the spelling of RectifierChoiceKey and InputName is tested on the way. An absent
  // JSON key reads as an empty string or false, so "error" may be missing where no reason is due.
  static void ComparePage(const SessionCase& c, const design::SessionAnswer& a) {
    web::PageRequest request;
    std::copy(c.texts.begin(), c.texts.end(), request.inputs.begin());
    request.series = c.series;
    request.rectifier = std::string(design::RectifierChoiceKey(Choice(c)));
    std::copy(c.source.begin(), c.source.end(), request.source.begin());
    request.esr = c.esr;
    request.mains = c.mains;
    request.damping_peak = c.damping;
    request.chart = c.gain ? "gain" : "sweep";
    request.sweep_input = std::string(design::InputName(c.sweep_input));
    request.sweep_around = c.around;
    request.sweep_from = c.from;
    request.sweep_to = c.to;
    request.logarithmic = c.logarithmic;
    const web::PageAnswer page = web::PageModel(request);
    QJsonParseError error;
    const QJsonObject model =
        QJsonDocument::fromJson(QByteArray::fromStdString(page.json), &error).object();
    // Text that does not parse gives an empty object, in which checks for empty reasons would
    // pass, so this comes first.
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray fields = model["fields"].toArray();
    QCOMPARE(fields.size(), static_cast<qsizetype>(design::kInputCount));
    for (std::size_t i = 0; i < design::kInputCount; ++i) {
      const QJsonObject field = fields[static_cast<qsizetype>(i)].toObject();
      QCOMPARE(field["error"].toString(), Q(a.input_reasons[i]));
      // Presence is compared apart from the value, since a missing "shown" would otherwise read
      // like an empty one.
      QCOMPARE(field.contains("shown"), a.derived[i].has_value());
      if (a.derived[i]) QCOMPARE(field["shown"].toString(), Q(*a.derived[i]));
    }
    QCOMPARE(model["mains"].toObject()["error"].toString(), Q(a.mains_reason));
    // The mains frequency matters only to an ideal or real rectifier; with fc and Em1 given the
    // page must mark it as not read.
    QCOMPARE(model["mains"].toObject()["read"].toBool(), c.ideal || c.kind);
    const QJsonArray source_fields = model["sourceFields"].toArray();
    QCOMPARE(source_fields.size(), static_cast<qsizetype>(design::kSourceFieldCount));
    for (std::size_t i = 0; i < design::kSourceFieldCount; ++i) {
      const QJsonObject field = source_fields[static_cast<qsizetype>(i)].toObject();
      QCOMPARE(field["error"].toString(), Q(a.source_reasons[i]));
      // The choke's resistance is read whatever the rectifier, as the designer's field is.
      QCOMPARE(field["read"].toBool(),
               c.kind.has_value() ||
                   static_cast<design::SourceField>(i) == design::SourceField::kChokeResistance);
    }
    QCOMPARE(model["esr"].toObject()["error"].toString(), Q(a.esr_reason));
    QCOMPARE(model["reason"].toString(), Q(a.reason));
    QCOMPARE(model["window"].toString(), Q(a.window_line));
    CompareFigures(model["results"].toArray(), a.figures.design);
    CompareFigures(model["parts"].toArray(), a.figures.parts);
    CompareFigures(model["ratings"].toArray(), a.figures.ratings);
    CompareFigures(model["source"].toArray(), a.figures.source);
    QCOMPARE(model["warnings"].toArray().size(), static_cast<qsizetype>(a.warnings.size()));
    const QJsonObject sweep = model["sweep"].toObject();
    QCOMPARE(!page.svg.empty(), a.chart.has_value());
    QCOMPARE(model["chart"].toObject()["kind"].toString(), c.gain ? "gain" : "sweep");
    // The title is escaped as it must be inside XML. Finding it ties the drawing to the session's
    // chart without comparing the whole markup.
    if (a.chart)
      QVERIFY(page.svg.find("<title>" + design::XmlEscaped(a.chart->data.title) + "</title>") !=
              std::string::npos);
    // Without a design the reason compared above stands for the chart as well, so the sweep's own
    // error is compared only when there is a row.
    if (a.row) QCOMPARE(sweep["error"].toString(), Q(a.chart ? "" : a.chart_reason));
    if (a.row && a.sweep) {
      QCOMPARE(sweep["from"].toString(), Q(design::ShortestText(a.sweep->from)));
      QCOMPARE(sweep["to"].toString(), Q(design::ShortestText(a.sweep->to)));
    }
  }

  // quembrel-calc --si reads the same texts (fc and Em1 as "-" under --mains
  // and --rectifier, m too where none is typed); options it cannot take as
  // numbers are usage errors there, not rows.
  static void CompareCalc(const SessionCase& c, const design::SessionAnswer& a) {
    std::vector<std::string> arguments = {"--si", "--damping-peak", c.damping};
    if (*c.series != '\0') arguments.insert(arguments.end(), {"--series", c.series});
    if (c.ideal || c.kind) arguments.insert(arguments.end(), {"--mains", c.mains});
    // The diode's drop and resistance share one option, joined by a comma: star3_lossless passes
    // --diode 0,0. Without a source kind the choke's resistance is the only source number passed.
    if (c.kind) {
      using design::SourceField;
      const auto at = [&c](SourceField f) { return c.source[static_cast<std::size_t>(f)]; };
      arguments.insert(
          arguments.end(),
          {"--rectifier", std::string(design::RectifierKindName(*c.kind)), "--winding-resistance",
           at(SourceField::kWindingResistance), "--leakage-inductance",
           at(SourceField::kLeakageInductance), "--diode",
           std::string(at(SourceField::kDiodeDrop)) + "," + at(SourceField::kDiodeResistance),
           "--choke-resistance", at(SourceField::kChokeResistance)});
    } else {
      arguments.insert(arguments.end(),
                       {"--choke-resistance",
                        c.source[static_cast<std::size_t>(design::SourceField::kChokeResistance)]});
    }
    arguments.insert(arguments.end(), {"--esr", c.esr});
    // Only an empty text under a rectifier becomes "-": ideal_rectifier ends in 6 - - 540 10 20.
    // Texts that are there go through as typed, like the 300 and 0.6 of unreadable_mains.
    for (const char* text : c.texts)
      arguments.push_back((c.ideal || c.kind) && *text == '\0' ? "-" : text);
    CompareCalcRow(arguments, c, a);
  }

  // quembrel-calc --design reads the designer's file of the same request
  // into the same row, or refuses the same options.
  static void CompareDesignFile(const SessionCase& c, const design::SessionAnswer& a) {
    // The folder and its file vanish with this object, so the row must be compared before the
    // function returns.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::string path = folder.filePath("case.quembrel").toStdString();
    QVERIFY(WriteBytes(path, design::DesignFileText(RequestFor(c))));
    CompareCalcRow({"--design", path}, c, a);
  }

  // Has three ways out: the options are refused, the row fails with the session's reason, or its
  // cells equal the session's. A reason for one of the six inputs is not a refusal, because those
  // texts are judged by Compute. c is needed beside the arguments to know whether derived cells
  // lead the row.
  static void CompareCalcRow(const std::vector<std::string>& arguments, const SessionCase& c,
                             const design::SessionAnswer& a) {
    // Returns the refusal's text, or an empty string when the arguments parse. Only UsageError is
    // caught; another exception goes on to the caller.
    const auto usage = [](const std::vector<std::string>& arguments) {
      std::vector<const char*> argv;
      for (const std::string& argument : arguments) argv.push_back(argument.c_str());
      try {
        cli::ParseCommandLine(argv);
      } catch (const cli::UsageError& e) {
        return std::string(e.what());
      }
      return std::string();
    };
    // Options it cannot take are usage errors there, with the same rule.
    if (!a.mains_reason.empty() || !a.damping_reason.empty() ||
        std::any_of(a.source_reasons.begin(), a.source_reasons.end(),
                    [](const std::string& r) { return !r.empty(); })) {
      QVERIFY(!usage(arguments).empty());
      return;
    }
    // Comparing texts, rather than testing for an empty one, prints the refusal when this fails.
    QCOMPARE(Q(usage(arguments)), QString());
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    const cli::CommandLine command_line = cli::ParseCommandLine(argv);
    const std::unique_ptr<cli::ResultRows> rows = cli::MakeResultRows(command_line);
    FilterInputTexts texts{};
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = command_line.inputs[i];
    std::vector<design::TableCell> cells;
    std::array<double, 3> plotted{};
    std::string error;
    const cli::RowOutcome outcome = rows->Compute(texts, cells, plotted, error);
    if (!a.row) {
      QCOMPARE(outcome, cli::RowOutcome::kFailed);
      QCOMPARE(Q(error), Q(ErrorBoxText(a.reason)));
      return;
    }
    QCOMPARE(outcome, cli::RowOutcome::kComputed);
    // Under --mains the tool's row starts with the fc and Em1 it derived,
    // which the session shows in their fields: the same values.
    std::size_t derived = 0;
    // For a real source derived stays 0. Design() is read only after Compute has reported a
    // computed row.
    if (c.ideal) {
      const design::DesignRow& row = *rows->Design();
      QVERIFY(row.supply.has_value());
      QCOMPARE(row.supply->fc, a.values[static_cast<std::size_t>(design::Input::kFc)]);
      QCOMPARE(row.supply->Em1, a.values[static_cast<std::size_t>(design::Input::kEm1)]);
      derived = 2;
    }
    // With derived at 2 the tool's row is exactly two cells longer, and cells[2] is matched with
    // a.cells[0].
    QCOMPARE(cells.size(), derived + a.cells.size());
    for (std::size_t i = 0; i < a.cells.size(); ++i)
      QCOMPARE(Q(cells[derived + i].human), Q(a.cells[i].human));
  }

 private slots:
  // Passes an index instead of the case, so SessionCase need not be known to Qt's type system, and
  // a new row of kCases is picked up by itself.
  void every_front_end_shows_the_sessions_answer_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < static_cast<int>(std::size(kCases)); ++i)
      QTest::newRow(kCases[i].name) << i;
  }

  void every_front_end_shows_the_sessions_answer() {
    QFETCH(int, index);
    const SessionCase& c = kCases[index];
    design::DesignSession session;
    const design::SessionAnswer& a = session.Update(RequestFor(c));
    // These checks pin the session to the row before a front end is compared with it; a failure
    // here leaves the slot and skips them all. A lost design needs a reason, a kept one must have
    // none, and a chart lost alone needs its own chart_reason.
    QCOMPARE(a.row.has_value(), c.design);
    QCOMPARE(a.chart.has_value(), c.chart);
    QCOMPARE(a.reason.empty(), c.design);
    if (c.design && !c.chart) QVERIFY(!a.chart_reason.empty());

    Show(c);
    CompareDesigner(a);
    ComparePage(c, a);
    CompareCalc(c, a);
    CompareDesignFile(c, a);
  }
};

}  // namespace

// The class sits in an unnamed namespace, so other files get the test through this factory; the
// caller owns the object.
std::unique_ptr<QObject> MakeSessionAgreementTest() {
  return std::make_unique<SessionAgreementTest>();
}

}  // namespace quembrel::testing

#include "session_agreement_test.moc"
