// Drives the real quembrel-calc: arguments and standard input in, exact
// standard output, standard error and exit status out.
#include <locale.h>

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quembrel_version.h"
#include "test_mount.h"
#include "tool_runner.h"

namespace {

struct ToolCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string input;
  std::string out;
  std::string err;
  int exit_code;
  std::string locale = "C";
};

std::ostream& operator<<(std::ostream& os, const ToolCase& c) { return os << c.name; }

std::string Results(const std::string& rn, const std::string& l1, const std::string& c1,
                    const std::string& ff) {
  return "Rn = " + rn + " Om\nL1 = " + l1 + " uH\nC1 = " + c1 + " uF\nFf = " + ff + " kHz\n";
}

std::string Usage(const std::string& problem) {
  return "quembrel-calc: " + problem + "\nTry 'quembrel-calc --help' for more information.\n";
}

const std::string kResults2Phases100Hz = Results("6.00", "20000.00", "0.03", "43.64");
const std::string kInputs2Phases100Hz = "2\t100\t8\t12\t20\t2";
const std::string kBatch2Phases100Hz = "6.00\t20000.00\t0.03\t43.64\n";
const std::string kInputs3Phases150Hz = "3\t150\t336\t375\t357\t21";
const std::string kBatch3Phases150Hz = "17.86\t35555.55\t0.05\t23.78\n";

class ToolCaseTest : public testing::TestWithParam<ToolCase> {};

TEST_P(ToolCaseTest, WritesExactlyWhatIsExpected) {
  const ToolCase& c = GetParam();
  if (c.locale != "C") {
    locale_t probe = newlocale(LC_NUMERIC_MASK, c.locale.c_str(), static_cast<locale_t>(0));
    if (probe == static_cast<locale_t>(0)) GTEST_SKIP() << c.locale << " is not installed";
    freelocale(probe);
  }
  ToolRun run(c.arguments, c.input);
  run.locale = c.locale;
  const ToolResult result = RunTool(run);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, c.err);
  EXPECT_EQ(result.exit_code, c.exit_code);
}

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
                 "error\tExpected 6 tab-separated fields, found 3.\n"
                 "error\tExpected 6 tab-separated fields, found 7.\n"
                 "error\tExpected 6 tab-separated fields, found 7.\n" +
                     kBatch3Phases150Hz,
                 "",
                 1},
        ToolCase{"failures_are_error_lines_and_the_rest_computes",
                 {"--batch"},
                 "abc\t1e39\t8\t12\t20\t2\n" + kInputs2Phases100Hz + "\n1e39\tabc\t8\t12\t20\t2\n" +
                     "2\t100\t8\t12\t20\t0\n\t100\t8\t12\t20\t2\n",
                 "error\t'abc' is not a valid floating point value.\n" + kBatch2Phases100Hz +
                     "error\tFloating point overflow.\n"
                     "error\tFloating point overflow.\n"
                     "error\t'' is not a valid floating point value.\n",
                 "",
                 1},
        ToolCase{"only_the_line_end_carriage_return_is_dropped",
                 {"--batch"},
                 "2\r\t100\t8\t12\t20\t2\r\n",
                 "error\t'2\r' is not a valid floating point value.\n",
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
                 "error\t'2.0' is not a valid floating point value.\n",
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
    "21.828058288138873, \"IL_peak\": 3.9988605421196324, \"IL_rms\": 2.4602005853679336, "
    "\"IL_power_on\": 15.319089455780876, \"W_L\": 0.0530240160543756, \"IC_rms\": "
    "1.3586601188367335, \"VC_power_on\": 21.868360911451127, \"VC_power_on_no_load\": "
    "24.47131599873238, \"VC_load_removed\": 18.84955592153876, \"VC_max\": 24.47131599873238, "
    "\"VC_rated\": 25, \"In_min\": 2, \"Eo_no_load\": 18.84955592153876, \"R_bleeder\": 6, "
    "\"P_bleeder\": 59.21762640653615, \"peak_dB\": 16.411545636893845, \"f_peak\": "
    "21.70229448383919, \"gain_supply_dB\": -12.590549576867833, \"f_supply_leak\": 50, "
    "\"ripple_unbalance\": 0.04423577538977928, \"Rd\": 0.9967774161126188, \"Cd\": "
    "0.012032316788391924, \"q_damped\": 21.08722130620533, \"ICd_rms\": 0.2671421376312267, "
    "\"P_Rd\": 0.07113494225139247, \"E_Rd_power_on\": 1.1137720246912581, \"VCd_max\": "
    "18.84955592153876, \"IL_power_on_damped\": 18.267577780208065, \"VC_power_on_damped\": "
    "18.364795565758353}\n"
    "]\n";

const std::string kSiResults2Phases100Hz =
    "Rn = 6.000 Ohm\n"
    "L1 = 6.632 mH\n"
    "C1 = 8.016 mF\n"
    "Ff = 21.83 Hz\n"
    "IL_peak = 3.999 A   choke current, steady-state peak\n"
    "IL_rms = 2.460 A   choke current, RMS\n"
    "IL_power_on = 15.32 A   choke current, peak at power-on into discharged parts, worst instant\n"
    "W_L = 53.02 mJ   choke energy at its peak current, 1/2 L IL_peak^2\n"
    "IC_rms = 1.359 A   capacitor ripple current, RMS\n"
    "VC_power_on = 21.87 V   capacitor voltage, peak at power-on with the load, worst instant\n"
    "VC_power_on_no_load = 24.47 V   capacitor voltage, peak at power-on without load, worst "
    "instant\n"
    "VC_load_removed = 18.85 V   capacitor voltage, peak when the load is removed, worst instant\n"
    "VC_max = 24.47 V   capacitor voltage, highest (power-on, load removed or no load)\n"
    "VC_rated = 25.00 V   capacitor rated voltage, next standard\n"
    "In_min = 2.000 A   lightest load current with continuous conduction\n"
    "Eo_no_load = 18.85 V   output without load (the rectifier's crest)\n"
    "R_bleeder = 6.000 Ohm   bleeder that keeps conduction continuous without load\n"
    "P_bleeder = 59.22 W   bleeder dissipation without load, at Eo_no_load\n"
    "peak_dB = 16.41 dB   resonance peak of the gain from input to output\n"
    "f_peak = 21.70 Hz   frequency of the resonance peak\n"
    "gain_supply_dB = -12.59 dB   gain at f_supply_leak, where an unbalanced supply leaks\n"
    "f_supply_leak = 50.00 Hz   frequency an unbalanced supply leaks at: fc/m, 2 fc/m for m = 6 "
    "and 12\n"
    "ripple_unbalance = 44.24 mV   output ripple at f_supply_leak, one supply phase 2 % high\n"
    "Rd = 996.8 mOhm   damping resistor, in series with Cd across C\n"
    "Cd = 12.03 mF   damping capacitor\n"
    "q_damped = 21.09   q with the damping branch\n"
    "ICd_rms = 267.1 mA   damping capacitor ripple current, RMS\n"
    "P_Rd = 71.13 mW   damping resistor dissipation, steady state\n"
    "E_Rd_power_on = 1.114 J   damping resistor energy at power-on, beyond its steady dissipation\n"
    "VCd_max = 18.85 V   damping capacitor voltage, highest\n"
    "IL_power_on_damped = 18.27 A   choke current, peak at power-on with the damping branch\n"
    "VC_power_on_damped = 18.36 V   capacitor voltage, highest after power-on with the damping "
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
            "Rn = 27.00 Ohm\n"
            "L1 = 895.6 uH\n"
            "C1 = 3.457 mF\n"
            "Ff = 90.45 Hz\n"
            "IL_peak = 40.00 A   choke current, steady-state peak\n"
            "IL_rms = 24.61 A   choke current, RMS\n"
            "IL_power_on = 1.091 kA   choke current, peak at power-on into discharged parts, worst "
            "instant\n"
            "W_L = 716.3 mJ   choke energy at its peak current, 1/2 L IL_peak^2\n"
            "IC_rms = 12.74 A   capacitor ripple current, RMS\n"
            "VC_power_on = 1.067 kV   capacitor voltage, peak at power-on with the load, worst "
            "instant\n"
            "VC_power_on_no_load = 1.083 kV   capacitor voltage, peak at power-on without load, "
            "worst instant\n"
            "VC_load_removed = 565.5 V   capacitor voltage, peak when the load is removed, worst "
            "instant\n"
            "VC_max = 1.083 kV   capacitor voltage, highest (power-on, load removed or no load)\n"
            "VC_rated = above 630 V: no standard rating\n"
            "In_min = 20.00 A   lightest load current with continuous conduction\n"
            "Eo_no_load = 565.5 V   output without load (the rectifier's crest)\n"
            "R_bleeder = 27.00 Ohm   bleeder that keeps conduction continuous without load\n"
            "P_bleeder = 11.85 kW   bleeder dissipation without load, at Eo_no_load\n"
            "peak_dB = 34.49 dB   resonance peak of the gain from input to output\n"
            "f_peak = 90.45 Hz   frequency of the resonance peak\n"
            "gain_supply_dB = 13.03 dB   gain at f_supply_leak, where an unbalanced supply leaks\n"
            "f_supply_leak = 100.0 Hz   frequency an unbalanced supply leaks at: fc/m, 2 fc/m for "
            "m = 6 and 12\n"
            "ripple_unbalance = 16.10 V   output ripple at f_supply_leak, one supply phase 2 % "
            "high\n"
            "Rd = 436.7 mOhm   damping resistor, in series with Cd across C\n"
            "Cd = 7.652 mF   damping capacitor\n"
            "q_damped = 11.27   q with the damping branch\n"
            "ICd_rms = 4.393 A   damping capacitor ripple current, RMS\n"
            "P_Rd = 8.429 W   damping resistor dissipation, steady state\n"
            "E_Rd_power_on = 1.469 kJ   damping resistor energy at power-on, beyond its steady "
            "dissipation\n"
            "VCd_max = 667.3 V   damping capacitor voltage, highest\n"
            "IL_power_on_damped = 1.357 kA   choke current, peak at power-on with the damping "
            "branch\n"
            "VC_power_on_damped = 814.0 V   capacitor voltage, highest after power-on with the "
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
            "Rn = 6.000 Ohm\n"
            "L1 = 6.632 mH\n"
            "C1 = 8.016 mF\n"
            "Ff = 21.83 Hz\n"
            "L = 6.8 mH   standard choke (E12)\n"
            "C = 8.2 mF   standard capacitor (E12)\n"
            "q_parts = 21.03   q with these parts\n"
            "Ff_parts = 21.31 Hz   Ff with these parts\n"
            "IL_peak = 3.945 A   choke current, steady-state peak\n"
            "IL_rms = 2.438 A   choke current, RMS\n"
            "IL_power_on = 15.24 A   choke current, peak at power-on into discharged parts, worst "
            "instant\n"
            "W_L = 52.91 mJ   choke energy at its peak current, 1/2 L IL_peak^2\n"
            "IC_rms = 1.331 A   capacitor ripple current, RMS\n"
            "VC_power_on = 21.74 V   capacitor voltage, peak at power-on with the load, worst "
            "instant\n"
            "VC_power_on_no_load = 24.33 V   capacitor voltage, peak at power-on without load, "
            "worst instant\n"
            "VC_load_removed = 18.85 V   capacitor voltage, peak when the load is removed, worst "
            "instant\n"
            "VC_max = 24.33 V   capacitor voltage, highest (power-on, load removed or no load)\n"
            "VC_rated = 25.00 V   capacitor rated voltage, next standard\n"
            "In_min = 1.946 A   lightest load current with continuous conduction\n"
            "Eo_no_load = 18.85 V   output without load (the rectifier's crest)\n"
            "R_bleeder = 6.167 Ohm   bleeder that keeps conduction continuous without load\n"
            "P_bleeder = 57.62 W   bleeder dissipation without load, at Eo_no_load\n"
            "peak_dB = 16.40 dB   resonance peak of the gain from input to output\n"
            "f_peak = 21.19 Hz   frequency of the resonance peak\n"
            "gain_supply_dB = -13.10 dB   gain at f_supply_leak, where an unbalanced supply leaks\n"
            "f_supply_leak = 50.00 Hz   frequency an unbalanced supply leaks at: fc/m, 2 fc/m for "
            "m = 6 and 12\n"
            "ripple_unbalance = 41.73 mV   output ripple at f_supply_leak, one supply phase 2 % "
            "high\n"
            "Rd = 1.0 Ohm   damping resistor, in series with Cd across C (E12)\n"
            "Cd = 15 mF   damping capacitor (E12)\n"
            "q_damped = 22.02   q with the damping branch\n"
            "ICd_rms = 255.8 mA   damping capacitor ripple current, RMS\n"
            "P_Rd = 65.42 mW   damping resistor dissipation, steady state\n"
            "E_Rd_power_on = 1.393 J   damping resistor energy at power-on, beyond its steady "
            "dissipation\n"
            "VCd_max = 18.85 V   damping capacitor voltage, highest\n"
            "IL_power_on_damped = 18.41 A   choke current, peak at power-on with the damping "
            "branch\n"
            "VC_power_on_damped = 17.87 V   capacitor voltage, highest after power-on with the "
            "damping branch\n"
            "warning: resonance peak of 16.4 dB at 21.19 Hz, above the target of 6.00 dB; the "
            "damping branch Rd-Cd (Cd = 1.83 x C) brings it to 5.14 dB\n",
            "",
            0},
        ToolCase{
            "e96_parts_have_three_digits",
            {"--series=e96", "2", "100", "8", "12", "20", "2"},
            "",
            "Rn = 6.000 Ohm\n"
            "L1 = 6.632 mH\n"
            "C1 = 8.016 mF\n"
            "Ff = 21.83 Hz\n"
            "L = 6.65 mH   standard choke (E96)\n"
            "C = 8.06 mF   standard capacitor (E96)\n"
            "q_parts = 20.17   q with these parts\n"
            "Ff_parts = 21.74 Hz   Ff with these parts\n"
            "IL_peak = 3.993 A   choke current, steady-state peak\n"
            "IL_rms = 2.458 A   choke current, RMS\n"
            "IL_power_on = 15.33 A   choke current, peak at power-on into discharged parts, worst "
            "instant\n"
            "W_L = 53.00 mJ   choke energy at its peak current, 1/2 L IL_peak^2\n"
            "IC_rms = 1.356 A   capacitor ripple current, RMS\n"
            "VC_power_on = 21.85 V   capacitor voltage, peak at power-on with the load, worst "
            "instant\n"
            "VC_power_on_no_load = 24.45 V   capacitor voltage, peak at power-on without load, "
            "worst instant\n"
            "VC_load_removed = 18.85 V   capacitor voltage, peak when the load is removed, worst "
            "instant\n"
            "VC_max = 24.45 V   capacitor voltage, highest (power-on, load removed or no load)\n"
            "VC_rated = 25.00 V   capacitor rated voltage, next standard\n"
            "In_min = 1.994 A   lightest load current with continuous conduction\n"
            "Eo_no_load = 18.85 V   output without load (the rectifier's crest)\n"
            "R_bleeder = 6.019 Ohm   bleeder that keeps conduction continuous without load\n"
            "P_bleeder = 59.03 W   bleeder dissipation without load, at Eo_no_load\n"
            "peak_dB = 16.42 dB   resonance peak of the gain from input to output\n"
            "f_peak = 21.61 Hz   frequency of the resonance peak\n"
            "gain_supply_dB = -12.68 dB   gain at f_supply_leak, where an unbalanced supply leaks\n"
            "f_supply_leak = 50.00 Hz   frequency an unbalanced supply leaks at: fc/m, 2 fc/m for "
            "m = 6 and 12\n"
            "ripple_unbalance = 43.79 mV   output ripple at f_supply_leak, one supply phase 2 % "
            "high\n"
            "Rd = 1.00 Ohm   damping resistor, in series with Cd across C (E96)\n"
            "Cd = 12.4 mF   damping capacitor (E96)\n"
            "q_damped = 21.24   q with the damping branch\n"
            "ICd_rms = 264.5 mA   damping capacitor ripple current, RMS\n"
            "P_Rd = 69.98 mW   damping resistor dissipation, steady state\n"
            "E_Rd_power_on = 1.151 J   damping resistor energy at power-on, beyond its steady "
            "dissipation\n"
            "VCd_max = 18.85 V   damping capacitor voltage, highest\n"
            "IL_power_on_damped = 18.30 A   choke current, peak at power-on with the damping "
            "branch\n"
            "VC_power_on_damped = 18.30 V   capacitor voltage, highest after power-on with the "
            "damping branch\n"
            "warning: resonance peak of 16.4 dB at 21.61 Hz, above the target of 6.00 dB; the "
            "damping branch Rd-Cd (Cd = 1.54 x C) brings it to 5.88 dB\n",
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
        ToolCase{"mains_wants_the_supplys_inputs_left_out",
                 {"--mains", "50", "2", "100", "-", "12", "20", "2"},
                 "",
                 "",
                 "quembrel-calc: with --mains the supply gives fc: write - in its place.\n",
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
            "Rn = 6,000 Ohm\n"
            "L1 = 6,632 mH\n"
            "C1 = 8,016 mF\n"
            "Ff = 21,83 Hz\n"
            "IL_peak = 3,999 A   choke current, steady-state peak\n"
            "IL_rms = 2,460 A   choke current, RMS\n"
            "IL_power_on = 15,32 A   choke current, peak at power-on into discharged parts, worst "
            "instant\n"
            "W_L = 53,02 mJ   choke energy at its peak current, 1/2 L IL_peak^2\n"
            "IC_rms = 1,359 A   capacitor ripple current, RMS\n"
            "VC_power_on = 21,87 V   capacitor voltage, peak at power-on with the load, worst "
            "instant\n"
            "VC_power_on_no_load = 24,47 V   capacitor voltage, peak at power-on without load, "
            "worst instant\n"
            "VC_load_removed = 18,85 V   capacitor voltage, peak when the load is removed, worst "
            "instant\n"
            "VC_max = 24,47 V   capacitor voltage, highest (power-on, load removed or no load)\n"
            "VC_rated = 25,00 V   capacitor rated voltage, next standard\n"
            "In_min = 2,000 A   lightest load current with continuous conduction\n"
            "Eo_no_load = 18,85 V   output without load (the rectifier's crest)\n"
            "R_bleeder = 6,000 Ohm   bleeder that keeps conduction continuous without load\n"
            "P_bleeder = 59,22 W   bleeder dissipation without load, at Eo_no_load\n"
            "peak_dB = 16,41 dB   resonance peak of the gain from input to output\n"
            "f_peak = 21,70 Hz   frequency of the resonance peak\n"
            "gain_supply_dB = -12,59 dB   gain at f_supply_leak, where an unbalanced supply leaks\n"
            "f_supply_leak = 50,00 Hz   frequency an unbalanced supply leaks at: fc/m, 2 fc/m for "
            "m = 6 and 12\n"
            "ripple_unbalance = 44,24 mV   output ripple at f_supply_leak, one supply phase 2 % "
            "high\n"
            "Rd = 996,8 mOhm   damping resistor, in series with Cd across C\n"
            "Cd = 12,03 mF   damping capacitor\n"
            "q_damped = 21,09   q with the damping branch\n"
            "ICd_rms = 267,1 mA   damping capacitor ripple current, RMS\n"
            "P_Rd = 71,13 mW   damping resistor dissipation, steady state\n"
            "E_Rd_power_on = 1,114 J   damping resistor energy at power-on, beyond its steady "
            "dissipation\n"
            "VCd_max = 18,85 V   damping capacitor voltage, highest\n"
            "IL_power_on_damped = 18,27 A   choke current, peak at power-on with the damping "
            "branch\n"
            "VC_power_on_damped = 18,36 V   capacitor voltage, highest after power-on with the "
            "damping branch\n"
            "warning: resonance peak of 16,4 dB at 21,70 Hz, above the target of 6,00 dB; the "
            "damping branch Rd-Cd (Cd = 1,50 x C) brings it to 6,00 dB\n"
            "warning: the bleeder takes the full load (In_min = In): with these parts conduction "
            "is continuous only at full load; a choke larger than L1 lowers the bleeder's load\n",
            "",
            0},
        ToolCase{"si_batch_in_text_is_tab_separated",
                 {"--si", "--batch"},
                 kInputs2Phases100Hz + "\n2\t100\t8\t12\t-1\t2\n",
                 "6.000 Ohm	6.632 mH	8.016 mF	21.83 Hz	3.999 A	2.460 A	"
                 "15.32 A	53.02 mJ	1.359 A	21.87 V	24.47 V	18.85 V	24.47 V	25.00 V	"
                 "2.000 A	18.85 V	6.000 Ohm	59.22 W	16.41 dB	21.70 Hz	"
                 "-12.59 dB	50.00 Hz	44.24 mV	996.8 mOhm	12.03 mF	"
                 "21.09	267.1 mA	71.13 mW	1.114 J	18.85 V	18.27 A	18.36 V\n"
                 "error	q must be greater than 0.\n",
                 "",
                 1}),
    CaseName);

// Sweeps: the swept value first, one row per point, a failed point in its row.
INSTANTIATE_TEST_SUITE_P(
    Sweep, ToolCaseTest,
    testing::Values(
        ToolCase{
            "si_sweep_of_q_with_a_failing_point",
            {"--si", "--sweep", "q=0:20:3", "2", "100", "8", "12", "5", "2"},
            "",
            "0	error	q must be greater than 0.\n"
            "10	6.000 Ohm	6.951 mH	3.999 mF	30.19 Hz	3.996 A	2.459 A	"
            "11.98 A	55.49 mJ	1.307 A	21.16 V	24.70 V	18.85 V	24.70 V	25.00 V	2.000 A	"
            "18.85 V	6.000 Ohm	59.22 W	13.21 dB	29.82 Hz	-5.013 dB	"
            "50.00 Hz	105.8 mV	1.711 Ohm	4.674 mF	10.94	296.9 mA	"
            "150.8 mW	432.3 mJ	18.85 V	12.96 A	18.77 V\n"
            "20	6.000 Ohm	6.632 mH	8.016 mF	21.83 Hz	3.999 A	2.460 A	"
            "15.32 A	53.02 mJ	1.359 A	21.87 V	24.47 V	18.85 V	24.47 V	25.00 V	2.000 A	"
            "18.85 V	6.000 Ohm	59.22 W	16.41 dB	21.70 Hz	-12.59 dB	"
            "50.00 Hz	44.24 mV	996.8 mOhm	12.03 mF	21.09	267.1 mA	"
            "71.13 mW	1.114 J	18.85 V	18.27 A	18.36 V\n",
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
                 "error,\"Expected 6 tab-separated fields, found 2.\"\n",
                 "",
                 1},
        ToolCase{"si_json_in_base_units",
                 {"--si", "--format=json", "2", "100", "8", "12", "20", "2"},
                 "",
                 kSiResults2Phases100HzJson,
                 "",
                 0}),
    CaseName);

TEST(CalcCliDesign, MainsGivesTheIdealRectifiersFcAndEm1) {
  // 6 pulses on 50 Hz: fc = 300 Hz, Em1 = 2·540/35 V.
  const ToolResult mains =
      RunTool(ToolRun({"--mains", "50", "--format", "json", "6", "-", "-", "540", "10", "20"}));
  const ToolResult given = RunTool(
      ToolRun({"--si", "--format", "json", "6", "300", "30.857142857142857", "540", "10", "20"}));
  ASSERT_EQ(mains.exit_code, 0) << mains.err;
  EXPECT_EQ(mains.out, given.out);
}

TEST(CalcCliDesign, DampingPeakSetsTheTargetOfTheBranch) {
  const auto cd_of = [](std::vector<std::string> arguments) {
    const ToolResult result = RunTool(ToolRun(arguments));
    EXPECT_EQ(result.exit_code, 0) << result.err;
    const std::size_t at = result.out.find("\"Cd\": ");
    return at == std::string::npos ? std::string("none") : result.out.substr(at, 30);
  };
  const std::string six = cd_of({"--si", "--format=json", "2", "100", "8", "12", "20", "2"});
  const std::string three =
      cd_of({"--damping-peak", "3", "--format=json", "2", "100", "8", "12", "20", "2"});
  EXPECT_NE(six, three);
  // A target above the peak asks for no branch: null, never a number.
  EXPECT_EQ(cd_of({"--damping-peak=20", "--format=json", "2", "100", "8", "12", "20", "2"}),
            std::string("\"Cd\": null, \"q_damped\": null, "));
}

TEST(CalcCliSweep, EveryRowIsTheSingleRunOfItsPoint) {
  const ToolResult sweep =
      RunTool(ToolRun({"--sweep", "eo=5:500:7:log", "6", "300", "2", "27", "10", "5"}));
  ASSERT_EQ(sweep.exit_code, 0) << sweep.err;
  std::istringstream rows(sweep.out);
  int count = 0;
  for (std::string row; std::getline(rows, row); ++count) {
    const std::string point = row.substr(0, row.find('\t'));
    const ToolResult single = RunTool(ToolRun({"--batch"}, "6\t300\t2\t" + point + "\t10\t5\n"));
    EXPECT_EQ(row.substr(point.size() + 1) + "\n", single.out) << point;
  }
  EXPECT_EQ(count, 7);
  EXPECT_TRUE(sweep.out.starts_with("5\t")) << sweep.out;
  EXPECT_NE(sweep.out.find("\n500\t"), std::string::npos) << sweep.out;
}

// In text, a design sweep's points read like the other cells ("2.5 mA"), with
// every digit they have; tsv keeps the plain number a script reads.
TEST(CalcCliSweep, DesignPointsInTextUseTheCellsNotation) {
  const auto first_fields = [](const std::string& out) {
    std::vector<std::string> fields;
    std::istringstream rows(out);
    for (std::string row; std::getline(rows, row);) fields.push_back(row.substr(0, row.find('\t')));
    return fields;
  };
  const ToolResult text = RunTool(
      ToolRun({"--si", "--sweep", "in=0.0025:2.5:3:log", "2", "100", "8", "12", "20", "-"}));
  ASSERT_EQ(text.exit_code, 0) << text.err;
  EXPECT_EQ(first_fields(text.out),
            (std::vector<std::string>{"2.5 mA", "79.0569415042095 mA", "2.5 A"}));
  const ToolResult tsv = RunTool(ToolRun(
      {"--si", "--format", "tsv", "--sweep", "fc=1e3:1e5:3:log", "2", "-", "8", "12", "20", "2"}));
  ASSERT_EQ(tsv.exit_code, 0) << tsv.err;
  EXPECT_EQ(first_fields(tsv.out), (std::vector<std::string>{"fc (Hz)", "1000", "10000", "1e+05"}));
}

// A bound is rounded once, from its text to the nearest double: this one lies
// just above the halfway point between 16 and the next double, which reading
// it through the 80-bit format first would turn into 16.
TEST(CalcCliSweep, BoundsAreRoundedOnce) {
  const ToolResult tsv = RunTool(
      ToolRun({"--si", "--format", "tsv", "--sweep",
               "q=16.000000000000001776370391927406533483235762105323374271392822265625:30:1", "2",
               "100", "8", "12", "20", "2"}));
  ASSERT_EQ(tsv.exit_code, 0) << tsv.err;
  const std::size_t row = tsv.out.find('\n') + 1;
  EXPECT_EQ(tsv.out.substr(row, tsv.out.find('\t', row) - row), "16.000000000000004") << tsv.out;
}

TEST(CalcCliHelp, ListsEveryOptionAndInputOnStandardOutput) {
  const ToolResult result = RunTool(ToolRun({"2", "--help", "--bogus"}));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(result.out.starts_with("Usage: quembrel-calc [OPTIONS] M FC EM1 EO Q IN\n"))
      << result.out;
  for (const char* word :
       {"--batch", "--header", "--decimal-separator C", "--si", "--series",
        "--sweep NAME=FROM:TO:COUNT[:log]", "--plot FILE.svg", "--format", "-h, --help",
        "-V, --version", "(m*fc)", "2*pi*fc", "Om", "uH", "uF", "kHz", "Exit status"})
    EXPECT_NE(result.out.find(word), std::string::npos) << word;
}

// Streaming: a line far longer than one read, and many lines across reads.
TEST(CalcCliBatchStream, LineLongerThanAnyBufferIsReadWhole) {
  const std::string padding(3'000'000, ' ');
  const ToolResult result =
      RunTool(ToolRun({"--batch"}, padding + "2\t100\t8\t12\t20\t2" + padding + "\r\n" +
                                       kInputs3Phases150Hz + "\n"));
  EXPECT_EQ(result.out, kBatch2Phases100Hz + kBatch3Phases150Hz);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_code, 0);
}

TEST(CalcCliBatchStream, InvalidLongFieldIsQuotedWhole) {
  const std::string field = std::string(2'500'000, '7') + "x";
  const ToolResult result = RunTool(ToolRun({"--batch"}, field + "\t100\t8\t12\t20\t2\n"));
  EXPECT_EQ(result.out, "error\t'" + field + "' is not a valid floating point value.\n");
  EXPECT_EQ(result.exit_code, 1);
}

TEST(CalcCliBatchStream, ManyLinesKeepTheirOrderAcrossReads) {
  std::string input, expected;
  for (int i = 0; i < 250'000; ++i) {
    const bool first = i % 3 != 0;
    input += first ? kInputs2Phases100Hz : kInputs3Phases150Hz;
    input += i % 2 == 0 ? "\r\n" : "\n";
    expected += first ? kBatch2Phases100Hz : kBatch3Phases150Hz;
  }
  ASSERT_GT(input.size(), 3u << 20);  // several reads and several output flushes
  const ToolResult result = RunTool(ToolRun({"--batch"}, input));
  EXPECT_TRUE(result.out == expected)
      << "output differs; sizes " << result.out.size() << " and " << expected.size();
  EXPECT_EQ(result.exit_code, 0);
}

// Read and write failures are exit status 2, with the system's reason.
TEST(CalcCliFailures, WriteFailureExitsTwo) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--batch"},
        std::vector<std::string>{"2", "100", "8", "12", "20", "2"}}) {
    ToolRun run(arguments, kInputs2Phases100Hz + "\n");
    run.stdout_path = "/dev/full";
    const ToolResult result = RunTool(run);
    EXPECT_EQ(result.err,
              "quembrel-calc: error writing standard output: No space left on device\n");
    EXPECT_EQ(result.exit_code, 2);
  }
}

TEST(CalcCliFailures, ReadFailureExitsTwo) {
  ToolRun run({"--batch"});
  run.stdin_path = "/";
  const ToolResult result = RunTool(run);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "quembrel-calc: error reading standard input: Is a directory\n");
  EXPECT_EQ(result.exit_code, 2);
}

// The plot is written whole or not at all: on a full or read-only file
// system, or into a folder that is not there, the old plot stays byte for
// byte, nothing is left beside it, and the message gives the system's reason.
struct PlotFailureCase {
  const char* name;
  const char* file;  // under the mount, which holds plot.svg
  bool read_only;
  const char* reason;
};

class CalcCliPlotFailure : public testing::TestWithParam<PlotFailureCase> {};

TEST_P(CalcCliPlotFailure, KeepsTheOldPlotAndSaysWhy) {
  const PlotFailureCase& c = GetParam();
  // Two pages: the old plot takes one, and the new one is larger than the other.
  quembrel::testing::TestMount mount(8 * 1024);
  if (!mount.Ok()) GTEST_SKIP() << mount.Reason();
  const std::string old_plot = mount.Path() + "/plot.svg";
  const std::string old_bytes = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n";
  ASSERT_TRUE(quembrel::testing::WriteBytes(old_plot, old_bytes));
  if (c.read_only) {
    ASSERT_EQ(mount.MakeReadOnly(), "");
  }
  const std::string path = mount.Path() + "/" + c.file;

  const ToolResult result = RunTool(ToolRun(
      {"--si", "--sweep", "fc=50:400:200", "--plot", path, "2", "100", "8", "12", "20", "2"}));
  EXPECT_EQ(result.err, "quembrel-calc: cannot write '" + path + "': " + c.reason + "\n");
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(quembrel::testing::ReadBytes(old_plot), old_bytes);
  EXPECT_EQ(mount.Names(), std::vector<std::string>{"plot.svg"});
}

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

}  // namespace
