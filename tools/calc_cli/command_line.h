// The command line of quembrel-calc.
//
//   quembrel-calc [OPTIONS] M FC EM1 EO Q IN
//   quembrel-calc [OPTIONS] --batch [--header]
//   quembrel-calc [OPTIONS] --sweep NAME=FROM:TO:COUNT[:log] [--plot FILE.svg] M FC EM1 EO Q IN
//   quembrel-calc [OPTIONS] --design FILE [--sweep ...]
//   quembrel-calc -h | --help | -V | --version
// OPTIONS: --si, --series E6|E12|E24|E48|E96|E192, --mains HZ,
//          --damping-peak DB, --verify, --netlist FILE.cir,
//          --choke-resistance OHM, --esr OHM, --rectifier KIND,
//          --winding-resistance OHM, --leakage-inductance H, --diode VF[,RF],
//          --parts (each of these implies --si;
//          --verify, --netlist and --parts take a single design),
//          --format text|tsv|csv|json, --decimal-separator C
//
// --design FILE reads a design file (design/session/design_file.h): its six
// inputs, and its options as if they were typed before the command line's,
// so that an option given beside it wins (--design f --series E24). Inputs
// beside it, or --batch, are usage errors; so is a damaged file, with the
// reader's reason.
//
// An option's value follows it or is joined to it with "=" (--format=csv).
// Only arguments that begin with "--", and "-h" and "-V", are options, so a
// negative input such as "-2" (or "-", or "") is an input text like any
// other; "--" ends the options. The first help or version option wins over
// whatever follows it.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "design/model/e_series.h"
#include "design/model/source.h"
#include "design/table/table_writer.h"
#include "design/text/source_text.h"

namespace quembrel::cli {

// The file name of --netlist and --plot that means standard output, which
// then holds that file alone ("./-" names a file).
inline constexpr std::string_view kStandardOutputName = "-";

// A command line that cannot be run; what() names the problem.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Mode { kSingle, kBatch, kSweep, kHelp, kVersion };

struct CommandLine {
  Mode mode = Mode::kSingle;
  std::optional<char> decimal_separator;
  std::vector<std::string_view> inputs;  // the six input texts in kSingle and kSweep modes
  bool si = false;                       // the physically consistent design
  std::optional<design::ESeries> series;
  design::TableFormat format = design::TableFormat::kText;
  std::string_view sweep;  // NAME=FROM:TO:COUNT[:log], read once the separator is set
  std::optional<std::string_view> plot_file;  // or kStandardOutputName
  bool header = false;                        // skip the batch input's first line
  std::optional<double> mains_hz;             // FC and EM1 from an ideal rectifier on this supply
  std::optional<double> damping_peak_db;
  bool verify = false;                           // simulate the design in ngspice
  bool parts = false;                            // the parts list in place of the figures
  std::optional<std::string_view> netlist_file;  // write the design's netlist, or to stdout
  double choke_resistance = 0, esr = 0;          // ohm, in the simulated circuit
  // The real source: the rectifier, its windings and diodes (with --mains,
  // or 50 Hz).
  std::optional<design::RectifierKind> rectifier;
  double winding_resistance = 0, leakage_inductance = 0;  // per secondary phase
  design::Diode diode;
  // With --design, what the file gave: inputs points into it.
  std::shared_ptr<const void> design;
};

// arguments excludes the program name. Throws UsageError.
CommandLine ParseCommandLine(std::span<const char* const> arguments);

// The decimal separator an option value names. It must be one byte, and not
// one that would change how a number or a batch line is read: a digit, a sign,
// an exponent letter, a blank or a line or field separator.
char ParseDecimalSeparator(std::string_view value);

}  // namespace quembrel::cli
