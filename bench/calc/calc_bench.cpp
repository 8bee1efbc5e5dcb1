// Quembrel's number conversions and Calculate command against the C library,
// and quembrel-calc --batch against a strtod/printf program, side by side on
// the same inputs; then the engineer's design, behind an ideal rectifier and
// behind a real source. After Google Benchmark's own table it prints each
// figure, the ratio and the goal it is held to.
//
// Every figure is the median of interleaved repetitions; the micro benchmarks
// use CPU time, the batch runs the wall-clock and CPU time of the child process.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "calc/decimal_separator.h"
#include "calc/filter_calculation.h"
#include "calc/float_to_str.h"
#include "calc/fp_environment.h"
#include "calc/internal/unscoped_conversions.h"
#include "calc/str_to_float.h"
#include "design/io/file_output.h"

namespace {

using quembrel::Extended;

// The machine is shared and noisy: medians of several interleaved repetitions.
constexpr int kRepetitions = 9;
constexpr int kBatchRepetitions = 9;
constexpr long kBatchLines = 1'000'000;
// The designs whose filter needs a damping branch cost the most: fewer lines.
constexpr long kDampedBatchLines = 100'000;

// Short engineering numbers, and texts of 20 significant digits.
const std::vector<std::string> kShortTexts = {"230",     "0.015", "12.5",
                                              "-273.15", "1e-5",  "3.4028235e38"};
const std::vector<std::string> kLongTexts = {"3.1415926535897932385",    "2718281828.4590452354",
                                             "0.57721566490153286061",   "-141421356237309504.88",
                                             "16180339887498948482e-25", "99999999999999999999"};

std::vector<Extended> SinglesOf(const std::vector<std::string>& texts) {
  std::vector<Extended> values;
  for (const std::string& text : texts)
    values.push_back(static_cast<float>(std::strtold(text.c_str(), nullptr)));
  return values;
}

void StrToFloatTexts(benchmark::State& state, const std::vector<std::string>& texts) {
  for (auto _ : state)
    for (const std::string& text : texts) benchmark::DoNotOptimize(quembrel::StrToFloat(text));
  state.SetItemsProcessed(state.iterations() * static_cast<long>(texts.size()));
}

void StrtoldTexts(benchmark::State& state, const std::vector<std::string>& texts) {
  for (auto _ : state)
    for (const std::string& text : texts)
      benchmark::DoNotOptimize(std::strtold(text.c_str(), nullptr));
  state.SetItemsProcessed(state.iterations() * static_cast<long>(texts.size()));
}

// The same conversions without their per-call floating-point environment
// scope, under one scope held for the whole loop: what the conversion itself
// costs, apart from saving and restoring the caller's environment.
void StrToFloatUnscopedTexts(benchmark::State& state, const std::vector<std::string>& texts) {
  quembrel::ExtendedPrecisionScope scope;
  for (auto _ : state)
    for (const std::string& text : texts)
      benchmark::DoNotOptimize(quembrel::StrToFloatUnscoped(text, '.'));
  state.SetItemsProcessed(state.iterations() * static_cast<long>(texts.size()));
}

void FloatToStrFUnscopedValues(benchmark::State& state, const std::vector<Extended>& values) {
  quembrel::ExtendedPrecisionScope scope;
  for (auto _ : state)
    for (const Extended value : values)
      benchmark::DoNotOptimize(quembrel::FloatToStrFUnscoped(value, 9, 2, '.'));
  state.SetItemsProcessed(state.iterations() * static_cast<long>(values.size()));
}

void FloatToStrFValues(benchmark::State& state, const std::vector<Extended>& values) {
  for (auto _ : state)
    for (const Extended value : values)
      benchmark::DoNotOptimize(quembrel::FloatToStrF(value, quembrel::TFloatFormat::ffFixed, 9, 2));
  state.SetItemsProcessed(state.iterations() * static_cast<long>(values.size()));
}

void SnprintfValues(benchmark::State& state, const std::vector<Extended>& values) {
  char text[128];
  for (auto _ : state) {
    for (const Extended value : values) {
      benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%.2Lf", value));
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(values.size()));
}

void CalculateTwoPhases100Hz(benchmark::State& state) {
  const quembrel::FilterInputTexts texts = {"2", "100", "8", "12", "20", "2"};
  for (auto _ : state) benchmark::DoNotOptimize(quembrel::Calculate(texts));
  state.SetItemsProcessed(state.iterations());
}

// --- Batch throughput -------------------------------------------------------

// The six inputs of one batch line but m and fc, which follow m.
struct LineInputs {
  double em1, eo, q, in;
};

// lines random lines into this run's scratch file, m from phases and fc =
// 50·m; draw gives the other four from a uniform draw and m.
// A formatted line appended to a batch's text.
template <typename... Values>
void AppendLine(std::string& text, const char* format, Values... values) {
  char line[160];
  const int n = std::snprintf(line, sizeof line, format, values...);
  text.append(line, static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof line) - 1)));
}

// The input written whole, as the programs write their files.
void WriteInput(const std::string& path, const std::string& text) {
  if (const auto error = quembrel::design::WriteFileWhole(path, text))
    throw std::runtime_error(error->what());
}

template <typename Draw>
void WriteBatchInput(const std::string& path, std::uint64_t seed, Draw draw,
                     const std::vector<int>& phases = {1, 2, 3, 6, 12, 24},
                     long lines = kBatchLines) {
  std::string text;
  std::mt19937_64 random(seed);
  const auto uniform = [&random](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  for (long i = 0; i < lines; ++i) {
    const int m = phases[random() % phases.size()];
    const LineInputs v = draw(uniform, m);
    AppendLine(text, "%d\t%d\t%.2f\t%.2f\t%.1f\t%.3f\n", m, m * 50, v.em1, v.eo, v.q, v.in);
  }
  WriteInput(path, text);
}

// Lines for the design behind a real source: "-" for m, fc and Em1 (the
// source gives them), Eo 5..400 V, q 2..200, In 0.05..20 A. A source design
// costs far more than one behind an ideal rectifier, hence fewer lines.
constexpr long kSourceLines = 20'000;

void WriteSourceInput(const std::string& path, std::uint64_t seed, const char* m) {
  std::string text;
  std::mt19937_64 random(seed);
  const auto uniform = [&random](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  for (long i = 0; i < kSourceLines; ++i) {
    const double eo = uniform(5, 400), q = uniform(2, 200), in = uniform(0.05, 20);
    AppendLine(text, "%s\t-\t-\t%.2f\t%.1f\t%.3f\n", m, eo, q, in);
  }
  WriteInput(path, text);
}

struct ChildRun {
  int exit_code;
  long max_rss_kib;
  double cpu_seconds;  // user and system time of the child
};

ChildRun RunChild(const std::vector<std::string>& command, const std::string& input) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> arguments = command;
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {-1, 0, 0};
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  const auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss,
          seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

// The child's own figures, which the benchmark's timer cannot see. On a busy
// machine its CPU time is the steadier measure; wall time includes waiting.
std::map<std::string, long> g_max_rss_kib;
std::map<std::string, std::vector<double>> g_cpu_seconds;

double Median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void BatchRun(benchmark::State& state, const std::string& name,
              const std::vector<std::string>& command, const std::string& input, long lines) {
  for (auto _ : state) {
    const ChildRun run = RunChild(command, input);
    if (run.exit_code != 0) {
      state.SkipWithError((name + " failed").c_str());
      break;
    }
    g_max_rss_kib[name] = std::max(g_max_rss_kib[name], run.max_rss_kib);
    g_cpu_seconds[name].push_back(run.cpu_seconds);
  }
  state.SetItemsProcessed(state.iterations() * lines);
}

// --- Figures and ratios -------------------------------------------------------

// Collects the median of each benchmark's repetitions while printing as usual.
class FigureCollector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
      if (run.error_occurred) continue;
      const double per_iteration =
          (run.run_name.time_type.empty() ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime()) /
          benchmark::GetTimeUnitMultiplier(run.time_unit);
      seconds_per_iteration_[run.run_name.function_name] = per_iteration;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Seconds per iteration, or a negative value when the benchmark did not run.
  double Seconds(const std::string& name) const {
    const auto found = seconds_per_iteration_.find(name);
    return found == seconds_per_iteration_.end() ? -1 : found->second;
  }

 private:
  std::map<std::string, double> seconds_per_iteration_;
};

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

// A goal of 0 prints the figures without a verdict.
void PrintRatio(const FigureCollector& figures, const char* what, const std::string& ours,
                const std::string& theirs, const char* their_label, double items, double goal) {
  const double our_seconds = figures.Seconds(ours), their_seconds = figures.Seconds(theirs);
  if (our_seconds < 0 || their_seconds < 0) {
    std::printf("%-30s not measured\n", what);
    return;
  }
  const double ratio = our_seconds / their_seconds;
  std::printf("%-30s %8.1f ns   %-18s %8.1f ns   ratio %.3f", what, our_seconds / items * 1e9,
              their_label, their_seconds / items * 1e9, ratio);
  if (goal > 0)
    std::printf("  (goal <= %.2f: %s)\n", goal, Verdict(ratio <= goal));
  else
    std::printf("\n");
}

void PrintSummary(const FigureCollector& figures) {
  std::printf("\nFigures (medians of %d repetitions, %d for the batch runs; per text or value):\n",
              kRepetitions, kBatchRepetitions);
  const double n_short = static_cast<double>(kShortTexts.size());
  const double n_long = static_cast<double>(kLongTexts.size());
  PrintRatio(figures, "StrToFloat, short texts", "StrToFloat/short", "strtold/short", "strtold",
             n_short, 0.5);
  PrintRatio(figures, "StrToFloat, 20-digit texts", "StrToFloat/20-digit", "strtold/20-digit",
             "strtold", n_long, 0.5);
  PrintRatio(figures, "FloatToStrF, short Singles", "FloatToStrF/short", "snprintf/short",
             "snprintf(%.2Lf)", n_short, 0.25);
  PrintRatio(figures, "FloatToStrF, 20-digit Singles", "FloatToStrF/20-digit", "snprintf/20-digit",
             "snprintf(%.2Lf)", n_long, 0.25);

  // No goals: what the per-call scope costs, and for StrToFloat what the
  // integer path for short texts saves over the general one.
  std::printf("Without the per-call environment scope, StrToFloat by its general path only:\n");
  PrintRatio(figures, "  StrToFloatUnscoped, short", "StrToFloatUnscoped/short", "strtold/short",
             "strtold", n_short, 0);
  PrintRatio(figures, "  StrToFloatUnscoped, 20-digit", "StrToFloatUnscoped/20-digit",
             "strtold/20-digit", "strtold", n_long, 0);
  PrintRatio(figures, "  FloatToStrFUnscoped, short", "FloatToStrFUnscoped/short", "snprintf/short",
             "snprintf(%.2Lf)", n_short, 0);
  PrintRatio(figures, "  FloatToStrFUnscoped, 20-digit", "FloatToStrFUnscoped/20-digit",
             "snprintf/20-digit", "snprintf(%.2Lf)", n_long, 0);

  const double calculate = figures.Seconds("Calculate/2-phases-100Hz");
  if (calculate >= 0)
    std::printf("%-30s %8.1f ns   (goal < 500 ns: %s)\n", "Calculate, 2 phases 100 Hz",
                calculate * 1e9, Verdict(calculate * 1e9 < 500));

  const double ours = figures.Seconds("batch/quembrel-calc");
  const double theirs = figures.Seconds("batch/baseline");
  if (ours > 0 && theirs > 0) {
    const double our_cpu = Median(g_cpu_seconds["batch/quembrel-calc"]);
    const double their_cpu = Median(g_cpu_seconds["batch/baseline"]);
    const auto rate = [](double seconds) { return static_cast<double>(kBatchLines) / seconds; };
    std::printf("Batch, %ld lines, lines per second of wall-clock time and of CPU time:\n",
                kBatchLines);
    std::printf("%-30s %9.0f lines/s   %9.0f lines/s CPU   max RSS %ld KiB\n",
                "  quembrel-calc --batch", rate(ours), rate(our_cpu),
                g_max_rss_kib["batch/quembrel-calc"]);
    std::printf("%-30s %9.0f lines/s   %9.0f lines/s CPU   max RSS %ld KiB\n",
                "  strtod/printf baseline", rate(theirs), rate(their_cpu),
                g_max_rss_kib["batch/baseline"]);
    std::printf("%-30s wall %.3f, CPU %.3f  (goal CPU >= 2.00: %s)\n", "  throughput ratio",
                theirs / ours, their_cpu / our_cpu, Verdict(their_cpu / our_cpu >= 2.0));
  } else {
    std::printf("%-30s not measured\n", "Batch throughput");
  }
  // The engineer's design: rows per second of wall-clock and CPU time.
  for (const char* name : {"batch/quembrel-calc-si", "sweep/quembrel-calc-si"}) {
    const double wall = figures.Seconds(name);
    if (wall <= 0) continue;
    const double cpu = Median(g_cpu_seconds[name]);
    const double rows = static_cast<double>(kBatchLines);
    std::printf("%-30s %9.0f rows/s   %9.0f rows/s CPU   (goal >= 1000000: %s)\n", name,
                rows / wall, rows / cpu, Verdict(rows / wall >= 1e6));
  }
  // Designs that need a damping branch, rated with it at the worst switch-on
  // instants: CPU time per row, and rows per second of one core against the
  // goal of 10^5.
  const char* damped = "batch/quembrel-calc-si-damped";
  const double damped_wall = figures.Seconds(damped);
  if (damped_wall > 0) {
    const double cpu = Median(g_cpu_seconds[damped]);
    const double rows = static_cast<double>(kDampedBatchLines);
    std::printf(
        "%-30s %9.0f rows/s   %9.0f rows/s CPU   %6.1f us CPU a row   "
        "(goal >= 100000 a core: %.2f of it, %s)\n",
        damped, rows / damped_wall, rows / cpu, cpu / rows * 1e6, rows / cpu / 1e5,
        Verdict(rows / cpu >= 1e5));
    // The same designs with the choke's resistance and the ESR in them (small
    // enough that the ESR lets every design reach its q): the lossy network's
    // searches (no closed form for its gain's peak) against the lossless forms.
    const char* lossy = "batch/quembrel-calc-si-losses";
    if (figures.Seconds(lossy) > 0) {
      const double lossy_cpu = Median(g_cpu_seconds[lossy]);
      std::printf(
          "%-30s %9.0f rows/s   %9.0f rows/s CPU   %6.1f us CPU a row   (%.2f x lossless)\n", lossy,
          rows / figures.Seconds(lossy), rows / lossy_cpu, lossy_cpu / rows * 1e6, lossy_cpu / cpu);
    }
  }
  // Behind a real source, per core: the batch runs on every hardware thread,
  // so its CPU time is what one core would take. The same lines behind an
  // ideal 2-pulse rectifier on the mains show what the filter's own figures
  // cost of it.
  bool source_header = false;
  for (const char* name : {"source/bridge-losses", "source/bridge6-leakage", "source/none-m2"}) {
    const double wall = figures.Seconds(name);
    if (wall <= 0) continue;
    if (!source_header) {
      std::printf("Design behind a real source, %ld lines, rows per second:\n", kSourceLines);
      source_header = true;
    }
    const double cpu = Median(g_cpu_seconds[name]);
    const double rows = static_cast<double>(kSourceLines);
    std::printf("  %-28s %9.0f rows/s   %9.0f rows/s per core", name, rows / wall, rows / cpu);
    if (std::string(name) != "source/none-m2")
      std::printf("   (goal >= 100000 per core: %s)", Verdict(rows / cpu >= 1e5));
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The texts above use ".", whatever the caller's locale says.
  quembrel::SetDecimalSeparator('.');
  const std::vector<Extended> short_singles = SinglesOf(kShortTexts);
  const std::vector<Extended> long_singles = SinglesOf(kLongTexts);

  auto micro = [](benchmark::internal::Benchmark* b) {
    b->Repetitions(kRepetitions)->DisplayAggregatesOnly(true);
  };
  micro(benchmark::RegisterBenchmark("StrToFloat/short", StrToFloatTexts, kShortTexts));
  micro(benchmark::RegisterBenchmark("strtold/short", StrtoldTexts, kShortTexts));
  micro(benchmark::RegisterBenchmark("StrToFloat/20-digit", StrToFloatTexts, kLongTexts));
  micro(benchmark::RegisterBenchmark("strtold/20-digit", StrtoldTexts, kLongTexts));
  micro(benchmark::RegisterBenchmark("FloatToStrF/short", FloatToStrFValues, short_singles));
  micro(benchmark::RegisterBenchmark("snprintf/short", SnprintfValues, short_singles));
  micro(benchmark::RegisterBenchmark("FloatToStrF/20-digit", FloatToStrFValues, long_singles));
  micro(benchmark::RegisterBenchmark("snprintf/20-digit", SnprintfValues, long_singles));
  micro(benchmark::RegisterBenchmark("StrToFloatUnscoped/short", StrToFloatUnscopedTexts,
                                     kShortTexts));
  micro(benchmark::RegisterBenchmark("StrToFloatUnscoped/20-digit", StrToFloatUnscopedTexts,
                                     kLongTexts));
  micro(benchmark::RegisterBenchmark("FloatToStrFUnscoped/short", FloatToStrFUnscopedValues,
                                     short_singles));
  micro(benchmark::RegisterBenchmark("FloatToStrFUnscoped/20-digit", FloatToStrFUnscopedValues,
                                     long_singles));
  micro(benchmark::RegisterBenchmark("Calculate/2-phases-100Hz", CalculateTwoPhases100Hz));

  // The generated file lives only for this run.
  char folder_template[] = "/tmp/quembrel-calc-bench-XXXXXX";
  const char* folder = mkdtemp(folder_template);
  if (folder == nullptr) {
    std::perror("mkdtemp");
    return 2;
  }
  const std::string input = std::string(folder) + "/batch-input.tsv";
  const std::string design_input = std::string(folder) + "/design-input.tsv";
  const std::string source_input = std::string(folder) + "/source-input.tsv";
  const std::string ideal_input = std::string(folder) + "/ideal-input.tsv";
  const std::string damped_input = std::string(folder) + "/damped-input.tsv";
  const bool with_batch = std::getenv("QUEMBREL_BENCH_NO_BATCH") == nullptr;
  if (with_batch) {
    // For the window: every line computes, none hits the domain error.
    WriteBatchInput(input, 20240601, [](const auto& uniform, int) -> LineInputs {
      const double em1 = uniform(1, 400), eo = uniform(5, 1000), q = uniform(1, 500);
      return {em1, eo, q, uniform(0.01, 100)};
    });
    // For the design: lines an engineer would ask, each with a design: q
    // above 1, Em1 at most Eo (an ideal rectifier's is 2·Eo/(m² − 1)).
    WriteBatchInput(design_input, 20240602, [](const auto& uniform, int) -> LineInputs {
      const double eo = uniform(5, 1000), em1 = eo * uniform(0.01, 1), q = uniform(1.5, 500);
      return {em1, eo, q, uniform(0.01, 100)};
    });
    // Designs near what an ideal rectifier gives (Em1 within 20 % of its
    // 2·Eo/(m² − 1), π/2·Eo for m = 1), q from 2 to 200 and In from 50 mA to
    // 20 A (both evenly in their logarithm): most need a damping branch.
    WriteBatchInput(
        damped_input, 20240603,
        [](const auto& uniform, int m) -> LineInputs {
          const double eo = uniform(5, 400);
          const double ideal = m == 1 ? std::numbers::pi / 2 * eo : 2 * eo / (m * m - 1.0);
          const auto log_uniform = [&uniform](double low, double high) {
            return std::exp(uniform(std::log(low), std::log(high)));
          };
          return {ideal * uniform(0.8, 1.2), eo, log_uniform(2, 200), log_uniform(0.05, 20)};
        },
        {1, 2, 3, 6, 12}, kDampedBatchLines);
    auto batch = [](benchmark::internal::Benchmark* b) {
      b->Iterations(1)
          ->Repetitions(kBatchRepetitions)
          ->UseRealTime()
          ->DisplayAggregatesOnly(true)
          ->Unit(benchmark::kMillisecond);
    };
    batch(benchmark::RegisterBenchmark(
        "batch/quembrel-calc", BatchRun, std::string("batch/quembrel-calc"),
        std::vector<std::string>{QUEMBREL_CALC_PATH, "--batch", "--decimal-separator", "."}, input,
        kBatchLines));
    batch(benchmark::RegisterBenchmark("batch/baseline", BatchRun, std::string("batch/baseline"),
                                       std::vector<std::string>{CALC_BASELINE_PATH}, input,
                                       kBatchLines));
    batch(benchmark::RegisterBenchmark(
        "batch/quembrel-calc-si", BatchRun, std::string("batch/quembrel-calc-si"),
        std::vector<std::string>{QUEMBREL_CALC_PATH, "--si", "--batch", "--decimal-separator", "."},
        design_input, kBatchLines));
    WriteSourceInput(source_input, 20240603, "-");
    WriteSourceInput(ideal_input, 20240603, "2");
    const auto source_batch = [&](const char* name, const std::string& file,
                                  std::vector<std::string> options) {
      std::vector<std::string> command = {QUEMBREL_CALC_PATH, "--si", "--batch",
                                          "--decimal-separator", "."};
      command.insert(command.end(), options.begin(), options.end());
      batch(benchmark::RegisterBenchmark(name, BatchRun, std::string(name), command, file,
                                         kSourceLines));
    };
    source_batch("source/bridge-losses", source_input,
                 {"--rectifier", "bridge", "--winding-resistance", "0.1", "--leakage-inductance",
                  "0.2m", "--diode", "0.8"});
    source_batch("source/bridge6-leakage", source_input,
                 {"--rectifier", "bridge6", "--leakage-inductance", "0.2m"});
    source_batch("source/none-m2", ideal_input, {"--mains", "50"});
    batch(benchmark::RegisterBenchmark(
        "batch/quembrel-calc-si-damped", BatchRun, std::string("batch/quembrel-calc-si-damped"),
        std::vector<std::string>{QUEMBREL_CALC_PATH, "--si", "--batch", "--decimal-separator", "."},
        damped_input, kDampedBatchLines));
    batch(benchmark::RegisterBenchmark(
        "batch/quembrel-calc-si-losses", BatchRun, std::string("batch/quembrel-calc-si-losses"),
        std::vector<std::string>{QUEMBREL_CALC_PATH, "--si", "--batch", "--decimal-separator", ".",
                                 "--choke-resistance", "2m", "--esr", "20u"},
        damped_input, kDampedBatchLines));
    batch(benchmark::RegisterBenchmark(
        "sweep/quembrel-calc-si", BatchRun, std::string("sweep/quembrel-calc-si"),
        std::vector<std::string>{QUEMBREL_CALC_PATH, "--si", "--decimal-separator", ".", "--sweep",
                                 "q=1.5:1000:" + std::to_string(kBatchLines) + ":log", "2", "100",
                                 "8", "12", "20", "2"},
        "/dev/null", kBatchLines));
  }

  // The machine is shared: interleave the repetitions of all benchmarks so
  // that a busy spell does not fall on one side of a comparison only. Options
  // given on the command line come later and win.
  std::vector<char*> arguments(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  arguments.insert(arguments.begin() + 1, interleave.data());
  int argument_count = static_cast<int>(arguments.size());
  benchmark::Initialize(&argument_count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(argument_count, arguments.data())) return 1;
  FigureCollector figures;
  benchmark::RunSpecifiedBenchmarks(&figures);
  benchmark::Shutdown();
  PrintSummary(figures);

  std::filesystem::remove_all(folder);
  return 0;
}
