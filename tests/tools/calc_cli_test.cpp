// Drives the real quembrel-calc: arguments and standard input in, exact
// standard output, standard error and exit status out.
#include <locale.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quembrel_version.h"
#include "test_mount.h"
#include "tool_runner.h"

namespace {

// One run of the tool with all it must write. The tables below fill this struct by position, so a
// member added or moved in the middle shifts the meaning of their entries; a new member belongs at
// the end with a default, as locale does. Entries that stop at the exit code run in the "C"
// locale.
struct ToolCase {
  // CaseName turns this into the last part of the test's name. GoogleTest accepts only letters,
  // digits and underscores there and wants names unique within a suite, so describe a case with
  // underscores, not with blanks or dashes.
  const char* name;
  std::vector<std::string> arguments;
  // Goes to the tool's standard input. The batch cases put their lines here; the cases that give
  // their inputs as arguments leave it empty.
  std::string input;
  std::string out;
  // Compared whole like out, so an empty text is a demand of its own: the tool must have written
  // nothing to standard error.
  std::string err;
  // The tables use three values: 0 for success, 1 when an input, a line or a point failed or gave
  // NAN even though other results were printed, and 2 when the command line cannot run. The
  // failure tests further down expect 2 for failed reads and writes as well.
  int exit_code;
  // Names the locale the tool runs in, not the test's own. The cases that set it check where the
  // decimal separator comes from: "12,0" must read under de_DE.UTF-8 without any option, and
  // --decimal-separator must win over that locale.
  std::string locale = "C";
};

// GoogleTest prints a parameter through this operator when it lists or reports a case. Without it
// a ToolCase would appear as a dump of its bytes. It has to stay in the namespace of ToolCase to
// be found.
std::ostream& operator<<(std::ostream& os, const ToolCase& c) { return os << c.name; }

// The figures come in as text, not as numbers, so a case pins the digits, the sign and the decimal
// separator exactly: Results("6,00", ...) is what a comma run must print, and "4E9" or "NAN" can
// stand in a figure's place. The unit names are part of the expected bytes too.
std::string Results(const std::string& rn, const std::string& l1, const std::string& c1,
                    const std::string& ff) {
  return "Rn = " + rn + " Om\nL1 = " + l1 + " uH\nC1 = " + c1 + " uF\nFf = " + ff + " kHz\n";
}

// Wraps a problem in the two lines a usage error prints, the second pointing to --help. Failures
// of the calculation do not carry that hint, which is why cases such as "q must be greater than
// 0." spell out their whole message instead of calling this.
std::string Usage(const std::string& problem) {
  return "quembrel-calc: " + problem + "\nTry 'quembrel-calc --help' for more information.\n";
}

// The results of the design most widely shared by these tests, inputs 2, 100, 8, 12, 20 and 2; its
// first figure is 12 / 2 = 6.00. This constant, the input line and the batch row below describe
// one design in three forms and must change together.
const std::string kResults2Phases100Hz = Results("6.00", "20000.00", "0.03", "43.64");
// The order is M FC EM1 EO Q IN, with one tab between fields and no line end. The cases add "\n",
// "\r\n" or nothing themselves, which is how they vary the end of a line.
const std::string kInputs2Phases100Hz = "2\t100\t8\t12\t20\t2";
// The same four figures as above without names or units. Unlike the input line this row includes
// its line end, so expected outputs are built by joining rows directly.
const std::string kBatch2Phases100Hz = "6.00\t20000.00\t0.03\t43.64\n";
// A second design whose four figures all differ from the first one's, so that two lines swapped,
// lost or repeated in a batch show up in the output.
const std::string kInputs3Phases150Hz = "3\t150\t336\t375\t357\t21";
// 35555.55 is the figure that the ties_to_even_in_extended case pins for the same inputs in a
// single run; a batch has to round in the same way.
const std::string kBatch3Phases150Hz = "17.86\t35555.55\t0.05\t23.78\n";

// Empty on purpose: it only carries the parameter type, so that one test body serves all the
// ToolCase tables below. A new command line to check needs an entry in a table, not a new test.
class ToolCaseTest : public testing::TestWithParam<ToolCase> {};

// Runs the tool as a process and compares its two output texts and its exit status. The checks are
// EXPECT, not ASSERT, so a failing case shows all the differences at once; the text on standard
// error is often what explains a wrong output.
TEST_P(ToolCaseTest, WritesExactlyWhatIsExpected) {
  const ToolCase& c = GetParam();
#ifdef _WIN32
  // Only the cases that ask for another locale are skipped; those in "C" go on to run on Windows
  // too.
  if (c.locale != "C")
    GTEST_SKIP() << "a Windows program's locale is the user's, not LC_ALL; "
                    "tools.windows.users_locale_* start it in another";
#else
  // Cases in "C" need no probe, since that locale exists in any C library.
  if (c.locale != "C") {
    // Asks the C library whether the locale can be loaded. Without the check, a machine that lacks
    // it would report a wrong separator as a failure of the tool. Only LC_NUMERIC is asked for,
    // the category that holds the decimal separator.
    locale_t probe = newlocale(LC_NUMERIC_MASK, c.locale.c_str(), static_cast<locale_t>(0));
    if (probe == static_cast<locale_t>(0)) GTEST_SKIP() << c.locale << " is not installed";
    // The handle served only to prove that the locale exists. newlocale does not make it current,
    // so the test process keeps its own locale, and the tool gets the name through run.locale
    // below.
    freelocale(probe);
  }
#endif
  ToolRun run(c.arguments, c.input);
  run.locale = c.locale;
  // The comparisons follow after the process has ended, so the output texts and the exit status
  // belong to one finished run.
  const ToolResult result = RunTool(run);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, c.err);
  EXPECT_EQ(result.exit_code, c.exit_code);
}

// Passed to the instantiations of ToolCaseTest, so a test reads
// Batch/ToolCaseTest.WritesExactlyWhatIsExpected/empty_input instead of ending in a number that
// would shift whenever an entry is inserted.
std::string CaseName(const testing::TestParamInfo<ToolCase>& info) { return info.param.name; }

// One design from the command line: four named lines with their units.
INSTANTIATE_TEST_SUITE_P(
    SingleRun, ToolCaseTest,
    testing::Values(
        ToolCase{"two_phases_100hz",
                 {"2", "100", "8", "12", "20", "2"},
                 "",
                 kResults2Phases100Hz,
                 "",
                 0},
        // (A·B)·10^6 lies halfway between two Singles; Extended ties-to-even gives ...55.
        ToolCase{"ties_to_even_in_extended",
                 {"3", "150", "336", "375", "357", "21"},
                 "",
                 Results("17.86", "35555.55", "0.05", "23.78"),
                 "",
                 0},
        ToolCase{"leading_minus_is_an_input_not_an_option",
                 {"-2", "100", "8", "12", "20", "2"},
                 "",
                 Results("6.00", "-20000.00", "-0.03", "43.64"),
                 "",
                 0},
        ToolCase{"double_dash_ends_options",
                 {"--", "2", "100", "8", "12", "20", "-2"},
                 "",
                 Results("-6.00", "-20000.00", "-0.03", "43.64"),
                 "",
                 0},
        ToolCase{"scientific_form_from_1e9",
                 {"2", "100", "8", "12", "20", "1e-5"},
                 "",
                 Results("1200000.00", "4E9", "0.00", "43.64"),
                 "",
                 0},
        ToolCase{"domain_error_reports_and_still_prints",
                 {"2", "100", "8", "12", "-21", "2"},
                 "",
                 Results("6.00", "20000.00", "-0.03", "NAN"),
                 "sqrt: DOMAIN error\n",
                 1},  // a NAN result is no success
        ToolCase{"first_invalid_text_with_period",
                 {"abc", "1e39", "8", "12", "20", "2"},
                 "",
                 "",
                 "'abc' is not a valid floating point value.\n",
                 1},
        ToolCase{"overflowing_input_fails_before_next_conversion",
                 {"1e39", "abc", "8", "12", "20", "2"},
                 "",
                 "",
                 "Floating point overflow.\n",
                 1},
        ToolCase{"start_up_zeros_overflow",
                 {"0", "0", "0", "0", "0", "0"},
                 "",
                 "",
                 "Floating point overflow.\n",
                 1},
        ToolCase{"empty_text_is_invalid",
                 {"2", "100", "", "12", "20", "2"},
                 "",
                 "",
                 "'' is not a valid floating point value.\n",
                 1},
        ToolCase{"comma_separator_reads_and_writes_comma",
                 {"--decimal-separator", ",", "2,0", "100", "8", "12", "20", "2"},
                 "",
                 Results("6,00", "20000,00", "0,03", "43,64"),
                 "",
                 0},
        ToolCase{"comma_separator_rejects_point",
                 {"--decimal-separator=,", "2", "100", "8", "12.0", "20", "2"},
                 "",
                 "",
                 "'12.0' is not a valid floating point value.\n",
                 1},
        ToolCase{"locale_separator_by_default",
                 {"2", "100", "8", "12,0", "20", "2"},
                 "",
                 Results("6,00", "20000,00", "0,03", "43,64"),
                 "",
                 0,
                 "de_DE.UTF-8"},
        ToolCase{"option_overrides_locale",
                 {"2", "100", "8", "12.0", "20", "2", "--decimal-separator", "."},
                 "",
                 kResults2Phases100Hz,
                 "",
                 0,
                 "de_DE.UTF-8"}),
    CaseName);

// Lines of tab-separated inputs in, one line out for each.
INSTANTIATE_TEST_SUITE_P(
    Batch, ToolCaseTest,
    testing::Values(
        ToolCase{"empty_input", {"--batch"}, "", "", "", 0},
        ToolCase{"lines_in_order",
                 {"--batch"},
                 kInputs2Phases100Hz + "\n" + kInputs3Phases150Hz + "\n",
                 kBatch2Phases100Hz + kBatch3Phases150Hz,
                 "",
                 0},
        ToolCase{"crlf_and_missing_final_line_end",
                 {"--batch"},
                 kInputs2Phases100Hz + "\r\n" + kInputs3Phases150Hz + "\r\n" + kInputs2Phases100Hz,
                 kBatch2Phases100Hz + kBatch3Phases150Hz + kBatch2Phases100Hz,
                 "",
                 0},
        ToolCase{"blanks_around_fields",
                 {"--batch"},
                 " 2 \t 100\t8 \t12\t20\t  2  \n",
                 kBatch2Phases100Hz,
                 "",
                 0},
        ToolCase{"wrong_field_counts_are_error_lines",
                 {"--batch"},
                 "2\t100\t8\n" + kInputs2Phases100Hz + "\t7\n" + kInputs2Phases100Hz + "\t\n" +
                     kInputs3Phases150Hz + "\n",
                 "error\tline 1: Expected 6 tab-separated fields, found 3.\n"
                 "error\tline 2: Expected 6 tab-separated fields, found 7.\n"
                 "error\tline 3: Expected 6 tab-separated fields, found 7.\n" +
                     kBatch3Phases150Hz,
                 "",
                 1},
        ToolCase{"failures_are_error_lines_and_the_rest_computes",
                 {"--batch"},
                 "abc\t1e39\t8\t12\t20\t2\n" + kInputs2Phases100Hz + "\n1e39\tabc\t8\t12\t20\t2\n" +
                     "2\t100\t8\t12\t20\t0\n\t100\t8\t12\t20\t2\n",
                 "error\tline 1: 'abc' is not a valid floating point value.\n" +
                     kBatch2Phases100Hz +
                     "error\tline 3: Floating point overflow.\n"
                     "error\tline 4: Floating point overflow.\n"
                     "error\tline 5: '' is not a valid floating point value.\n",
                 "",
                 1},
        ToolCase{"only_the_line_end_carriage_return_is_dropped",
                 {"--batch"},
                 "2\r\t100\t8\t12\t20\t2\r\n",
                 "error\tline 1: '2\r' is not a valid floating point value.\n",
                 "",
                 1},
        ToolCase{"domain_error_names_its_line_and_still_writes",
                 {"--batch"},
                 kInputs2Phases100Hz + "\n2\t100\t8\t12\t-5\t2\n" + kInputs3Phases150Hz + "\n",
                 kBatch2Phases100Hz + "6.00\t20000.00\t0.00\tNAN\n" + kBatch3Phases150Hz,
                 "line 2: sqrt: DOMAIN error\n",
                 1},
        ToolCase{"blank_and_comment_lines_are_skipped_but_counted",
                 {"--batch"},
                 "# m\tfc\tEm1\tEo\tq\tIn\n\n   \t \n" + kInputs2Phases100Hz + "\n#2\t100\n" +
                     "2\t100\t8\t12\t-5\t2\n",
                 kBatch2Phases100Hz + "6.00\t20000.00\t0.00\tNAN\n",
                 "line 6: sqrt: DOMAIN error\n",
                 1},
        ToolCase{"header_line_is_skipped",
                 {"--batch", "--header"},
                 "m\tfc\tEm1\tEo\tq\tIn\n" + kInputs3Phases150Hz + "\n",
                 kBatch3Phases150Hz,
                 "",
                 0},
        ToolCase{"comma_separator",
                 {"--batch", "--decimal-separator", ","},
                 "2,0\t100\t8\t12\t20\t2\n2.0\t100\t8\t12\t20\t2\n",
                 "6,00\t20000,00\t0,03\t43,64\n"
                 "error\tline 2: '2.0' is not a valid floating point value.\n",
                 "",
                 1},
        // What editors put before a file's first line is no part of its first field.
        ToolCase{
            "byte_order_mark_is_skipped",
            {"--batch"},
            "\xEF\xBB\xBF" + kInputs2Phases100Hz + "\n\xEF\xBB\xBF" + kInputs2Phases100Hz + "\n",
            kBatch2Phases100Hz + "error\tline 2: '\xEF\xBB\xBF"
                                 "2' is not a valid floating point value.\n",
            "",
            1},
        ToolCase{"fields_apart_by_spaces_are_told_to_use_tabs",
                 {"--batch"},
                 "2 100 8 12 20 2\n 2 \n2 100\t8\n",
                 "error\tline 1: Expected 6 tab-separated fields, found 1: fields are separated by "
                 "tabs, not spaces.\n"
                 "error\tline 2: Expected 6 tab-separated fields, found 1.\n"
                 "error\tline 3: Expected 6 tab-separated fields, found 2.\n",
                 "",
                 1}),
    CaseName);

// Command lines that cannot run name their problem and exit 2.
INSTANTIATE_TEST_SUITE_P(
    Usage, ToolCaseTest,
    testing::Values(
        ToolCase{
            "no_arguments", {}, "", "", Usage("expected 6 inputs (M FC EM1 EO Q IN), got 0"), 2},
        ToolCase{"five_inputs",
                 {"2", "100", "8", "12", "20"},
                 "",
                 "",
                 Usage("expected 6 inputs (M FC EM1 EO Q IN), got 5"),
                 2},
        ToolCase{"seven_inputs",
                 {"2", "100", "8", "12", "20", "2", "1"},
                 "",
                 "",
                 Usage("expected 6 inputs (M FC EM1 EO Q IN), got 7"),
                 2},
        ToolCase{"unknown_option",
                 {"--bogus", "2", "100", "8", "12", "20", "2"},
                 "",
                 "",
                 Usage("unknown option '--bogus'"),
                 2},
        ToolCase{"separator_without_value",
                 {"2", "100", "8", "12", "20", "2", "--decimal-separator"},
                 "",
                 "",
                 Usage("option --decimal-separator needs a value"),
                 2},
        ToolCase{"empty_separator",
                 {"--decimal-separator", "", "2", "100", "8", "12", "20", "2"},
                 "",
                 "",
                 Usage("the decimal separator must be exactly one byte, not ''"),
                 2},
        ToolCase{"two_byte_separator",
                 {"--decimal-separator=\xD9\xAB", "2", "100", "8", "12", "20", "2"},
                 "",
                 "",
                 Usage("the decimal separator must be exactly one byte, not '\xD9\xAB'"),
                 2},
        ToolCase{"digit_separator",
                 {"--decimal-separator", "5", "2", "100", "8", "12", "20", "2"},
                 "",
                 "",
                 Usage("the decimal separator cannot be '5'"),
                 2},
        ToolCase{"tab_separator_would_split_batch_fields",
                 {"--batch", "--decimal-separator", "\t"},
                 "",
                 "",
                 Usage("the decimal separator cannot be '\t'"),
                 2},
        ToolCase{
            "batch_with_inputs",
            {"--batch", "2", "100"},
            "",
            "",
            Usage("--batch reads its inputs from standard input, but 2 were given as arguments"),
            2},
        ToolCase{"error_before_help_wins",
                 {"--bogus", "--help"},
                 "",
                 "",
                 Usage("unknown option '--bogus'"),
                 2},
        ToolCase{
            "version", {"--version", "--bogus"}, "", "quembrel-calc " QUEMBREL_VERSION "\n", "", 0},
        ToolCase{"short_version", {"-V"}, "", "quembrel-calc " QUEMBREL_VERSION "\n", "", 0},
        ToolCase{"unknown_series",
                 {"--series", "E13", "2", "100", "8", "12", "20", "2"},
                 "",
                 "",
                 Usage("unknown series 'E13': name E6, E12, E24, E48, E96 or E192"),
                 2},
        ToolCase{"unknown_format",
                 {"--format=xml", "2", "100", "8", "12", "20", "2"},
                 "",
                 "",
                 Usage("unknown format 'xml': name text, tsv, csv or json"),
                 2},
        ToolCase{"plot_without_sweep",
                 {"--plot", "x.svg", "2", "100", "8", "12", "20", "2"},
                 "",
                 "",
                 Usage("--plot draws a sweep: give --sweep too"),
                 2},
        ToolCase{"sweep_with_batch",
                 {"--batch", "--sweep", "q=1:2:3"},
                 "",
                 "",
                 Usage("--batch and --sweep cannot be combined"),
                 2},
        ToolCase{"header_without_batch",
                 {"--header", "2", "100", "8", "12", "20", "2"},
                 "",
                 "",
                 Usage("--header goes with --batch"),
                 2},
        ToolCase{"bad_sweep",
                 {"--sweep", "x=1:2:3", "2", "100", "8", "12", "20", "2"},
                 "",
                 "",
                 Usage("cannot sweep 'x': name one of m, fc, em1, eo, q, in"),
                 2},
        ToolCase{"mains_with_a_number_for_fc",
                 {"--mains", "50", "2", "100", "-", "12", "20", "2"},
                 "",
                 "",
                 Usage("with --mains the supply gives FC: write - in its place, not '100'"),
                 2},
        ToolCase{"mains_with_a_number_for_em1_in_a_sweep",
                 {"--mains", "50", "--sweep", "q=2:20:3", "2", "-", "8", "12", "20", "2"},
                 "",
                 "",
                 Usage("with --mains the supply gives EM1: write - in its place, not '8'"),
                 2},
        ToolCase{"rectifier_with_a_number_for_fc",
                 {"--rectifier", "bridge", "-", "100", "-", "12", "20", "2"},
                 "",
                 "",
                 Usage("with --rectifier the source gives FC: write - in its place, not '100'"),
                 2},
        ToolCase{"option_number_that_does_not_read",
                 {"--mains", "fifty", "2", "-", "-", "12", "20", "2"},
                 "",
                 "",
                 Usage("option --mains needs a number greater than 0, not 'fifty'"),
                 2},
        ToolCase{"option_number_in_the_wrong_unit",
                 {"--damping-peak", "6 V", "2", "100", "8", "12", "20", "2"},
                 "",
                 "",
                 Usage("--damping-peak: expected dB, not 'V'"),
                 2},
        ToolCase{"option_number_below_its_range",
                 {"--esr=-30m", "--netlist", "x.cir", "2", "100", "8", "12", "20", "2"},
                 "",
                 "",
                 Usage("option --esr needs a number of at least 0, not '-30m'"),
                 2},
        ToolCase{"log_sweep_through_zero",
                 {"--sweep=q=0:10:3:log", "2", "100", "8", "12", "20", "2"},
                 "",
                 "",
                 Usage("a logarithmic sweep needs a start and an end above 0"),
                 2}),
    CaseName);

// 2 100 8 12 20 2 in JSON: the design in base units, every figure.
const std::string kSiResults2Phases100HzJson =
    "[\n"
    "{\"Rn\": 6, \"L1\": 0.0066317797855115655, \"C1\": 0.008016410662526443, \"Ff\": "
    "21.828058288138873, \"L_rec\": 0.007958135742613878, \"IL_peak\": 3.9988605421196324, "
    "\"IL_rms\": 2.4602005853679336, \"IL_power_on\": 15.319089455780876, \"W_L\": "
    "0.0530240160543756, \"IC_rms\": 1.3586601188367335, \"VC_power_on\": 21.868360911451127, "
    "\"VC_power_on_no_load\": 24.471315999047313, \"VC_load_removed\": 18.84955592153876, "
    "\"VC_max\": 24.471315999047313, \"VC_rated\": 25, \"In_min\": 2, \"Eo_no_load\": "
    "18.84955592153876, \"R_bleeder\": 6, \"P_bleeder\": 59.21762640653615, \"peak_dB\": "
    "16.411545636893845, \"f_peak\": 21.70229448383919, \"gain_supply_dB\": -12.590549576867833, "
    "\"f_supply_leak\": 50, \"ripple_unbalance\": 0.04423577538977928, \"Rd\": 0.9967774161126188, "
    "\"Cd\": 0.012032316788391924, \"q_damped\": 21.08722130620533, \"ICd_rms\": "
    "0.2671421376312267, \"P_Rd\": 0.07113494225139247, \"E_Rd_power_on\": 1.1137720246912581, "
    "\"VCd_max\": 18.84955592153876, \"IL_power_on_damped\": 18.267577780208065, "
    "\"VC_power_on_damped\": 18.364795565758353, \"warnings\": [\"resonance peak of 16.4 dB at "
    "21.70 Hz, above the target of 6.00 dB; the damping branch Rd-Cd (Cd = 1.50 x C) brings it to "
    "6.00 dB\", \"the bleeder takes the full load (In_min = In): with these parts conduction is "
    "continuous only at full load; a choke larger than L1 lowers the bleeder's load\"]}\n"
    "]\n";

// The same design as kSiResults2Phases100HzJson, rounded for reading: 0.0066317797855115655 H
// there is 6.632 mH here. Some lines can be checked by hand: L_rec is 1.2 x 6.632 = 7.958 mH, and
// P_bleeder is 18.85 V squared over 6 Ohm, about 59.22 W. VC_rated has no four digits because it
// is a standard rating. The notes start in one column set by the widest value, so a longer value
// moves the blanks in the other lines too, as the tables with standard parts show.
const std::string kSiResults2Phases100Hz =
    "Rn                  = 6.000 Ohm\n"
    "L1                  = 6.632 mH\n"
    "C1                  = 8.016 mF\n"
    "Ff                  = 21.83 Hz\n"
    "L_rec               = 7.958 mH     recommended choke, 1.2 x L1: continuous at In with margin\n"
    "IL_peak             = 3.999 A      choke current, steady-state peak\n"
    "IL_rms              = 2.460 A      choke current, RMS\n"
    "IL_power_on         = 15.32 A      choke current, peak at power-on into discharged parts, "
    "worst instant\n"
    "W_L                 = 53.02 mJ     choke energy at its peak current, 1/2 L IL_peak^2\n"
    "IC_rms              = 1.359 A      capacitor ripple current, RMS\n"
    "VC_power_on         = 21.87 V      capacitor voltage, peak at power-on with the load, worst "
    "instant\n"
    "VC_power_on_no_load = 24.47 V      capacitor voltage, peak at power-on without load, worst "
    "instant\n"
    "VC_load_removed     = 18.85 V      capacitor voltage, peak when the load is removed, worst "
    "instant\n"
    "VC_max              = 24.47 V      capacitor voltage, highest (power-on, load removed or no "
    "load)\n"
    "VC_rated            = 25 V         capacitor rated voltage, next standard\n"
    "In_min              = 2.000 A      lightest load current with continuous conduction\n"
    "Eo_no_load          = 18.85 V      output without load (the rectifier's crest)\n"
    "R_bleeder           = 6.000 Ohm    bleeder that keeps conduction continuous without load\n"
    "P_bleeder           = 59.22 W      bleeder dissipation without load, at Eo_no_load\n"
    "peak_dB             = 16.41 dB     resonance peak of the gain from input to output\n"
    "f_peak              = 21.70 Hz     frequency of the resonance peak\n"
    "gain_supply_dB      = -12.59 dB    gain at f_supply_leak, where an unbalanced supply leaks\n"
    "f_supply_leak       = 50.00 Hz     frequency an unbalanced supply leaks at: fc/m, 2 fc/m for "
    "m = 6 and 12\n"
    "ripple_unbalance    = 44.24 mV     output ripple at f_supply_leak, one supply phase 2 % high\n"
    "Rd                  = 996.8 mOhm   damping resistor, in series with Cd across C\n"
    "Cd                  = 12.03 mF     damping capacitor\n"
    "q_damped            = 21.09        q with the damping branch\n"
    "ICd_rms             = 267.1 mA     damping capacitor ripple current, RMS\n"
    "P_Rd                = 71.13 mW     damping resistor dissipation, steady state\n"
    "E_Rd_power_on       = 1.114 J      damping resistor energy at power-on, beyond its steady "
    "dissipation\n"
    "VCd_max             = 18.85 V      damping capacitor voltage, highest\n"
    "IL_power_on_damped  = 18.27 A      choke current, peak at power-on with the damping branch\n"
    "VC_power_on_damped  = 18.36 V      capacitor voltage, highest after power-on with the damping "
    "branch\n"
    "warning: resonance peak of 16.4 dB at 21.70 Hz, above the target of 6.00 dB; the damping "
    "branch Rd-Cd (Cd = 1.50 x C) brings it to 6.00 dB\n"
    "warning: the bleeder takes the full load (In_min = In): with these parts conduction is "
    "continuous only at full load; a choke larger than L1 lowers the bleeder's load\n";

// The engineer's design: physical units, engineering notation, standard parts.
// The design's numbers are checked against an independent reference in
// design_tests; these pin what the tool writes.
INSTANTIATE_TEST_SUITE_P(
    Design, ToolCaseTest,
    testing::Values(
        ToolCase{"si_two_phases_100hz",
                 {"--si", "2", "100", "8", "12", "20", "2"},
                 "",
                 kSiResults2Phases100Hz,
                 "",
                 0},
        ToolCase{
            "si_where_the_window_shows_zero",
            {"--si", "6", "300", "30.9", "540", "10", "20"},
            "",
            "Rn                  = 27.00 Ohm\n"
            "L1                  = 895.6 uH\n"
            "C1                  = 3.457 mF\n"
            "Ff                  = 90.45 Hz\n"
            "L_rec               = 1.075 mH     recommended choke, 1.2 x L1: continuous at In with "
            "margin\n"
            "IL_peak             = 40.00 A      choke current, steady-state peak\n"
            "IL_rms              = 24.61 A      choke current, RMS\n"
            "IL_power_on         = 1.091 kA     choke current, peak at power-on into discharged "
            "parts, worst instant\n"
            "W_L                 = 716.3 mJ     choke energy at its peak current, 1/2 L IL_peak^2\n"
            "IC_rms              = 12.74 A      capacitor ripple current, RMS\n"
            "VC_power_on         = 1.067 kV     capacitor voltage, peak at power-on with the load, "
            "worst instant\n"
            "VC_power_on_no_load = 1.083 kV     capacitor voltage, peak at power-on without load, "
            "worst instant\n"
            "VC_load_removed     = 565.5 V      capacitor voltage, peak when the load is removed, "
            "worst instant\n"
            "VC_max              = 1.083 kV     capacitor voltage, highest (power-on, load removed "
            "or no load)\n"
            "VC_rated            = above 630 V: no standard rating\n"
            "In_min              = 20.00 A      lightest load current with continuous conduction\n"
            "Eo_no_load          = 565.5 V      output without load (the rectifier's crest)\n"
            "R_bleeder           = 27.00 Ohm    bleeder that keeps conduction continuous without "
            "load\n"
            "P_bleeder           = 11.85 kW     bleeder dissipation without load, at Eo_no_load\n"
            "peak_dB             = 34.49 dB     resonance peak of the gain from input to output\n"
            "f_peak              = 90.45 Hz     frequency of the resonance peak\n"
            "gain_supply_dB      = 13.03 dB     gain at f_supply_leak, where an unbalanced supply "
            "leaks\n"
            "f_supply_leak       = 100.0 Hz     frequency an unbalanced supply leaks at: fc/m, 2 "
            "fc/m for m = 6 and 12\n"
            "ripple_unbalance    = 16.10 V      output ripple at f_supply_leak, one supply phase 2 "
            "% high\n"
            "Rd                  = 436.7 mOhm   damping resistor, in series with Cd across C\n"
            "Cd                  = 7.652 mF     damping capacitor\n"
            "q_damped            = 11.27        q with the damping branch\n"
            "ICd_rms             = 4.393 A      damping capacitor ripple current, RMS\n"
            "P_Rd                = 8.429 W      damping resistor dissipation, steady state\n"
            "E_Rd_power_on       = 1.469 kJ     damping resistor energy at power-on, beyond its "
            "steady dissipation\n"
            "VCd_max             = 667.3 V      damping capacitor voltage, highest\n"
            "IL_power_on_damped  = 1.357 kA     choke current, peak at power-on with the damping "
            "branch\n"
            "VC_power_on_damped  = 814.0 V      capacitor voltage, highest after power-on with the "
            "damping branch\n"
            "warning: resonance peak of 34.5 dB at 90.45 Hz, above the target of 6.00 dB; the "
            "damping branch Rd-Cd (Cd = 2.21 x C) brings it to 6.00 dB\n"
            "warning: the bleeder takes the full load (In_min = In): with these parts conduction "
            "is continuous only at full load; a choke larger than L1 lowers the bleeder's load\n"
            "warning: the capacitor sees 1.083 kV, above the highest standard rating of 630 V\n"
            "warning: the choke current at power-on reaches 1.357 kA, 67.9 x In (above 10 x In): "
            "limit it with a soft-start resistor or an NTC thermistor\n",
            "",
            0},
        ToolCase{
            "e12_parts_and_what_they_give",
            {"--series", "E12", "2", "100", "8", "12", "20", "2"},
            "",
            "Rn                  = 6.000 Ohm\n"
            "L1                  = 6.632 mH\n"
            "C1                  = 8.016 mF\n"
            "Ff                  = 21.83 Hz\n"
            "L                   = 8.2 mH      standard choke (E12)\n"
            "C                   = 8.2 mF      standard capacitor (E12)\n"
            "q_parts             = 25.56       q with these parts\n"
            "Ff_parts            = 19.41 Hz    Ff with these parts\n"
            "L_rec               = 7.958 mH    recommended choke, 1.2 x L1: continuous at In with "
            "margin\n"
            "IL_peak             = 3.600 A     choke current, steady-state peak\n"
            "IL_rms              = 2.305 A     choke current, RMS\n"
            "IL_power_on         = 13.82 A     choke current, peak at power-on into discharged "
            "parts, worst instant\n"
            "W_L                 = 53.14 mJ    choke energy at its peak current, 1/2 L IL_peak^2\n"
            "IC_rms              = 1.105 A     capacitor ripple current, RMS\n"
            "VC_power_on         = 21.38 V     capacitor voltage, peak at power-on with the load, "
            "worst instant\n"
            "VC_power_on_no_load = 24.12 V     capacitor voltage, peak at power-on without load, "
            "worst instant\n"
            "VC_load_removed     = 18.85 V     capacitor voltage, peak when the load is removed, "
            "worst instant\n"
            "VC_max              = 24.12 V     capacitor voltage, highest (power-on, load removed "
            "or no load)\n"
            "VC_rated            = 25 V        capacitor rated voltage, next standard\n"
            "In_min              = 1.601 A     lightest load current with continuous conduction\n"
            "Eo_no_load          = 18.85 V     output without load (the rectifier's crest)\n"
            "R_bleeder           = 7.497 Ohm   bleeder that keeps conduction continuous without "
            "load\n"
            "P_bleeder           = 47.39 W     bleeder dissipation without load, at Eo_no_load\n"
            "peak_dB             = 15.59 dB    resonance peak of the gain from input to output\n"
            "f_peak              = 19.27 Hz    frequency of the resonance peak\n"
            "gain_supply_dB      = -15.05 dB   gain at f_supply_leak, where an unbalanced supply "
            "leaks\n"
            "f_supply_leak       = 50.00 Hz    frequency an unbalanced supply leaks at: fc/m, 2 "
            "fc/m for m = 6 and 12\n"
            "ripple_unbalance    = 33.35 mV    output ripple at f_supply_leak, one supply phase 2 "
            "% high\n"
            "Rd                  = 1.2 Ohm     damping resistor, in series with Cd across C (E12)\n"
            "Cd                  = 12 mF       damping capacitor (E12)\n"
            "q_damped            = 26.51       q with the damping branch\n"
            "ICd_rms             = 177.0 mA    damping capacitor ripple current, RMS\n"
            "P_Rd                = 37.59 mW    damping resistor dissipation, steady state\n"
            "E_Rd_power_on       = 1.118 J     damping resistor energy at power-on, beyond its "
            "steady dissipation\n"
            "VCd_max             = 18.85 V     damping capacitor voltage, highest\n"
            "IL_power_on_damped  = 16.42 A     choke current, peak at power-on with the damping "
            "branch\n"
            "VC_power_on_damped  = 18.10 V     capacitor voltage, highest after power-on with the "
            "damping branch\n"
            "warning: resonance peak of 15.6 dB at 19.27 Hz, above the target of 6.00 dB; the "
            "damping branch Rd-Cd (Cd = 1.46 x C) brings it to 5.75 dB\n",
            "",
            0},
        ToolCase{
            "e96_parts_have_three_digits",
            {"--series=e96", "2", "100", "8", "12", "20", "2"},
            "",
            "Rn                  = 6.000 Ohm\n"
            "L1                  = 6.632 mH\n"
            "C1                  = 8.016 mF\n"
            "Ff                  = 21.83 Hz\n"
            "L                   = 8.06 mH     standard choke (E96)\n"
            "C                   = 8.06 mF     standard capacitor (E96)\n"
            "q_parts             = 24.66       q with these parts\n"
            "Ff_parts            = 19.75 Hz    Ff with these parts\n"
            "L_rec               = 7.958 mH    recommended choke, 1.2 x L1: continuous at In with "
            "margin\n"
            "IL_peak             = 3.630 A     choke current, steady-state peak\n"
            "IL_rms              = 2.316 A     choke current, RMS\n"
            "IL_power_on         = 13.82 A     choke current, peak at power-on into discharged "
            "parts, worst instant\n"
            "W_L                 = 53.10 mJ    choke energy at its peak current, 1/2 L IL_peak^2\n"
            "IC_rms              = 1.120 A     capacitor ripple current, RMS\n"
            "VC_power_on         = 21.35 V     capacitor voltage, peak at power-on with the load, "
            "worst instant\n"
            "VC_power_on_no_load = 24.05 V     capacitor voltage, peak at power-on without load, "
            "worst instant\n"
            "VC_load_removed     = 18.85 V     capacitor voltage, peak when the load is removed, "
            "worst instant\n"
            "VC_max              = 24.05 V     capacitor voltage, highest (power-on, load removed "
            "or no load)\n"
            "VC_rated            = 25 V        capacitor rated voltage, next standard\n"
            "In_min              = 1.631 A     lightest load current with continuous conduction\n"
            "Eo_no_load          = 18.85 V     output without load (the rectifier's crest)\n"
            "R_bleeder           = 7.359 Ohm   bleeder that keeps conduction continuous without "
            "load\n"
            "P_bleeder           = 48.28 W     bleeder dissipation without load, at Eo_no_load\n"
            "peak_dB             = 15.59 dB    resonance peak of the gain from input to output\n"
            "f_peak              = 19.61 Hz    frequency of the resonance peak\n"
            "gain_supply_dB      = -14.69 dB   gain at f_supply_leak, where an unbalanced supply "
            "leaks\n"
            "f_supply_leak       = 50.00 Hz    frequency an unbalanced supply leaks at: fc/m, 2 "
            "fc/m for m = 6 and 12\n"
            "ripple_unbalance    = 34.73 mV    output ripple at f_supply_leak, one supply phase 2 "
            "% high\n"
            "Rd                  = 1.13 Ohm    damping resistor, in series with Cd across C (E96)\n"
            "Cd                  = 11.5 mF     damping capacitor (E96)\n"
            "q_damped            = 25.73       q with the damping branch\n"
            "ICd_rms             = 193.4 mA    damping capacitor ripple current, RMS\n"
            "P_Rd                = 42.25 mW    damping resistor dissipation, steady state\n"
            "E_Rd_power_on       = 1.052 J     damping resistor energy at power-on, beyond its "
            "steady dissipation\n"
            "VCd_max             = 18.85 V     damping capacitor voltage, highest\n"
            "IL_power_on_damped  = 16.54 A     choke current, peak at power-on with the damping "
            "branch\n"
            "VC_power_on_damped  = 18.22 V     capacitor voltage, highest after power-on with the "
            "damping branch\n"
            "warning: resonance peak of 15.6 dB at 19.61 Hz, above the target of 6.00 dB; the "
            "damping branch Rd-Cd (Cd = 1.43 x C) brings it to 6.00 dB\n",
            "",
            0},
        // Figures that are not numbers fail the design rather than print blank.
        ToolCase{"si_fails_where_a_rating_is_beyond_numbers",
                 {"--si", "2", "100", "1e-300", "12", "20", "2"},
                 "",
                 "",
                 "quembrel-calc: IL_min is beyond the range of numbers for these inputs.\n",
                 1},
        ToolCase{"si_refuses_m_whose_waveform_a_double_cannot_hold",
                 {"--si", "1e9", "100", "8", "12", "20", "2"},
                 "",
                 "",
                 "quembrel-calc: m must be at most 10000: above it the rectifier's waveform is "
                 "beyond the digits of the arithmetic.\n",
                 1},
        ToolCase{"si_refuses_q_of_zero_which_the_window_takes",
                 {"--si", "2", "100", "8", "12", "0", "2"},
                 "",
                 "",
                 "quembrel-calc: q must be greater than 0.\n",
                 1},
        ToolCase{
            "si_refuses_q_that_does_not_smooth",
            {"--si", "2", "100", "8", "12", "1", "2"},
            "",
            "",
            "quembrel-calc: q must be greater than 1: a filter with q \u2264 1 does not smooth.\n",
            1},
        // In a batch each line is a row of its own.
        ToolCase{"mains_in_a_batch_refuses_a_line_with_fc",
                 {"--mains", "50", "--batch", "--format", "json"},
                 "2\t100\t-\t12\t20\t2\n",
                 "[\n{\"error\": \"line 1: with --mains the supply gives fc: write - in its "
                 "place.\"}\n]\n",
                 "",
                 1},
        ToolCase{"si_refuses_fractional_phases",
                 {"--si", "2.5", "100", "8", "12", "20", "2"},
                 "",
                 "",
                 "quembrel-calc: m must be a whole number of at least 1.\n",
                 1},
        ToolCase{"si_refuses_values_beyond_double",
                 {"--si", "2", "100", "8", "1e400", "20", "2"},
                 "",
                 "",
                 "quembrel-calc: Eo is too large.\n",
                 1},
        ToolCase{"si_reads_units_and_prefixes",
                 {"--si", "--format=json", "2", "0.1 kHz", "8000 mV", "12 V", "20", "2A"},
                 "",
                 kSiResults2Phases100HzJson,
                 "",
                 0},
        ToolCase{"si_parse_errors_name_the_input",
                 {"--si", "2", "100", "8", "12", "1e", "2"},
                 "",
                 "",
                 "quembrel-calc: q: expected a number such as 100 or 4k7, not '1e'\n",
                 1},
        ToolCase{"si_refuses_the_ambiguous_M",
                 {"--si", "2", "100", "8", "12", "20", "2M"},
                 "",
                 "",
                 "quembrel-calc: In: M is ambiguous (milli in SPICE, mega elsewhere): write m or "
                 "Meg.\n",
                 1},
        ToolCase{
            "si_with_comma_separator",
            {"--si", "--decimal-separator", ",", "2,0", "100", "8", "12", "20", "2"},
            "",
            "Rn                  = 6,000 Ohm\n"
            "L1                  = 6,632 mH\n"
            "C1                  = 8,016 mF\n"
            "Ff                  = 21,83 Hz\n"
            "L_rec               = 7,958 mH     recommended choke, 1.2 x L1: continuous at In with "
            "margin\n"
            "IL_peak             = 3,999 A      choke current, steady-state peak\n"
            "IL_rms              = 2,460 A      choke current, RMS\n"
            "IL_power_on         = 15,32 A      choke current, peak at power-on into discharged "
            "parts, worst instant\n"
            "W_L                 = 53,02 mJ     choke energy at its peak current, 1/2 L IL_peak^2\n"
            "IC_rms              = 1,359 A      capacitor ripple current, RMS\n"
            "VC_power_on         = 21,87 V      capacitor voltage, peak at power-on with the load, "
            "worst instant\n"
            "VC_power_on_no_load = 24,47 V      capacitor voltage, peak at power-on without load, "
            "worst instant\n"
            "VC_load_removed     = 18,85 V      capacitor voltage, peak when the load is removed, "
            "worst instant\n"
            "VC_max              = 24,47 V      capacitor voltage, highest (power-on, load removed "
            "or no load)\n"
            "VC_rated            = 25 V         capacitor rated voltage, next standard\n"
            "In_min              = 2,000 A      lightest load current with continuous conduction\n"
            "Eo_no_load          = 18,85 V      output without load (the rectifier's crest)\n"
            "R_bleeder           = 6,000 Ohm    bleeder that keeps conduction continuous without "
            "load\n"
            "P_bleeder           = 59,22 W      bleeder dissipation without load, at Eo_no_load\n"
            "peak_dB             = 16,41 dB     resonance peak of the gain from input to output\n"
            "f_peak              = 21,70 Hz     frequency of the resonance peak\n"
            "gain_supply_dB      = -12,59 dB    gain at f_supply_leak, where an unbalanced supply "
            "leaks\n"
            "f_supply_leak       = 50,00 Hz     frequency an unbalanced supply leaks at: fc/m, 2 "
            "fc/m for m = 6 and 12\n"
            "ripple_unbalance    = 44,24 mV     output ripple at f_supply_leak, one supply phase 2 "
            "% high\n"
            "Rd                  = 996,8 mOhm   damping resistor, in series with Cd across C\n"
            "Cd                  = 12,03 mF     damping capacitor\n"
            "q_damped            = 21,09        q with the damping branch\n"
            "ICd_rms             = 267,1 mA     damping capacitor ripple current, RMS\n"
            "P_Rd                = 71,13 mW     damping resistor dissipation, steady state\n"
            "E_Rd_power_on       = 1,114 J      damping resistor energy at power-on, beyond its "
            "steady dissipation\n"
            "VCd_max             = 18,85 V      damping capacitor voltage, highest\n"
            "IL_power_on_damped  = 18,27 A      choke current, peak at power-on with the damping "
            "branch\n"
            "VC_power_on_damped  = 18,36 V      capacitor voltage, highest after power-on with the "
            "damping branch\n"
            "warning: resonance peak of 16,4 dB at 21,70 Hz, above the target of 6,00 dB; the "
            "damping branch Rd-Cd (Cd = 1,50 x C) brings it to 6,00 dB\n"
            "warning: the bleeder takes the full load (In_min = In): with these parts conduction "
            "is continuous only at full load; a choke larger than L1 lowers the bleeder's load\n",
            "",
            0},
        ToolCase{
            "si_batch_in_text_is_tab_separated",
            {"--si", "--batch"},
            kInputs2Phases100Hz + "\n2\t100\t8\t12\t-1\t2\n",
            "Rn	L1	C1	Ff	L_rec	IL_peak	IL_rms	IL_power_on	W_L	IC_rms	"
            "VC_power_on	VC_power_on_no_load	VC_load_removed	VC_max	VC_rated	"
            "In_min	Eo_no_load	R_bleeder	P_bleeder	peak_dB	f_peak	"
            "gain_supply_dB	f_supply_leak	ripple_unbalance	Rd	Cd	"
            "q_damped	ICd_rms	P_Rd	E_Rd_power_on	VCd_max	IL_power_on_damped	"
            "VC_power_on_damped\n"
            "6.000 Ohm	6.632 mH	8.016 mF	21.83 Hz	7.958 mH	3.999 A	"
            "2.460 A	15.32 A	53.02 mJ	1.359 A	21.87 V	24.47 V	18.85 V	24.47 V	25 V	"
            "2.000 A	18.85 V	6.000 Ohm	59.22 W	16.41 dB	21.70 Hz	-12.59 "
            "dB	50.00 Hz	44.24 mV	996.8 mOhm	12.03 mF	21.09	267.1 "
            "mA	71.13 mW	1.114 J	18.85 V	18.27 A	18.36 V\n"
            "error	line 2: q must be greater than 0.\n",
            "",
            1}),
    CaseName);

// The parts list in place of the figures: each part with its value and
// ratings, in every format; with a source its transformer and diodes.
INSTANTIATE_TEST_SUITE_P(
    Parts, ToolCaseTest,
    testing::Values(
        ToolCase{
            "parts_text_with_a_source_and_standard_parts",
            {"--parts", "--rectifier=bridge", "--winding-resistance=0.12",
             "--leakage-inductance=0.3m", "--diode=0.8", "--series=E12", "--choke-resistance=0.1",
             "--damping-peak=20", "-", "-", "-", "12", "20", "2"},
            "",
            "Parts list: standard E12 values, and the ratings for them\n"
            "Transformer   phase_windings = 1          secondary windings: one, for a single-phase "
            "bridge\n"
            "              V_secondary_rms = 15.71 V   voltage of each winding, RMS without load\n"
            "              I_secondary_rms = 2.269 A   current of each winding, RMS\n"
            "              S_transformer = 35.65 VA    rating, all windings\n"
            "Diodes        diodes = 4                  count: a single-phase bridge\n"
            "              V_reverse = 22.50 V         reverse voltage, highest (no load "
            "included)\n"
            "              ID_avg = 1.000 A            average current, the most loaded diode\n"
            "              ID_rms = 1.609 A            RMS current\n"
            "              ID_peak = 3.516 A           peak current, steady state\n"
            "              ID_power_on = 10.42 A       surge current at power-on\n"
            "Choke         L = 10 mH                   inductance, standard (E12)\n"
            "              In = 2 A                    DC current, the load's\n"
            "              IL_peak = 3.516 A           peak current, steady state\n"
            "              IL_rms = 2.281 A            RMS current\n"
            "              IL_power_on = 10.42 A       peak current at power-on, worst instant\n"
            "              W_L = 61.82 mJ              energy at the peak current\n"
            "              R_choke = 100 mOhm          winding resistance, as designed for\n"
            "Capacitor     C = 6.8 mF                  capacitance, standard (E12)\n"
            "              VC_rated = 25 V             rated voltage, next standard\n"
            "              VC_max = 21.70 V            highest voltage (power-on, load removed or "
            "no load)\n"
            "              IC_rms = 1.097 A            ripple current, RMS\n"
            "Bleeder       R_bleeder = 8.003 Ohm       resistance, at most: keeps conduction "
            "continuous without load\n"
            "              P_bleeder = 53.11 W         dissipation without load\n",
            "",
            0},
        ToolCase{
            "parts_text_with_a_damping_branch_then_the_warnings",
            {"--parts", "2", "100", "8", "12", "20", "2"},
            "",
            "Parts list: the design's minimums L1 and C1, not standard values, and the ratings for "
            "them\n"
            "Choke                  L1 = 6.632 mH                  inductance, the design's "
            "minimum\n"
            "                       In = 2 A                       DC current, the load's\n"
            "                       IL_peak = 3.999 A              peak current, steady state\n"
            "                       IL_rms = 2.460 A               RMS current\n"
            "                       IL_power_on_damped = 18.27 A   peak current at power-on, with "
            "the damping branch\n"
            "                       W_L = 53.02 mJ                 energy at the peak current\n"
            "Capacitor              C1 = 8.016 mF                  capacitance, the design's "
            "minimum\n"
            "                       VC_rated = 25 V                rated voltage, next standard\n"
            "                       VC_max = 24.47 V               highest voltage (power-on, load "
            "removed or no load)\n"
            "                       IC_rms = 1.359 A               ripple current, RMS\n"
            "Damping resistor Rd    Rd = 996.8 mOhm                resistance, the optimum\n"
            "                       P_Rd = 71.13 mW                dissipation, steady state\n"
            "                       E_Rd_power_on = 1.114 J        pulse energy at power-on, "
            "beyond its steady dissipation\n"
            "Damping capacitor Cd   Cd = 12.03 mF                  capacitance, the optimum\n"
            "                       VCd_rated = 25 V               rated voltage, next standard\n"
            "                       VCd_max = 18.85 V              highest voltage\n"
            "                       ICd_rms = 267.1 mA             ripple current, RMS\n"
            "Bleeder                R_bleeder = 6.000 Ohm          resistance, at most: keeps "
            "conduction continuous without load\n"
            "                       P_bleeder = 59.22 W            dissipation without load\n"
            "warning: resonance peak of 16.4 dB at 21.70 Hz, above the target of 6.00 dB; the "
            "damping branch Rd-Cd (Cd = 1.50 x C) brings it to 6.00 dB\n"
            "warning: the bleeder takes the full load (In_min = In): with these parts conduction "
            "is continuous only at full load; a choke larger than L1 lowers the bleeder's load\n",
            "",
            0},
        ToolCase{"parts_csv_of_the_minimums",
                 {"--parts", "--format=csv", "2", "100", "8", "12", "20", "2"},
                 "",
                 "part,key,rating,value,unit\n"
                 "Choke,L1,\"inductance, the design's minimum\",0.0066317797855115655,H\n"
                 "Choke,In,\"DC current, the load's\",2,A\n"
                 "Choke,IL_peak,\"peak current, steady state\",3.9988605421196324,A\n"
                 "Choke,IL_rms,RMS current,2.4602005853679336,A\n"
                 "Choke,IL_power_on_damped,\"peak current at power-on, with the damping "
                 "branch\",18.267577780208065,A\n"
                 "Choke,W_L,energy at the peak current,0.0530240160543756,J\n"
                 "Capacitor,C1,\"capacitance, the design's minimum\",0.008016410662526443,F\n"
                 "Capacitor,VC_rated,\"rated voltage, next standard\",25,V\n"
                 "Capacitor,VC_max,\"highest voltage (power-on, load removed or no "
                 "load)\",24.471315999047313,V\n"
                 "Capacitor,IC_rms,\"ripple current, RMS\",1.3586601188367335,A\n"
                 "Damping resistor Rd,Rd,\"resistance, the optimum\",0.9967774161126188,Ohm\n"
                 "Damping resistor Rd,P_Rd,\"dissipation, steady state\",0.07113494225139247,W\n"
                 "Damping resistor Rd,E_Rd_power_on,\"pulse energy at power-on, beyond its steady "
                 "dissipation\",1.1137720246912581,J\n"
                 "Damping capacitor Cd,Cd,\"capacitance, the optimum\",0.012032316788391924,F\n"
                 "Damping capacitor Cd,VCd_rated,\"rated voltage, next standard\",25,V\n"
                 "Damping capacitor Cd,VCd_max,highest voltage,18.84955592153876,V\n"
                 "Damping capacitor Cd,ICd_rms,\"ripple current, RMS\",0.2671421376312267,A\n"
                 "Bleeder,R_bleeder,\"resistance, at most: keeps conduction continuous without "
                 "load\",6,Ohm\n"
                 "Bleeder,P_bleeder,dissipation without load,59.21762640653615,W\n",
                 "",
                 0},
        ToolCase{
            "parts_json_of_standard_parts",
            {"--parts", "--format", "json", "--series", "E12", "2", "100", "8", "12", "20", "2"},
            "",
            "[\n"
            "{\"part\": \"Choke\", \"key\": \"L\", \"rating\": \"inductance, standard (E12)\", "
            "\"value\": 0.0082, \"unit\": \"H\"},\n"
            "{\"part\": \"Choke\", \"key\": \"In\", \"rating\": \"DC current, the load's\", "
            "\"value\": 2, \"unit\": \"A\"},\n"
            "{\"part\": \"Choke\", \"key\": \"IL_peak\", \"rating\": \"peak current, steady "
            "state\", \"value\": 3.6000082736382626, \"unit\": \"A\"},\n"
            "{\"part\": \"Choke\", \"key\": \"IL_rms\", \"rating\": \"RMS current\", \"value\": "
            "2.3054556769387218, \"unit\": \"A\"},\n"
            "{\"part\": \"Choke\", \"key\": \"IL_power_on_damped\", \"rating\": \"peak current at "
            "power-on, with the damping branch\", \"value\": 16.415943690272066, \"unit\": "
            "\"A\"},\n"
            "{\"part\": \"Choke\", \"key\": \"W_L\", \"rating\": \"energy at the peak current\", "
            "\"value\": 0.05313624423808218, \"unit\": \"J\"},\n"
            "{\"part\": \"Capacitor\", \"key\": \"C\", \"rating\": \"capacitance, standard "
            "(E12)\", \"value\": 0.0082, \"unit\": \"F\"},\n"
            "{\"part\": \"Capacitor\", \"key\": \"VC_rated\", \"rating\": \"rated voltage, next "
            "standard\", \"value\": 25, \"unit\": \"V\"},\n"
            "{\"part\": \"Capacitor\", \"key\": \"VC_max\", \"rating\": \"highest voltage "
            "(power-on, load removed or no load)\", \"value\": 24.11903926719031, \"unit\": "
            "\"V\"},\n"
            "{\"part\": \"Capacitor\", \"key\": \"IC_rms\", \"rating\": \"ripple current, RMS\", "
            "\"value\": 1.1054599288375193, \"unit\": \"A\"},\n"
            "{\"part\": \"Damping resistor Rd\", \"key\": \"Rd\", \"rating\": \"resistance, "
            "standard (E12), nearest the optimum\", \"value\": 1.2, \"unit\": \"Ohm\"},\n"
            "{\"part\": \"Damping resistor Rd\", \"key\": \"P_Rd\", \"rating\": \"dissipation, "
            "steady state\", \"value\": 0.037586572528159556, \"unit\": \"W\"},\n"
            "{\"part\": \"Damping resistor Rd\", \"key\": \"E_Rd_power_on\", \"rating\": \"pulse "
            "energy at power-on, beyond its steady dissipation\", \"value\": 1.11802032521359, "
            "\"unit\": \"J\"},\n"
            "{\"part\": \"Damping capacitor Cd\", \"key\": \"Cd\", \"rating\": \"capacitance, "
            "standard (E12)\", \"value\": 0.012, \"unit\": \"F\"},\n"
            "{\"part\": \"Damping capacitor Cd\", \"key\": \"VCd_rated\", \"rating\": \"rated "
            "voltage, next standard\", \"value\": 25, \"unit\": \"V\"},\n"
            "{\"part\": \"Damping capacitor Cd\", \"key\": \"VCd_max\", \"rating\": \"highest "
            "voltage\", \"value\": 18.84955592153876, \"unit\": \"V\"},\n"
            "{\"part\": \"Damping capacitor Cd\", \"key\": \"ICd_rms\", \"rating\": \"ripple "
            "current, RMS\", \"value\": 0.17698063106867457, \"unit\": \"A\"},\n"
            "{\"part\": \"Bleeder\", \"key\": \"R_bleeder\", \"rating\": \"resistance, at most: "
            "keeps conduction continuous without load\", \"value\": 7.496883114772826, \"unit\": "
            "\"Ohm\"},\n"
            "{\"part\": \"Bleeder\", \"key\": \"P_bleeder\", \"rating\": \"dissipation without "
            "load\", \"value\": 47.39379726210171, \"unit\": \"W\"}\n"
            "]\n",
            "",
            0},
        ToolCase{
            "parts_tsv_with_a_comma_and_no_damping",
            {"--parts", "--format", "tsv", "--decimal-separator", ",", "--damping-peak", "20", "2",
             "100", "8", "12", "20", "2"},
            "",
            "part\tkey\trating\tvalue\tunit\n"
            "Choke\tL1\tinductance, the design's minimum\t0,0066317797855115655\tH\n"
            "Choke\tIn\tDC current, the load's\t2\tA\n"
            "Choke\tIL_peak\tpeak current, steady state\t3,9988605421196324\tA\n"
            "Choke\tIL_rms\tRMS current\t2,4602005853679336\tA\n"
            "Choke\tIL_power_on\tpeak current at power-on, worst instant\t15,319089455780876\tA\n"
            "Choke\tW_L\tenergy at the peak current\t0,0530240160543756\tJ\n"
            "Capacitor\tC1\tcapacitance, the design's minimum\t0,008016410662526443\tF\n"
            "Capacitor\tVC_rated\trated voltage, next standard\t25\tV\n"
            "Capacitor\tVC_max\thighest voltage (power-on, load removed or no "
            "load)\t24,471315999047313\tV\n"
            "Capacitor\tIC_rms\tripple current, RMS\t1,431907582679403\tA\n"
            "Bleeder\tR_bleeder\tresistance, at most: keeps conduction continuous without "
            "load\t6\tOhm\n"
            "Bleeder\tP_bleeder\tdissipation without load\t59,21762640653615\tW\n",
            "",
            0},
        ToolCase{"parts_failure_is_an_error_row",
                 {"--parts", "--format", "json", "2", "100", "8", "12", "0", "2"},
                 "",
                 "[\n"
                 "{\"error\": \"q must be greater than 0.\"}\n"
                 "]\n",
                 "",
                 1},
        ToolCase{"parts_failure_in_text_goes_to_standard_error",
                 {"--parts", "2", "100", "8", "12", "0", "2"},
                 "",
                 "",
                 "quembrel-calc: q must be greater than 0.\n",
                 1},
        ToolCase{"parts_refuses_a_batch",
                 {"--parts", "--batch"},
                 "",
                 "",
                 Usage("--parts takes a single design, not a batch or a sweep"),
                 2},
        ToolCase{"parts_refuses_a_sweep",
                 {"--parts", "--sweep", "q=10:20:2", "2", "100", "8", "12", "20", "2"},
                 "",
                 "",
                 Usage("--parts takes a single design, not a batch or a sweep"),
                 2}),
    CaseName);

// The real source's options: each refusal names its option, as a usage error.
INSTANTIATE_TEST_SUITE_P(
    SourceOptions, ToolCaseTest,
    testing::Values(
        ToolCase{"unknown_rectifier",
                 {"--rectifier", "full-wave", "-", "-", "-", "12", "20", "2"},
                 "",
                 "",
                 Usage("unknown rectifier 'full-wave': name half-wave, centre-tap, bridge, star3 "
                       "or bridge6"),
                 2},
        ToolCase{
            "winding_resistance_that_is_no_number",
            {"--rectifier", "bridge", "--winding-resistance", "x", "-", "-", "-", "12", "20", "2"},
            "",
            "",
            Usage("--winding-resistance: expected a number such as 100 or 4k7, not 'x'"),
            2},
        ToolCase{
            "negative_leakage",
            {"--rectifier", "bridge", "--leakage-inductance=-1m", "-", "-", "-", "12", "20", "2"},
            "",
            "",
            Usage("option --leakage-inductance needs a number of at least 0, not '-1m'"),
            2},
        ToolCase{"diode_resistance_in_the_wrong_unit",
                 {"--rectifier", "bridge", "--diode", "0.8,20 mV", "-", "-", "-", "12", "20", "2"},
                 "",
                 "",
                 Usage("--diode: expected Ohm, not 'V'"),
                 2},
        ToolCase{
            "choke_resistance_refused_in_one_sentence",
            {"--rectifier", "bridge", "--choke-resistance", "1e", "-", "-", "-", "12", "20", "2"},
            "",
            "",
            Usage("option --choke-resistance needs a number of at least 0, not '1e'"),
            2},
        ToolCase{"mains_of_zero",
                 {"--rectifier", "bridge", "--mains", "0 Hz", "-", "-", "-", "12", "20", "2"},
                 "",
                 "",
                 Usage("option --mains needs a number greater than 0, not '0 Hz'"),
                 2},
        ToolCase{"windings_without_a_rectifier",
                 {"--si", "--winding-resistance", "0.1", "2", "100", "8", "12", "20", "2"},
                 "",
                 "",
                 Usage("--winding-resistance, --leakage-inductance and --diode describe the "
                       "source: give --rectifier too"),
                 2},
        ToolCase{"m_other_than_the_kinds",
                 {"--rectifier", "bridge", "3", "-", "-", "12", "20", "2"},
                 "",
                 "",
                 "quembrel-calc: m must be 2 for a bridge rectifier, or -\n",
                 1},
        ToolCase{
            "em1_given_with_a_rectifier",
            {"--rectifier", "star3", "3", "-", "8", "12", "20", "2"},
            "",
            "",
            "quembrel-calc: with --rectifier the source gives EM1: write - in its place, not '8'\n"
            "Try 'quembrel-calc --help' for more information.\n",
            2}),
    CaseName);

// The source's values are written with a point and may carry a prefix and
// their unit, whatever the locale: the same design in each spelling.
TEST(CalcCliSource, ReadsItsValuesTheSameInEveryLocale) {
  // The dashes stand for M, FC and EM1, which the rectifier supplies. That leaves Eo = 12, q = 20
  // and In = 2.
  const std::vector<std::string> inputs = {"-", "-", "-", "12", "20", "2"};
  // Takes the options by value because it appends the six inputs to them. Both runs below thus
  // share the same inputs and differ only in how their options are spelled and in the locale.
  const auto run = [&inputs](std::vector<std::string> options, const std::string& locale) {
    options.insert(options.end(), inputs.begin(), inputs.end());
    ToolRun tool(options);
    tool.locale = locale;
    return RunTool(tool);
  };
  // The reference run: the "C" locale with a comma asked for by option, so its output can equal
  // what a German locale gives by itself. The option values keep their point in spite of that. In
  // "0.8,0.02" the comma is no decimal sign; it parts the diode's voltage from its resistance.
  const ToolResult plain = run({"--rectifier", "bridge", "--decimal-separator", ",", "--mains",
                                "50", "--winding-resistance", "0.12", "--leakage-inductance",
                                "0.0003", "--diode", "0.8,0.02", "--choke-resistance", "0.2"},
                               "C");
  // The rest of the test compares against this output, so going on after a failed reference run
  // would prove nothing.
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  // Shows that the rectifier took effect: the winding's voltage is a figure that the designs
  // without a source do not print.
  EXPECT_TRUE(std::regex_search(plain.out, std::regex("\nV_secondary_rms +="))) << plain.out;
  // 12 V / 2 A is 6 Ohm, and the comma in 6,000 shows that the separator option reached the output
  // although the option values were read with a point.
  EXPECT_TRUE(std::regex_search(plain.out, std::regex("^Rn += 6,000 Ohm\n"))) << plain.out;
  // The same quantities in other spellings: 0.05 kHz is 50 Hz, 120 mOhm is 0.12 Ohm, 0.3m is
  // 0.0003 H, 800 mV,20m is 0.8 V and 0.02 Ohm, and 200mOhm is 0.2 Ohm. The kind is in capitals to
  // show that case does not matter. No separator option is given, so the comma in the output has
  // to come from the locale.
  const std::vector<std::string> prefixed = {
      "--rectifier",          "BRIDGE", "--mains", "0.05 kHz",   "--winding-resistance", "120 mOhm",
      "--leakage-inductance", "0.3m",   "--diode", "800 mV,20m", "--choke-resistance",   "200mOhm"};
#ifdef _WIN32
  GTEST_SKIP() << "a Windows program's locale is the user's, not LC_ALL; "
                  "tools.windows.users_locale_* start it in another";
#else
  // The probe stands after the checks in the "C" locale, so those still run on a machine without
  // the German locale; only the comparison below is then left out.
  locale_t probe = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
  if (probe == static_cast<locale_t>(0)) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  freelocale(probe);
#endif
  const ToolResult german = run(prefixed, "de_DE.UTF-8");
  EXPECT_EQ(german.err, "");
  // Compared byte for byte with the reference, which covers both directions at once: the values
  // were read with a point under a comma locale, and the figures were written with a comma.
  EXPECT_EQ(german.out, plain.out);
  EXPECT_EQ(german.exit_code, 0);
}

// Sweeps: the swept value first, one row per point, a failed point in its row.
INSTANTIATE_TEST_SUITE_P(
    Sweep, ToolCaseTest,
    testing::Values(
        ToolCase{
            "si_sweep_of_q_with_a_failing_point",
            {"--si", "--sweep", "q=0:20:3", "2", "100", "8", "12", "5", "2"},
            "",
            "q	Rn	L1	C1	Ff	L_rec	IL_peak	IL_rms	IL_power_on	W_L	"
            "IC_rms	VC_power_on	VC_power_on_no_load	VC_load_removed	VC_max	"
            "VC_rated	In_min	Eo_no_load	R_bleeder	P_bleeder	peak_dB	f_peak	"
            "gain_supply_dB	f_supply_leak	ripple_unbalance	Rd	Cd	"
            "q_damped	ICd_rms	P_Rd	E_Rd_power_on	VCd_max	IL_power_on_damped	"
            "VC_power_on_damped\n"
            "0	error	q must be greater than 0.\n"
            "10	6.000 Ohm	6.951 mH	3.999 mF	30.19 Hz	8.341 mH	"
            "3.996 A	2.459 A	11.98 A	55.49 mJ	1.307 A	21.16 V	24.70 V	18.85 V	24.70 V	25 "
            "V	2.000 A	18.85 V	6.000 Ohm	59.22 W	13.21 dB	29.82 Hz	-5.013 "
            "dB	50.00 Hz	105.8 mV	1.711 Ohm	4.674 mF	10.94	296.9 "
            "mA	150.8 mW	432.3 mJ	18.85 V	12.96 A	18.77 V\n"
            "20	6.000 Ohm	6.632 mH	8.016 mF	21.83 Hz	7.958 mH	"
            "3.999 A	2.460 A	15.32 A	53.02 mJ	1.359 A	21.87 V	24.47 V	18.85 V	24.47 V	25 "
            "V	2.000 A	18.85 V	6.000 Ohm	59.22 W	16.41 dB	21.70 Hz	-12.59 "
            "dB	50.00 Hz	44.24 mV	996.8 mOhm	12.03 mF	21.09	267.1 "
            "mA	71.13 mW	1.114 J	18.85 V	18.27 A	18.36 V\n",
            "",
            1},
        ToolCase{"window_sweep_in_tsv",
                 {"--sweep=fc=100:200:2", "--format", "tsv", "2", "999", "8", "12", "20", "2"},
                 "",
                 "fc (Hz)\tRn (Om)\tL1 (uH)\tC1 (uF)\tFf (kHz)\n"
                 "100\t6.00\t20000.00\t0.03\t43.64\n"
                 "200\t6.00\t10000.00\t0.01\t87.29\n",
                 "",
                 0},
        ToolCase{"window_sweep_reports_nan_points",
                 {"--sweep", "q=-22:-21:2", "2", "100", "8", "12", "20", "2"},
                 "",
                 "-22\t6.00\t20000.00\t-0.03\tNAN\n-21\t6.00\t20000.00\t-0.03\tNAN\n",
                 "sqrt: DOMAIN error\nsqrt: DOMAIN error\n",
                 1}),
    CaseName);

// tsv, csv and json for single runs and batches (parsed by real parsers in
// tools.formats; here the exact bytes).
INSTANTIATE_TEST_SUITE_P(
    Formats, ToolCaseTest,
    testing::Values(
        ToolCase{"window_tsv",
                 {"--format", "tsv", "2", "100", "8", "12", "20", "2"},
                 "",
                 "Rn (Om)\tL1 (uH)\tC1 (uF)\tFf (kHz)\n6.00\t20000.00\t0.03\t43.64\n",
                 "",
                 0},
        ToolCase{"window_csv_quotes_comma_numbers",
                 {"--format", "csv", "--decimal-separator", ",", "2", "100", "8", "12", "20", "2"},
                 "",
                 "Rn (Om),L1 (uH),C1 (uF),Ff (kHz)\n\"6,00\",\"20000,00\",\"0,03\",\"43,64\"\n",
                 "",
                 0},
        ToolCase{"window_json_numbers_use_a_point",
                 {"--format", "json", "--decimal-separator", ",", "2", "100", "8", "12", "20", "2"},
                 "",
                 "[\n{\"Rn\": 6.00, \"L1\": 20000.00, \"C1\": 0.03, \"Ff\": 43.64}\n]\n",
                 "",
                 0},
        ToolCase{"window_json_nan_is_null",
                 {"--format", "json", "2", "100", "8", "12", "-21", "2"},
                 "",
                 "[\n{\"Rn\": 6.00, \"L1\": 20000.00, \"C1\": -0.03, \"Ff\": null}\n]\n",
                 "sqrt: DOMAIN error\n",
                 1},
        ToolCase{"window_json_failure_is_an_error_row",
                 {"--format", "json", "abc", "100", "8", "12", "20", "2"},
                 "",
                 "[\n{\"error\": \"'abc' is not a valid floating point value.\"}\n]\n",
                 "",
                 1},
        ToolCase{"batch_csv_has_a_header_and_error_rows",
                 {"--batch", "--format", "csv"},
                 kInputs2Phases100Hz + "\n1\t2\n",
                 "Rn (Om),L1 (uH),C1 (uF),Ff (kHz)\n6.00,20000.00,0.03,43.64\n"
                 "error,\"line 2: Expected 6 tab-separated fields, found 2.\"\n",
                 "",
                 1},
        ToolCase{
            "si_batch_error_rows_name_their_lines_in_json",
            {"--si", "--batch", "--format", "json"},
            "\xEF\xBB\xBF# m\tfc\tEm1\tEo\tq\tIn\n\n2\t100\t8\t12\t1\t2\n2 100 8 12 20 2\n",
            "[\n{\"error\": \"line 3: q must be greater than 1: a filter with q \u2264 1 does not "
            "smooth.\"},\n{\"error\": \"line 4: Expected 6 tab-separated fields, found 1: fields "
            "are separated by tabs, not spaces.\"}\n]\n",
            "",
            1},
        ToolCase{"si_json_in_base_units",
                 {"--si", "--format=json", "2", "100", "8", "12", "20", "2"},
                 "",
                 kSiResults2Phases100HzJson,
                 "",
                 0}),
    CaseName);

// The mains gives fc = m x 50 Hz and the ideal rectifier's Em1, which lead
// the row; the rest is the design of those inputs typed in.
TEST(CalcCliDesign, MainsGivesTheIdealRectifiersFcAndEm1) {
  // Needed only for the one-pulse case below, whose amplitude has pi in it; the other pulse
  // numbers use a plain fraction.
  const double pi = 3.14159265358979323846;
  // For each pulse number the tool runs twice: first with the mains giving fc and Em1, then with
  // those two values typed in. The rest of the two outputs must agree, so the expected design
  // figures need not be written down here.
  for (const int m : {1, 2, 3, 6, 12}) {
    const std::string pulses = std::to_string(m);
    const ToolResult mains = RunTool(
        ToolRun({"--mains", "50", "--format", "json", pulses, "-", "-", "540", "10", "20"}));
    // A failed run would leave no Em1 to cut out of the text below, so the test stops here and
    // shows the tool's message.
    ASSERT_EQ(mains.exit_code, 0) << mains.err;
    // For m = 6 this is the row's opening up to the Em1 value, with fc written as 300.
    // std::to_string of an int adds no decimals, which matches the whole numbers expected in the
    // JSON.
    const std::string lead = "[\n{\"fc\": " + std::to_string(50 * m) + ", \"Em1\": ";
    // Has to be an ASSERT: the next lines take the length of lead as the position of the Em1
    // value, which holds only if the output really begins with it.
    ASSERT_TRUE(mains.out.starts_with(lead)) << mains.out.substr(0, 80);
    // The first comma after the value ends it. JSON output uses a point as its decimal separator,
    // so a comma cannot be part of the number.
    const std::size_t end = mains.out.find(',', lead.size());
    // Kept as text so that the second run receives exactly the digits the first one wrote, without
    // a conversion in between that could change them.
    const std::string em1 = mains.out.substr(lead.size(), end - lead.size());
    // For Eo = 540 this expects 270 x pi, about 848.2, at m = 1, and 1080 / (m x m - 1) otherwise:
    // 360 at m = 2, 135 at 3, 30.857 at 6 and 7.552 at 12. The comparison is exact, so the tool
    // has to write enough digits for the text to read back as the same double.
    EXPECT_EQ(std::stod(em1), m == 1 ? pi * 540 / 2 : 2 * 540.0 / (m * m - 1)) << m;
    // The same design with fc and Em1 typed in. It needs --si, since without a design option the
    // same six inputs would give the window's four figures.
    const ToolResult given = RunTool(ToolRun(
        {"--si", "--format", "json", pulses, std::to_string(50 * m), em1, "540", "10", "20"}));
    // end is the comma after Em1, so end + 2 skips the comma and the blank and lands on the next
    // key. With the opening bracket and brace put back, the remainder must equal the second run's
    // whole output.
    EXPECT_EQ("[\n{" + mains.out.substr(end + 2), given.out) << m;
  }
  // In text they lead the figures, with what they are.
  const ToolResult text = RunTool(ToolRun({"--mains", "50", "6", "-", "-", "540", "10", "20"}));
  // The three lines can be checked by hand: 6 x 50 = 300 Hz, 2 x 540 / 35 = 30.86 V, and 540 / 20
  // = 27 Ohm. This run gives no --si, so --mains alone has to choose the design output.
  EXPECT_TRUE(text.out.starts_with(
      "fc                  = 300.0 Hz     ripple's fundamental from the mains: m x the mains "
      "frequency\n"
      "Em1                 = 30.86 V      its amplitude from an ideal m-pulse rectifier for Eo\n"
      "Rn                  = 27.00 Ohm\n"))
      << text.out.substr(0, 300);
}

// Checks the target through its effect on the damping capacitor, without pinning the new value: a
// different target must give a different Cd, and a target above the undamped peak must give none.
TEST(CalcCliDesign, DampingPeakSetsTheTargetOfTheBranch) {
  // Returns 30 characters from the key "Cd" on: enough to hold the value, and exactly the length
  // of the expected text with two nulls below. The opening quote in the search keeps keys such as
  // ICd_rms from matching.
  const auto cd_of = [](std::vector<std::string> arguments) {
    const ToolResult result = RunTool(ToolRun(arguments));
    EXPECT_EQ(result.exit_code, 0) << result.err;
    const std::size_t at = result.out.find("\"Cd\": ");
    // A missing key gives "none" rather than an exception from substr. If neither run had the key,
    // both results would be "none" and the check for a difference would fail, as it should.
    return at == std::string::npos ? std::string("none") : result.out.substr(at, 30);
  };
  // Runs without the option, so it shows the default target, the 6.00 dB named in the warnings
  // expected above.
  const std::string six = cd_of({"--si", "--format=json", "2", "100", "8", "12", "20", "2"});
  const std::string three =
      cd_of({"--damping-peak", "3", "--format=json", "2", "100", "8", "12", "20", "2"});
  // Would also catch an option that is accepted but has no effect. The design's undamped peak is
  // 16.41 dB, so 3 and 6 both call for a branch, while the 20 used below lies above the peak.
  EXPECT_NE(six, three);
  // A target above the peak asks for no branch: null, never a number.
  EXPECT_EQ(cd_of({"--damping-peak=20", "--format=json", "2", "100", "8", "12", "20", "2"}),
            std::string("\"Cd\": null, \"q_damped\": null, "));
}

// Option numbers are read as the inputs are, with their unit and prefix and
// blanks around, but with a point whatever --decimal-separator says (the
// inputs follow it). JSON writes the same bytes in any separator.
TEST(CalcCliOptions, NumbersReadAsTheInputsDo) {
  // Pairs of option lists that mean the same thing: plain gives a bare number, spelled adds a
  // unit, a prefix, blanks or another separator. The first element of plain has to be the option's
  // name, because the loop below decides from it which inputs to append.
  const struct {
    std::vector<std::string> plain, spelled;
  } cases[] = {
      {{"--damping-peak", "3"}, {"--damping-peak", "3dB"}},
      {{"--damping-peak", "3.5"}, {"--damping-peak", " 3.5 dB ", "--decimal-separator", ","}},
      {{"--damping-peak", "3.5"}, {"--decimal-separator=,", "--damping-peak=3.5"}},
      {{"--mains", "60"}, {"--mains", "60 Hz "}},
      {{"--mains", "60"}, {"--mains", "0.06kHz"}},
      // The resistances show in the netlist.
      {{"--esr", "0.03", "--netlist", "-"}, {"--esr", "30 mOhm", "--netlist", "-"}},
      {{"--choke-resistance", "0.18", "--netlist", "-"},
       {"--choke-resistance", "180m", "--netlist", "-"}},
  };
  // Both lists get the same output options and inputs, so a difference in the output can come only
  // from the way the option was written.
  for (const auto& c : cases) {
    // With --mains the supply gives FC and EM1, and a number in their place is a usage error, so
    // those two inputs become dashes. The other options take the usual 100 and 8.
    const bool mains = c.plain[0] == "--mains";
    // Copies, because cases is const and the messages below still quote the original lists.
    std::vector<std::string> plain = c.plain, spelled = c.spelled;
    // JSON is used because its numbers have a point under any separator; in text the cases with a
    // comma separator could not equal their plain partner. The appended inputs are whole numbers
    // and so read alike under either separator.
    for (std::vector<std::string>* arguments : {&plain, &spelled})
      arguments->insert(arguments->end(), {"--si", "--format", "json", "2", mains ? "-" : "100",
                                           mains ? "-" : "8", "12", "20", "2"});
    const ToolResult expected = RunTool(ToolRun(plain)), got = RunTool(ToolRun(spelled));
    // Two runs that both failed would have equal, empty output, so the reference must succeed
    // before the comparison counts.
    ASSERT_EQ(expected.exit_code, 0) << c.plain[0] << ": " << expected.err;
    EXPECT_EQ(got.exit_code, 0) << got.err;
    // Exact equality holds only if both spellings arrive at the same double: 30 mOhm must become
    // precisely the value that 0.03 reads as, since the outputs carry full precision.
    EXPECT_EQ(got.out, expected.out) << c.spelled[1];
  }
  // A comma there is not a number, under either separator.
  for (const char* separator : {".", ","})
    EXPECT_EQ(RunTool(ToolRun({"--decimal-separator", separator, "--damping-peak", "3,5", "--si",
                               "2", "100", "8", "12", "20", "2"}))
                  .exit_code,
              2)
        << separator;
  // Neither differs from the default by accident.
  EXPECT_NE(RunTool(ToolRun({"--damping-peak", "3", "2", "100", "8", "12", "20", "2"})).out,
            RunTool(ToolRun({"--si", "2", "100", "8", "12", "20", "2"})).out);
}

// Uses the batch mode as the judge of the sweep: no figures are written down here, and the two
// ways of running the same points must agree byte for byte.
TEST(CalcCliSweep, EveryRowIsTheSingleRunOfItsPoint) {
  // Seven logarithmic steps from 5 to 500 grow by the sixth root of 100, about 2.154: 5, 10.77,
  // 23.2, 50, 107.7, 232.1, 500. The 27 in the place of EO only fills that place, since the sweep
  // replaces it. Without a design option the rows hold the window's four figures.
  const ToolResult sweep =
      RunTool(ToolRun({"--sweep", "eo=5:500:7:log", "6", "300", "2", "27", "10", "5"}));
  // With no output the loop would not run at all, so the tool's message is shown here instead.
  ASSERT_EQ(sweep.exit_code, 0) << sweep.err;
  std::istringstream rows(sweep.out);
  int count = 0;
  // The step expression counts the rows, so count is the number of lines read even when a
  // comparison in the body fails.
  for (std::string row; std::getline(rows, row); ++count) {
    // The text before the first tab is the swept value as the tool printed it. It is fed back
    // unchanged, so the test also requires the printed digits to be enough to reach the same
    // result.
    const std::string point = row.substr(0, row.find('\t'));
    // Puts the point in the fourth field, EO; the other five fields repeat the command line of the
    // sweep above.
    const ToolResult single = RunTool(ToolRun({"--batch"}, "6\t300\t2\t" + point + "\t10\t5\n"));
    // Drops the point and the tab after it, and gives back the line end that getline removed, so
    // that the rest can be compared with a whole batch row.
    EXPECT_EQ(row.substr(point.size() + 1) + "\n", single.out) << point;
  }
  // The comparisons in the loop say nothing about rows that are missing, so the number is checked
  // on its own.
  EXPECT_EQ(count, 7);
  // The bounds themselves must appear exactly. Logarithmic steps are inexact in floating point,
  // and an end computed from them could come out as 499.99999 or the like.
  EXPECT_TRUE(sweep.out.starts_with("5\t")) << sweep.out;
  EXPECT_NE(sweep.out.find("\n500\t"), std::string::npos) << sweep.out;
}

// In text, a design sweep's points read like the other cells ("2.5 mA"), with
// every digit they have; tsv keeps the plain number a script reads.
TEST(CalcCliSweep, DesignPointsInTextUseTheCellsNotation) {
  // Collects the first cell of each line, the header included, so one comparison covers the
  // column's title, the points and their number.
  const auto first_fields = [](const std::string& out) {
    std::vector<std::string> fields;
    std::istringstream rows(out);
    for (std::string row; std::getline(rows, row);) fields.push_back(row.substr(0, row.find('\t')));
    return fields;
  };
  // The swept input takes a dash here, which shows that its place need not hold a number. The
  // middle of the three points is the square root of 0.0025 x 2.5, about 0.0790569 A.
  const ToolResult text = RunTool(
      ToolRun({"--si", "--sweep", "in=0.0025:2.5:3:log", "2", "100", "8", "12", "20", "-"}));
  ASSERT_EQ(text.exit_code, 0) << text.err;
  // The middle point keeps its full digits, 79.0569415042095 mA, where the other cells show four
  // figures; a shortened point could not be typed in again to get the same row. The header has no
  // unit because the cells carry it.
  EXPECT_EQ(first_fields(text.out),
            (std::vector<std::string>{"In", "2.5 mA", "79.0569415042095 mA", "2.5 A"}));
  // The counterpart in tsv: 1e3 to 1e5 in three logarithmic steps has 10000 in the middle. Here
  // the unit moves to the header and the cells are bare numbers in base units.
  const ToolResult tsv = RunTool(ToolRun(
      {"--si", "--format", "tsv", "--sweep", "fc=1e3:1e5:3:log", "2", "-", "8", "12", "20", "2"}));
  ASSERT_EQ(tsv.exit_code, 0) << tsv.err;
  // 1e+05 is the shorter way to write 100000, whereas 10000 is no longer than 1e+04. A script that
  // reads this column must therefore accept both notations.
  EXPECT_EQ(first_fields(tsv.out), (std::vector<std::string>{"fc (Hz)", "1000", "10000", "1e+05"}));
}

// A bound is rounded once, from its text to the nearest double: this one lies
// just above the halfway point between 16 and the next double, which reading
// it through the 80-bit format first would turn into 16.
TEST(CalcCliSweep, BoundsAreRoundedOnce) {
  // Around 16 doubles lie 2^-48 apart, about 3.55e-15, so the halfway point is about
  // 1.77635684e-15 above 16, and the bound lies about 1.77637039e-15 above it. The difference is
  // too small for an 80-bit number, which would land on the halfway point itself and then go to
  // the even neighbour, 16. A sweep of one point prints its start, so the result can be read off
  // directly.
  const ToolResult tsv = RunTool(
      ToolRun({"--si", "--format", "tsv", "--sweep",
               "q=16.000000000000001776370391927406533483235762105323374271392822265625:30:1", "2",
               "100", "8", "12", "20", "2"}));
  ASSERT_EQ(tsv.exit_code, 0) << tsv.err;
  // The position just after the header line, where the single data row begins.
  const std::size_t row = tsv.out.find('\n') + 1;
  // Up to the row's first tab stands the point. 16.000000000000004 is the shortest text that reads
  // back as the next double above 16; a plain 16 would be the sign of a second rounding.
  EXPECT_EQ(tsv.out.substr(row, tsv.out.find('\t', row) - row), "16.000000000000004") << tsv.out;
}

// The order of the arguments matters: --help comes before --bogus, so the help must be printed
// before the unknown option is looked at, and the single input is no problem either. The case
// error_before_help_wins has the two the other way round and expects the error.
TEST(CalcCliHelp, ListsEveryOptionAndInputOnStandardOutput) {
  const ToolResult result = RunTool(ToolRun({"2", "--help", "--bogus"}));
  // Help that was asked for is a success, so it goes to standard output and leaves standard error
  // empty, unlike the hint printed with a usage error.
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err, "");
  // Only the usage line is fixed in full. It also pins the order of the six inputs that the other
  // tests rely on.
  EXPECT_TRUE(result.out.starts_with("Usage: quembrel-calc [OPTIONS] M FC EM1 EO Q IN\n"))
      << result.out;
  // Looks for the options, for parts of the formulas and for the units one by one, so the help's
  // wording and layout may change without touching this test, but an option dropped from the help
  // is noticed and named in the message.
  for (const char* word :
       {"--batch", "--header", "--decimal-separator C", "--si", "--series", "--parts",
        "--sweep NAME=FROM:TO:COUNT[:log]", "--plot FILE.svg", "--format", "-h, --help",
        "-V, --version", "(m*fc)", "2*pi*fc", "Om", "uH", "uF", "kHz", "Exit status"})
    EXPECT_NE(result.out.find(word), std::string::npos) << word;
}

// Streaming: a line far longer than one read, and many lines across reads.
TEST(CalcCliBatchStream, LineLongerThanAnyBufferIsReadWhole) {
  // Three million blanks on each side make a first line of about 6 MB. Blanks around fields are
  // ignored, so the result is still that of the usual design, and only the reading is put to the
  // test.
  const std::string padding(3'000'000, ' ');
  const ToolResult result =
      RunTool(ToolRun({"--batch"}, padding + "2\t100\t8\t12\t20\t2" + padding + "\r\n" +
                                       kInputs3Phases150Hz + "\n"));
  // The second design must follow directly. If the long line had been cut into pieces, the pieces
  // would have given error rows or shifted what came after them.
  EXPECT_EQ(result.out, kBatch2Phases100Hz + kBatch3Phases150Hz);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_code, 0);
}

// A field of megabytes is not echoed back: its error quotes the start and
// says how long it was, in the window's words and the design's.
TEST(CalcCliBatchStream, InvalidLongFieldIsQuotedInShort) {
  // One letter and 2,500,000 sevens, 2,500,001 characters in all, the number quoted in the
  // message. The leading x makes the field invalid as a number from its first character.
  const std::string field = "x" + std::string(2'500'000, '7');
  // The quoted part holds 40 characters, the x and 39 sevens. The ellipsis stands inside the
  // closing quote, and the full length follows it in brackets.
  const std::string excerpt = "'x" + std::string(39, '7') + "\u2026' (2500001 characters)";
  const std::string input = "2\t100\t8\t12\t20\t2\n" + field + "\t100\t8\t12\t20\t2\n";
  // The same input runs through both modes, because they word the error differently while sharing
  // the shortened quotation.
  const ToolResult window = RunTool(ToolRun({"--batch"}, input));
  // The output is compared whole, so any echo of the long field beyond the excerpt would fail
  // here.
  EXPECT_EQ(window.out, kBatch2Phases100Hz + "error\tline 2: " + excerpt +
                            " is not a valid floating point value.\n");
  // One bad line is enough for exit status 1, even though the other line gave its result.
  EXPECT_EQ(window.exit_code, 1);
  const ToolResult design = RunTool(ToolRun({"--si", "--batch", "--format", "tsv"}, input));
  // Only the end is compared, since a header and the first line's design come before the error
  // row. The message is cut to 2000 characters so that a failure cannot print megabytes.
  EXPECT_TRUE(design.out.ends_with(
      "\nerror\tline 2: m: expected a number such as 100 or 4k7, not " + excerpt + "\n"))
      << design.out.substr(0, 2000);
  EXPECT_EQ(design.exit_code, 1);
}

// Sends more input than one read is likely to return, so that lines fall across the borders
// between reads, and checks that the output still lists the designs in the order of their lines.
TEST(CalcCliBatchStream, ManyLinesKeepTheirOrderAcrossReads) {
  std::string input, expected;
  for (int i = 0; i < 250'000; ++i) {
    const bool first = i % 3 != 0;
    input += first ? kInputs2Phases100Hz : kInputs3Phases150Hz;
    input += i % 2 == 0 ? "\r\n" : "\n";
    expected += first ? kBatch2Phases100Hz : kBatch3Phases150Hz;
  }
  // 3u << 20 is 3 MiB. The lines average about 18 bytes with their ends, so 250,000 of them come
  // to some 4.5 million bytes. The check keeps the test meaningful if someone lowers the number of
  // lines.
  ASSERT_GT(input.size(), 3u << 20);  // several reads and several output flushes
  const ToolResult result = RunTool(ToolRun({"--batch"}, input));
  // Written as a truth test, not with EXPECT_EQ, because a mismatch would otherwise print both
  // texts, megabytes each; the two sizes are enough to tell lost output from changed output.
  EXPECT_TRUE(result.out == expected)
      << "output differs; sizes " << result.out.size() << " and " << expected.size();
  EXPECT_EQ(result.exit_code, 0);
}

// Read and write failures are exit status 2, with the system's reason.
TEST(CalcCliFailures, WriteFailureExitsTwo) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no /dev/full, a device that is always full";
#endif
  // Both ways of producing output are tried, rows from a batch and the lines of a single run,
  // since both must notice that the write failed.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--batch"},
        std::vector<std::string>{"2", "100", "8", "12", "20", "2"}}) {
    // The line of input is there for the batch. The single run has its inputs on the command line
    // and does not need it.
    ToolRun run(arguments, kInputs2Phases100Hz + "\n");
    // Opening /dev/full works and writing to it fails with the error for a full disk, so the
    // failure meets the tool while it writes or flushes, not when it starts.
    run.stdout_path = "/dev/full";
    const ToolResult result = RunTool(run);
    // The part after the last colon is the system's own text for the error, so this expects
    // messages in English. Nothing may be added to the one line, not even the --help hint of a
    // usage error.
    EXPECT_EQ(result.err,
              "quembrel-calc: error writing standard output: No space left on device\n");
    // The calculation itself succeeded, yet a lost result must not look like success. Status 2
    // tells it apart from status 1, which stands for inputs that failed.
    EXPECT_EQ(result.exit_code, 2);
  }
}

TEST(CalcCliFailures, ReadFailureExitsTwo) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows cannot give a folder as standard input, the read that fails";
#endif
  ToolRun run({"--batch"});
  // A folder can be opened for reading, but reading from it fails. The tool therefore starts with
  // a valid standard input and meets the error at its first read.
  run.stdin_path = "/";
  const ToolResult result = RunTool(run);
  // A failed read must not pass for an empty input, which would also print nothing but exit with
  // 0, as the empty_input case expects.
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "quembrel-calc: error reading standard input: Is a directory\n");
  EXPECT_EQ(result.exit_code, 2);
}

// What --plot draws of sweeps that are not a curve: m's whole numbers as
// dots, a sweep of one point as that point, a sweep without a design as no
// axes and the reason; and tick labels that tell narrow values apart.
struct PlotCase {
  const char* name;
  std::vector<std::string> arguments;  // before --plot FILE and the inputs
  int exit_code;
  // The sweeps draw the three curves L1, C1 and Ff, so a sweep shown as dots has 3 groups, while a
  // sweep drawn as lines or one without a design has 0.
  std::size_t point_groups;  // curves drawn as dots
  // The total over all groups: twelve values of m for three curves make 36, and a sweep of one
  // point makes 3.
  std::size_t dots;          // dots in them
  // False demands that the SVG has no polyline at all, so a sweep of whole numbers cannot be drawn
  // as dots with a line through them.
  bool polylines;
  // Must equal the content of a whole text element. A part of one does not count, so "20" is not
  // satisfied by a label such as "200".
  std::string text;  // a text the SVG must hold
};

// A fixture of its own because its parameter is a PlotCase; ToolCaseTest compares output texts,
// while these cases look into a file.
class CalcCliPlot : public testing::TestWithParam<PlotCase> {};

// Returns the contents of the text elements in the order of the file, without their attributes. It
// searches the plain text and is no XML parser: entities stay as written, and it relies on each
// element having its closing tag.
std::vector<std::string> SvgTexts(const std::string& svg) {
  std::vector<std::string> texts;
  // Starts each search at the end of the previous element, so no element is found twice. An SVG
  // that could not be read is an empty text and gives an empty list.
  for (std::size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at)) {
    // The first bracket after the tag's name ends its attributes, so the content begins one
    // character later.
    const std::size_t start = svg.find('>', at) + 1, end = svg.find("</text>", start);
    texts.push_back(svg.substr(start, end - start));
    at = end;
  }
  return texts;
}

// Moves on by one character after a match, so overlapping matches would count separately. The
// markers searched for here cannot overlap themselves, which makes the result the number of
// elements.
std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// Draws into a folder of its own, reads the SVG back and checks its structure by counting markers,
// so colours, sizes and positions may change freely without breaking the test.
TEST_P(CalcCliPlot, DrawsWhatTheSweepHas) {
  const PlotCase& c = GetParam();
  // The random number keeps test processes that run at the same time out of each other's folders.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("quembrel-plot-" + std::to_string(std::random_device{}()));
  // create_directory returns false when the folder already exists, so the test stops rather than
  // use, and later delete, a folder that belongs to something else.
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  // A named string, because the loop below passes path.c_str() around and the characters have to
  // stay alive that long.
  const std::string path = (folder / "plot.svg").string();
  std::vector<std::string> arguments = c.arguments;
  // Appends the plot option and the usual six inputs after the case's own options. The swept input
  // still has a number in its place; the sweep replaces it.
  for (const char* a : {"--plot", path.c_str(), "2", "100", "8", "12", "20", "2"})
    arguments.push_back(a);
  const ToolResult result = RunTool(ToolRun(arguments));
  const std::string svg = quembrel::testing::ReadBytes(path);
  // The SVG is in memory by now, so the folder goes before the checks and is not left behind when
  // one of them fails.
  std::filesystem::remove_all(folder);
  // A sweep without any design exits with 1 and still has to leave an SVG, since the checks below
  // look for the reason in it.
  EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
  EXPECT_EQ(Occurrences(svg, "<g class=\"points\""), c.point_groups);
  EXPECT_EQ(Occurrences(svg, "<circle cx="), c.dots);
  EXPECT_EQ(svg.find("<polyline") != std::string::npos, c.polylines);
  // Axes belong to data: a panel must be there when dots or lines are drawn and must be absent
  // when there is nothing to draw.
  EXPECT_EQ(svg.find("class=\"panel\"") != std::string::npos, c.dots > 0 || c.polylines);
  const std::vector<std::string> texts = SvgTexts(svg);
  // Prints the whole SVG on failure, as the wanted text may be there in a slightly different form.
  EXPECT_NE(std::find(texts.begin(), texts.end(), c.text), texts.end()) << svg;
  // No two tick labels of one unit alike (each panel's differ in their unit
  // or their prefix, so a repeat is a repeat within one axis).
  for (const std::string& text : texts)
    if (text.find(' ') != std::string::npos && !text.ends_with(")")) {
      // A blank marks a text that carries a unit, such as a tick label, and texts ending in a
      // bracket are left out. Plain numbers without a blank are not checked, because panels may
      // share them. Two equal labels on one axis would mean that its values were rounded until
      // they could no longer be told apart.
      EXPECT_EQ(std::count(texts.begin(), texts.end(), text), 1) << text;
    }
}

// The numbers follow from the sweeps: m from 1 to 12 gives 12 designs and 3 x 12 = 36 dots; q = 20
// alone gives one dot for each curve; q from 0.1 to 0.9 stays below 1, so no point has a design
// and the text says why; fc varies freely and so is drawn as lines.
INSTANTIATE_TEST_SUITE_P(
    Sweeps, CalcCliPlot,
    testing::Values(PlotCase{"m_as_dots",
                             {"--si", "--sweep", "m=1:12:12"},
                             0,
                             3,
                             36,
                             false,
                             "L1, C1 and Ff against m"},
                    PlotCase{"one_point", {"--si", "--sweep", "q=20:20:1"}, 0, 3, 3, false, "20"},
                    PlotCase{
                        "no_design",
                        {"--si", "--sweep", "q=0.1:0.9:5"},
                        1,
                        0,
                        0,
                        false,
                        "No point has a value to draw: q must be greater than 1: a filter with q "
                        "\u2264 1 does not smooth"},
                    PlotCase{"the_windows_results",
                             {"--sweep", "fc=50:400:8"},
                             0,
                             0,
                             0,
                             true,
                             "L1, C1 and Ff of the Quembrel window against fc"}),
    [](const testing::TestParamInfo<PlotCase>& info) { return std::string(info.param.name); });

// The plot is written whole or not at all: on a full or read-only file
// system, or into a folder that is not there, the old plot stays byte for
// byte, nothing is left beside it, and the message gives the system's reason.
struct PlotFailureCase {
  const char* name;
  const char* file;  // under the mount, which holds plot.svg
  // The mount is made read-only after the old plot has been written, so the plot exists in all the
  // cases.
  bool read_only;
  // The system's text for the error, which must end the tool's message unchanged. It tells whether
  // the tool reports the real cause rather than a later one, such as a failed removal of a
  // temporary file.
  const char* reason;
};

// Separate from CalcCliPlot because these cases need a file system that can be filled or made
// read-only, and the right to mount one.
class CalcCliPlotFailure : public testing::TestWithParam<PlotFailureCase> {};

// Puts an old plot on a tiny mount, lets the tool fail to write a new one and then checks three
// things: the message, the old plot's bytes, and that no other file is left.
TEST_P(CalcCliPlotFailure, KeepsTheOldPlotAndSaysWhy) {
  const PlotFailureCase& c = GetParam();
  // Two pages: the old plot takes one, and the new one is larger than the other.
  quembrel::testing::TestMount mount(8 * 1024);
  // Mounting needs rights that an ordinary user lacks; the test is then reported as skipped with
  // the reason rather than as failed.
  if (!mount.Ok()) GTEST_SKIP() << mount.Reason();
  const std::string old_plot = mount.Path() + "/plot.svg";
  // Short enough for one page, and unlike anything the tool would draw, so a plot that was partly
  // overwritten is recognised.
  const std::string old_bytes = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n";
  ASSERT_TRUE(quembrel::testing::WriteBytes(old_plot, old_bytes));
  if (c.read_only) {
    // An empty text means success. If the remount had failed, the tool could write after all, and
    // the test would blame it for the wrong thing.
    ASSERT_EQ(mount.MakeReadOnly(), "");
  }
  // In the first two cases this is the old plot itself, which the tool is asked to replace. In the
  // third it lies in a folder that does not exist, and the old plot must simply stay untouched.
  const std::string path = mount.Path() + "/" + c.file;

  // Two hundred points make the SVG larger than the one page left on the mount, so the write runs
  // out of space part of the way. Fewer points could make the plot fit and the full_file_system
  // case fail.
  const ToolResult result = RunTool(ToolRun(
      {"--si", "--sweep", "fc=50:400:200", "--plot", path, "2", "100", "8", "12", "20", "2"}));
  // The message names the path as it was given on the command line. The name of a temporary file
  // in it would tell the user nothing.
  EXPECT_EQ(result.err, "quembrel-calc: cannot write '" + path + "': " + c.reason + "\n");
  // A failed write exits with 2, as it does for standard output, although the sweep's figures
  // themselves could be computed.
  EXPECT_EQ(result.exit_code, 2);
  // Catches a tool that opens the target for writing first: that alone would have emptied the old
  // plot before the failure was noticed.
  EXPECT_EQ(quembrel::testing::ReadBytes(old_plot), old_bytes);
  // Names() lists dot files too, so a hidden temporary file would appear here, as would a folder
  // made for the missing path.
  EXPECT_EQ(mount.Names(), std::vector<std::string>{"plot.svg"});
}

// One case for each place where writing can fail: no space while the data is written, no
// permission to change the file system at all, and no folder to write into.
INSTANTIATE_TEST_SUITE_P(Cases, CalcCliPlotFailure,
                         testing::Values(PlotFailureCase{"full_file_system", "plot.svg", false,
                                                         "No space left on device"},
                                         PlotFailureCase{"read_only_file_system", "plot.svg", true,
                                                         "Read-only file system"},
                                         PlotFailureCase{"missing_folder", "missing/plot.svg",
                                                         false, "No such file or directory"}),
                         [](const testing::TestParamInfo<PlotFailureCase>& info) {
                           return std::string(info.param.name);
                         });

// A design file: the same design as its command line, the command line's
// options winning, and a damaged file refused as a usage error saying why.
class CalcCliDesignFile : public testing::Test {
 protected:
  // Gives each test a fresh folder. If the ASSERT fails, GoogleTest does not run the test's body,
  // so no test writes its files to a place that was not set up.
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("quembrel-design-" + std::to_string(std::random_device{}()));
    ASSERT_TRUE(std::filesystem::create_directory(folder_));
  }
  // Runs after failed tests as well, so the design files do not pile up in the temporary folder.
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // A file of the designer's format; with replaced, its text with one part replaced.
  std::string File(const std::string& name, const std::string& rectifier = "given",
                   const std::string& separator = ".", const std::string& in = "2",
                   std::pair<std::string, std::string> replaced = {}) {
    // The inputs and settings are JSON strings, as typed by the user, and only the format's
    // version is a number. The choice of separator affects the inputs alone: a caller that passes
    // "," gives In as "2,5", while 0.3m and 0.18 keep their point. Apart from the arguments this
    // text is the same for all the tests, so the command lines they compare with have to repeat
    // its values.
    std::string text =
        "{\n  \"quembrel_design\": 1,\n  \"decimal_separator\": \"" + separator +
        "\",\n  \"inputs\": {\"m\": \"2\", \"fc\": \"100\", \"Em1\": \"8\", \"Eo\": \"12\", "
        "\"q\": \"20\", \"In\": \"" +
        in + "\"},\n  \"series\": \"E12\",\n  \"rectifier\": \"" + rectifier +
        "\",\n  \"mains\": \"50\",\n  \"source\": {\"winding_resistance\": "
        "\"120 mOhm\", \"leakage_inductance\": \"0.3m\", \"diode_drop\": \"0.8\", "
        "\"diode_resistance\": \"0\", \"choke_resistance\": \"0.18\"},\n  \"esr\": \"30m\",\n"
        "  \"damping_peak\": \"5\"\n}\n";
    // An empty first part means no replacement; searching for it would match at position 0 and put
    // the second part in front of the text.
    if (!replaced.first.empty()) {
      // Only the first match is replaced, so the part has to be long enough to meet the intended
      // place: "\"50\"" finds the mains frequency because no earlier value is 50.
      const std::size_t at = text.find(replaced.first);
      // EXPECT because an ASSERT cannot be used in a function that returns a value. If the part is
      // not found, the replace below throws, and the test fails there instead of running with an
      // undamaged file.
      EXPECT_NE(at, std::string::npos) << replaced.first;
      text.replace(at, replaced.first.size(), replaced.second);
    }
    const std::string path = (folder_ / name).string();
    // Written in binary, so the file has exactly the bytes of text. The test of a cut file needs
    // that, since it compares a byte position with the file's size.
    EXPECT_TRUE(quembrel::testing::WriteBytes(path, text));
    return path;
  }

  std::filesystem::path folder_;
};

// Runs the tool on a file and on the command line it stands for, and wants the same output, errors
// and exit status from both, so the expected figures need not be repeated here.
TEST_F(CalcCliDesignFile, IsTheDesignOfItsCommandLine) {
  const struct {
    // Serves as the file's rectifier value and as the stem of its name.
    const char* rectifier;
    // The three files differ only in their rectifier, so the lists show which settings take effect
    // with it. The series, the choke's resistance, the ESR and the damping target count in all
    // three; the mains frequency appears only with "ideal" and "bridge", and the windings and
    // diodes only with "bridge". With "given" the file still holds those values, and they must
    // change nothing.
    std::vector<std::string> arguments;  // what the file stands for
  } cases[] = {
      {"given",
       {"--series", "E12", "--choke-resistance", "0.18", "--esr", "30m", "--damping-peak", "5", "2",
        "100", "8", "12", "20", "2"}},
      {"ideal",
       {"--series", "E12", "--mains", "50", "--choke-resistance", "0.18", "--esr", "30m",
        "--damping-peak", "5", "2", "-", "-", "12", "20", "2"}},
      {"bridge",
       {"--series",
        "E12",
        "--rectifier",
        "bridge",
        "--mains",
        "50",
        "--winding-resistance",
        "0.12",
        "--leakage-inductance",
        "0.3m",
        "--diode",
        "0.8",
        "--choke-resistance",
        "0.18",
        "--esr",
        "30m",
        "--damping-peak",
        "5",
        "-",
        "-",
        "-",
        "12",
        "20",
        "2"}},
  };
  for (const auto& c : cases) {
    const std::string path = File(std::string(c.rectifier) + ".quembrel", c.rectifier);
    // The text, the JSON and the parts list are built from the design in different ways, so a
    // setting that gets lost on the way to one of them is still found.
    for (const std::vector<std::string>& format :
         {std::vector<std::string>{}, {"--format", "json"}, {"--parts"}}) {
      std::vector<std::string> from_file = {"--design", path}, typed = c.arguments;
      // The output options follow the file here, while the next line puts them in front of the
      // typed command line, whose end is taken by the six inputs.
      from_file.insert(from_file.end(), format.begin(), format.end());
      typed.insert(typed.begin(), format.begin(), format.end());
      const ToolResult got = RunTool(ToolRun(from_file)), expected = RunTool(ToolRun(typed));
      // If the typed command line failed, the file could fail in the same way and the comparisons
      // would pass without having shown anything.
      ASSERT_EQ(expected.exit_code, 0) << expected.err;
      EXPECT_EQ(got.out, expected.out) << c.rectifier;
      // Covers messages too: what the typed design writes to standard error must come from the
      // file's design word for word.
      EXPECT_EQ(got.err, expected.err);
      EXPECT_EQ(got.exit_code, 0);
    }
  }
}

// The file says E12 and 5 dB while the command line says E24 and 20 dB, so the test shows which of
// the two counts.
TEST_F(CalcCliDesignFile, AnOptionBesideItWins) {
  const std::string path = File("given.quembrel");
  // One option stands before --design and another after it. Both must win, so the file's values
  // cannot simply be applied at the place where --design is read.
  const ToolResult got = RunTool(
      ToolRun({"--series", "E24", "--design", path, "--damping-peak", "20", "--format", "tsv"}));
  // Spells out the mixture: the choke's resistance, the ESR and the inputs come from the file, the
  // series and the target from the command line.
  const ToolResult expected = RunTool(
      ToolRun({"--choke-resistance", "0.18", "--esr", "30m", "--series", "E24", "--damping-peak",
               "20", "--format", "tsv", "2", "100", "8", "12", "20", "2"}));
  ASSERT_EQ(expected.exit_code, 0) << expected.err;
  // tsv is used so that the comparison sees the figures in full precision and not just the rounded
  // ones of the text.
  EXPECT_EQ(got.out, expected.out);
  EXPECT_EQ(got.exit_code, 0) << got.err;
  // A sweep runs around the file's design.
  const ToolResult sweep =
      RunTool(ToolRun({"--design", path, "--sweep", "q=10:40:3", "--format", "csv"}));
  EXPECT_EQ(sweep.exit_code, 0) << sweep.err;
  // A header and the rows for q = 10, 25 and 40 make four lines. The file's own q of 20 gives way
  // to the sweep.
  EXPECT_EQ(std::count(sweep.out.begin(), sweep.out.end(), '\n'), 4) << sweep.out;
}

// Typed with a comma and read under a comma locale, or with a point: the
// inputs follow the reader's separator, the options stay with a point.
TEST_F(CalcCliDesignFile, ReadsTheSameInEveryLocale) {
  // The separator in the file says how its inputs were typed, and In = "2,5" makes it matter: read
  // with a point the text would be no number. The bridge brings in the source's options, which
  // keep their point in the same file.
  const std::string comma = File("comma.quembrel", "bridge", ",", "2,5");
  // The first reading, in which no locale is chosen by the test. The comma in the file must be
  // understood although the reader does not use it.
  const ToolResult point = RunTool(ToolRun({"--design", comma, "--format", "json"}));
  // The same design typed with a point, 2.5. It gives no --mains while the file says 50, so the
  // equality below also requires 50 Hz to be what the tool assumes for a rectifier when nothing
  // else is said.
  const ToolResult typed = RunTool(ToolRun({"--rectifier",
                                            "bridge",
                                            "--winding-resistance",
                                            "0.12",
                                            "--leakage-inductance",
                                            "0.3m",
                                            "--diode",
                                            "0.8",
                                            "--choke-resistance",
                                            "0.18",
                                            "--esr",
                                            "30m",
                                            "--damping-peak",
                                            "5",
                                            "--series",
                                            "E12",
                                            "--format",
                                            "json",
                                            "-",
                                            "-",
                                            "-",
                                            "12",
                                            "20",
                                            "2.5"}));
  ASSERT_EQ(typed.exit_code, 0) << typed.err;
  // JSON writes a point in any locale, so this output can serve as the reference for the German
  // run below as well.
  EXPECT_EQ(point.out, typed.out);
#ifndef _WIN32
  // The probe comes after the first comparison, so that part is checked even where the German
  // locale is missing.
  locale_t probe = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
  if (probe == static_cast<locale_t>(0)) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  freelocale(probe);
  // Now the reader's locale uses a comma as the file does, while the options in the file still
  // have points. A tool that read the options by the locale would stumble over 0.3m or 0.18.
  ToolRun german({"--design", comma, "--format", "json"});
  german.locale = "de_DE.UTF-8";
  const ToolResult in_german = RunTool(german);
  // Checked before the output, because a number that was not understood would be explained here.
  EXPECT_EQ(in_german.err, "");
  EXPECT_EQ(in_german.out, typed.out);
#endif
}

// Damages one place of a good file at a time, so a refusal can be traced to that place, and
// expects a message that names the file and the member or value at fault.
TEST_F(CalcCliDesignFile, ADamagedFileIsAUsageErrorSayingWhy) {
  const struct {
    // Becomes the file's name, which the message quotes, and the label of a failing check.
    const char* name;
    // The text to look for and what to put in its place; an empty second part removes it, as the
    // case no_q does with the whole member. The case cut replaces the file's end, so that it stops
    // in the middle of a string.
    std::pair<std::string, std::string> replaced;
    std::string reason;  // after "--design: 'FILE': "
  } cases[] = {
      {"cut", {"\"5\"\n}\n", "\"5"}, "not JSON: unexpected end at byte "},
      {"newer",
       {"\"quembrel_design\": 1", "\"quembrel_design\": 2"},
       "the design file's format is version 2; this program reads version 1"},
      {"no_q", {"\"q\": \"20\", ", ""}, "the member 'inputs.q' is missing"},
      {"a_number", {"\"q\": \"20\"", "\"q\": 20"}, "the member 'inputs.q' must be a text"},
      {"bad_esr",
       {"\"esr\": \"30m\"", "\"esr\": \"-1\""},
       "the capacitor's ESR must be at least 0"},
  };
  // All these files use "given" and an ordinary In, so the replacement is the only thing wrong
  // with them.
  for (const auto& c : cases) {
    const std::string path = File(std::string(c.name) + ".quembrel", "given", ".", "2", c.replaced);
    // A cut file ends where its last byte is.
    const std::string reason =
        c.reason.ends_with("byte ")
            ? c.reason + std::to_string(quembrel::testing::ReadBytes(path).size())
            : c.reason;
    const ToolResult result = RunTool(ToolRun({"--design", path}));
    // A file that is refused must not produce part of a result.
    EXPECT_EQ(result.out, "") << c.name;
    // Usage() adds the --help hint: a damaged file counts as a mistake in the command line, not as
    // a design that failed.
    EXPECT_EQ(result.err, Usage("--design: '" + path + "': " + reason)) << c.name;
    // Status 2 goes with that, in contrast to the last file of this test, which reads well, holds
    // a q without meaning and gives 1.
    EXPECT_EQ(result.exit_code, 2) << c.name;
  }
  // This file needs the "ideal" rectifier, with which the mains frequency takes part in the
  // design. "0 Hz" is a well-formed number with its unit, so the refusal has to come from the
  // check of its range.
  const std::string mains = File("mains.quembrel", "ideal", ".", "2", {"\"50\"", "\"0 Hz\""});
  EXPECT_EQ(RunTool(ToolRun({"--design", mains})).err,
            Usage("--design: '" + mains + "': the mains frequency must be greater than 0"));

  // The name of a file that was not created. The message says "cannot read" and gives the system's
  // reason, which sets it apart from files that were read and found wrong.
  const std::string missing = (folder_ / "missing.quembrel").string();
  EXPECT_EQ(RunTool(ToolRun({"--design", missing})).err,
            Usage("--design: cannot read '" + missing + "': No such file or directory"));
  // An undamaged file, so the refusals that follow can only come from what stands beside it on the
  // command line.
  const std::string good = File("good.quembrel");
  // Inputs beside a file would leave it open which of the two counts, so they are refused rather
  // than ignored. The message quotes the first of them, 2, as the one to remove.
  const ToolResult inputs = RunTool(ToolRun({"--design", good, "2", "100"}));
  EXPECT_EQ(inputs.err, Usage("--design gives the six inputs: give none beside it, not '2'"));
  EXPECT_EQ(inputs.exit_code, 2);
  // A batch reads its designs from standard input and a file brings exactly one, so the two
  // exclude each other. The sweep in the test above is allowed, since it varies that one design.
  EXPECT_EQ(RunTool(ToolRun({"--design", good, "--batch"})).err,
            Usage("--design gives one design, not a --batch"));
  // An input without meaning is the design's failure, as when typed.
  const std::string no_q = File("q.quembrel", "given", ".", "2", {"\"q\": \"20\"", "\"q\": \"1\""});
  // The file is sound and its q of 1 is a number, so reading succeeds and the design itself has to
  // refuse it.
  const ToolResult q = RunTool(ToolRun({"--design", no_q}));
  // Status 1 as for a typed design: the command line and the file were fine, only the value cannot
  // give a filter.
  EXPECT_EQ(q.exit_code, 1);
  // Compared with the message of the typed command line instead of a fixed text, so the two cannot
  // drift apart. No file name appears in it, because the fault lies in the design and not in the
  // file's form.
  EXPECT_EQ(q.err, RunTool(ToolRun({"--si", "2", "100", "8", "12", "1", "2"})).err);
}

}  // namespace
