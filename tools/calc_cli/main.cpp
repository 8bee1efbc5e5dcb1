// quembrel-calc: the window's Calculate command, and the engineer's design,
// on the command line.
#include <unistd.h>

#include <exception>
#include <new>
#include <span>
#include <string>
#include <string_view>

#include "calc/decimal_separator.h"
#include "design/sweep/sweep.h"
#include "quembrel_version.h"
#include "tools/calc_cli/calculation_runs.h"
#include "tools/calc_cli/command_line.h"
#include "tools/calc_cli/fd_io.h"

namespace {

using namespace quembrel::cli;

// Starts the error messages and the version line, and fills in the hint about --help. kHelp and
// kWindowNumbersNote spell the name out in their own text, so a new name has to be put there as
// well.
constexpr std::string_view kProgram = "quembrel-calc";

// One string of adjacent literals, so a line of help ends only at a newline escape: the --sweep
// usage line runs over two literals and needs the blank after EO to keep it apart from Q. The
// remark on Ff follows from the formulas above it, since L1*C1 = (q+1)/(m*fc)^2*10^6. With m = 2,
// fc = 100 and q = 24 that is 25/40000*10^6 = 625, its root is 25 and 1000/25 = 40, the same as
// 200/sqrt(25). The exit statuses at the end are a promise to scripts and must stay in step with
// what the program returns.
constexpr std::string_view kHelp =
    "Usage: quembrel-calc [OPTIONS] M FC EM1 EO Q IN\n"
    "       quembrel-calc [OPTIONS] --batch [--header]\n"
    "       quembrel-calc [OPTIONS] --sweep NAME=FROM:TO:COUNT[:log] [--plot FILE.svg] M FC EM1 EO "
    "Q IN\n"
    "       quembrel-calc [OPTIONS] --design FILE\n"
    "Sizes the L-section LC smoothing filter behind a multi-phase rectifier.\n"
    "\n"
    "Inputs, in this order:\n"
    "  M    the rectifier's pulse count: 1 half-wave, 2 single-phase full-wave\n"
    "       (bridge or centre-tapped), 3 three-phase star, 6 three-phase bridge,\n"
    "       12 twelve-pulse\n"
    "  FC   frequency of the ripple's fundamental, Hz: m times the supply\n"
    "       frequency (100 Hz for m = 2, 300 Hz for m = 6 on 50 Hz mains)\n"
    "  EM1  amplitude of that harmonic at the filter input, V; an ideal m-pulse\n"
    "       rectifier gives 2*Eo/(m^2-1) (pi*Eo/2 for m = 1)\n"
    "  EO   DC component of the rectified voltage at the filter input, V\n"
    "  Q    smoothing factor: the ripple's fundamental at the input over that at\n"
    "       the output\n"
    "  IN   load current, A: with --si, the lightest load the filter must smooth at\n"
    "\n"
    "By default the results are the Quembrel window's, to the last digit, and\n"
    "computed as the window computes them:\n"
    "  Rn = Eo/In                                   \"Om\"\n"
    "  L1 = (Em1/Eo)*Rn/(m*fc)*10^6                 \"uH\"\n"
    "  C1 = (q+1)/(m^2*fc^2*L1)*10^6                \"uF\"\n"
    "  Ff = 1000/sqrt(L1*C1)                        \"kHz\"\n"
    "These are not the textbook design: m*fc stands where the angular frequency\n"
    "2*pi*fc belongs, C1's number is in farads although the window says uF, and\n"
    "Ff's number is m*fc/sqrt(q+1). --si gives the physically consistent design.\n"
    "When standard output is a terminal, a line on standard error says so.\n"
    "\n"
    "Options:\n"
    "  --si                   the engineer's design, in double and with no promise\n"
    "                         of digit-exactness. The rectifier's voltage is Eo plus\n"
    "                         the harmonics of an ideal m-pulse rectifier, scaled to\n"
    "                         EM1; with w = 2*pi*fc and Rn = Eo/In:\n"
    "                         L1  the critical inductance of the filter as built: the\n"
    "                             smallest at which the choke current, with C1 in\n"
    "                             place, never falls to zero\n"
    "                         C1  gives q exactly with the load:\n"
    "                             q = |1 + j*w*L1*(1/Rn + j*w*C1)|\n"
    "                         Ff  = 1/(2*pi*sqrt(L1*C1))\n"
    "                         then the ratings of the parts: the choke's peak, RMS\n"
    "                         and power-on current (at the worst switch-on instant)\n"
    "                         and energy, the capacitor's RMS current, its peak at\n"
    "                         power-on with and without the load and when the load\n"
    "                         is removed, its highest voltage and next standard\n"
    "                         rating, the lightest load with continuous conduction\n"
    "                         and a bleeder with its dissipation without load, the\n"
    "                         output without load, the resonance peak, what an\n"
    "                         unbalanced supply (one phase 2 % high) leaks: at fc/m,\n"
    "                         or 2*fc/m for the bridges m = 6 and 12 (f_supply_leak,\n"
    "                         the gain there, ripple_unbalance), and a damping\n"
    "                         branch Rd-Cd (Middlebrook's optimum) when the peak\n"
    "                         exceeds its target, with the circuit's figures with\n"
    "                         it: q_damped, C's and Cd's RMS currents (IC_rms,\n"
    "                         ICd_rms), Rd's dissipation P_Rd and power-on energy\n"
    "                         E_Rd_power_on, Cd's highest voltage VCd_max,\n"
    "                         IL_power_on_damped and VC_power_on_damped. Written with\n"
    "                         4 significant digits and an SI prefix (p n u m k Meg),\n"
    "                         a standard value (a part of a series, VC_rated) with\n"
    "                         its own digits (8.2 mH, 25 V), names, values and\n"
    "                         descriptions in columns. Warnings follow: the peak\n"
    "                         above its target, Em1 above 1.5 or below 1/1.5 times an\n"
    "                         ideal m-pulse rectifier's for Eo, conduction not\n"
    "                         continuous, a bleeder as heavy as the full load (at L1;\n"
    "                         a larger choke lightens it), a voltage above 630 V, and\n"
    "                         a design no one should build: a power-on choke current\n"
    "                         above 10 x In (limit it with a soft-start resistor or\n"
    "                         an NTC thermistor), more than 1 F of capacitance, or\n"
    "                         more than 10 kJ stored at the capacitors' highest\n"
    "                         voltage. m must be a whole number from 1 to 10000\n"
    "                         (above, the ripple is beyond a double's digits), q > 1,\n"
    "                         every other input a finite number > 0; a figure that is\n"
    "                         beyond the range of numbers fails the design\n"
    "  --series E6|E12|E24|E48|E96|E192\n"
    "                         with --si: the smallest standard values (IEC 60063)\n"
    "                         at or above L_rec (1.2 x L1) and C1, the q and Ff they\n"
    "                         give, and the\n"
    "                         ratings for these parts; a damping branch as the\n"
    "                         nearest standard Rd and the standard Cd at or above\n"
    "  --mains HZ             with --si: an ideal rectifier on a supply of HZ gives\n"
    "                         fc = m*HZ and Em1, which lead the figures (fc, Em1);\n"
    "                         write FC and EM1 as - (a number there is a usage\n"
    "                         error)\n"
    "  --damping-peak DB      with --si: the resonance peak above which a damping\n"
    "                         branch is proposed (default 6 dB)\n"
    "  --verify               with --si, one design: simulate it in ngspice (the\n"
    "                         rectifier voltage the design assumes, the parts, the\n"
    "                         damping branch when proposed, the load) and set the\n"
    "                         measured figures\n"
    "                         (q_sim, Eo_sim, IL_min_sim, IL_peak_sim, IL_rms_sim,\n"
    "                         IC_rms_sim, VC_power_on_sim, IL_power_on_sim) beside\n"
    "                         the design's for the same circuit (q_sim beside\n"
    "                         q_damped with a branch, q_parts with --series), with\n"
    "                         the difference in percent: of In for IL_min, else of\n"
    "                         the design's figure. Each has its tolerance: q 3 %,\n"
    "                         Eo 2 %, currents 10 % (IL_min 10 % of In), power-on\n"
    "                         15 % above (the design's are the worst over the\n"
    "                         switch-on instant, so a run may fall below them);\n"
    "                         beyond it, standard error names the figure\n"
    "                         and the exit status is 1\n"
    "  --netlist FILE.cir     with --si, one design: write its circuit as a SPICE\n"
    "                         netlist that runs in ngspice -b and prints the figures;\n"
    "                         - writes it to standard output in place of the results\n"
    "  --parts                with --si, one design: the parts list to order from in\n"
    "                         place of the figures: each part (the transformer and\n"
    "                         diodes with --rectifier, the choke, the capacitor, the\n"
    "                         damping branch's Rd and Cd when proposed, the bleeder\n"
    "                         when needed) with its value and the ratings that size\n"
    "                         it, a row per rating (part, key, rating, value, unit);\n"
    "                         the values are the standard parts with --series, else\n"
    "                         the design's minimums L1 and C1. In text, grouped by\n"
    "                         part and followed by the warnings\n"
    "  --choke-resistance OHM, --esr OHM\n"
    "                         the choke's winding and the capacitor's series\n"
    "                         resistance (default 0), part of the design: L1 keeps\n"
    "                         the choke current continuous and C1 gives q with\n"
    "                         them, and the ratings are for the circuit with them\n"
    "                         (the DC at the load is Eo Rn/(Rn + R)); with\n"
    "                         --rectifier both are in the source's network\n"
    "  --rectifier half-wave|centre-tap|bridge|star3|bridge6\n"
    "                         with --si: the real source, on mains of --mains HZ\n"
    "                         (default 50). EO is then the DC wanted at the load\n"
    "                         at IN; M is the kind's pulse count (1, 2, 2, 3, 6)\n"
    "                         or -, FC and EM1 are -. The design adds the\n"
    "                         secondary (V_secondary_rms, I_secondary_rms per\n"
    "                         phase winding, S_transformer), the diodes (ID_avg,\n"
    "                         ID_rms, ID_peak, ID_power_on the surge, V_reverse)\n"
    "                         and the commutation overlap; the steady-state and\n"
    "                         power-on figures are the source's, with its\n"
    "                         resistance and leakage\n"
    "  --winding-resistance OHM, --leakage-inductance H\n"
    "                         per secondary phase, referred to the secondary\n"
    "                         (default 0)\n"
    "  --diode VF[,RF]        each diode a drop VF in series with RF (default 0)\n"
    "                         These values, --mains and --choke-resistance take an\n"
    "                         SI prefix and their unit, written with a point\n"
    "                         whatever the locale: 120 mOhm, 0.3m, 0.7 V\n"
    "  --design FILE          the design file the designer saves (File > Save\n"
    "                         Design), implying --si: its six inputs and options,\n"
    "                         as if given before the others, so that an option\n"
    "                         given beside it wins (--design f.quembrel --series\n"
    "                         E24);\n"
    "                         inputs beside it or --batch are a usage error, and so\n"
    "                         is a file that is damaged or of a newer format, with\n"
    "                         the reason\n"
    "  --sweep NAME=FROM:TO:COUNT[:log]\n"
    "                         COUNT points of one input (m, fc, em1, eo, q, in)\n"
    "                         from FROM to TO, evenly or logarithmically spaced, in\n"
    "                         place of its given value; one row per point\n"
    "  --plot FILE.svg        with --sweep: a chart of L1, C1 and Ff against it; -\n"
    "                         writes it to standard output in place of the table\n"
    "  --format text|tsv|csv|json\n"
    "                         text with --si: a sweep or a batch starts with a line\n"
    "                         of the columns' names, its cells carry their units;\n"
    "                         tsv and csv start with a header naming each column\n"
    "                         and its unit; json is an array of objects. With --si\n"
    "                         the numbers are in ohm, henry, farad and hertz, and\n"
    "                         each design's warnings follow: a last column warnings\n"
    "                         (joined with \"; \", empty when none), in json an array\n"
    "                         \"warnings\" of strings\n"
    "  --batch                read lines of six tab-separated inputs from standard\n"
    "                         input and write one row for each; blank lines and\n"
    "                         lines that start with \"#\" are skipped, and so is a\n"
    "                         UTF-8 byte-order mark before the first line. In text\n"
    "                         format a row is the four results separated by tabs,\n"
    "                         or \"error\", a tab and the error message, which names\n"
    "                         the line (\"line 7: ...\") and quotes at most 40\n"
    "                         characters of a field\n"
    "  --header               with --batch: skip the first line (column names)\n"
    "  --decimal-separator C  read and write numbers with the one-byte separator C\n"
    "                         instead of the locale's (the first of LC_ALL,\n"
    "                         LC_NUMERIC, LANG that is set and not empty)\n"
    "  -h, --help             show this help and exit\n"
    "  -V, --version          show the version and exit\n"
    "Only -h, -V and arguments beginning with \"--\" are options: -2 is an input,\n"
    "and \"--\" ends the options.\n"
    "\n"
    "Errors go to standard error as the window would show them; a square root of\n"
    "a negative number (q < -1) reports \"sqrt: DOMAIN error\" and Ff is NAN.\n"
    "\n"
    "With --si the inputs may carry an SI prefix and their unit (4k7, 2u2, 1.5m,\n"
    "1Meg, 300 Hz, 12 V; M alone is refused: milli in SPICE, mega elsewhere), and\n"
    "so may the options' numbers (--mains 60Hz, --damping-peak 6dB, --esr 30m);\n"
    "blanks around them are ignored, and all are written in the decimal separator.\n"
    "\n"
    "Exit status: 0 when every result was computed, 1 when a calculation failed,\n"
    "a result is NAN or --verify's simulation does not agree with the design: it\n"
    "contradicts it (conduction not continuous, or q more than 3 % below the asked\n"
    "value, or below q_parts with --series) or a simulated figure is beyond its\n"
    "tolerance; standard error says which, 2 for a usage\n"
    "error or a read or write failure, 3 when --verify's simulation could not be\n"
    "run (ngspice missing, failed, or past its time limit of 60 s).\n";

// Writes the reason and, on a second line, the pointer to --help, then returns the status for main
// to exit with. main comes here for a command line that does not parse and ReportFailure for a
// range error, so both refusals read alike.
int ReportUsageError(const UsageError& error) {
  WriteStandardError(std::string(kProgram) + ": " + error.what() + "\nTry '" +
                     std::string(kProgram) + " --help' for more information.\n");
  return kExitUsageOrIo;
}

// A sweep's text or range is refused as a usage error, before any row; the
// rest are read and write failures, and memory exhausted by a line too long
// to hold.
int ReportFailure(const std::exception& error) {
  // The pointer form of dynamic_cast gives null for another type instead of throwing, so an
  // IoError or a bad_alloc passes on to the general message below. The parameter is a reference,
  // which keeps the exception's real type visible here.
  const auto* design = dynamic_cast<const quembrel::design::DesignError*>(&error);
  // A DesignError of another kind is reported below by its own message, without the hint about
  // --help. The null test has to come first because kind() is called through the pointer.
  if (design != nullptr && design->kind() == quembrel::design::DesignError::Kind::kRange)
    return ReportUsageError(UsageError(error.what()));
  // The text of a bad_alloc is left to the library and is often just the type's name, so a plain
  // phrase replaces it; bad_array_new_length derives from it and is covered too. A
  // std::length_error does not, and keeps its own text. reason is only a view into the exception's
  // message, valid because error outlives the write below.
  const std::string_view reason =
      dynamic_cast<const std::bad_alloc*>(&error) != nullptr ? "out of memory" : error.what();
  // ThrowSystemError has already joined its phrase to the system's reason, and this line adds the
  // program's name. On Linux, with a directory as standard input, the result is "quembrel-calc:
  // error reading standard input: Is a directory".
  WriteStandardError(std::string(kProgram) + ": " + std::string(reason) + "\n");
  return kExitUsageOrIo;
}

// On a terminal a person reads the window's numbers, which are no design to
// build (C1 = 0.03 uF where the filter needs 8.016 mF): one line says so.
// Piped output is for programs and stays as it is.
constexpr std::string_view kWindowNumbersNote =
    "quembrel-calc: these are the Quembrel window's numbers; --si gives the design to build\n";

// Carries out one parsed command line and returns the exit status; failures leave as exceptions,
// which main hands to ReportFailure. Help, version and batch return from inside the switch, while
// a sweep and a single calculation share the end of the function, where the note can follow the
// numbers. The note goes to standard error and so does not mix with results on standard output.
int Run(const CommandLine& command_line) {
  // One writer serves the whole run. Its destructor drops what is still buffered, and Run itself
  // flushes only for help and version, so RunBatch, RunSweep and RunSingle have to flush before
  // they return. When an exception leaves Run, buffered text is lost with the writer, while blocks
  // already written stay on standard output.
  BufferedWriter out(STDOUT_FILENO);
  // isatty gives 1 for a terminal and 0 for a pipe or a file, so redirecting the output to a file
  // leaves note false. With --si it is false without asking the system, as those figures are the
  // design the note points to. The test is on standard output, where the numbers go, although the
  // note itself is written to standard error.
  const bool note = !command_line.si && isatty(STDOUT_FILENO) == 1;
  // There is no default branch: a mode added to Mode without a case here would drop out of the
  // switch and, not being kSweep, run as a single calculation.
  switch (command_line.mode) {
    case Mode::kHelp:
      out.Append(kHelp);
      // The help fits in the buffer, so nothing has been written before this flush. It has to come
      // before the return: on a full disk it throws IoError and main exits with the failure
      // status, where success would otherwise be reported for text that was dropped.
      out.Flush();
      return kExitSuccess;
    case Mode::kVersion:
      out.Append(std::string(kProgram) + " " + QUEMBREL_VERSION + "\n");
      out.Flush();
      return kExitSuccess;
    // The braces give the reader a scope of its own: without them the jump to the later case
    // labels would cross its initialisation, which C++ does not allow.
    case Mode::kBatch: {
      // Before the first answer, which may be a long while coming.
      if (note) WriteStandardError(kWindowNumbersNote);
      // Destroyed before out, so a callback stored in the reader may refer to the writer for as
      // long as the reader lives. Run sets no such callback; RunBatch receives both objects and is
      // the place where a flush ahead of a waiting read can be arranged.
      LineReader in(STDIN_FILENO);
      return RunBatch(command_line, in, out);
    }
    case Mode::kSweep:
    case Mode::kSingle:
      break;
  }
  // The result of Wrote, tested after this, counts only text that has gone through WriteAll, not
  // text waiting in the buffer. A calculation that puts nothing on standard output leaves it false
  // and gets no note; a sweep whose rows were flushed gets the note once, below the last row.
  const int status = command_line.mode == Mode::kSweep ? RunSweep(command_line, out)
                                                       : RunSingle(command_line, out);
  // Under the numbers, when there are any.
  if (note && out.Wrote()) WriteStandardError(kWindowNumbersNote);
  return status;
}

}  // namespace

// Works in two stages with separate handlers: the arguments are parsed, then the command is run. A
// UsageError from the parser goes straight to ReportUsageError, while an exception derived from
// std::exception that leaves Run goes to ReportFailure, which sorts it by type. Both return the
// status to exit with. command_line is declared outside the first try block because the second
// stage still needs it.
int main(int argc, char** argv) {
  CommandLine command_line;
  try {
    // The span leaves out argv[0], the program's name. For "quembrel-calc --si 2" argc is 3 and
    // the span holds "--si" and "2". With no arguments argc is 1, both ends are argv + 1 and the
    // span is empty, so the parser has to cope with an empty list.
    command_line = ParseCommandLine(std::span<const char* const>(argv + 1, argv + argc));
  } catch (const UsageError& error) {
    return ReportUsageError(error);
  }
  // Has to precede Run, because the result rows ask DecimalSeparator() while they compute:
  // WindowRows replaces that character with a point in its number cells, and DesignRows passes it
  // on for writing its figures. With "," a window result shown as "2,5" thus has the number "2.5".
  // Without the option the optional is empty and the setting is left as it was.
  if (command_line.decimal_separator)
    quembrel::SetDecimalSeparator(*command_line.decimal_separator);
  try {
    return Run(command_line);
  } catch (const std::exception& error) {
    return ReportFailure(error);
  }
}
