// The design session without a window: what a front end shows for what the
// user typed and chose.
#include "design/session/session.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "design/model/rectifier.h"
#include "design/sweep/sweep.h"
#include "design/text/engineering_notation.h"

namespace quembrel::design {
namespace {

// Fills only the six input texts, in the order m, fc, Em1, Eo, q, In, and leaves the rest of the
// request at its defaults. Tests index texts, values, derived and input_reasons in this same
// order, so 1 is fc and 4 is q.
SessionRequest Typed(std::array<std::string, kInputCount> texts) {
  SessionRequest request;
  request.texts = std::move(texts);
  return request;
}

// The first loop takes texts that must be accepted, with blanks, a sign, an exponent, a prefix or
// a unit; the second takes texts refused for their form, their size or the input's own rule. An
// empty result means that value was set.
TEST(Session, ReadsEachInputAsTypedThenByItsRule) {
  double value = 0;
  for (const auto& [input, text, expected] : {std::tuple{Input::kM, " 2 ", 2.0},
                                              {Input::kFc, "0.3 kHz", 300.0},
                                              {Input::kEm1, "8e0", 8.0},
                                              {Input::kEo, "12 V", 12.0},
                                              {Input::kQ, "+20", 20.0},
                                              {Input::kIn, "2A", 2.0}}) {
    EXPECT_EQ(ReadInputText(input, text, value), std::nullopt) << text;
    // Compared exactly, so a prefix must scale without a rounding residue: "0.3 kHz" has to give
    // 300 itself.
    EXPECT_EQ(value, expected) << text;
  }
  for (const auto& [input, text, reason] :
       {std::tuple{Input::kIn, "2x", "In: expected A, not 'x'"},
        {Input::kEo, "1e400", "Eo is too large"},
        {Input::kM, "2.5", "m must be a whole number of at least 1"},
        {Input::kQ, "1", "q must be greater than 1: a filter with q \u2264 1 does not smooth"}}) {
    const auto error = ReadInputText(input, text, value);
    // The next two checks dereference error, so an input wrongly accepted has to end the test
    // here.
    ASSERT_TRUE(error.has_value()) << text;
    EXPECT_EQ(std::string(error->what()), reason);
    EXPECT_EQ(error->input(), input);
  }
}

// Two inputs are wrong at once, fc by its text and q by its rule. Both reasons must be kept side
// by side, while the overall reason is that of the lower index, here 1.
TEST(Session, EveryInputSaysWhyAndTheFirstIsTheReason) {
  DesignSession session;
  const SessionAnswer& a = session.Update(Typed({"2", "abc", "8", "12", "0.5", "2"}));
  EXPECT_EQ(a.input_reasons[1], "fc: expected a number such as 100 or 4k7, not 'abc'");
  EXPECT_EQ(a.input_reasons[4],
            "q must be greater than 1: a filter with q \u2264 1 does not smooth");
  EXPECT_EQ(a.reason, a.input_reasons[1]);
  EXPECT_FALSE(a.row.has_value());
  EXPECT_EQ(a.chart_reason, a.reason);
  EXPECT_TRUE(a.figures.design.empty());
  // The window reads the texts its own way, whatever the design makes of them.
  EXPECT_EQ(a.window_line, "Quembrel window: 'abc' is not a valid floating point value");
}

// With a series chosen and no real source, the cells fall into three groups: design, parts and
// ratings. Their sizes must add up to the number of cells, so a new column that lands in no group
// makes the sum fall short.
TEST(Session, GroupsTheFiguresAndResolvesTheChartsRange) {
  DesignSession session;
  SessionRequest request = Typed({"2", "100", "8", "12", "20", "2"});
  request.series = ESeries::kE12;
  const SessionAnswer& a = session.Update(request);
  ASSERT_TRUE(a.row.has_value()) << a.reason;
  ASSERT_EQ(a.figures.design.size(), 4u);
  EXPECT_EQ(a.figures.design[1].key, "L1");
  EXPECT_EQ(a.figures.design[1].cell.human, "6.632 mH");
  ASSERT_EQ(a.figures.parts.size(), 4u);
  EXPECT_EQ(a.figures.parts[0].key, "L");
  EXPECT_EQ(a.figures.ratings.front().key, "L_rec");
  EXPECT_EQ(a.figures.design.size() + a.figures.parts.size() + a.figures.ratings.size(),
            a.cells.size());
  // The request names no range, so it is resolved around the design's q of 20, a factor 4 to each
  // side: 20 / 4 = 5 and 20 * 4 = 80.
  ASSERT_TRUE(a.sweep.has_value());
  EXPECT_EQ(a.sweep->from, 5);
  EXPECT_EQ(a.sweep->to, 80);
  ASSERT_TRUE(a.chart.has_value());
  EXPECT_EQ(a.chart->data.curves.size(), 3u);
}

// The ideal rectifier still takes m from its text but works out fc and Em1, so the unreadable and
// the empty text under them must do no harm. For m = 6 on 50 Hz, fc is 6 * 50 = 300 and Em1 is 2 *
// 540 / 35 = 30.857..., shown with the comma asked for.
TEST(Session, ARectifierGivesFcAndEm1) {
  DesignSession session;
  SessionRequest request = Typed({"6", "not read", "", "540", "10", "20"});
  request.rectifier = RectifierChoice::kIdeal;
  request.mains = "50 Hz";
  request.separator = ',';
  const SessionAnswer& a = session.Update(request);
  ASSERT_TRUE(a.row.has_value()) << a.reason;
  EXPECT_EQ(a.values[1], 300);
  EXPECT_EQ(a.derived[1], "300");
  EXPECT_EQ(a.derived[2], "30,857142857142858");
  // Only what the rectifier gives has a derived text; m was typed, so it has none.
  EXPECT_FALSE(a.derived[0].has_value());
  // The window takes what the fields show, not the text typed under them.
  EXPECT_TRUE(a.window_line.starts_with("Quembrel window: ")) << a.window_line;
  EXPECT_EQ(a.window_line.find("not a valid"), std::string::npos) << a.window_line;

  // Without a readable m there is no fc to derive: the field shows a dash and the value is NaN.
  // Each answer is read before the next Update, and the tests keep to that order because the
  // answers are held by reference.
  request.texts[0] = "x";
  const SessionAnswer& without_m = session.Update(request);
  EXPECT_EQ(without_m.derived[1], "\u2014");
  EXPECT_TRUE(std::isnan(without_m.values[1]));
  // m is made readable again first, so that the mains frequency is the one thing wrong and its
  // reason must become the overall one.
  request.texts[0] = "6";
  request.mains = "0";
  const SessionAnswer& no_mains = session.Update(request);
  EXPECT_EQ(no_mains.mains_reason, "the mains frequency must be greater than 0");
  EXPECT_EQ(no_mains.reason, no_mains.mains_reason);
}

TEST(Session, RefusesRangesNoChartCanDraw) {
  DesignSession session;
  SessionRequest request = Typed({"2", "100", "8", "12", "20", "2"});
  // Sets a typed range, updates, and returns the chart's reason, or an empty string when there is
  // a chart. On each call it also checks that a sweep is present exactly when its own reason is
  // empty.
  const auto reason = [&](const char* from, const char* to, bool logarithmic) {
    request.around_design = false;
    request.sweep_from = from;
    request.sweep_to = to;
    request.logarithmic = logarithmic;
    const SessionAnswer& a = session.Update(request);
    EXPECT_EQ(a.sweep.has_value(), a.sweep_reason.empty());
    return a.chart ? std::string() : a.chart_reason;
  };
  EXPECT_EQ(reason("10", "40", true), "");
  EXPECT_EQ(reason("0", "40", true), "a logarithmic sweep needs a start and an end above 0");
  EXPECT_EQ(reason("x", "40", true),
            "the sweep's start: expected a number such as 100 or 4k7, not 'x'");
  // The range is well formed, but it lies wholly below q = 1, so each of its points fails. The
  // chart's reason then quotes why instead of showing an empty chart.
  EXPECT_EQ(reason("0.1", "0.9", true),
            "no point of the range has a design: q must be greater than 1: a filter with q "
            "\u2264 1 does not smooth");
  request.sweep_input = Input::kM;
  // Between 2.2 and 2.8 the first whole number upwards is 3 and the last one downwards is 2, so
  // nothing is left to plot.
  EXPECT_EQ(reason("2.2", "2.8", false), "the range from 2.2 to 2.8 holds no whole number of m");
  // Em1 some 1e-307 of Eo: the choke current's figures are beyond doubles, and
  // the design fails naming one rather than showing blanks.
  request = Typed({"2", "100", "8", "1e308", "20", "1e308"});
  // The new request has dropped the range and the input set before, so the swept input has to be
  // chosen again.
  request.sweep_input = Input::kEo;
  const SessionAnswer& a = session.Update(request);
  EXPECT_FALSE(a.row.has_value());
  EXPECT_NE(a.reason.find(" is beyond the range of numbers for these inputs"), std::string::npos)
      << a.reason;
  // No finite design lies a factor 4 from the largest double, so the range's
  // own rule is asked directly.
  const auto infinite = SweepRangeProblem(1, INFINITY, true);
  ASSERT_TRUE(infinite.has_value());
  EXPECT_STREQ(infinite->what(), "a sweep's range must be finite");
}

// A range of m is its whole numbers, each a point, linear whatever was
// asked; a range of one value is that one point.
TEST(Session, ChartsMOverWholeNumbersAndOneValueAsOnePoint) {
  // One range and the points expected of it. from and to stay empty when the range is taken around
  // the design; first holds only the leading points, which with count and last pin down the
  // direction and the spacing.
  struct Case {
    const char* what;
    Input input;
    bool around;
    const char* from;
    const char* to;
    std::vector<double> first;  // the sweep's first points
    std::size_t count;
    double last;
  };
  // Around m = 2 the range is 0.5 to 8, which holds 1 to 8. Typed backwards, 12.5 to 0.9 keeps its
  // direction and runs 12 down to 1. From 1 to 1000, 121 points lie 999 / 120 = 8.325 apart, so 1,
  // 9.325 and 17.65 are rounded to 1, 9 and 18.
  const Case cases[] = {
      {"m around the design's 2: 0.5 to 8", Input::kM, true, "", "", {1, 2, 3, 4}, 8, 8},
      {"m typed backwards", Input::kM, false, "12.5", "0.9", {12, 11, 10}, 12, 1},
      {"m over more whole numbers than points",
       Input::kM,
       false,
       "1",
       "1000",
       {1, 9, 18},
       121,
       1000},
      {"q from 20 to 20", Input::kQ, false, "20", "20", {20}, 1, 20},
  };
  for (const Case& c : cases) {
    DesignSession session;
    SessionRequest request = Typed({"2", "100", "8", "12", "20", "2"});
    request.sweep_input = c.input;
    request.around_design = c.around;
    request.sweep_from = c.from;
    request.sweep_to = c.to;
    // Asked for in all the cases, so that those over m show the request being overruled: their
    // axis must come out linear.
    request.logarithmic = true;
    const SessionAnswer& a = session.Update(request);
    ASSERT_TRUE(a.chart.has_value()) << c.what << ": " << a.chart_reason;
    const ChartData& data = a.chart->data;
    ASSERT_EQ(data.x.size(), c.count) << c.what;
    for (std::size_t k = 0; k < c.first.size(); ++k) EXPECT_EQ(data.x[k], c.first[k]) << c.what;
    EXPECT_EQ(data.x.back(), c.last) << c.what;
    EXPECT_EQ(data.x_whole, c.input == Input::kM) << c.what;
    if (c.input == Input::kM) {
      EXPECT_FALSE(data.x_logarithmic) << c.what;
      for (std::size_t k = 0; k < data.x.size(); ++k) {
        EXPECT_EQ(data.x[k], std::round(data.x[k])) << c.what;
        if (k > 0) {
          // Rounding evenly spaced points to whole numbers could put two neighbours on the same m;
          // each has to be a point of its own.
          EXPECT_NE(data.x[k], data.x[k - 1]) << c.what;
        }
      }
    }
    // Every point has its design, and the CSV holds the same points.
    for (const ChartCurve& curve : data.curves)
      for (const double v : curve.values) EXPECT_TRUE(v > 0) << c.what;
    const std::optional<std::string> csv = session.SweepCsv();
    ASSERT_TRUE(csv.has_value()) << c.what;
    // One line for the header and one for each point, each ended by a line break, so the count
    // also notices a last row left without one.
    EXPECT_EQ(static_cast<std::size_t>(std::count(csv->begin(), csv->end(), '\n')), 1 + c.count)
        << c.what;
  }
}

TEST(Session, TheGainChartMarksFcAndTheSupplyLeak) {
  DesignSession session;
  SessionRequest request = Typed({"2", "100", "8", "12", "20", "2"});
  request.chart = ChartKind::kGain;
  const SessionAnswer& a = session.Update(request);
  ASSERT_TRUE(a.chart.has_value());
  EXPECT_EQ(a.chart->data.curves.size(), 2u);  // without and with damping
  EXPECT_TRUE(a.chart->data.one_axis);
  // The guides come in a fixed order: fc at 100 Hz first, then the supply's own frequency, fc / m
  // = 100 / 2 = 50 Hz.
  ASSERT_EQ(a.chart->guides.size(), 2u);
  EXPECT_NEAR(a.chart->guides[0].x, 100, 1e-9);
  EXPECT_NEAR(a.chart->guides[1].x, 50, 1e-9);
  // The sweep stays at hand for the CSV whichever chart is shown.
  EXPECT_TRUE(session.SweepCsv().has_value());
}

// The parts list in the request's series, damping target and separator,
// and none without a design.
TEST(Session, AnswersWithThePartsListAsAsked) {
  DesignSession session;
  SessionRequest request = Typed({"2", "100", "8", "12", "20", "2"});
  request.series = ESeries::kE12;
  // With a target as high as 20 dB no damping branch is called for, which the loop below checks by
  // finding no Rd among the rows.
  request.damping_peak = "20";
  request.separator = ',';
  const SessionAnswer& a = session.Update(request);
  ASSERT_TRUE(a.parts_list.has_value()) << a.reason;
  EXPECT_EQ(a.parts_list->values, "standard E12 values, and the ratings for them");
  ASSERT_FALSE(a.parts_list->rows.empty());
  EXPECT_EQ(a.parts_list->rows[0].key, "L");
  // The same inputs give a computed L1 of 6.632 mH; the list must show the E12 part chosen for it,
  // not that figure, and with a decimal comma.
  EXPECT_EQ(a.parts_list->rows[0].cell.human, "8,2 mH");
  for (const PartsListRow& row : a.parts_list->rows) EXPECT_NE(row.key, "Rd");

  // q = 1 is the limit itself and is already refused, so there is no design and no list.
  request.texts[4] = "1";
  EXPECT_FALSE(session.Update(request).parts_list.has_value());
}

// CopyTable works on the last Update. The row holds plain numbers in the units of the header, so
// L1 appears as 0.00663... H and not as 6.632 mH, and Rn is 12 / 2 = 6 Ohm. Only the beginning of
// the row is compared, which leaves the last digits of L1 open.
TEST(Session, CopiesTheInputsWithTheDesignOrWithTheReason) {
  DesignSession session;
  session.Update(Typed({"2", "100", "8", "12", "20", "2"}));
  const std::string table = session.CopyTable();
  EXPECT_TRUE(
      table.starts_with("m\tfc (Hz)\tEm1 (V)\tEo (V)\tq\tIn (A)\tRn (Ohm)\tL1 (H)\tC1 (F)\tFf "
                        "(Hz)\t"))
      << table;
  EXPECT_TRUE(
      table.substr(table.find('\n') + 1).starts_with("2\t100\t8\t12\t20\t2\t6\t0.00663177978551"))
      << table;
  // A failed design still copies the six texts as typed, the unreadable x included. The word error
  // and the reason follow as two more fields, for which the header has no names.
  session.Update(Typed({"2", "100", "8", "12", "x", "2"}));
  EXPECT_EQ(session.CopyTable(),
            "m\tfc (Hz)\tEm1 (V)\tEo (V)\tq\tIn (A)\n"
            "2\t100\t8\t12\tx\t2\terror\tq: expected a number such as 100 or 4k7, not 'x'\n");
}

// What an exported chart says it was drawn for: the inputs as read, and of
// the rest only what differs from a bare design.
TEST(Session, NamesTheInputsOnOneLine) {
  DesignSession session;
  SessionRequest request = Typed({"2", "100", "8", "12", "20", "2"});
  session.Update(request);
  EXPECT_EQ(session.InputsLine(), "m = 2, fc = 100 Hz, Em1 = 8 V, Eo = 12 V, q = 20, In = 2 A");
  request.rectifier = RectifierChoice::kBridge;
  request.series = ESeries::kE12;
  // The order is that of SourceField: winding resistance, leakage inductance, diode drop, diode
  // resistance, choke resistance. The line names them in the same order and rewrites the values
  // with prefixes, so 0,12 becomes 120 mOhm and 0,3m becomes 300 uH.
  request.source = {"0,12", "0,3m", "0,8", "0", "0,1"};
  request.esr = "30m";
  request.damping_peak = "3";
  request.separator = ',';
  session.Update(request);
  EXPECT_EQ(session.InputsLine(),
            "m = 2, fc = 100 Hz, Em1 = 8 V, Eo = 12 V, q = 20, In = 2 A, bridge on 50 Hz mains, "
            "winding_resistance = 120 mOhm, leakage_inductance = 300 uH, diode_drop = 800 mV, "
            "diode_resistance = 0 Ohm, E12 parts, R_choke = 100 mOhm, ESR = 30 mOhm, "
            "damping target = 3 dB");
  // q = 0.5 gives no design, and the line is then empty rather than naming inputs that nothing was
  // drawn for.
  request.texts[4] = "0,5";
  session.Update(request);
  EXPECT_EQ(session.InputsLine(), "");
}

// Every figure the design states, with its unit, and the losses typed
// beside it: what a spreadsheet gets from Copy.
TEST(Session, CopiesEveryFigureOfTheDesignWithItsUnit) {
  DesignSession session;
  SessionRequest request = Typed({"2", "100", "8", "12", "20", "2"});
  request.series = ESeries::kE12;
  request.source[static_cast<std::size_t>(SourceField::kChokeResistance)] = "0,18";
  request.esr = "30m";
  request.separator = ',';
  const SessionAnswer& a = session.Update(request);
  ASSERT_TRUE(a.row.has_value()) << a.reason;
  EXPECT_EQ(a.choke_resistance, 0.18);
  EXPECT_EQ(a.esr, 0.03);
  const std::string table = session.CopyTable();
  const std::string header = table.substr(0, table.find('\n'));
  const std::string values = table.substr(header.size() + 1);
  // Splits a line at its tabs and keeps empty fields, since names and numbers are matched by
  // position and a dropped blank would shift those after it. It starts with one empty field so
  // that out.back() exists from the first character on, and it drops the line break.
  const auto fields = [](const std::string& line) {
    std::vector<std::string> out(1);
    for (const char c : line) {
      if (c == '\t')
        out.emplace_back();
      else if (c != '\n')
        out.back() += c;
    }
    return out;
  };
  const std::vector<std::string> names = fields(header), numbers = fields(values);
  ASSERT_EQ(names.size(), numbers.size()) << table;
  // These point into the answer's figures, which holds here because the session is not updated
  // again while they are in use.
  std::vector<const Figure*> every;
  for (const auto* group : {&a.figures.design, &a.figures.parts, &a.figures.ratings})
    for (const Figure& f : *group) every.push_back(&f);
  // With the losses typed, their figures too.
  const std::vector<TableColumn> columns = DesignColumns(request.series, false, false, false, true);
  for (const Figure* f : every) {
    const auto column = std::find_if(columns.begin(), columns.end(),
                                     [f](const TableColumn& c) { return c.key == f->key; });
    ASSERT_NE(column, columns.end()) << f->key;
    // Rebuilds the header's name from the table's own column: the key with the unit in brackets,
    // or the bare key where there is no unit.
    const std::string name = column->unit.empty() ? f->key : f->key + " (" + column->unit + ")";
    const auto at = std::find(names.begin(), names.end(), name);
    ASSERT_NE(at, names.end()) << name << " in " << header;
    // A figure that has a number has it in the row, in the separator asked for.
    std::string number = f->cell.number;
    // The cell keeps its number with a point whatever separator was asked for, while the copied
    // row uses the comma.
    std::replace(number.begin(), number.end(), '.', ',');
    EXPECT_EQ(numbers[static_cast<std::size_t>(at - names.begin())], number) << name;
  }
  // The losses come last, in this order, as plain Ohm: the typed 30m turns into 0,03.
  EXPECT_EQ(names[names.size() - 2], "R_choke (Ohm)");
  EXPECT_EQ(numbers[numbers.size() - 2], "0,18");
  EXPECT_EQ(names.back(), "ESR (Ohm)");
  EXPECT_EQ(numbers.back(), "0,03");
}

// The choke's resistance and the ESR reach the simulated circuit with every
// rectifier, so they are read with every rectifier.
TEST(Session, ReadsTheLossesWithEveryRectifier) {
  DesignSession session;
  SessionRequest request = Typed({"2", "100", "8", "12", "20", "2"});
  const auto choke = static_cast<std::size_t>(SourceField::kChokeResistance);
  for (const RectifierChoice choice :
       {RectifierChoice::kGiven, RectifierChoice::kIdeal, RectifierChoice::kBridge}) {
    // One of the two losses is wrong at a time and the other valid, so that each reason can be the
    // overall one. The last step makes both valid and shows that nothing of the earlier errors
    // stays behind.
    request.rectifier = choice;
    request.source[choke] = "-1";
    request.esr = "0";
    EXPECT_EQ(session.Update(request).reason, "the choke resistance must be at least 0");
    EXPECT_EQ(session.Answer().source_reasons[choke], "the choke resistance must be at least 0");
    request.source[choke] = "0.1";
    request.esr = "-2m";
    EXPECT_EQ(session.Update(request).reason, "the capacitor's ESR must be at least 0");
    EXPECT_EQ(session.Answer().esr_reason, "the capacitor's ESR must be at least 0");
    request.esr = "2 V";
    EXPECT_EQ(session.Update(request).esr_reason, "the capacitor's ESR: expected Ohm, not 'V'");
    request.esr = "20 mOhm";
    const SessionAnswer& a = session.Update(request);
    ASSERT_TRUE(a.row.has_value()) << a.reason;
    EXPECT_EQ(a.choke_resistance, 0.1);
    EXPECT_EQ(a.esr, 0.02);
  }
  // The design counts the choke's resistance behind every rectifier.
  request.rectifier = RectifierChoice::kIdeal;
  // Neither rectifier used from here on reads fc and Em1, so texts that are no numbers show that
  // the design does not depend on them.
  request.texts[1] = request.texts[2] = "-";
  request.source[choke] = "0";
  const double l1 = session.Update(request).row->design.L1;
  request.source[choke] = "0.5";
  EXPECT_GT(session.Update(request).row->design.L1, l1);
  request.rectifier = RectifierChoice::kCentreTap;
  request.source[choke] = "0";
  const double source_l1 = session.Update(request).row->design.L1;
  request.source[choke] = "0.5";
  // Behind a real source only a change of L1 is asserted, not its direction as for the ideal
  // rectifier above.
  EXPECT_NE(session.Update(request).row->design.L1, source_l1);
}

// The source's figures as the table holds them, so that a row added there
// is expected here too.
std::vector<std::string> SourceKeys() {
  // Both calls must get the same arguments: the groups are matched to the columns by index, and a
  // different choice of columns would pair keys with the wrong group.
  const std::vector<TableColumn> columns = DesignColumns(std::nullopt, false, true);
  const std::vector<FigureGroup> groups = ColumnGroups(std::nullopt, false, true);
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (groups[i] == FigureGroup::kSource) keys.push_back(columns[i].key);
  return keys;
}

std::vector<std::string> Keys(const std::vector<Figure>& figures) {
  std::vector<std::string> keys;
  for (const Figure& f : figures) keys.push_back(f.key);
  return keys;
}

// A valid request for a real source, which the tests then spoil in one place or sweep. On 60 Hz
// mains the kind of rectifier sets m and with it fc, 360 Hz for six pulses.
SessionRequest BehindSource(RectifierChoice choice) {
  // m, fc and Em1 as typed are not read: the source gives them.
  SessionRequest request = Typed({"9", "x", "", "12", "20", "2"});
  request.rectifier = choice;
  request.mains = "60";
  request.source = {"0.1", "0.2 mH", "700m", "0", "50 mOhm"};
  return request;
}

TEST(Session, EveryRealKindGivesMFcEm1AndTheSourcesFigures) {
  for (const auto& [choice, kind] :
       {std::pair{RectifierChoice::kHalfWave, RectifierKind::kHalfWave},
        {RectifierChoice::kCentreTap, RectifierKind::kCentreTap},
        {RectifierChoice::kBridge, RectifierKind::kBridge},
        {RectifierChoice::kStar3, RectifierKind::kStar3},
        {RectifierChoice::kBridge6, RectifierKind::kBridge6}}) {
    SCOPED_TRACE(std::string(RectifierKindName(kind)));
    DesignSession session;
    const SessionAnswer& a = session.Update(BehindSource(choice));
    ASSERT_TRUE(a.row.has_value()) << a.reason;
    const int m = PulseCount(kind);
    EXPECT_EQ(a.derived[0], std::to_string(m));
    EXPECT_EQ(a.derived[1], std::to_string(60 * m));
    EXPECT_EQ(a.derived[2], ShortestText(IdealEm1(m, 12)));
    // The typed 9 is not the kind's m, yet it must raise no complaint, because it is not read.
    EXPECT_EQ(a.input_reasons[0], "");
    EXPECT_EQ(a.row->design.m, m);
    ASSERT_TRUE(a.row->source.has_value());
    // The texts reach the design: mains, windings, diodes and the choke.
    const SourceParameters& p = a.row->source->parameters;
    EXPECT_EQ(p.kind, kind);
    EXPECT_EQ(p.mains_hz, 60);
    EXPECT_EQ(p.winding_resistance, 0.1);
    EXPECT_EQ(p.leakage_inductance, 0.2e-3);
    EXPECT_EQ(p.diode_drop, 0.7);
    DesignOptions options;
    options.source = p;
    options.choke_resistance = 0.05;
    // The same source is evaluated directly, with NaN for m, fc and Em1. Had the design used one
    // of them, NaN would spread into L1 and the exact comparison would fail.
    const DesignRow alone = EvaluateDesign({NAN, NAN, NAN, 12, 20, 2}, options);
    EXPECT_EQ(a.row->design.L1, alone.design.L1);
    EXPECT_EQ(a.row->source->V, alone.source->V);

    // The keys are compared in order too, so the figures must follow the table's columns.
    EXPECT_EQ(Keys(a.figures.source), SourceKeys());
    EXPECT_EQ(a.figures.design.size() + a.figures.ratings.size() + a.figures.source.size(),
              a.cells.size());
    EXPECT_EQ(a.window_line.find("not a valid"), std::string::npos) << a.window_line;
  }
}

// The rounded figures can be checked against each other: 15.49 V * 2.449 A is about 37.93 VA, and
// each diode of the bridge carries half of the 2 A. The source's losses raise L1 to 7.597 mH from
// the 6.632 mH of the same inputs without them.
TEST(Session, TheBridgeOfTheWorkedExampleInAComma) {
  DesignSession session;
  SessionRequest request = Typed({"", "", "", "12", "20", "2"});
  request.rectifier = RectifierChoice::kBridge;
  request.separator = ',';
  request.source = {"120 mOhm", "0,3 mH", "0,8 V", "0", "0"};
  const SessionAnswer& a = session.Update(request);
  ASSERT_TRUE(a.row.has_value()) << a.reason;
  EXPECT_EQ(a.figures.design[1].cell.human, "7,597 mH");
  // Returns a word that no figure shows when the key is absent, so a lost figure fails its
  // comparison with a readable message.
  const auto shown = [&a](std::string_view key) {
    for (const Figure& f : a.figures.source)
      if (f.key == key) return f.cell.human;
    return std::string("missing");
  };
  EXPECT_EQ(shown("V_secondary_rms"), "15,49 V");
  EXPECT_EQ(shown("I_secondary_rms"), "2,449 A");
  EXPECT_EQ(shown("S_transformer"), "37,93 VA");
  EXPECT_EQ(shown("ID_avg"), "1,000 A");
  EXPECT_EQ(shown("ID_peak"), "3,975 A");
  EXPECT_EQ(shown("overlap"), "8,174 deg");
  EXPECT_EQ(a.derived[1], "100");
  EXPECT_EQ(a.derived[2], "8");

  // The exports carry the source's figures too.
  EXPECT_TRUE(std::regex_search(session.DesignText(), std::regex("\nV_secondary_rms += 15,49 V ")))
      << session.DesignText();
  const std::string table = session.CopyTable();
  const std::string header = table.substr(0, table.find('\n'));
  EXPECT_TRUE(header.starts_with("m\tfc (Hz)\tEm1 (V)\tEo (V)\tq\tIn (A)\tRn (Ohm)")) << header;
  EXPECT_NE(header.find("\tV_secondary_rms (V)"), std::string::npos) << header;
  EXPECT_NE(header.find("\tIL_peak (A)"), std::string::npos) << header;
  // m, fc and Em1 were left empty, so the 2, 100 and 8 at the start of the row are the source's
  // own.
  EXPECT_TRUE(table.substr(header.size() + 1).starts_with("2\t100\t8\t12\t20\t2\t6\t")) << table;
  request.sweep_input = Input::kEo;
  session.Update(request);
  const std::optional<std::string> csv = session.SweepCsv();
  ASSERT_TRUE(csv.has_value());
  // Only the first line is searched, and with a comma on both sides, so the name has to be a whole
  // column of the header.
  EXPECT_NE(csv->substr(0, csv->find('\n')).find(",V_secondary_rms (V),"), std::string::npos);
}

TEST(Session, EachNumberOfTheSourceSaysWhy) {
  struct Case {
    SourceField field;
    const char* text;
    const char* reason;
  };
  for (const Case& c :
       {Case{SourceField::kWindingResistance, "x",
             "the winding resistance: expected a number such as 100 or 4k7, not 'x'"},
        Case{SourceField::kLeakageInductance, "-1m", "the leakage inductance must be at least 0"},
        Case{SourceField::kDiodeDrop, "0.8 A", "the diode drop: expected V, not 'A'"},
        Case{SourceField::kDiodeResistance, "1M",
             "the diode resistance: M is ambiguous (milli in SPICE, mega elsewhere): write m or "
             "Meg"},
        Case{SourceField::kChokeResistance, "",
             "the choke resistance: expected a number such as 100 or 4k7, not ''"}}) {
    SCOPED_TRACE(c.text);
    DesignSession session;
    SessionRequest request = BehindSource(RectifierChoice::kStar3);
    const auto i = static_cast<std::size_t>(c.field);
    request.source[i] = c.text;
    const SessionAnswer& a = session.Update(request);
    EXPECT_FALSE(a.row.has_value());
    EXPECT_EQ(a.source_reasons[i], c.reason);
    EXPECT_EQ(a.reason, c.reason);
    for (std::size_t other = 0; other < kSourceFieldCount; ++other)
      if (other != i) {
        // The fault must stay with its own field; a reason spread to the valid ones would send the
        // user to the wrong place.
        EXPECT_EQ(a.source_reasons[other], "");
      }
    // m, fc and Em1 still show what the source gives.
    EXPECT_EQ(a.derived[0], "3");
    EXPECT_EQ(a.chart_reason, c.reason);

    // Without a real kind the source's numbers are not read, but for the
    // choke's resistance, which the simulated circuit has with every kind.
    for (const RectifierChoice other : {RectifierChoice::kGiven, RectifierChoice::kIdeal}) {
      request.rectifier = other;
      // With these rectifiers m is read from its text, and so are fc and Em1 when they are given,
      // so the request needs readable ones. The bad text of the source stays in place on purpose.
      request.texts = {"3", "150", "8", "12", "20", "2"};
      const SessionAnswer& without = session.Update(request);
      if (c.field == SourceField::kChokeResistance) {
        EXPECT_EQ(without.reason, c.reason);
        // The choke's resistance is still read, so there is no row, and the checks below would
        // fail.
        continue;
      }
      ASSERT_TRUE(without.row.has_value()) << without.reason;
      EXPECT_EQ(without.source_reasons[i], "");
      EXPECT_TRUE(without.figures.source.empty());
      EXPECT_FALSE(without.derived[0].has_value());
    }
  }
  // The mains comes first: its reason leads, and fc has none to show.
  DesignSession session;
  // Two things are wrong, the mains frequency and the winding resistance. m still shows 6, since
  // it follows from the kind alone, while fc needs the mains and shows a dash.
  SessionRequest request = BehindSource(RectifierChoice::kBridge6);
  request.mains = "0";
  request.source[0] = "x";
  const SessionAnswer& a = session.Update(request);
  EXPECT_EQ(a.mains_reason, "the mains frequency must be greater than 0");
  EXPECT_EQ(a.reason, a.mains_reason);
  EXPECT_EQ(a.derived[1], "\u2014");
  EXPECT_EQ(a.derived[0], "6");
}

TEST(Session, TheChartOfARealSourceRunsAlongWhatIsTyped) {
  DesignSession session;
  SessionRequest request = BehindSource(RectifierChoice::kCentreTap);
  // The design itself is valid here and only the chart is refused: fc and Em1 follow from the
  // source, so they cannot be varied on their own.
  for (const Input along : {Input::kFc, Input::kEm1}) {
    request.sweep_input = along;
    const SessionAnswer& a = session.Update(request);
    ASSERT_TRUE(a.row.has_value()) << a.reason;
    EXPECT_FALSE(a.chart.has_value());
    EXPECT_EQ(a.chart_reason, "the chart cannot run along " + std::string(InputName(along)) +
                                  ", which the source gives");
  }
  request.sweep_input = Input::kQ;
  const SessionAnswer& a = session.Update(request);
  ASSERT_TRUE(a.chart.has_value()) << a.chart_reason;
  // The curves are the source's designs: at the marked q, the design's own.
  const ChartData& data = a.chart->data;
  // Looks for exactly 20, so the design's q must be one of the sweep's points and not merely lie
  // between two of them. Only then can the first curve be compared with the design's L1 for
  // equality, and the first mark sit on that curve.
  const auto at = std::find(data.x.begin(), data.x.end(), 20.0);
  ASSERT_NE(at, data.x.end());
  const auto index = static_cast<std::size_t>(at - data.x.begin());
  EXPECT_EQ(data.curves[0].values[index], a.row->design.L1);
  ASSERT_FALSE(data.marks.empty());
  EXPECT_EQ(data.marks[0].y, a.row->design.L1);
}

}  // namespace
}  // namespace quembrel::design
