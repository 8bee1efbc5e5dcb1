// The linear pieces of one ripple period behind a real source
// (source_network.h): for each rectifier kind, the equations of each piece,
// the reset of the commutating current at its start, the condition that
// ends it, and how its currents load a diode and a winding. The steady-state
// solver (source_network.cpp) reads them; it owns no circuit knowledge.
//
// Each piece is d/dθ [ic, iL, vC, 1, cos θ, sin θ] = m · the same, in SI
// units with reactances at the mains frequency. Every constant of the
// forcing is a diode drop and every cosine or sine a phase EMF, so a piece
// built for an EMF of 1 V carries V by scaling those two columns.
#pragma once

#include <array>
#include <optional>

#include "design/model/source.h"
#include "design/model/source_network.h"

namespace quembrel::design {

// The state [ic, iL, vC] and the supply's basis [1, cos θ, sin θ].
inline constexpr int kSourceStates = 3;
inline constexpr int kSourceAugmented = 6;
using SourceVec = std::array<double, kSourceAugmented>;
using SourceMat = std::array<SourceVec, kSourceAugmented>;
enum SourceIndex : int { kIc, kIL, kVC, kOne, kCos, kSin };

struct SourcePiece {
  SourceMat m{};
  std::optional<double> reset_ic;  // ic := reset·iL at the start
  SourceVec end_condition{};       // · the state at the piece's end: zero there
  double condition_scale = 1;      // to compare conditions of currents and voltages
  // ic = j + circulating·iL where the current j runs round the commutating
  // phases alone: the choke's path does not see it and it does not see the
  // choke's, so each can be solved on its own.
  double circulating = 0;
};

// How the currents of one piece load the rated diode and one winding: each
// current a·ic + b·iL, in each of the ways it conducts during this piece
// over a supply period (weight: how many times).
struct SourceLoading {
  struct Share {
    double a, b, weight;
  };
  std::array<Share, 3> diode{}, winding{};
  int diodes = 0, windings = 0;
};

inline constexpr int kMaxSourcePieces = 4;

struct SourceTopology {
  std::array<SourcePiece, kMaxSourcePieces> pieces{};
  std::array<SourceLoading, kMaxSourcePieces> loading{};
  std::array<double, kMaxSourcePieces> boundaries{};  // a first guess of each piece's start
  int count = 0;
  double period = 0;  // of the pieces' sequence, radians of the supply
};

// The circuit's values as the pieces use them: V the phase's peak EMF, the
// reactances and the susceptance at the mains frequency, esr C's series
// resistance. A leakage below 1e-9 of the network's own inductance is taken
// as that floor.
struct SourceValues {
  double V, Xs, Xl, Bc, Rn, Rw, Rf, Vf, rl, esr;
};
SourceValues ValuesOf(const SourceCircuit& circuit);

SourceTopology BuildTopology(RectifierKind kind, const SourceValues& values);

}  // namespace quembrel::design
