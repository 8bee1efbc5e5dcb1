// quembrel-calc --verify and --netlist against the real ngspice: the design's
// circuit simulated and set beside the design, the netlist run as a user
// would run it, and the failures a user can meet.
#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "design/io/file_output.h"
#include "test_mount.h"
#include "tool_runner.h"

namespace {

namespace fs = std::filesystem;

// Debian has no ngspice for Windows, and wine starts the Linux one outside
// its process calls; the Windows runner's own tests use a stand-in instead.
#ifdef _WIN32
#define SKIP_WITHOUT_NGSPICE() GTEST_SKIP() << "no ngspice for Windows under wine"
#else
#define SKIP_WITHOUT_NGSPICE() static_cast<void>(0)
#endif

// The JSON row's numeric members (null ones left out).
std::map<std::string, double> Members(const std::string& json) {
  std::map<std::string, double> members;
  // A value has to begin with a digit, sign, point or exponent letter, so null and quoted strings
  // do not match.
  static const std::regex kMember(R"re("(\w+)": (-?[0-9.eE+-]+))re");
  for (std::sregex_iterator it(json.begin(), json.end(), kMember), end; it != end; ++it)
    members[(*it)[1]] = std::stod((*it)[2]);
  return members;
}

struct VerifyCase {
  std::vector<std::string> inputs;  // the last three: an Em1 that is not the ideal rectifier's
};

class VerifyTest : public testing::TestWithParam<VerifyCase> {};

TEST_P(VerifyTest, SimulationAgreesWithTheDesign) {
  SKIP_WITHOUT_NGSPICE();
  std::vector<std::string> arguments = {"--verify", "--format", "json"};
  arguments.insert(arguments.end(), GetParam().inputs.begin(), GetParam().inputs.end());
  const ToolResult result = RunTool(ToolRun(arguments));
  ASSERT_EQ(result.exit_code, 0) << result.err << result.out;
  auto m = Members(result.out);
  const double q = std::stod(GetParam().inputs[4]), in = std::stod(GetParam().inputs[5]);
  const double eo = std::stod(GetParam().inputs[3]);
  EXPECT_GE(m["q_sim"], 0.97 * q);
  EXPECT_GE(m["IL_min_sim"], -0.01 * in);
  EXPECT_NEAR(m["Eo_sim"], eo, 0.02 * eo);
  EXPECT_NEAR(m["IL_peak_sim"], m["IL_peak"], 0.1 * m["IL_peak"]);
  EXPECT_NEAR(m["IL_rms_sim"], m["IL_rms"], 0.1 * m["IL_rms"]);
  EXPECT_GT(m["VC_power_on_sim"], eo);
  EXPECT_GT(m["IL_power_on_sim"], in);
}

INSTANTIATE_TEST_SUITE_P(
    Designs, VerifyTest,
    testing::Values(VerifyCase{{"2", "100", "8", "12", "20", "2"}},
                    VerifyCase{{"6", "300", "30.857142857142857", "540", "10", "20"}},
                    VerifyCase{{"3", "150", "25", "100", "5", "1"}},
                    VerifyCase{{"1", "50", "37.69911184307752", "24", "2", "0.5"}},
                    VerifyCase{{"2", "100", "32", "48", "100", "3"}},
                    // Less ripple than an ideal rectifier gives needs a smaller
                    // L1: simulated with the ideal one's, conduction stopped.
                    VerifyCase{{"2", "100", "4", "12", "20", "2"}},
                    VerifyCase{{"6", "300", "1", "27", "10", "0.005"}},
                    VerifyCase{{"3", "150", "20", "48", "5", "10"}}));

TEST(Verify, TextSetsEachSimulatedFigureBesideTheDesigns) {
  SKIP_WITHOUT_NGSPICE();
  const ToolResult result =
      RunTool(ToolRun({"--verify", "--series", "E12", "2", "100", "8", "12", "20", "2"}));
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.out.find("\nq_sim               = "), std::string::npos) << result.out;
  EXPECT_TRUE(std::regex_search(
      result.out, std::regex(R"(\nEo_sim += 11\.9\d V .*, design 12\.00 V, -0\.\d+ %)")))
      << result.out;
  // The lowest current's difference is a share of In, never a percentage of
  // the design's: at L1 that is zero.
  EXPECT_TRUE(std::regex_search(result.out,
                                std::regex(R"(\nIL_min_sim += [0-9.]+ mA .*, design [0-9.]+ mA, )"
                                           R"((0|[-+]0\.\d+) % of In\n)")))
      << result.out;
  const ToolResult at_l1 = RunTool(ToolRun({"--verify", "2", "100", "8", "12", "20", "2"}));
  ASSERT_EQ(at_l1.exit_code, 0) << at_l1.err;
  EXPECT_TRUE(std::regex_search(
      at_l1.out, std::regex(R"(\nIL_min_sim += [0-9.]+ mA +lowest choke current in ngspice, )"
                            R"(design 0 A, \+0\.\d+ % of In\n)")))
      << at_l1.out;
}

// The choke's resistance and the ESR are part of the design: at L1 with
// them the simulated current just touches zero, q is the asked one, and the
// load gets Eo less the choke's drop, Eo·Rn/(Rn + R).
struct LossyCase {
  std::string choke_resistance, esr;
  std::vector<std::string> inputs;
};

class VerifyWithLossesTest : public testing::TestWithParam<LossyCase> {};

TEST_P(VerifyWithLossesTest, L1AndC1HoldWithTheLosses) {
  SKIP_WITHOUT_NGSPICE();
  const LossyCase& c = GetParam();
  std::vector<std::string> arguments = {
      "--verify", "--format", "json", "--esr", c.esr, "--choke-resistance", c.choke_resistance};
  arguments.insert(arguments.end(), c.inputs.begin(), c.inputs.end());
  const ToolResult result = RunTool(ToolRun(arguments));
  ASSERT_EQ(result.exit_code, 0) << result.err << result.out;
  auto m = Members(result.out);
  const double eo = std::stod(c.inputs[3]), q = std::stod(c.inputs[4]), in = std::stod(c.inputs[5]);
  const double rn = eo / in, r = std::stod(c.choke_resistance);
  // Continuous, and not by a margin the design would waste: at L1 the
  // lowest point is near zero.
  EXPECT_GE(m["IL_min_sim"], -0.01 * in);
  EXPECT_LT(m["IL_min_sim"], 0.02 * in);
  const double asked = m.count("q_damped") ? m["q_damped"] : q;
  EXPECT_NEAR(m["q_sim"], asked, 0.01 * asked);
  EXPECT_NEAR(m["Eo_sim"], eo * rn / (rn + r), 0.005 * eo);
  EXPECT_NEAR(m["IC_rms_sim"], m["IC_rms"], 0.02 * m["IC_rms"]);
}

INSTANTIATE_TEST_SUITE_P(
    Designs, VerifyWithLossesTest,
    testing::Values(LossyCase{"0.18", "0.03", {"2", "100", "8", "12", "20", "2"}},
                    LossyCase{"0.3", "0.02", {"6", "300", "30.857142857142857", "540", "10", "20"}},
                    LossyCase{"1.5", "0.05", {"6", "300", "30.857142857142857", "540", "50", "3"}},
                    // At q = 200 the ESR, 0.05 % of Rn, already raises L1 by 3.5 %.
                    LossyCase{"0.18", "0.003", {"2", "100", "8", "12", "200", "2"}},
                    LossyCase{"3", "0.2", {"3", "150", "25", "100", "5", "1"}},
                    LossyCase{"0.5", "0.05", {"1", "50", "18.85", "12", "10", "1"}}));

// With the losses at L1 the current just touches zero; the recommended choke
// (E192 gives the next value at or above L_rec) keeps it well above zero.
TEST(Verify, TheRecommendedChokeKeepsConductionWithLosses) {
  SKIP_WITHOUT_NGSPICE();
  const auto lowest = [](std::vector<std::string> series) {
    std::vector<std::string> arguments = {"--verify", "--format", "json", "--choke-resistance",
                                          "0.18",     "--esr",    "0.03"};
    arguments.insert(arguments.end(), series.begin(), series.end());
    for (const char* input : {"2", "100", "8", "12", "20", "2"}) arguments.push_back(input);
    const ToolResult result = RunTool(ToolRun(arguments));
    EXPECT_EQ(result.exit_code, 0) << result.err << result.out;
    return Members(result.out);
  };
  auto at_l1 = lowest({});
  EXPECT_LT(at_l1["IL_min_sim"], 0.01 * 2);
  EXPECT_NEAR(at_l1["L_rec"], 1.2 * at_l1["L1"], 1e-12);
  auto at_rec = lowest({"--series", "E192"});
  EXPECT_GE(at_rec["L"], at_rec["L_rec"]);
  EXPECT_GT(at_rec["IL_min_sim"], 0.1 * 2);
}

TEST(Verify, ASimulationThatContradictsTheDesignFails) {
  SKIP_WITHOUT_NGSPICE();
#ifndef _WIN32
  // The design counts every loss it is told of, so the build simulated is
  // made to differ from it: ngspice, the real one, runs the netlist with its
  // capacitor aged to 20 Ω in series, which barely smooths, and q falls far
  // below 20.
  std::string ngspice;
  const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin";
  for (std::size_t start = 0; start <= path.size() && ngspice.empty();) {
    const std::size_t end = std::min(path.find(':', start), path.size());
    const fs::path candidate = fs::path(path.substr(start, end - start)) / "ngspice";
    if (access(candidate.c_str(), X_OK) == 0) ngspice = candidate.string();
    start = end + 1;
  }
  ASSERT_FALSE(ngspice.empty()) << "ngspice on PATH";
  const fs::path folder = fs::temp_directory_path() / ("aged-ngspice-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path wrapper = folder / "ngspice";
  const std::optional<quembrel::design::DesignError> written = quembrel::design::WriteFileWhole(
      wrapper.string(),
      "#!/bin/sh\n/bin/sed -i 's/^C1 cap 0 /RAGED cap aged 20\\nC1 aged 0 /' \"$2\"\nexec '" +
          ngspice + "' \"$@\"\n");
  ASSERT_FALSE(written) << written->what();
  fs::permissions(wrapper, fs::perms::owner_all);
  ToolRun run({"--verify", "--rectifier", "bridge", "-", "-", "-", "12", "20", "2"});
  run.path = folder.string();
  const ToolResult result = RunTool(run);
  fs::remove_all(folder);
  EXPECT_EQ(result.exit_code, 1) << result.out;
  EXPECT_EQ(result.err,
            "quembrel-calc: the simulation contradicts the design: q is more than 3 % below the "
            "asked value; 2 figures differ from the design beyond their tolerance: q -76 % "
            "(tolerance 3 %), IC_rms -96 % (tolerance 10 %)\n");
#endif
}

TEST(Verify, WithoutNgspiceItSaysSoInOneLine) {
  const fs::path empty = fs::temp_directory_path() / ("no-ngspice-" + std::to_string(getpid()));
  fs::create_directories(empty);
  ToolRun run({"--verify", "2", "100", "8", "12", "20", "2"});
  run.path = empty.string();
  const ToolResult result = RunTool(run);
  fs::remove_all(empty);
  EXPECT_EQ(result.exit_code, 3);
#ifdef _WIN32
  EXPECT_EQ(result.err,
            "quembrel-calc: the simulation failed: ngspice is not installed: the simulation needs "
            "it (ngspice_con.exe on PATH or beside the program)\n");
#else
  EXPECT_EQ(result.err,
            "quembrel-calc: the simulation failed: ngspice is not installed: the simulation needs "
            "it (Debian package ngspice)\n");
#endif
  // The design itself is still written.
  EXPECT_EQ(result.out.rfind("Rn                  = 6.000 Ohm\n", 0), 0u);
}

TEST(Verify, OnlyASingleDesign) {
  const ToolResult result = RunTool(ToolRun({"--verify", "--batch"}));
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_NE(result.err.find("--verify takes a single design"), std::string::npos) << result.err;
}

TEST(Netlist, RunsUnchangedInNgspiceAndPrintsTheFigures) {
  SKIP_WITHOUT_NGSPICE();
  const fs::path file =
      fs::temp_directory_path() / ("quembrel-netlist-" + std::to_string(getpid()) + ".cir");
  const ToolResult result = RunTool(ToolRun({"--netlist", file.string(), "--format=json", "6",
                                             "300", "30.857142857142857", "540", "10", "20"}));
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::string netlist = quembrel::testing::ReadBytes(file.string());
  EXPECT_NE(netlist.find("* inputs: m 6, fc 300.0 Hz"), std::string::npos) << netlist;
  // ngspice -b, as a user runs it.
  const std::string command = "ngspice -b '" + file.string() + "' 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  const int status = pclose(pipe);
  fs::remove(file);
#ifdef _WIN32
  EXPECT_EQ(status, 0) << output;
#else
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
#endif
  std::smatch q;
  ASSERT_TRUE(std::regex_search(output, q, std::regex(R"(q_sim = ([0-9.e+-]+))"))) << output;
  EXPECT_GE(std::stod(q[1]), 9.7);
  EXPECT_NE(output.find("vcon "), std::string::npos);
  EXPECT_NE(output.find("ilon "), std::string::npos);
}

// "-" is standard output, which then holds the netlist alone: the file's
// bytes, piped into ngspice as a user would. No file named "-" appears.
TEST(Netlist, DashWritesItToStandardOutputForAPipe) {
  SKIP_WITHOUT_NGSPICE();
  const std::vector<std::string> inputs = {"6", "300", "30.857142857142857", "540", "10", "20"};
  const fs::path file =
      fs::temp_directory_path() / ("quembrel-netlist-" + std::to_string(getpid()) + ".cir");
  std::vector<std::string> to_file = {"--netlist", file.string(), "--format=json"};
  to_file.insert(to_file.end(), inputs.begin(), inputs.end());
  ASSERT_EQ(RunTool(ToolRun(to_file)).exit_code, 0);
  const std::string netlist = quembrel::testing::ReadBytes(file.string());
  fs::remove(file);
  ASSERT_NE(netlist.find("* inputs: m 6"), std::string::npos) << netlist;
  for (const char* format : {"--format=text", "--format=json"}) {
    std::vector<std::string> to_stdout = {"--netlist", "-", format};
    to_stdout.insert(to_stdout.end(), inputs.begin(), inputs.end());
    const ToolResult result = RunTool(ToolRun(to_stdout));
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_TRUE(result.out == netlist) << format << ":\n" << result.out.substr(0, 400);
  }
  EXPECT_FALSE(fs::exists("-"));

  std::string command = QUEMBREL_CALC_PATH " --netlist -";
  for (const std::string& input : inputs) command += " " + input;
  command += " | ngspice -b 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  const int status = pclose(pipe);
#ifdef _WIN32
  EXPECT_EQ(status, 0) << output;
#else
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
#endif
  std::smatch q;
  ASSERT_TRUE(std::regex_search(output, q, std::regex(R"(q_sim = ([0-9.e+-]+))"))) << output;
  EXPECT_GE(std::stod(q[1]), 9.7);
}

// A design that fails has no netlist: standard output stays empty and the
// reason goes to standard error, whatever the format.
TEST(Netlist, DashWithAFailedDesignWritesNothing) {
  const ToolResult result =
      RunTool(ToolRun({"--netlist", "-", "--format=csv", "2", "100", "8", "12", "1", "2"}));
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "quembrel-calc: q must be greater than 1: a filter with q \u2264 1 does not smooth.\n");
  EXPECT_EQ(result.exit_code, 1);
}

TEST(Netlist, IsWrittenWholeOrNotAtAll) {
  quembrel::testing::TestMount mount(4096);
  // Where the small disk cannot be mounted the test is skipped, not failed.
  if (!mount.Ok()) GTEST_SKIP() << mount.Reason();
  // Fill the small disk (its last bytes need not fit), then ask for a
  // netlist there: no file, and the reason.
  (void)quembrel::testing::WriteBytes(mount.Path() + "/filler", std::string(8192, 'x'));
  const ToolResult full = RunTool(
      ToolRun({"--netlist", mount.Path() + "/filter.cir", "2", "100", "8", "12", "20", "2"}));
  EXPECT_EQ(full.exit_code, 2);
  EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << full.err;
  // Checks every name, so a partly written file left under some other name fails too.
  for (const std::string& name : mount.Names()) EXPECT_EQ(name, "filler");

  // The same request now fails for a different reason, and the exit status must still be 2.
  ASSERT_EQ(mount.MakeReadOnly(), "");
  const ToolResult read_only = RunTool(
      ToolRun({"--netlist", mount.Path() + "/filter.cir", "2", "100", "8", "12", "20", "2"}));
  EXPECT_EQ(read_only.exit_code, 2);
  EXPECT_NE(read_only.err.find("Read-only file system"), std::string::npos) << read_only.err;
}

}  // namespace
