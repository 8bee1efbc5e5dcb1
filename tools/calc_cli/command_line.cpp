/*
 * Turns the program's arguments into a checked CommandLine or throws UsageError. ParseCommandLine
 * first scans for a design file and the decimal separator, since the file's inputs are read with
 * that separator. A file is rewritten as option arguments plus six inputs, its options go in front
 * of the user's remaining arguments, and the joined list passes through the same ParseArguments as
 * a plain command line. ParseArguments collects options in one pass and checks combinations
 * afterwards, so an option may stand before or after the one it depends on. Text results are
 * views, so the arguments must outlive the CommandLine.
 */
#include "tools/calc_cli/command_line.h"

#include "design/session/design_file.h"
#include "design/session/session.h"
#include "design/text/design_number.h"
#include "design/text/source_text.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "calc/decimal_separator.h"

namespace quembrel::cli {
namespace {

constexpr std::size_t kInputCount = 6;

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Reads the options that take a value, given apart or joined with "=".
class ValueOptions {
 public:
  // The index is the caller's loop counter, held by reference: taking a value given apart moves it
  // on, so the loop does not read that value again as an argument.
  ValueOptions(std::span<const char* const> arguments, std::size_t& index)
      : arguments_(arguments), index_(index) {}

  // True when the current argument is option name; value is its value then.
  bool Take(std::string_view name, std::string_view& value) {
    const std::string_view argument = arguments_[index_];
    if (argument == name) {
      if (index_ + 1 == arguments_.size())
        throw UsageError("option " + std::string(name) + " needs a value");
      // The next argument is the value whatever it looks like, even if it begins with "-" or is
      // empty; callers that cannot use an empty value check for it themselves.
      value = arguments_[++index_];
      return true;
    }
    // The "=" must come right after the name, so a longer option that merely begins with this name
    // does not match. For "--format=csv" the name is 8 bytes, argument[8] is "=" and the value
    // starts at byte 9: "csv". "--format=" gives an empty value.
    if (argument.size() > name.size() && argument.starts_with(name) &&
        argument[name.size()] == '=') {
      value = argument.substr(name.size() + 1);
      return true;
    }
    return false;
  }

 private:
  std::span<const char* const> arguments_;
  std::size_t& index_;
};

// An option's number, read as the design's inputs are (an SI prefix, its
// unit, blanks around: "60 Hz", "6dB", "180m") but with a point,
// greater than 0 (or at least 0 where zero is allowed).
double PositiveNumber(std::string_view option, std::string_view unit, std::string_view value,
                      bool zero_allowed = false) {
  double number = 0;
  try {
    number = design::ReadDesignNumber(option, unit, value);
  } catch (const design::DesignError& e) {
    throw UsageError(e.what());
  }
  // Written as a negated test so that a NAN, for which both comparisons are false, is refused too.
  if (!(number > 0 || (zero_allowed && number == 0)))
    throw UsageError("option " + std::string(option) + " needs a number " +
                     (zero_allowed ? "of at least 0" : "greater than 0") + ", not " +
                     Quoted(value));
  return number;
}

// A text of the real source or the mains, read as design/ reads them.
template <typename Read>
auto SourceValue(Read&& read) {
  // Returns whatever type the reader returns and turns its DesignError into a UsageError, so that
  // a bad option text is reported like any other command line mistake.
  try {
    return read();
  } catch (const design::DesignError& e) {
    throw UsageError(e.what());
  }
}

}  // namespace

char ParseDecimalSeparator(std::string_view value) {
  // The length is counted in bytes, so an empty value and a character that takes several bytes in
  // UTF-8 are both refused here, before value[0] is read.
  if (value.size() != 1)
    throw UsageError("the decimal separator must be exactly one byte, not " + Quoted(value));
  const char c = value[0];
  const bool reserved = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'e' || c == 'E' ||
                        c == ' ' || c == '\t' || c == '\r' || c == '\n';
  if (reserved) throw UsageError("the decimal separator cannot be " + Quoted(value));
  return c;
}

namespace {

// A design file as a design's arguments: its options, as if typed before the
// command line's (so that those win), and its six inputs.
struct DesignArguments {
  // Names and values alternate, each in its own element, so that Take reads a value unchanged as
  // the argument after its name.
  std::vector<std::string> options;
  std::array<std::string, design::kInputCount> inputs;
};

std::string ReadWholeFile(const std::string& path) {
  // Takes the error number as an argument because errno may be overwritten by later calls, such as
  // the fclose below.
  const auto cannot = [&path](int error) {
    return UsageError("--design: cannot read '" + path + "': " + std::strerror(error));
  };
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) throw cannot(errno);
  std::string text;
  char buffer[4096];
  std::size_t got = 0;
  // Far above any design file: a larger one is something else.
  constexpr std::size_t kMaxBytes = 1 << 20;
  // The size is tested before each append, so reading stops soon after the limit is passed: at
  // most 1048576 + 4096 bytes are kept, enough for the check below to tell a file that is too
  // large from one of exactly the limit.
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() <= kMaxBytes)
    text.append(buffer, got);
  // errno is saved before fclose, which may change it, and the file is closed before anything is
  // thrown from here on.
  const int error = std::ferror(file) ? errno : 0;
  std::fclose(file);
  if (error != 0) throw cannot(error);
  if (text.size() > kMaxBytes)
    throw UsageError("--design: '" + path + "' is too large for a design file");
  return text;
}

// Reads the file's text twice, checks its option texts through a session, then writes them out as
// command line arguments. Throws UsageError, naming the file, when it cannot be read or a field is
// refused.
DesignArguments ReadDesignArguments(const std::string& path, char separator) {
  const std::string text = ReadWholeFile(path);
  const auto damaged = [&path](const design::DesignError& e) {
    return UsageError("--design: '" + path + "': " + e.what());
  };
  // The inputs in the separator they are read with; the options' numbers,
  // as everywhere on the command line, with a point.
  design::SessionRequest typed, point;
  typed.separator = separator;
  if (const auto error = design::ReadDesignFile(text, typed)) throw damaged(*error);
  if (const auto error = design::ReadDesignFile(text, point)) throw damaged(*error);
  // The session's rules for each option's text, worded for a field of the
  // file rather than an option the user did not type.
  design::DesignSession session;
  const design::SessionAnswer& a = session.Update(point);
  // Only the first reason found is reported, in the order mains, source fields, damping peak, ESR;
  // an empty reason means the field was accepted.
  std::string problem = a.mains_reason;
  for (const std::string& reason : a.source_reasons)
    if (problem.empty()) problem = reason;
  if (problem.empty()) problem = a.damping_reason;
  if (problem.empty()) problem = a.esr_reason;
  if (!problem.empty()) throw UsageError("--design: '" + path + "': " + problem);

  DesignArguments d;
  std::copy(typed.texts.begin(), typed.texts.end(), d.inputs.begin());
  const auto option = [&d](std::string name, const std::string& value) {
    d.options.push_back(std::move(name));
    d.options.push_back(value);
  };
  const auto source = [&point](design::SourceField field) {
    return point.source[static_cast<std::size_t>(field)];
  };
  if (point.series) option("--series", std::string(design::ESeriesName(*point.series)));
  const auto kind = design::SourceKind(point.rectifier);
  if (point.rectifier != design::RectifierChoice::kGiven) {
    option("--mains", point.mains);
    // What the rectifier gives is no input of the file's.
    d.inputs[1] = d.inputs[2] = "-";
  }
  // The winding, leakage and diode texts are passed on only together with --rectifier, because
  // ParseArguments checks those options when no rectifier kind is given. The first input is
  // replaced by "-" as well in this case.
  if (kind) {
    d.inputs[0] = "-";
    option("--rectifier", std::string(design::RectifierKindName(*kind)));
    option("--winding-resistance", source(design::SourceField::kWindingResistance));
    option("--leakage-inductance", source(design::SourceField::kLeakageInductance));
    // Both diode fields go into one option, in the VF,RF form that --diode takes.
    option("--diode", source(design::SourceField::kDiodeDrop) + "," +
                          source(design::SourceField::kDiodeResistance));
  }
  option("--choke-resistance", source(design::SourceField::kChokeResistance));
  option("--esr", point.esr);
  option("--damping-peak", point.damping_peak);
  return d;
}

// --design's file and --decimal-separator's value, before the rest is read.
std::optional<std::string_view> TakeDesignFile(std::span<const char* const> arguments,
                                               std::vector<const char*>& rest,
                                               std::optional<char>& separator) {
  // Stays empty when no file is named or when help or version is asked for; the caller then parses
  // the original arguments. If --design is repeated, the last file wins.
  std::optional<std::string_view> file;
  bool ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    ValueOptions options(arguments, i);
    std::string_view value;
    // After "--" nothing is taken as an option any more, but the "--" itself is still copied to
    // rest so that ParseArguments sees it too.
    if (!ended && argument == "--") ended = true;
    if (!ended &&
        (argument == "--help" || argument == "-h" || argument == "--version" || argument == "-V")) {
      rest.assign(arguments.begin(), arguments.end());
      return std::nullopt;
    }
    if (!ended && options.Take("--design", value)) {
      if (value.empty()) throw UsageError("option --design needs a file name");
      file = value;
      continue;
    }
    // Take may move i on to a value given apart, so the start is remembered and the whole range
    // from at to i is copied. "--decimal-separator ," thus puts both arguments in rest, and
    // "--decimal-separator=," just the one.
    const std::size_t at = i;
    if (!ended && options.Take("--decimal-separator", value))
      separator = ParseDecimalSeparator(value);
    rest.insert(rest.end(), arguments.begin() + static_cast<std::ptrdiff_t>(at),
                arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1);
  }
  return file;
}

CommandLine ParseArguments(std::span<const char* const> arguments,
                           const std::array<std::string, design::kInputCount>* design_inputs);

}  // namespace

CommandLine ParseCommandLine(std::span<const char* const> arguments) {
  std::vector<const char*> rest;
  std::optional<char> separator;
  const std::optional<std::string_view> file = TakeDesignFile(arguments, rest, separator);
  if (!file) return ParseArguments(arguments, nullptr);
  // The separator is needed before the full parse, hence the early scan for it; without the option
  // the one currently in force is used. The arguments live in a shared object because the
  // CommandLine will hold views into their strings.
  auto design = std::make_shared<DesignArguments>(
      ReadDesignArguments(std::string(*file), separator.value_or(DecimalSeparator())));
  std::vector<const char*> all;
  // The pointers stay valid because the options are complete by now and are not changed again.
  // They come before the user's arguments so that a later value for the same option overwrites the
  // file's.
  for (const std::string& option : design->options) all.push_back(option.c_str());
  all.insert(all.end(), rest.begin(), rest.end());
  CommandLine line = ParseArguments(all, &design->inputs);
  // Keeps the file's strings alive for as long as any copy of the line, since its inputs and
  // option texts may point into them.
  line.design = design;
  return line;
}

namespace {

CommandLine ParseArguments(std::span<const char* const> arguments,
                           const std::array<std::string, design::kInputCount>* design_inputs) {
  CommandLine line;
  bool batch = false;
  bool sweep = false;
  bool options_ended = false;
  // Readings put off until the loop has ended, when they run in the order given. A repeated option
  // therefore keeps its last value, yet an earlier bad one is still reported.
  std::vector<std::function<void()>> numbers;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    ValueOptions options(arguments, i);
    std::string_view value;
    // Only "--", "-h" and "-V" can begin an option, so "-2" and "-" land among the inputs, as does
    // everything after "--".
    if (options_ended || (!argument.starts_with("--") && argument != "-h" && argument != "-V")) {
      line.inputs.push_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (argument == "--help" || argument == "-h") {
      // Returns at once, before the readings put off and the checks after the loop, so mistakes
      // further on are not reported. A bad option that stands before it has already thrown.
      line.mode = Mode::kHelp;
      return line;
    } else if (argument == "--version" || argument == "-V") {
      line.mode = Mode::kVersion;
      return line;
    } else if (argument == "--batch") {
      batch = true;
    } else if (argument == "--header") {
      line.header = true;
    } else if (argument == "--si") {
      line.si = true;
    } else if (options.Take("--design", value)) {
      // Read before the rest; still here only beside a help or version option.
    } else if (options.Take("--decimal-separator", value)) {
      line.decimal_separator = ParseDecimalSeparator(value);
    } else if (options.Take("--series", value)) {
      line.series = design::ESeriesByName(value);
      if (!line.series)
        throw UsageError("unknown series " + Quoted(value) +
                         ": name E6, E12, E24, E48, E96 or E192");
      line.si = true;
    } else if (options.Take("--mains", value)) {
      line.mains_hz = SourceValue(
          [value] { return design::ReadMainsFrequency(value, design::Naming::kOption); });
      line.si = true;
    } else if (options.Take("--damping-peak", value)) {
      numbers.push_back(
          [&line, value] { line.damping_peak_db = PositiveNumber("--damping-peak", "dB", value); });
      line.si = true;
    } else if (argument == "--verify") {
      line.verify = true;
      line.si = true;
    } else if (argument == "--parts") {
      line.parts = true;
      line.si = true;
    } else if (options.Take("--netlist", value)) {
      if (value.empty()) throw UsageError("option --netlist needs a file name");
      line.netlist_file = value;
      line.si = true;
    } else if (options.Take("--choke-resistance", value)) {
      line.choke_resistance = SourceValue([value] {
        return design::ReadSourceField(design::SourceField::kChokeResistance, value,
                                       design::Naming::kOption);
      });
      line.si = true;
    } else if (options.Take("--rectifier", value)) {
      line.rectifier = SourceValue([value] { return design::ReadRectifierKind(value); });
      line.si = true;
    } else if (options.Take("--winding-resistance", value)) {
      line.winding_resistance = SourceValue([value] {
        return design::ReadSourceField(design::SourceField::kWindingResistance, value,
                                       design::Naming::kOption);
      });
      line.si = true;
    } else if (options.Take("--leakage-inductance", value)) {
      line.leakage_inductance = SourceValue([value] {
        return design::ReadSourceField(design::SourceField::kLeakageInductance, value,
                                       design::Naming::kOption);
      });
      line.si = true;
    } else if (options.Take("--diode", value)) {
      line.diode = SourceValue([value] { return design::ReadDiodeOption(value); });
      line.si = true;
    } else if (options.Take("--esr", value)) {
      numbers.push_back([&line, value] { line.esr = PositiveNumber("--esr", "Ohm", value, true); });
      line.si = true;
    } else if (options.Take("--format", value)) {
      const auto format = design::TableFormatByName(value);
      if (!format)
        throw UsageError("unknown format " + Quoted(value) + ": name text, tsv, csv or json");
      line.format = *format;
    } else if (options.Take("--sweep", value)) {
      line.sweep = value;
      sweep = true;
    } else if (options.Take("--plot", value)) {
      if (value.empty()) throw UsageError("option --plot needs a file name");
      line.plot_file = value;
    } else {
      throw UsageError("unknown option " + Quoted(argument));
    }
  }
  {
    // Like the source's texts, option numbers are written with a point in
    // every locale; only the six inputs follow the decimal separator.
    const DecimalSeparatorScope point('.');
    // The lambdas hold a reference to line and must run before it is returned.
    for (const auto& read : numbers) read();
  }
  if (design_inputs != nullptr) {
    if (batch) throw UsageError("--design gives one design, not a --batch");
    if (!line.inputs.empty())
      throw UsageError("--design gives the six inputs: give none beside it, not " +
                       Quoted(line.inputs.front()));
    // Stores views of the caller's strings, not copies; ParseCommandLine ties their lifetime to
    // the line.
    for (const std::string& text : *design_inputs) line.inputs.push_back(text);
    line.si = true;
  }
  if (batch && sweep) throw UsageError("--batch and --sweep cannot be combined");
  if (line.plot_file && !sweep) throw UsageError("--plot draws a sweep: give --sweep too");
  if (line.header && !batch) throw UsageError("--header goes with --batch");
  if (!line.rectifier)
    if (const auto problem = design::SourceOptionsWithoutKind(line.winding_resistance,
                                                              line.leakage_inductance, line.diode))
      throw UsageError(problem->what());
  // When several of these are given, the message names the first in the order --verify, --netlist,
  // --parts.
  if ((line.verify || line.netlist_file || line.parts) && (batch || sweep))
    throw UsageError(std::string(line.verify         ? "--verify"
                                 : line.netlist_file ? "--netlist"
                                                     : "--parts") +
                     " takes a single design, not a batch or a sweep");
  if (batch) {
    if (!line.inputs.empty())
      throw UsageError("--batch reads its inputs from standard input, but " +
                       std::to_string(line.inputs.size()) + " were given as arguments");
    // A batch leaves inputs empty, so it must be settled before the count of six is checked. With
    // six inputs and no sweep the mode stays kSingle, its default.
    line.mode = Mode::kBatch;
  } else if (line.inputs.size() != kInputCount) {
    throw UsageError("expected 6 inputs (M FC EM1 EO Q IN), got " +
                     std::to_string(line.inputs.size()));
  } else if (sweep) {
    line.mode = Mode::kSweep;
  }
  // The supply or the source gives FC and EM1; a number there would be
  // silently ignored. A batch's lines are rows of their own.
  if ((line.mains_hz || line.rectifier) && !batch)
    for (const std::size_t i : {std::size_t{1}, std::size_t{2}})
      if (line.inputs[i] != "-")
        throw UsageError(std::string(line.rectifier ? "with --rectifier the source gives "
                                                    : "with --mains the supply gives ") +
                         (i == 1 ? "FC" : "EM1") + ": write - in its place, not " +
                         Quoted(line.inputs[i]));
  return line;
}

}  // namespace

}  // namespace quembrel::cli
