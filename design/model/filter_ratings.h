// What to order the parts by: the ratings and checks of a filter built from a
// choke L and a capacitor C (the design's L1 and C1, or standard parts) for a
// design's rectifier and load. All in SI units. The network and its methods
// are in filter_network.h.
//
//   m 2, fc 100 Hz, Em1 8 V, Eo 12 V, q 20, In 2 A, with L1 and C1:
//     IL_peak 3.999 A, IL_rms 2.460 A, IL_power_on 15.32 A, IC_rms 1.432 A,
//     VC_power_on 21.87 V, VC_power_on_no_load 24.47 V, VC_load_removed 18.85 V,
//     VC_max 24.47 V (rated 25 V), Eo_no_load 18.85 V, peak 16.41 dB at 21.7 Hz
#pragma once

#include <optional>

#include "design/model/e_series.h"
#include "design/model/si_design.h"

namespace quembrel::design {

inline constexpr double kDefaultDampingPeakDb = 6;

// Past these a design is one no one should build, and the table says so: a
// choke current at power-on above 10 x In (what a soft-start resistor or an
// NTC thermistor is for), more than 1 F of capacitance, or more than 10 kJ
// stored in the capacitors at their highest voltage.
inline constexpr double kPowerOnCurrentLimit = 10;    // times In
inline constexpr double kCapacitanceLimit = 1;        // F
inline constexpr double kStoredEnergyLimit = 10'000;  // J

// The standard rated voltages of capacitors, in volts, rising.
inline constexpr double kRatedVoltages[] = {6.3, 10,  16,  25,  35,  50,  63,  80, 100,
                                            160, 200, 250, 350, 400, 450, 500, 630};

// The smallest standard rated voltage at or above volts, or none above 630 V.
std::optional<double> RatedVoltage(double volts);

// A bleeder of ohms at volts, in watts; 0 where there is no bleeder (infinite ohms).
double BleederPower(double ohms, double volts);

// The branch across C and the figures of the circuit built with it.
struct Damping {
  double Rd, Cd;   // ohm, farad: the branch across C (standard parts with a series)
  double n;        // Cd / C
  double peak_dB;  // the filter's peak with it
  double f_peak;   // hertz; 0 when the gain has no peak
  double q;        // |1/H(jω)| with the branch
  double ICd_rms;  // Cd's ripple current, A
  double P_Rd;     // Rd's steady-state dissipation, W
  // The power-on figures with the branch, each at the worst switch-on instant
  // of the supply's cycle. The energy Rd takes at power-on beyond its steady
  // dissipation, J: from rest until the transient has died away, or until the
  // choke stops conducting.
  double E_Rd_power_on;
  double VCd_max;      // Cd's highest voltage (power-on, steady state or no load), V
  double IL_power_on;  // the choke's highest current after switching on, with the branch, A
  double VC_power_on;  // the capacitor's highest voltage after switching on, with the branch, V
};

struct FilterRatings {
  double L, C;         // the parts rated
  double q;            // |1 + jωL·(1/Rn + jωC)|
  double Ff;           // 1 / (2π·√(L·C))
  double IL_min;       // the choke current's lowest point in steady state, A
  double IL_peak;      // its highest point, A
  double IL_rms;       // A
  double IL_power_on;  // the highest choke current after switching on, A, at the
                       // worst instant of the supply's cycle
  double W_L;          // ½·L·IL_peak², J: what sizes the core
  double IC_rms;       // the capacitor's ripple current (C's share with a branch), A
  // The capacitor's highest voltage, V, each at the worst instant: switched on
  // into discharged parts with the load, and without it (the choke current
  // falls back to zero and C holds its charge), and the load removed in
  // steady state (the choke's current charges C until it falls to zero).
  double VC_power_on, VC_power_on_no_load, VC_load_removed;
  double VC_max;                   // the highest of these, Eo_no_load and, with a
                                   // branch, its VC_power_on, V
  std::optional<double> VC_rated;  // none above the highest standard rating
  double In_min;                   // the lightest load current that keeps conduction continuous, A
  double Eo_no_load;               // the output without load: the rectifier's crest, V
  double R_bleeder;                // Eo / In_min: keeps conduction continuous without load
  double P_bleeder;                // W, at Eo_no_load; 0 without a bleeder
  bool bleeder_takes_full_load;    // In_min >= In: only the full load keeps conduction
  // The highest gain from input to output; without a peak the gain at DC: 0,
  // or 1/(1 + R_choke/Rn) with the choke's resistance.
  double peak_dB;
  double f_peak;  // Hz, 0 without a peak
  // What an unbalanced supply leaks (rectifier.h's UnbalanceLeak), for m >= 2:
  // where, the filter's gain there, and the output ripple it leaves.
  std::optional<double> f_supply_leak;     // Hz: fc/m, 2·fc/m for m = 6 and 12
  std::optional<double> gain_supply_dB;    // the gain at f_supply_leak
  std::optional<double> ripple_unbalance;  // V amplitude, one phase kSupplyUnbalance high
  double damping_target_dB;
  std::optional<Damping> damping;  // proposed when peak_dB exceeds the target
  bool continuous;                 // IL_min >= 0: the parts keep conduction continuous at In
  // With the design's losses: the DC at the load, Eo·Rn/(Rn + R_choke), V,
  // and the choke's dissipation R_choke·IL_rms², W (0 without resistance).
  double Eo_load = 0, P_choke = 0;
};

// Rates L and C (> 0) for the design's rectifier, load and losses (the
// no-load figures and the branch's power-on figures are the lossless
// network's, which the losses only damp). A damping branch
// is proposed when the peak exceeds damping_target_dB (> 0); with a series,
// as its nearest standard Rd and the standard Cd at or above, rated as such.
// Throws DesignError (kDesign, naming the figure) when a figure that has a
// value is not a finite number (Em1 = 1e-300: the choke's current is beyond
// doubles).
FilterRatings RateFilter(const Design& design, double L, double C,
                         double damping_target_dB = kDefaultDampingPeakDb,
                         std::optional<ESeries> series = std::nullopt);

}  // namespace quembrel::design
