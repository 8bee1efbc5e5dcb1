// The L-section with its damping branch Rd–Cd across C: a linear network of
// three states, the choke current i, the capacitor voltage u and Cd's voltage
// ud, normalised as in filter_network.h (i over In, u and ud over Eo,
// rd = Rd/Rn, bd = ω·Rn·Cd):
//   x·di/dθ  = v − u
//   b·du/dθ  = i − u − (u − ud)/rd
//   rd·bd·dud/dθ = u − ud
// Its steady state is closed exactly over one period, piece by piece of the
// rectifier's waveform, with the network's own response e^(Aθ) as a 3x3
// matrix exponential; from rest it is the steady state less e^(Aθ) applied to
// the steady state at the switching instant. The figures the branch is rated
// by come from that and from the harmonics.
//
//   2 100 8 12 20 2 with L1, C1 and the branch for 6 dB (Rd 996.8 mOhm,
//   Cd 12.03 mF): q 21.09, IC_rms 1.359 A, ICd_rms 267.1 mA, P_Rd 71.13 mW,
//   IL_power_on 17.61 A, E_Rd_power_on 1.061 J
#pragma once

#include <array>
#include <cstddef>

#include "design/model/filter_network.h"
#include "design/model/rectifier.h"

namespace quembrel::design {

struct DampedState {
  double i, u, ud;
};

using Matrix3 = std::array<std::array<double, 3>, 3>;

class DampedNetwork {
 public:
  // damping.bd > 0 and damping.rd > 0.
  DampedNetwork(const RectifierWaveform& waveform, double x, double b, DampingBranch damping);

  // The periodic steady state at any θ.
  DampedState SteadyAt(double theta) const;
  // Switched on at the crest (θ = 0) into discharged parts: the state at θ >= 0
  // while the choke conducts.
  DampedState PowerOnAt(double theta) const;

  // The state τ >= 0 after s at θ, piece by piece of the input; over, when
  // given, is e^(Aτ), used while τ stays within one piece.
  DampedState Advance(DampedState s, double theta, double tau, const Matrix3* over = nullptr) const;

  // e^(Aτ), by scaling and squaring of its Taylor series. The few spans a
  // periodic stepping meets (a step, a step cut at a piece's end) recur
  // every period: they are kept. A network is not shared between threads.
  Matrix3 Response(double tau) const;

  // A of s' = A·s + (v/x, 0, 0) in θ.
  const Matrix3& System() const { return a_; }
  double X() const { return x_; }
  double B() const { return b_; }
  DampingBranch Branch() const { return damping_; }
  const RectifierWaveform& Waveform() const { return waveform_; }

 private:
  DampedState Particular(std::size_t piece, double theta) const;

  RectifierWaveform waveform_;
  double x_, b_;
  DampingBranch damping_;
  Matrix3 a_{};
  std::array<std::array<double, 6>, 2> phasor_{};  // i, u, ud as (re, im) per piece
  std::array<DampedState, 2> deviation_{};         // state − particular, at each piece's start
  DampedState at_zero_{};                          // the steady state at θ = 0
  struct KeptResponse {
    double tau;
    Matrix3 e;
  };
  mutable std::array<KeptResponse, 8> kept_{};
  mutable std::size_t kept_count_ = 0, kept_next_ = 0;
};

// What the branch is rated by, normalised: currents over In, voltages over
// Eo, powers over Rn·In², energies over Rn·In²/ω.
struct DampedFigures {
  double q;                // |1/H(jω)| with the branch
  double ic_rms, icd_rms;  // the ripple currents of C and of Cd, from the harmonics
  double p_rd;             // Rd's steady dissipation, from the branch's harmonic currents
  // From rest at the crest, while the choke conducts: the highest choke
  // current and capacitor voltage (the steady state's peaks when higher).
  double i_power_on, u_power_on;
  double ud_max;  // Cd's highest voltage: power-on, steady state or the no-load crest
  // The energy Rd takes at power-on beyond its steady dissipation: exactly
  // until the transient has died away when the choke conducts through the
  // first swing, else until it stops conducting.
  double e_rd_power_on;
};

DampedFigures RateDampedNetwork(const RectifierWaveform& waveform, double x, double b,
                                DampingBranch damping);

}  // namespace quembrel::design
