// The design against a real circuit simulator: ngspice runs the ideal
// rectifier into the designed filter, and the simulated smoothing, output
// voltage, choke current and capacitor current must agree with the design;
// the choke current must stay continuous just above L1 and not below it.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "design/design_table.h"
#include "design/filter_network.h"
#include "design/rectifier.h"
#include "design/spice_netlist.h"

extern char** environ;

namespace quembrel::design {
namespace {

namespace fs = std::filesystem;

// Runs ngspice -b on the netlist and returns its .meas results by name. The
// simulator is started and ended here, by its process id, with a time limit.
std::map<std::string, double> Simulate(const std::string& netlist, const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("quembrel-sim-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path cir = dir / (name + ".cir"), log = dir / (name + ".log");
  std::ofstream(cir) << netlist;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  const std::string path = cir.string();
  char* argv[] = {const_cast<char*>("ngspice"), const_cast<char*>("-b"),
                  const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "ngspice", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start ngspice: " << std::strerror(spawned);
    return {};
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "ngspice took longer than 120 s on " << name;
      return {};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text.str();
  std::map<std::string, double> results;
  static const std::regex kMeasure(R"(^(\w+)\s+=\s+([-+0-9.eE]+))");
  std::string line;
  while (std::getline(text, line)) {
    std::smatch match;
    if (std::regex_search(line, match, kMeasure)) results[match[1]] = std::stod(match[2]);
  }
  fs::remove_all(dir);
  return results;
}

struct SimulatedCase {
  DesignInputs inputs;  // Em1 is the ideal rectifier's, as the netlist's sources give
};

class SimulatorTest : public testing::TestWithParam<SimulatedCase> {};

// The netlist for the design with the choke scaled by factor, starting from
// the periodic state of that network.
std::map<std::string, double> SimulateWithChoke(const DesignRow& row, double factor,
                                                const std::string& name) {
  const Design& d = row.design;
  const double L = d.L1 * factor;
  const SteadyState steady(MakeRectifierWaveform(d.m, d.Em1 / d.Eo), d.omega * L / d.Rn,
                           d.omega * d.Rn * d.C1);
  const NetworkState start = steady.At(0);
  SpiceCircuit circuit{};
  circuit.m = d.m;
  circuit.fc = d.omega / (2 * std::numbers::pi);
  circuit.Eo = d.Eo;
  circuit.L = L;
  circuit.C = d.C1;
  circuit.Rn = d.Rn;
  circuit.start_i = start.i * d.In;
  circuit.start_u = start.u * d.Eo;
  return Simulate(SpiceNetlist(circuit), name);
}

double SimulatedQ(std::map<std::string, double>& r) {
  return std::hypot(r["ci"], r["si"]) / std::hypot(r["co"], r["so"]);
}

TEST_P(SimulatorTest, AgreesWithTheDesign) {
  const DesignInputs& inputs = GetParam().inputs;
  const DesignRow row = EvaluateDesign(inputs, {});
  const double q = At(inputs, Input::kQ), eo = At(inputs, Input::kEo), in = At(inputs, Input::kIn);

  auto at_l1 = SimulateWithChoke(row, 1, "at_l1");
  ASSERT_EQ(at_l1.count("co"), 1u) << "no measurements";
  EXPECT_NEAR(SimulatedQ(at_l1), q, 0.03 * q);
  EXPECT_NEAR(at_l1["vdc"], eo, 0.02 * eo);
  EXPECT_NEAR(at_l1["ilmax"], row.ratings.IL_peak, 0.1 * row.ratings.IL_peak);
  EXPECT_NEAR(at_l1["icrms"], row.ratings.IC_rms, 0.1 * row.ratings.IC_rms);
  EXPECT_NEAR(at_l1["ilrms"], row.ratings.IL_rms, 0.1 * row.ratings.IL_rms);

  // Continuous just above L1: the lowest current stays clearly above zero.
  auto above = SimulateWithChoke(row, 1.05, "above");
  EXPECT_GT(above["ilmin"], 0.01 * in);
  // Below L1 the diodes block part of every cycle: the current sits at zero
  // (or the diodes' reverse current) and the output rises above Eo.
  auto below = SimulateWithChoke(row, 0.9, "below");
  EXPECT_LT(below["ilmin"], 1e-3 * in);
  EXPECT_GT(below["vdc"], at_l1["vdc"]);
}

INSTANTIATE_TEST_SUITE_P(
    Rectifiers, SimulatorTest,
    testing::Values(SimulatedCase{{2, 100, 8, 12, 20, 2}}, SimulatedCase{{3, 150, 25, 100, 5, 1}},
                    SimulatedCase{{6, 300, 2 * 540.0 / 35, 540, 10, 20}},
                    SimulatedCase{{1, 50, std::numbers::pi * 24 / 2, 24, 2, 0.5}},
                    SimulatedCase{{2, 100, 2 * 48.0 / 3, 48, 100, 3}}));

}  // namespace
}  // namespace quembrel::design
