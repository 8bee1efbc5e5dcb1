#include "design/model/rectifier.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <utility>
#include <vector>

namespace quembrel::design {

using std::numbers::pi;

double IdealEm1(double m, double eo) {
  // The general formula would divide by zero at m = 1.
  if (m == 1) return pi * eo / 2;
  return 2 * eo / (m * m - 1);
}

double CrestRatio(double m) {
  if (m == 1) return pi;
  return (pi / m) / std::sin(pi / m);
}

double RectifierWaveform::Harmonic(int k) const {
  if (m == 1) {
    if (k == 1) return scale * pi / 2;
    if (k % 2 != 0) return 0;
    const double kd = k;
    return scale * 2 * ((k / 2) % 2 != 0 ? 1 : -1) / (kd * kd - 1);
  }
  const double km = k * m;
  return scale * 2 * (k % 2 != 0 ? 1 : -1) / (km * km - 1);
}

double RectifierWaveform::At(double theta) const {
  for (std::size_t i = 0; i < piece_count; ++i) {
    const WaveformPiece& p = pieces[i];
    // The last piece takes every θ left over, so rounding at the period's end cannot fall through.
    if (theta < p.end || i + 1 == piece_count) return p.c0 + p.c1 * std::cos(p.nu * theta);
  }
  return 0;
}

double RectifierWaveform::Crest() const { return 1 + scale * (CrestRatio(m) - 1); }

RectifierWaveform MakeRectifierWaveform(double m, double em1_over_eo) {
  RectifierWaveform w{};
  w.m = m;
  // For m 2, Em1 8 V and Eo 12 V both ratios are 2/3, so s = 1.
  w.scale = em1_over_eo / IdealEm1(m, 1);
  const double s = w.scale;
  if (m == 1) {
    // The conducting half of the supply's cycle, then nothing.
    w.pieces[0] = {-pi / 2, pi / 2, 1 - s, s * pi, 1};
    w.pieces[1] = {pi / 2, 3 * pi / 2, 1 - s, 0, 1};
    w.piece_count = 2;
  } else {
    // The highest phase: one cap of the supply's cosine per ripple period.
    w.pieces[0] = {-pi, pi, 1 - s, s * CrestRatio(m), 1.0 / m};
    w.piece_count = 1;
  }
  return w;
}

namespace {

// a·cos φ + b·sin φ, φ the supply's phase.
struct Sinusoid {
  double a, b;
  double At(double phi) const { return a * std::cos(phi) + b * std::sin(phi); }
};

Sinusoid Minus(Sinusoid p, Sinusoid q) { return {p.a - q.a, p.b - q.b}; }

// A rectifier's output is a sum of groups, each the highest of its voltages.
using Group = std::vector<Sinusoid>;

// The supply's phases, the first amplitude 1 + unbalance.
std::vector<Sinusoid> Phases(int count, double unbalance) {
  std::vector<Sinusoid> phases;
  for (int k = 0; k < count; ++k) {
    const double amplitude = k == 0 ? 1 + unbalance : 1, angle = 2 * pi * k / count;
    phases.push_back({amplitude * std::cos(angle), amplitude * std::sin(angle)});
  }
  return phases;
}

// A bridge's voltages: every line-to-line difference, both signs.
Group Bridge(const std::vector<Sinusoid>& phases) {
  Group group;
  for (std::size_t i = 0; i < phases.size(); ++i)
    for (std::size_t j = 0; j < phases.size(); ++j)
      if (i != j) group.push_back(Minus(phases[i], phases[j]));
  return group;
}

// The bridges of m = 6 and 12 (in series: their outputs add).
std::vector<Group> BridgeGroups(int m, double unbalance) {
  const std::vector<Sinusoid> phases = Phases(3, unbalance);
  if (m == 6) return {Bridge(phases)};
  std::vector<Sinusoid> delta;
  for (std::size_t k = 0; k < 3; ++k) {
    const Sinusoid d = Minus(phases[k], phases[(k + 1) % 3]);
    delta.push_back({d.a / std::sqrt(3.0), d.b / std::sqrt(3.0)});
  }
  return {Bridge(phases), Bridge(delta)};
}

// ∫ e^(jkφ) dφ from p0 to p1.
std::complex<double> IntegralOfTurn(int k, double p0, double p1) {
  if (k == 0) return p1 - p0;
  const std::complex<double> j(0, 1);
  return (std::exp(j * (k * p1)) - std::exp(j * (k * p0))) / (j * static_cast<double>(k));
}

// ∫ max(group) · e^(−jnφ) dφ over a period, exactly: between the points where
// two voltages cross, one of them is the highest, and a sinusoid times a
// turn integrates in closed form. pairs are the (i, j) whose crossings may
// change the highest; top(φ) is the highest's index.
template <typename Top>
std::complex<double> GroupIntegral(const Group& group,
                                   const std::vector<std::pair<std::size_t, std::size_t>>& pairs,
                                   const Top& top, int n) {
  std::vector<double> cuts = {0, 2 * pi};
  for (const auto& [i, j] : pairs) {
    const Sinusoid d = Minus(group[i], group[j]);
    if (d.a == 0 && d.b == 0) continue;
    // d = R·cos(φ − r), zero at r + π/2 + kπ; r lies in [−π, π].
    const double r = std::atan2(d.b, d.a);
    for (int k = -1; k <= 2; ++k)
      if (const double zero = r + pi / 2 + k * pi; zero > 0 && zero < 2 * pi) cuts.push_back(zero);
  }
  std::sort(cuts.begin(), cuts.end());
  std::complex<double> sum = 0;
  for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
    const double p0 = cuts[c], p1 = cuts[c + 1];
    if (!(p1 > p0)) continue;
    const Sinusoid& v = group[top((p0 + p1) / 2)];
    // a·cos φ + b·sin φ = (C·e^(jφ) + conj(C)·e^(−jφ))/2 with C = a − jb.
    const std::complex<double> coefficient(v.a, -v.b);
    sum += (coefficient * IntegralOfTurn(1 - n, p0, p1) +
            std::conj(coefficient) * IntegralOfTurn(-1 - n, p0, p1)) /
           2.0;
  }
  return sum;
}

// A bridge's few voltages: every pair may cross, the highest by looking.
std::complex<double> BridgeIntegral(const Group& group, int n) {
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (std::size_t i = 0; i < group.size(); ++i)
    for (std::size_t j = i + 1; j < group.size(); ++j) pairs.emplace_back(i, j);
  const auto top = [&group](double phi) {
    std::size_t best = 0;
    for (std::size_t k = 1; k < group.size(); ++k)
      if (group[k].At(phi) > group[best].At(phi)) best = k;
    return best;
  };
  return GroupIntegral(group, pairs, top, n);
}

// A star of m phases (up to thousands): of the equal ones the highest is the
// nearest in angle, so only neighbours cross, besides the raised first phase
// with any.
std::complex<double> StarIntegral(const Group& phases, int n) {
  const std::size_t m = phases.size();
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (std::size_t k = 0; k < m; ++k) {
    pairs.emplace_back(k, (k + 1) % m);
    if (k > 1 && k + 1 < m) pairs.emplace_back(0, k);
  }
  const auto top = [&phases, m](double phi) {
    const auto count = static_cast<double>(m);
    auto nearest = static_cast<std::size_t>(std::lround(phi * count / (2 * pi))) % m;
    if (nearest == 0) nearest = phases[1].At(phi) > phases[m - 1].At(phi) ? 1 : m - 1;
    return phases[0].At(phi) >= phases[nearest].At(phi) ? std::size_t{0} : nearest;
  };
  return GroupIntegral(phases, pairs, top, n);
}

}  // namespace

double UnbalancedHarmonic(double m, double unbalance, int n) {
  std::complex<double> sum = 0;
  if (m == 6 || m == 12) {
    for (const Group& group : BridgeGroups(static_cast<int>(m), unbalance))
      sum += BridgeIntegral(group, n);
  } else {
    sum = StarIntegral(Phases(static_cast<int>(m), unbalance), n);
  }
  return n == 0 ? sum.real() / (2 * pi) : std::abs(sum) / pi;
}

std::optional<SupplyLeak> UnbalanceLeak(double m, double unbalance) {
  if (m < 2) return std::nullopt;
  // The same m at every point of a sweep along anything else, and a batch
  // mixes a few rectifiers: each of the last few kept, the oldest replaced.
  struct Known {
    double m = 0, unbalance = 0;
    SupplyLeak leak{};
  };
  constexpr std::size_t kKept = 8;
  thread_local std::array<Known, kKept> known{};
  thread_local std::size_t oldest = 0;
  for (const Known& k : known)
    if (k.m == m && k.unbalance == unbalance) return k.leak;
  const int harmonic = m == 6 || m == 12 ? 2 : 1;
  Known& entry = known[oldest];
  oldest = (oldest + 1) % kKept;
  entry = {m,
           unbalance,
           {harmonic, UnbalancedHarmonic(m, unbalance, harmonic) / UnbalancedHarmonic(m, 0, 0)}};
  return entry.leak;
}

}  // namespace quembrel::design
