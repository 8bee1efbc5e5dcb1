#include "design/spice/ngspice_run.h"

#include "design/io/file_output.h"
#include "design/spice/ngspice_process.h"
#include "design/text/c_number.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace quembrel::design {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a wanted file that ngspice did not
// write becomes an empty entry rather than a failure.
std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// ASCII alone, as ngspice's names are: the locale's letters are not theirs.
bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// "name = 1.234e+01 ..." at the start of a line.
void ParseValues(const std::string& log, std::map<std::string, double>& values) {
  // Lines of another shape are skipped, and a name printed twice keeps its last value. In "q_sim =
  // 2.0e+01", i stops at 5, j finds the equals sign at 6, and the number is read from index 7 on.
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    std::size_t i = 0;
    while (i < line.size() && IsNameCharacter(line[i])) ++i;
    if (i == 0) continue;
    std::size_t j = i;
    while (j < line.size() && line[j] == ' ') ++j;
    if (j >= line.size() || line[j] != '=') continue;
    const char* start = line.data() + j + 1;
    double value = 0;
    // A returned pointer equal to start means that no number was read; such a line leaves no
    // entry.
    if (ReadCNumber(start, line.data() + line.size(), value) != start)
      values[line.substr(0, i)] = value;
  }
}

// The first line of the log that reports an error, for the reason; without
// the "\r" that ends each line of a Windows console program's output.
std::string FirstErrorLine(const std::string& log) {
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find("rror") != std::string::npos || line.find("fatal") != std::string::npos)
      return line.substr(0, 200);
  }
  return {};
}

// Why an analysis stopped: "doAnalyses: TRAN:  Timestep too small; ...".
std::string AbortLine(const std::string& log) {
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line))
    if (line.find("doAnalyses") != std::string::npos) return line.substr(0, 200);
  return {};
}

}  // namespace

NgspiceRun RunNgspice(const std::string& netlist, const NgspiceOptions& options) {
  NgspiceRun run;
  const auto fail = [&run](NgspiceFailure failure, std::string reason) {
    run.failure = failure;
    run.reason = std::move(reason);
    return run;
  };
  const ngspice_process::RunFolder folder;
  if (folder.Path().empty())
    return fail(NgspiceFailure::kFailed,
                "cannot make a folder for the simulation: " + folder.Error());
  const fs::path circuit = folder.Path() / "filter.cir", log = folder.Path() / "ngspice.log";
  // A cut netlist would reach ngspice as another circuit: whole or not at all.
  if (const auto failure = WriteFileWhole(circuit.string(), netlist))
    return fail(NgspiceFailure::kFailed, failure->what());

  const ngspice_process::ChildEnd end =
      ngspice_process::RunChild(options, folder.Path(), log, circuit.filename().string());
  if (end.failure != NgspiceFailure::kNone) return fail(end.failure, end.reason);

  const std::string text = ReadWhole(log);
  ParseValues(text, run.values);
  for (const auto& [key, name] : options.wanted_files)
    run.files[key] = ReadWhole(folder.Path() / name);
  if (!end.abnormal_end.empty()) return fail(NgspiceFailure::kFailed, end.abnormal_end);
  if (!end.exit_ok) {
    const std::string error = FirstErrorLine(text);
    return fail(NgspiceFailure::kFailed,
                "ngspice failed" + (error.empty() ? std::string() : ": " + error));
  }
  // An analysis that stops early still lets the control block measure what
  // it reached, and exit as if all were well: its figures are not the circuit's.
  if (text.find("simulation(s) aborted") != std::string::npos) {
    const std::string why = AbortLine(text);
    return fail(NgspiceFailure::kFailed,
                "ngspice aborted the simulation" + (why.empty() ? std::string() : ": " + why));
  }
  if (run.values.empty())
    return fail(NgspiceFailure::kNoResults, "ngspice printed no measurements");
  return run;
}

}  // namespace quembrel::design
