// What design/ reads and writes is the same text whatever the process locale.
// The designer runs with the user's locale set (Qt sets it), where the C
// library reads and writes "12,345"; ngspice's output, wrdata files,
// netlists, tables and charts all keep '.'. Each case runs under the "C"
// locale and again under de_DE.UTF-8, with the real ngspice, and the two
// texts must match byte for byte.
#include <charconv>
#include <clocale>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "design/chart/chart.h"
#include "design/chart/svg_writer.h"
#include "design/chart/sweep_chart.h"
#include "design/spice/ngspice_run.h"
#include "design/spice/simulation.h"
#include "design/spice/verification.h"
#include "design/spice/wrdata.h"
#include "design/sweep/sweep.h"
#include "design/sweep/sweep_table.h"
#include "design/table/design_table.h"
#include "design/table/table_writer.h"

namespace quembrel::design {
namespace {

const DesignInputs kInputs = {2, 100, 8, 12, 20, 2};

// Shortest round-trip digits, which follow no locale.
void Append(std::string& out, double value) {
  char buffer[32];
  out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

void AppendWaveform(std::string& out, const char* name, const Waveform& w) {
  out += name;
  out += ": " + std::to_string(w.time.size()) + " points";
  for (const std::vector<double>* column : {&w.time, &w.voltage, &w.current})
    for (double value : *column) {
      out += ' ';
      Append(out, value);
    }
  out += '\n';
}

std::string RunOutcome(const NgspiceRun& run) {
  std::string out =
      "failure " + std::to_string(static_cast<int>(run.failure)) + " " + run.reason + "\n";
  for (const auto& [name, value] : run.values) {
    out += name + "=";
    Append(out, value);
    out += '\n';
  }
  return out;
}

std::string NgspiceValues() {
  // .meas lines as ngspice prints them: "vv = 1.234500e+01 from= ...",
  // "vn = -1.23450e-02".
  return RunOutcome(
      RunNgspice("* values\nV1 a 0 DC 12.345\nR1 a 0 1k\n.tran 1u 10u\n"
                 ".meas tran vv avg v(a)\n.meas tran vn param='-vv*1e-3'\n.end\n"));
}

std::string WrdataFile() {
  const auto parsed = ParseWrdata(
      "time v(out)\n 0.00000000e+00  1.23450000e+01 \n 5.00000000e-07 -2.50000000e-03 \n", 1);
  if (const auto* error = std::get_if<WrdataError>(&parsed)) return error->message;
  std::string out;
  AppendWaveform(out, "wrdata",
                 {std::get<WrdataTable>(parsed).time, std::get<WrdataTable>(parsed).vectors[0],
                  std::get<WrdataTable>(parsed).vectors[0]});
  return out;
}

// The simulated row's cells in every form, as the designer and quembrel-calc
// show and write them.
std::string RowCells(const DesignRow& row) {
  std::vector<TableCell> cells;
  DesignCells(row, std::nullopt, '.', cells);
  std::string out;
  for (const TableCell& cell : cells) out += cell.human + " | " + cell.number + "\n";
  return out;
}

std::string Simulated() {
  DesignRow row = EvaluateDesign(kInputs, {});
  const Simulation s = SimulateDesign(row);
  row.simulated = s.figures;
  std::string out = RunOutcome(s.run);
  AppendWaveform(out, "steady", s.steady);
  AppendWaveform(out, "power-on", s.power_on);
  return out + RowCells(row);
}

std::string Verified() {
  DesignRow row = EvaluateDesign(kInputs, {});
  const Verification v = VerifyDesign(row);
  return RunOutcome(v.run) + v.verdict.sentence + "\n" + RowCells(row);
}

std::string Netlist() { return DesignNetlist(EvaluateDesign(kInputs, {})); }

// A logarithmic sweep, whose points are rounded to decimals.
const Sweep kSweep = ParseSweep("fc=25:400:9:log");

template <TableFormat format>
std::string SweepTable() {
  std::string out;
  TableWriter writer(format, SweepColumns(kSweep.input, ESeries::kE12), '.', out);
  writer.Begin();
  DesignOptions options;
  options.series = ESeries::kE12;
  WriteSweepRows(writer, kInputs, kSweep, options, '.', FormsFor(format));
  writer.End();
  return out;
}

std::string ChartSvgText() {
  const DesignRow row = EvaluateDesign(kInputs, {});
  return ChartSvg(LayoutChart(SweepChartData(kInputs, kSweep, row.design), 640, 400));
}

struct Product {
  const char* name;
  std::string (*make)();
  const char* shows;  // in the text under either locale: proof it is the real thing
};

void PrintTo(const Product& p, std::ostream* out) { *out << p.name; }

class UnderGermanLocale : public testing::TestWithParam<Product> {};

TEST_P(UnderGermanLocale, ReadsAndWritesWhatTheCLocaleDoes) {
  const Product& p = GetParam();
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  const std::string c_text = p.make();
  EXPECT_NE(c_text.find(p.shows), std::string::npos) << c_text;

  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
    GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed";
  struct BackToC {
    ~BackToC() { std::setlocale(LC_ALL, "C"); }
  } back_to_c;
  // The fault shows only where the C library itself writes a comma.
  ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
  const std::string german = p.make();
  EXPECT_EQ(german, c_text);
}

INSTANTIATE_TEST_SUITE_P(
    Products, UnderGermanLocale,
    testing::Values(Product{"ngspice_values", NgspiceValues, "vn=-0.012345\nvv=12.345\n"},
                    Product{"wrdata", WrdataFile, "wrdata: 2 points 0 5e-07 12.345 -0.0025"},
                    Product{"simulation", Simulated, "failure 0 \n"},
                    Product{"verification", Verified, "Simulated in ngspice: it "},
                    Product{"netlist", Netlist, " 0 SIN(0 "},
                    // The sweep's second point, rounded to 15 digits.
                    Product{"text", SweepTable<TableFormat::kText>,
                            "\n35.3553390593274 Hz\t6.000 Ohm\t18.76 mH\t"},
                    Product{"tsv", SweepTable<TableFormat::kTsv>,
                            "\n35.3553390593274\t6\t0.018757505830684373\t"},
                    Product{"csv", SweepTable<TableFormat::kCsv>,
                            "\n35.3553390593274,6,0.018757505830684373,"},
                    Product{"json", SweepTable<TableFormat::kJson>,
                            "{\"fc\": 35.3553390593274, \"Rn\": 6, \"L1\": 0.018757505830684373"},
                    Product{"svg", ChartSvgText, " points=\"78,34 143.75,45.67 "}),
    [](const testing::TestParamInfo<Product>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quembrel::design
