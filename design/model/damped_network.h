// The L-section with its damping branch Rd–Cd across C: a linear network of
// three states, the choke current i, the capacitor voltage u and Cd's voltage
// ud, normalised as in filter_network.h (i over In, u and ud over Eo,
// rd = Rd/Rn, bd = ω·Rn·Cd):
//   x·di/dθ  = v − u
//   b·du/dθ  = i − u − (u − ud)/rd
//   rd·bd·dud/dθ = u − ud
// Its steady state is closed exactly over one period, piece by piece of the
// rectifier's waveform, with the network's own response e^(Aθ) in closed form
// from A's eigenvalues; from rest it is the steady state less e^(A(θ−θ0))
// applied to the steady state at the switching instant θ0. The figures the
// branch is rated by come from that and from the harmonics, the power-on ones
// at the worst instant of the supply's cycle.
//
//   2 100 8 12 20 2 with L1, C1 and the branch for 6 dB (Rd 996.8 mOhm,
//   Cd 12.03 mF): q 21.09, IC_rms 1.359 A, ICd_rms 267.1 mA, P_Rd 71.13 mW;
//   at their worst instants IL_power_on 18.27 A (17.61 A at the crest),
//   VC_power_on 18.36 V, E_Rd_power_on 1.114 J
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "design/model/filter_network.h"
#include "design/model/rectifier.h"

namespace quembrel::design {

struct DampedState {
  double i, u, ud;
};

using Matrix3 = std::array<std::array<double, 3>, 3>;
using Vector3 = std::array<double, 3>;

class DampedNetwork {
 public:
  // damping.bd > 0 and damping.rd > 0.
  DampedNetwork(const RectifierWaveform& waveform, double x, double b, DampingBranch damping);

  // The periodic steady state at any θ.
  DampedState SteadyAt(double theta) const;
  // The steady state with the rectifier's voltage and its slope at θ, from
  // one reduction of θ and one turn of the piece's cosine.
  struct Point {
    DampedState state;
    double input, input_slope;
  };
  Point SteadyPoint(double theta) const;
  // The state at states.size() evenly spaced points of a period from the
  // first piece's start (a multiple of 4), by recurrence.
  void Sample(std::span<DampedState> states) const;
  // Switched on at θ0 into discharged parts: the state at θ >= θ0 while the
  // choke conducts.
  DampedState PowerOnAt(double theta, double theta0 = 0) const;

  // e^(Aτ) for τ >= 0. With A's eigenvalues γ (real) and the pair α ± q
  // (q real or imaginary), e^(Aτ) = e^(γτ)·G + e^(ατ)·(ch(qτ)·K + sh(qτ)/q·N),
  // G the projector on γ's eigenvector, K = I − G, N = (A − αI)·K: a few
  // exponentials and 27 products, and exact however near the pair's two
  // roots lie. Where γ too nearly meets the pair (G's condition above 1e4),
  // by scaling and squaring of the Taylor series instead.
  Matrix3 Response(double tau) const;

  // That closed form's parts.
  struct Modes {
    bool closed;  // false: Response sums the series
    double gamma, alpha;
    double pair, root;  // q², negative for a real pair, and √|q²|
    Matrix3 g, k, n;
    double spread;  // the most e^(ατ)·sh(qτ)/q reaches over τ >= 0
  };
  const Modes& Modal() const { return modes_; }
  bool ClosedForm() const { return modes_.closed; }

  // e^(Aτ) = g·G + c·K + s·N: e^(γτ), e^(ατ)·ch(qτ) and e^(ατ)·sh(qτ)/q.
  struct Factors {
    double g, c, s;
  };
  Factors FactorsAt(double tau) const;
  // Those at τa + τb from those at each.
  Factors Compose(const Factors& a, const Factors& b) const {
    return {a.g * b.g, a.c * b.c - modes_.pair * a.s * b.s, a.s * b.c + a.c * b.s};
  }
  // A state d split along G, K and N, so that e^(Aτ)·d = g·G·d + c·K·d +
  // s·N·d takes nine products for each τ. Without the closed form, d alone.
  struct Split {
    Vector3 g, k, n, d;
  };
  Split SplitOf(const Vector3& d) const;
  Vector3 Respond(const Split& split, double tau) const;
  // With the closed form: e^(Aτ)·d from the factors at τ, and its split.
  static Vector3 Respond(const Split& split, const Factors& f);
  Split Advance(const Split& split, const Factors& f) const;
  // At least the largest each state of e^(Aτ)·d reaches over τ >= 0;
  // infinite without the closed form.
  Vector3 Bound(const Split& split) const;

  // A of s' = A·s + (v/x, 0, 0) in θ.
  const Matrix3& System() const { return a_; }
  double X() const { return x_; }
  double B() const { return b_; }
  DampingBranch Branch() const { return damping_; }
  const RectifierWaveform& Waveform() const { return waveform_; }

 private:
  DampedState Particular(std::size_t piece, double theta) const;
  std::size_t PieceAt(double theta, double& reduced) const;

  RectifierWaveform waveform_;
  double x_, b_;
  DampingBranch damping_;
  Matrix3 a_{};
  Modes modes_{};
  std::array<std::array<double, 6>, 2> phasor_{};  // i, u, ud as (re, im) per piece
  std::array<DampedState, 2> deviation_{};         // state − particular, at each piece's start
  std::array<Split, 2> deviation_split_{};
};

// Switched on at one instant θ0: the highest choke current, capacitor voltage
// and Cd voltage while the choke conducts (the linear model ends where it
// stops; the steady state's peaks when higher), and Rd's energy beyond its steady dissipation:
// until the transient has died away when the choke conducts through the first swing of the
// resonance, else until it stops. Normalised as DampedFigures.
struct DampedPowerOn {
  double i_peak, u_peak, ud_peak, e_rd;
  bool interrupted;  // the choke stops conducting within the first swing
};
DampedPowerOn DampedPowerOnPeaks(const DampedNetwork& network, double theta0);

// What the branch is rated by, normalised: currents over In, voltages over
// Eo, powers over Rn·In², energies over Rn·In²/ω.
struct DampedFigures {
  double q;                // |1/H(jω)| with the branch
  double ic_rms, icd_rms;  // the ripple currents of C and of Cd, from the harmonics
  double p_rd;             // Rd's steady dissipation, from the branch's harmonic currents
  // At the worst switch-on instant of the supply's cycle, each at its own:
  // the highest choke current and capacitor voltage, and Rd's energy.
  double i_power_on, u_power_on, e_rd_power_on;
  double i_theta, u_theta, e_theta;  // those instants, θ0
  // Cd's highest voltage: the no-load crest, or at power-on (at ud_theta)
  // where that is higher. A lag of the capacitor's voltage, it never passes
  // u_power_on: ud_theta is NaN where that stays below the crest.
  double ud_max, ud_theta;
};

DampedFigures RateDampedNetwork(const RectifierWaveform& waveform, double x, double b,
                                DampingBranch damping);

}  // namespace quembrel::design
