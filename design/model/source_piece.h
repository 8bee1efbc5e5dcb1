// One linear piece of the source's ripple period (source_topology.h) carried
// across an interval of the supply's angle in closed form:
//
//   z(θ0 + h) = E(h)·z(θ0) + G(h)·f(θ0),   f(θ) = [1, cos θ, sin θ]
//   ∫ iL over [θ0, θ0 + h] = ψ(h)·z(θ0) + χ(h)·f(θ0)
//
// for the state z = [ic, iL, vC] of dz/dθ = A·z + B·f(θ). The pieces' own
// structure makes this cheap: the choke's path is a 2×2 system (its
// exponential e^(τh)·(c·I + s·(A − τ·I)), c and s the hyperbolic or circular
// functions of its discriminant), and the commutating current, or the
// current circulating between two commutating phases, a decoupled scalar
// mode whose response to the supply is a sum of exponentials and sinusoids.
// A piece whose currents are coupled both ways (the half-wave's overlap
// with a diode resistance) takes the series of the augmented matrix
// exponential instead, which is exact but slower.
//
// Rounding aside both give the same numbers: e^(Ah) of the 6×6 augmented
// system [[A, B], [0, d/dθ of the basis]], its top right block G.
#pragma once

#include <array>

#include "design/model/source_topology.h"

namespace quembrel::design {

using State = std::array<double, kSourceStates>;
using StateMat = std::array<State, kSourceStates>;

struct PieceStep {
  StateMat E{};                 // the start state's part in the end state
  StateMat G{};                 // the basis' part: columns for 1, cos θ0 and sin θ0
  State psi{};                  // ∫ iL: of the start state
  State chi{};                  //        of the basis at the start
  double cos_h = 1, sin_h = 0;  // the basis' turn across the piece
};

class LinearPiece {
 public:
  LinearPiece() = default;
  // m: the piece's augmented matrix; circulating as in SourcePiece.
  LinearPiece(const SourceMat& m, double circulating);

  // Across h ≥ 0; the integrals only when asked.
  PieceStep Step(double h, bool integrals) const;

  // The same by the series of the augmented matrix exponential, which every
  // piece admits: what Step falls back on, and what its closed form is held
  // to.
  PieceStep StepBySeries(double h, bool integrals) const;

  // Whether Step takes the closed form (false: the series).
  bool closed_form() const { return closed_; }

  const StateMat& A() const { return a_z_; }
  const StateMat& B() const { return b_z_; }

 private:
  StateMat a_z_{}, b_z_{};
  bool closed_ = false;
  double circulating_ = 0;
  // The scalar mode j' = a·j + bj·f.
  double a_ = 0;
  State bj_{};
  // The choke's path y' = A2·y + B2·f, y = [iL, vC].
  std::array<std::array<double, 2>, 2> a2_{}, a2_inverse_{};
  double tau_ = 0, discriminant_ = 0, det_ = 0;
  std::array<State, 2> p2_{};  // its periodic response to the basis: y_p = P2·f
};

}  // namespace quembrel::design
