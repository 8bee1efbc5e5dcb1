#include "design/model/source_topology.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace quembrel::design {
namespace {

using std::numbers::pi;
using Vec = SourceVec;
using Mat = SourceMat;
constexpr int kN = kSourceAugmented;

// The forcing of a phase EMF V·cos(θ − φ) in the basis.
Vec Emf(double V, double phi) {
  Vec f{};
  f[kCos] = V * std::cos(phi);
  f[kSin] = V * std::sin(phi);
  return f;
}

Vec Scaled(Vec v, double s) {
  for (double& x : v) x *= s;
  return v;
}
Vec Sum(Vec a, const Vec& b) {
  for (int i = 0; i < kN; ++i) a[i] += b[i];
  return a;
}

SourceLoading Loads(std::initializer_list<SourceLoading::Share> diode,
                    std::initializer_list<SourceLoading::Share> winding) {
  SourceLoading l;
  for (const SourceLoading::Share& s : diode) l.diode[l.diodes++] = s;
  for (const SourceLoading::Share& s : winding) l.winding[l.windings++] = s;
  return l;
}

// The filter's rows: X·diL/dθ = n·w over the choke's path, C's charge. The
// choke drives the output, vo = share·(vC + ESR·iL) with share = Rn/(Rn +
// ESR), and C takes what the load leaves: (Rn + ESR)·Bc·dvC/dθ = Rn·iL − vC.
// Without an ESR the share is 1 exactly and the rows are the lossless ones.
void Filter(Mat& m, double x_total, Vec numerator, const SourceValues& p) {
  const double share = p.Rn / (p.Rn + p.esr);
  numerator[kIL] -= p.rl + share * p.esr;
  numerator[kVC] -= share;
  m[kIL] = Scaled(numerator, 1 / x_total);
  m[kVC] = {};
  m[kVC][kIL] = share / p.Bc;
  m[kVC][kVC] = -1 / (p.Bc * (p.Rn + p.esr));
  // The basis turns: d/dθ [1, cos, sin] = [0, −sin, cos].
  m[kCos][kSin] = -1;
  m[kSin][kCos] = 1;
}

// A star's commutation from the path of EMF e to that of e' (each of
// resistance r and leakage Xs), the choke's path seeing their mean: ic is the
// incoming current.
void StarOverlap(SourcePiece& piece, const Vec& e, const Vec& e_in, Vec rest, double leak_rest,
                 double r_rest, const SourceValues& p) {
  const double rl = p.Rw + p.Rf;
  Vec numerator = Sum(Scaled(Sum(e, e_in), 0.5), rest);
  numerator[kIL] -= rl / 2 + r_rest;
  Filter(piece.m, p.Xl + p.Xs / 2 + leak_rest, numerator, p);
  // 2·Xs·dic/dθ = e' − e − 2r·ic + r·iL + Xs·diL/dθ
  Vec row = Scaled(Sum(e_in, Scaled(e, -1)), 1 / (2 * p.Xs));
  row[kIc] -= rl / p.Xs;
  row[kIL] += rl / (2 * p.Xs);
  piece.m[kIc] = Sum(row, Scaled(piece.m[kIL], 0.5));
  piece.reset_ic = 0;
  piece.end_condition = {};
  piece.end_condition[kIc] = 1;
  piece.end_condition[kIL] = -1;
  // ic − iL/2 is half the difference of the two phases' currents: their
  // EMFs' difference drives it through 2·Xs alone.
  piece.circulating = 0.5;
}

// The condition that an incoming diode starts: e' − e + r·iL + Xs·diL/dθ = 0
// while the path of e conducts alone.
Vec StartCondition(const Vec& e_in, const Vec& e, double r, const SourcePiece& alone, double xs) {
  Vec c = Sum(e_in, Scaled(e, -1));
  c[kIL] += r;
  return Sum(c, Scaled(alone.m[kIL], xs));
}

SourceTopology Star(int phases, const SourceValues& p) {
  // Phase k is V·cos(θ − 2πk/phases); the sequence starts where phase 0
  // hands over to phase 1 and ends where phase 1 hands over to phase 2.
  const double step = 2 * pi / phases;
  const Vec e0 = Emf(p.V, 0), e1 = Emf(p.V, step), e2 = Emf(p.V, 2 * step);
  const double rl = p.Rw + p.Rf;
  Vec drop{};
  drop[kOne] = -p.Vf;
  SourceTopology t;
  t.count = 2;
  StarOverlap(t.pieces[0], e0, e1, drop, 0, 0, p);
  Vec alone = Sum(e1, drop);
  alone[kIL] -= rl;
  Filter(t.pieces[1].m, p.Xl + p.Xs, alone, p);
  t.pieces[1].end_condition = StartCondition(e2, e1, rl, t.pieces[1], p.Xs);
  t.pieces[1].condition_scale = 1 / p.V;
  t.pieces[0].condition_scale = p.Rn / p.V;
  // Each phase's diode carries ic coming in, iL − ic going out, iL alone.
  t.loading[0] = Loads({{1, 0, 1}, {-1, 1, 1}}, {{1, 0, 1}, {-1, 1, 1}});
  t.loading[1] = Loads({{0, 1, 1}}, {{0, 1, 1}});
  t.period = step;
  t.boundaries = {step / 2, step / 2};
  return t;
}

SourceTopology Bridge(const SourceValues& p) {
  // The winding's EMF V·cos θ; the sequence starts where the path of +e
  // hands over to that of −e: the winding's current ic runs from +iL to −iL
  // while all four diodes conduct and short it.
  const Vec e = Emf(p.V, 0), minus_e = Emf(p.V, pi);
  SourceTopology t;
  t.count = 2;
  SourcePiece& overlap = t.pieces[0];
  Vec shorted{};
  shorted[kOne] = -2 * p.Vf;
  shorted[kIL] = -p.Rf;
  Filter(overlap.m, p.Xl, shorted, p);
  overlap.m[kIc] = Scaled(e, 1 / p.Xs);
  overlap.m[kIc][kIc] = -(p.Rw + p.Rf) / p.Xs;
  overlap.reset_ic = 1;
  overlap.end_condition[kIc] = 1;
  overlap.end_condition[kIL] = 1;
  overlap.condition_scale = p.Rn / p.V;
  SourcePiece& alone = t.pieces[1];
  Vec path = minus_e;
  path[kOne] = -2 * p.Vf;
  path[kIL] = -(p.Rw + 2 * p.Rf);
  Filter(alone.m, p.Xl + p.Xs, path, p);
  // The other pair starts when −e − (Rw + Rf)·iL − Xs·diL/dθ reaches 0.
  Vec c = minus_e;
  c[kIL] -= p.Rw + p.Rf;
  alone.end_condition = Sum(c, Scaled(alone.m[kIL], -p.Xs));
  alone.condition_scale = 1 / p.V;
  // A diode carries (iL ± ic)/2 in each overlap, iL alone in one of two
  // sequences; the winding ic in the overlap, ±iL alone.
  t.loading[0] = Loads({{0.5, 0.5, 1}, {-0.5, 0.5, 1}}, {{1, 0, 2}});
  t.loading[1] = Loads({{0, 1, 1}}, {{0, 1, 2}});
  t.period = pi;
  t.boundaries = {pi / 2, pi / 2};
  return t;
}

SourceTopology Bridge6(const SourceValues& p) {
  // Upper phase 0 hands over to phase 1 while the lower phase 2 conducts;
  // then phases 1 (upper) and 2 (lower) alone, until the lower phase 2 hands
  // over to phase 0: the next sequence is this one turned by 60°.
  const double step = 2 * pi / 3;
  const Vec e0 = Emf(p.V, 0), e1 = Emf(p.V, step), e2 = Emf(p.V, 2 * step);
  const double rl = p.Rw + p.Rf;
  Vec lower = Scaled(e2, -1);
  lower[kOne] = -2 * p.Vf;
  SourceTopology t;
  t.count = 2;
  StarOverlap(t.pieces[0], e0, e1, lower, p.Xs, rl, p);
  t.pieces[0].condition_scale = p.Rn / p.V;
  Vec alone = Sum(e1, Scaled(e2, -1));
  alone[kOne] = -2 * p.Vf;
  alone[kIL] = -2 * rl;
  Filter(t.pieces[1].m, p.Xl + 2 * p.Xs, alone, p);
  // The lower diode of phase 0 starts when e2 − e0 + r·iL + Xs·diL/dθ = 0.
  t.pieces[1].end_condition = StartCondition(e2, e0, rl, t.pieces[1], p.Xs);
  t.pieces[1].condition_scale = 1 / p.V;
  // Over a supply period a phase's upper diode comes in once, goes out once,
  // carries iL through one lower commutation and two sequences alone.
  t.loading[0] = Loads({{1, 0, 1}, {-1, 1, 1}, {0, 1, 1}}, {{1, 0, 2}, {-1, 1, 2}, {0, 1, 2}});
  t.loading[1] = Loads({{0, 1, 2}}, {{0, 1, 4}});
  t.period = pi / 3;
  t.boundaries = {pi / 3, pi / 3};
  return t;
}

SourceTopology HalfWave(const SourceValues& p) {
  // The phase alone, its hand-over to the freewheeling diode, the diode
  // alone, and the hand-over back; ic is the phase's current.
  const Vec e = Emf(p.V, 0);
  const double rl = p.Rw + p.Rf;
  SourceTopology t;
  t.count = 4;
  SourcePiece& phase = t.pieces[0];
  Vec path = e;
  path[kOne] = -p.Vf;
  path[kIL] = -rl;
  Filter(phase.m, p.Xl + p.Xs, path, p);
  // The freewheeling diode starts when −e + r·iL + Xs·diL/dθ reaches 0.
  Vec start = Scaled(e, -1);
  start[kIL] = rl;
  phase.end_condition = Sum(start, Scaled(phase.m[kIL], p.Xs));
  phase.condition_scale = 1 / p.V;
  // Both conduct: the input sits at −Vf − Rf·(iL − ic).
  const auto overlap = [&](SourcePiece& piece, double reset, bool ends_at_zero) {
    Vec input{};
    input[kOne] = -p.Vf;
    input[kIL] = -p.Rf;
    input[kIc] = p.Rf;
    Filter(piece.m, p.Xl, input, p);
    piece.m[kIc] = Scaled(e, 1 / p.Xs);
    piece.m[kIc][kIc] = -(rl + p.Rf) / p.Xs;
    piece.m[kIc][kIL] = p.Rf / p.Xs;
    piece.reset_ic = reset;
    piece.end_condition[kIc] = 1;
    if (!ends_at_zero) piece.end_condition[kIL] = -1;
    piece.condition_scale = p.Rn / p.V;
  };
  overlap(t.pieces[1], 1, true);
  SourcePiece& freewheel = t.pieces[2];
  Vec idle{};
  idle[kOne] = -p.Vf;
  idle[kIL] = -p.Rf;
  Filter(freewheel.m, p.Xl, idle, p);
  // The phase's diode starts when e + Rf·iL reaches 0.
  freewheel.end_condition = e;
  freewheel.end_condition[kIL] = p.Rf;
  freewheel.condition_scale = 1 / p.V;
  overlap(t.pieces[3], 0, false);
  // The phase's diode: iL alone, ic in the overlaps; the freewheeling one
  // iL − ic and iL: the phase's is rated (it carries the mean of both).
  t.loading[0] = Loads({{0, 1, 1}}, {{0, 1, 1}});
  t.loading[1] = Loads({{1, 0, 1}}, {{1, 0, 1}});
  t.loading[2] = Loads({}, {});
  t.loading[3] = Loads({{1, 0, 1}}, {{1, 0, 1}});
  t.period = 2 * pi;
  t.boundaries = {-pi / 2, pi / 2, pi / 2, 3 * pi / 2};
  return t;
}

}  // namespace

SourceValues ValuesOf(const SourceCircuit& c) {
  const double ws = 2 * pi * c.source.mains_hz;
  const double floor_h = 1e-9 * (c.L + c.source.leakage_inductance + c.Rn / ws);
  return {c.V,
          ws * std::max(c.source.leakage_inductance, floor_h),
          ws * c.L,
          ws * c.C,
          c.Rn,
          c.source.winding_resistance,
          c.source.diode_resistance,
          c.source.diode_drop,
          c.choke_resistance,
          c.esr};
}

SourceTopology BuildTopology(RectifierKind kind, const SourceValues& p) {
  switch (kind) {
    case RectifierKind::kHalfWave:
      return HalfWave(p);
    case RectifierKind::kCentreTap:
      return Star(2, p);
    case RectifierKind::kBridge:
      return Bridge(p);
    case RectifierKind::kStar3:
      return Star(3, p);
    case RectifierKind::kBridge6:
      return Bridge6(p);
  }
  return Bridge(p);
}

}  // namespace quembrel::design
