// The fast steady state behind a real source against slow, independent
// ways to the same numbers: each piece's closed form against the series of
// its augmented matrix exponential, and the whole steady state against the
// reference solve (source_network_reference.h) over a table of circuits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>

#include "design/model/rectifier.h"
#include "design/model/source_piece.h"
#include "design/model/source_topology.h"
#include "source_network_reference.h"

namespace quembrel::design {
namespace {

struct Circuit {
  const char* name;
  RectifierKind kind;
  double V, L, C, Rn;
  double winding, leakage, drop, diode_resistance, choke_resistance;
};

SourceCircuit Build(const Circuit& c) {
  SourceCircuit s;
  s.source.kind = c.kind;
  s.source.winding_resistance = c.winding;
  s.source.leakage_inductance = c.leakage;
  s.source.diode_drop = c.drop;
  s.source.diode_resistance = c.diode_resistance;
  s.V = c.V;
  s.L = c.L;
  s.C = c.C;
  s.Rn = c.Rn;
  s.choke_resistance = c.choke_resistance;
  return s;
}

// Near each kind's critical choke, where the lowest current is near zero and
// its place matters; with losses, without, and with a leakage large enough
// that the overlap is a good part of the period.
const Circuit kCircuits[] = {
    {"bridge_built", RectifierKind::kBridge, 21.9, 7.6e-3, 6.72e-3, 6, 0.12, 0.3e-3, 0.8, 0, 0},
    {"bridge_lossless", RectifierKind::kBridge, 17, 6.6e-3, 8e-3, 6, 0, 0, 0, 0, 0},
    {"centre_tap", RectifierKind::kCentreTap, 17, 6.6e-3, 8e-3, 6, 0.1, 0.2e-3, 0.8, 0.02, 0.05},
    {"star3", RectifierKind::kStar3, 60, 5e-3, 5e-3, 4.8, 0.05, 0.1e-3, 0.7, 0, 0},
    {"star3_leaky", RectifierKind::kStar3, 20, 0.2e-3, 30e-3, 1, 0.1, 2e-3, 0.8, 0, 0},
    {"bridge6", RectifierKind::kBridge6, 180, 1e-3, 1e-3, 30, 0.05, 0.2e-3, 0.8, 0, 0},
    // No leakage: its floor, a billionth of the network's inductance, makes
    // the commutating current's own mode a billion times faster than the
    // filter's.
    {"bridge6_no_leakage", RectifierKind::kBridge6, 180, 1e-3, 1e-3, 30, 0.05, 0, 0.8, 0, 0},
    {"centre_tap_no_leakage", RectifierKind::kCentreTap, 20, 10e-3, 6e-3, 6, 0.1, 0, 0.8, 0, 0},
    {"half_wave", RectifierKind::kHalfWave, 20, 40e-3, 6e-3, 6, 0.1, 0.2e-3, 0.8, 0, 0},
    {"half_wave_diode_resistance", RectifierKind::kHalfWave, 20, 40e-3, 6e-3, 6, 0.1, 0.2e-3, 0.8,
     0.05, 0},
};

std::string NameOf(const testing::TestParamInfo<Circuit>& info) { return info.param.name; }

double Largest(const StateMat& m) {
  double s = 0;
  for (const State& row : m)
    for (const double x : row) s = std::max(s, std::abs(x));
  return s;
}

class PieceClosedForm : public testing::TestWithParam<Circuit> {};

// E, G and the integrals of iL over pieces as short as a stiff overlap and
// as long as a whole piece. Where a resistance damps the commutating
// current's mode at the leakage's floor, ‖M·h‖ reaches 1e8 and the series'
// squarings keep only 8 digits.
TEST_P(PieceClosedForm, AgreesWithTheSeriesOfTheAugmentedExponential) {
  const SourceCircuit circuit = Build(GetParam());
  const double share = circuit.source.leakage_inductance > 0 ? 1e-10 : 1e-8;
  const SourceTopology topology = BuildTopology(circuit.source.kind, ValuesOf(circuit));
  for (int i = 0; i < topology.count; ++i) {
    const LinearPiece piece(topology.pieces[i].m, topology.pieces[i].circulating);
    for (const double h : {1e-4, 0.05, 0.6, 2.5}) {
      SCOPED_TRACE("piece " + std::to_string(i) + ", h " + std::to_string(h));
      const PieceStep fast = piece.Step(h, true), slow = piece.StepBySeries(h, true);
      const double e = Largest(slow.E), g = Largest(slow.G);
      for (int r = 0; r < kSourceStates; ++r)
        for (int k = 0; k < kSourceStates; ++k) {
          EXPECT_NEAR(fast.E[r][k], slow.E[r][k], share * e) << r << "," << k;
          EXPECT_NEAR(fast.G[r][k], slow.G[r][k], share * g) << r << "," << k;
        }
      double psi = 0, chi = 0;
      for (int k = 0; k < kSourceStates; ++k) {
        psi = std::max(psi, std::abs(slow.psi[k]));
        chi = std::max(chi, std::abs(slow.chi[k]));
      }
      for (int k = 0; k < kSourceStates; ++k) {
        EXPECT_NEAR(fast.psi[k], slow.psi[k], share * psi) << k;
        EXPECT_NEAR(fast.chi[k], slow.chi[k], share * chi) << k;
      }
      EXPECT_NEAR(fast.cos_h, std::cos(h), 1e-15);
      EXPECT_NEAR(fast.sin_h, std::sin(h), 1e-15);
    }
  }
}

// The series is only the fallback: a piece that loses its closed form costs
// a matrix exponential at every step of every solve.
TEST_P(PieceClosedForm, IsTakenWhereverThePathsDecouple) {
  const Circuit c = GetParam();
  const SourceCircuit circuit = Build(c);
  const SourceTopology topology = BuildTopology(circuit.source.kind, ValuesOf(circuit));
  for (int i = 0; i < topology.count; ++i) {
    const LinearPiece piece(topology.pieces[i].m, topology.pieces[i].circulating);
    // Only the half-wave's overlaps couple both ways, through the diode's
    // resistance that both diodes' currents cross.
    const bool coupled =
        c.kind == RectifierKind::kHalfWave && c.diode_resistance > 0 && (i == 1 || i == 3);
    EXPECT_EQ(piece.closed_form(), !coupled) << "piece " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Circuits, PieceClosedForm, testing::ValuesIn(kCircuits), NameOf);

class FastSteadyState : public testing::TestWithParam<Circuit> {};

TEST_P(FastSteadyState, AgreesWithTheReferenceSolve) {
  const SourceCircuit circuit = Build(GetParam());
  const auto fast = SteadyStateAsIfContinuous(circuit);
  // The figures the fast solve integrates by Simpson's rule on 32 samples a
  // piece, against the reference on the same samples; the DC and the
  // extremes, which it finds exactly, against the reference on 2048.
  const auto same_samples = ReferenceSteadyState(circuit, 32);
  const auto fine = ReferenceSteadyState(circuit, 2048);
  ASSERT_TRUE(fast && same_samples && fine);
  const double peak = fine->IL_peak;
  EXPECT_NEAR(fast->overlap, fine->overlap, 1e-9 * fine->overlap);
  EXPECT_NEAR(fast->Eo, fine->Eo, 1e-9 * fine->Eo);
  EXPECT_NEAR(fast->IL_min, fine->IL_min, 1e-8 * peak);
  EXPECT_NEAR(fast->IL_peak, fine->IL_peak, 1e-8 * peak);
  const auto same = [](double a, double b) { EXPECT_NEAR(a, b, 1e-9 * std::abs(b)); };
  same(fast->IL_rms, same_samples->IL_rms);
  same(fast->IC_rms, same_samples->IC_rms);
  same(fast->ID_avg, same_samples->ID_avg);
  same(fast->ID_rms, same_samples->ID_rms);
  same(fast->I_winding_rms, same_samples->I_winding_rms);
  EXPECT_NEAR(fast->ID_peak, fine->ID_peak, 1e-8 * peak);
}

// For a DC at the load, the EMF comes out of the same solve: given back as
// the EMF, it gives that DC and the same instants.
TEST_P(FastSteadyState, SolvesTheEmfForADcAndBack) {
  const SourceCircuit circuit = Build(GetParam());
  const auto given = SteadyStateAsIfContinuous(circuit);
  ASSERT_TRUE(given);
  SourceNetwork network(circuit);
  ASSERT_TRUE(network.SolveForEo(given->Eo));
  EXPECT_NEAR(network.V(), circuit.V, 1e-11 * circuit.V);
  const SourceSteadyState found = network.Figures();
  EXPECT_NEAR(found.Eo, given->Eo, 1e-12 * given->Eo);
  EXPECT_NEAR(found.overlap, given->overlap, 1e-10 * given->overlap);
  EXPECT_NEAR(found.IL_min, given->IL_min, 1e-10 * given->IL_peak);
}

// A search over the choke asks one network for nearby circuits: each solve
// starts where the last ones ended, takes a step or two, and ends where a
// network started afresh ends. Newton's method from the cold start closes
// in a handful of steps only with the exact Jacobian.
TEST_P(FastSteadyState, StartsFromTheLastSolveAndEndsWhereAColdStartEnds) {
  const SourceCircuit circuit = Build(GetParam());
  const double eo = SteadyStateAsIfContinuous(circuit).value().Eo;
  SourceNetwork searching(circuit);
  ASSERT_TRUE(searching.SolveForEo(eo));
  EXPECT_LE(searching.Iterations(), 10);
  for (const double factor : {1.01, 1.0101, 1.01011}) {
    SourceCircuit nearby = circuit;
    nearby.L *= factor;
    nearby.C /= factor;
    searching.SetFilter(nearby.L, nearby.C);
    ASSERT_TRUE(searching.SolveForEo(eo));
    EXPECT_LE(searching.Iterations(), 3) << factor;
    SourceNetwork fresh(nearby);
    ASSERT_TRUE(fresh.SolveForEo(eo));
    EXPECT_NEAR(searching.V(), fresh.V(), 1e-12 * fresh.V()) << factor;
    EXPECT_NEAR(searching.LowestChokeCurrent(), fresh.LowestChokeCurrent(),
                1e-11 * fresh.Figures().IL_peak)
        << factor;
  }
}

// The ripple's harmonics, against the capacitor's current two ways: C·dv/dt
// (the derivative as jkω on each harmonic) and the choke's current less the
// load's. Summed, they give the RMS current the samples give.
TEST_P(FastSteadyState, HarmonicsHoldTheCapacitorsCurrent) {
  const SourceCircuit circuit = Build(GetParam());
  SourceNetwork network(circuit);
  ASSERT_TRUE(network.SolveForV(circuit.V));
  const SourceHarmonics h = network.Harmonics(64);
  ASSERT_EQ(h.vo.size(), 64u);
  const double w = 2 * std::numbers::pi * 50 * PulseCount(circuit.source.kind);
  const double first = std::abs(h.iL[0]);
  double sum = 0;
  for (std::size_t k = 0; k < h.vo.size(); ++k) {
    const std::complex<double> by_voltage =
        std::complex<double>(0, (k + 1) * w * circuit.C) * h.vo[k];
    const std::complex<double> by_currents = h.iL[k] - h.vo[k] / circuit.Rn;
    if (k < 8) {
      EXPECT_NEAR(std::abs(by_voltage - by_currents), 0, 1e-7 * first) << k + 1;
    }
    sum += std::norm(by_currents) / 2;
  }
  EXPECT_NEAR(std::sqrt(sum), network.Figures().IC_rms, 1e-3 * network.Figures().IC_rms);
  EXPECT_EQ(network.OutputFundamental(), std::abs(network.Harmonics(1).vo[0]));
}

// Without losses the rectified EMF is the ideal one, and the output's
// fundamental is the ideal filter's: Em1·|Zp/(jωL + Zp)| with Zp the load
// across C and its ESR (Em1 / |1 − ω²LC + jωL/Rn| without one), but for the
// leakage's floor, which moves it by a part in 10^7.
TEST(SourceHarmonics, OfALosslessSourceAreTheIdealFiltersOutput) {
  using Complex = std::complex<double>;
  for (const double esr : {0.0, 0.3})
    for (const RectifierKind kind : {RectifierKind::kHalfWave, RectifierKind::kBridge,
                                     RectifierKind::kStar3, RectifierKind::kBridge6}) {
      SourceCircuit circuit;
      circuit.source.kind = kind;
      circuit.V = 17;
      circuit.L = 60e-3;  // well above the half-wave's critical choke
      circuit.C = 8e-3;
      circuit.Rn = 6;
      circuit.esr = esr;
      SourceNetwork network(circuit);
      ASSERT_TRUE(network.SolveForV(circuit.V)) << RectifierKindName(kind);
      const int m = PulseCount(kind);
      const double w = 2 * std::numbers::pi * 50 * m;
      const double em1 = IdealEm1(m, circuit.V * CrestOverPhasePeak(kind) / CrestRatio(m));
      const Complex zc = esr + 1.0 / Complex(0, w * circuit.C);
      const Complex zp = circuit.Rn * zc / (circuit.Rn + zc);
      const double ideal = em1 * std::abs(zp / (Complex(0, w * circuit.L) + zp));
      EXPECT_NEAR(network.OutputFundamental(), ideal, 1e-6 * ideal)
          << RectifierKindName(kind) << " ESR " << esr;
    }
}

// With an ESR the output's harmonics are the choke's current through the
// load across C and its ESR, and C's current is the choke's less the load's:
// summed, the RMS current the samples give. A tenth of Rn makes the ESR's
// drop a good part of the output's ripple.
TEST(SourceHarmonics, WithAnEsrHoldTheOutputAndTheCapacitorsCurrent) {
  using Complex = std::complex<double>;
  for (const Circuit& c : kCircuits) {
    SourceCircuit circuit = Build(c);
    circuit.esr = 0.1 * circuit.Rn;
    SourceNetwork network(circuit);
    ASSERT_TRUE(network.SolveForV(circuit.V)) << c.name;
    const SourceHarmonics h = network.Harmonics(64);
    const double w = 2 * std::numbers::pi * 50 * PulseCount(circuit.source.kind);
    const double first = std::abs(h.vo[0]);
    double sum = 0;
    for (std::size_t k = 0; k < h.vo.size(); ++k) {
      const Complex zc = circuit.esr + 1.0 / Complex(0, (k + 1) * w * circuit.C);
      const Complex by_load = h.iL[k] * circuit.Rn * zc / (circuit.Rn + zc);
      if (k < 8) {
        EXPECT_NEAR(std::abs(h.vo[k] - by_load), 0, 1e-7 * first) << c.name << " " << k + 1;
      }
      sum += std::norm(h.iL[k] - h.vo[k] / circuit.Rn) / 2;
    }
    const SourceSteadyState s = network.Figures();
    EXPECT_NEAR(std::sqrt(sum), s.IC_rms, 1e-3 * s.IC_rms) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Circuits, FastSteadyState, testing::ValuesIn(kCircuits), NameOf);

}  // namespace
}  // namespace quembrel::design
