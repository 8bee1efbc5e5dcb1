#include "design/model/source_piece.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <utility>

namespace quembrel::design {
namespace {

// Below this share of the terms that make it, an entry that couples the
// scalar mode and the choke's path is rounding.
constexpr double kCouplingRounding = 1e-12;

// e^(M·h) by scaling and squaring of its Taylor series, M balanced first
// (D⁻¹·M·D with D a diagonal of powers of 2, Parlett and Reinsch): without a
// leakage its floor drives the commutating current a billion times harder
// than anything else, and the squarings would carry that into every entry.
template <int N>
std::array<std::array<double, N>, N> Exponential(std::array<std::array<double, N>, N> m, double h) {
  using Matrix = std::array<std::array<double, N>, N>;
  std::array<double, N> d;
  d.fill(1);
  for (bool changed = true; changed;) {
    changed = false;
    for (int i = 0; i < N; ++i) {
      double column = 0, row = 0;
      for (int j = 0; j < N; ++j)
        if (j != i) {
          column += std::abs(m[j][i]);
          row += std::abs(m[i][j]);
        }
      if (column == 0 || row == 0) continue;
      double f = 1;
      while (column < row / 2) column *= 2, row /= 2, f *= 2;
      while (column > row * 2) column /= 2, row *= 2, f /= 2;
      if (f == 1) continue;
      changed = true;
      d[i] *= f;
      for (int j = 0; j < N; ++j) {
        m[i][j] /= f;
        m[j][i] *= f;
      }
    }
  }
  const auto multiply = [](const Matrix& a, const Matrix& b) {
    Matrix c{};
    for (int i = 0; i < N; ++i)
      for (int k = 0; k < N; ++k) {
        const double aik = a[i][k];
        if (aik == 0) continue;
        for (int j = 0; j < N; ++j) c[i][j] += aik * b[k][j];
      }
    return c;
  };
  double norm = 0;
  for (int i = 0; i < N; ++i) {
    double row = 0;
    for (int j = 0; j < N; ++j) row += std::abs(m[i][j] * h);
    norm = std::max(norm, row);
  }
  int squarings = 0;
  if (norm > 0.25) squarings = static_cast<int>(std::ceil(std::log2(norm / 0.25)));
  const double scale = h / std::ldexp(1.0, squarings);
  Matrix a{}, result{}, term{};
  for (int i = 0; i < N; ++i) {
    result[i][i] = term[i][i] = 1;
    for (int j = 0; j < N; ++j) a[i][j] = m[i][j] * scale;
  }
  for (int k = 1; k <= 14; ++k) {
    term = multiply(term, a);
    double largest = 0;
    for (int i = 0; i < N; ++i)
      for (int j = 0; j < N; ++j) {
        term[i][j] /= k;
        result[i][j] += term[i][j];
        largest = std::max(largest, std::abs(term[i][j]));
      }
    if (largest < 1e-18) break;
  }
  for (int s = 0; s < squarings; ++s) result = multiply(result, result);
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) result[i][j] *= d[i] / d[j];
  return result;
}

// e^x and e^x − 1, each to its own rounding, from one call.
struct Exp {
  double value, minus_1;
};
Exp ExpBoth(double x) {
  if (std::abs(x) < 0.5) {
    const double m = std::expm1(x);
    return {1 + m, m};
  }
  const double e = std::exp(x);
  return {e, e - 1};
}

std::pair<double, double> SinCos(double x) { return {std::sin(x), std::cos(x)}; }

}  // namespace

LinearPiece::LinearPiece(const SourceMat& m, double circulating) : circulating_(circulating) {
  for (int i = 0; i < kSourceStates; ++i)
    for (int j = 0; j < kSourceStates; ++j) {
      a_z_[i][j] = m[i][j];
      b_z_[i][j] = m[i][kSourceStates + j];
    }
  // y = [j, iL, vC] with ic = j + c·iL: A_y = T⁻¹·A·T, B_y = T⁻¹·B.
  const double c = circulating;
  StateMat a_y = a_z_, size{};
  for (int i = 0; i < kSourceStates; ++i) {
    a_y[i][kIL] += c * a_z_[i][kIc];
    for (int j = 0; j < kSourceStates; ++j) size[i][j] = std::abs(a_z_[i][j]);
    size[i][kIL] += std::abs(c * a_z_[i][kIc]);
  }
  for (int j = 0; j < kSourceStates; ++j) {
    a_y[kIc][j] -= c * a_y[kIL][j];
    size[kIc][j] += std::abs(c) * size[kIL][j];
  }
  const auto rounding = [&](int i, int j) {
    return std::abs(a_y[i][j]) <= kCouplingRounding * size[i][j];
  };
  const bool decoupled =
      rounding(kIc, kIL) && rounding(kIc, kVC) && rounding(kIL, kIc) && rounding(kVC, kIc);
  a_ = a_y[kIc][kIc];
  for (int k = 0; k < kSourceStates; ++k) bj_[k] = b_z_[kIc][k] - c * b_z_[kIL][k];
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) a2_[i][j] = a_y[1 + i][1 + j];
  const double p = a2_[0][0], q = a2_[0][1], r = a2_[1][0], s = a2_[1][1];
  tau_ = (p + s) / 2;
  discriminant_ = (p - s) * (p - s) / 4 + q * r;
  det_ = p * s - q * r;
  a2_inverse_ = {{{s / det_, -q / det_}, {-r / det_, p / det_}}};
  // The periodic response: A2·p0 = −b0 for the drops, (A2 − j·I)·p = −β for
  // the EMFs' phasor β = b_cos − j·b_sin, y_p = Re(p·e^(jθ)).
  using Complex = std::complex<double>;
  const Complex i1(0, 1);
  const Complex det_j = (p - i1) * (s - i1) - q * r;
  std::array<double, 2> b0{}, bc{}, bs{};
  for (int row = 0; row < 2; ++row) {
    b0[row] = b_z_[1 + row][0];
    bc[row] = b_z_[1 + row][1];
    bs[row] = b_z_[1 + row][2];
  }
  const Complex beta0(bc[0], -bs[0]), beta1(bc[1], -bs[1]);
  // One division by the determinant, without the library's guarded one:
  // |det_j| is checked below.
  const Complex over = std::conj(det_j) / std::norm(det_j);
  const Complex p_0 = -((s - i1) * beta0 - q * beta1) * over;
  const Complex p_1 = -(-r * beta0 + (p - i1) * beta1) * over;
  p2_[0] = {-(a2_inverse_[0][0] * b0[0] + a2_inverse_[0][1] * b0[1]), p_0.real(), -p_0.imag()};
  p2_[1] = {-(a2_inverse_[1][0] * b0[0] + a2_inverse_[1][1] * b0[1]), p_1.real(), -p_1.imag()};
  // A path resonant at the supply's own frequency, undamped, has no periodic
  // response: the series copes with it.
  bool finite = std::isfinite(det_) && det_ != 0 && std::abs(det_j) > 1e-12 * (1 + std::abs(det_));
  for (const State& row : p2_)
    for (const double x : row) finite = finite && std::isfinite(x);
  for (const auto& row : a2_inverse_)
    for (const double x : row) finite = finite && std::isfinite(x);
  closed_ = decoupled && finite;
}

PieceStep LinearPiece::Step(double h, bool integrals) const {
  if (!closed_) return StepBySeries(h, integrals);
  PieceStep out;
  // Each transcendental function once: sin and cos of h from those of h/2,
  // e^x and e^x − 1 from whichever of them is exact.
  const auto [s2, c2] = SinCos(h / 2);
  const double sh = 2 * s2 * c2, one_minus_cos = 2 * s2 * s2, ch = 1 - one_minus_cos;
  out.cos_h = ch;
  out.sin_h = sh;
  // The scalar mode: ∫ e^(a(h−s))·[1, e^(js)] ds.
  const Exp ea = a_ == 0 ? Exp{1, 0} : ExpBoth(a_ * h);
  const double drive = a_ == 0 ? h : ea.minus_1 / a_;
  // (e^(jh) − e^(ah))/(j − a), its numerator's real part without rounding.
  const double num_re = -one_minus_cos - ea.minus_1, num_im = sh;
  const double den = a_ * a_ + 1;
  const double ic = (-a_ * num_re + num_im) / den, is = (-a_ * num_im - num_re) / den;
  const State g_j = {bj_[0] * drive, bj_[1] * ic + bj_[2] * is, bj_[2] * ic - bj_[1] * is};
  const double eah = ea.value;

  // The choke's path: e^(A2·h) = ec·I + es·K, K = A2 − τ·I.
  double ec, es, ec_minus_1;
  const double root = std::sqrt(std::abs(discriminant_)), x = root * h;
  if (discriminant_ > 0 && x > 20) {
    // Far apart real modes: each exponential on its own, the small mode from
    // the product of both so that τ + root does not cancel.
    const double big = tau_ <= 0 ? tau_ - root : tau_ + root;
    const double small = det_ / big;
    const Exp e_big = ExpBoth(big * h), e_small = ExpBoth(small * h);
    // e1 belongs to τ + root, e2 to τ − root.
    const double e1 = tau_ <= 0 ? e_small.value : e_big.value;
    const double e2 = tau_ <= 0 ? e_big.value : e_small.value;
    ec = (e1 + e2) / 2;
    es = (e1 - e2) / (2 * root);
    ec_minus_1 = (e_small.minus_1 + e_big.minus_1) / 2;
  } else {
    const Exp et = ExpBoth(tau_ * h);
    double c = 1, c_minus_1 = 0, sigma = h;
    if (discriminant_ > 0) {
      // sinh and cosh of x from e^(x/2) − 1.
      const double em = std::expm1(x / 2), e = em + 1;
      const double sinh_half = em * (e + 1) / (2 * e), cosh_half = (e + 1 / e) / 2;
      c_minus_1 = 2 * sinh_half * sinh_half;
      c = 1 + c_minus_1;
      if (x > 0) sigma = h * (2 * sinh_half * cosh_half) / x;
    } else if (discriminant_ < 0) {
      const auto [sin_half, cos_half] = SinCos(x / 2);
      c_minus_1 = -2 * sin_half * sin_half;
      c = 1 + c_minus_1;
      if (x > 0) sigma = h * (2 * sin_half * cos_half) / x;
    }
    ec = et.value * c;
    es = et.value * sigma;
    ec_minus_1 = et.minus_1 * c + c_minus_1;
  }
  std::array<std::array<double, 2>, 2> e2{}, e2m1{};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      const double k = a2_[i][j] - (i == j ? tau_ : 0);
      e2[i][j] = (i == j ? ec : 0) + es * k;
      e2m1[i][j] = (i == j ? ec_minus_1 : 0) + es * k;
    }
  // G2 = P2·R(h) − E2·P2, R turning the basis by h.
  std::array<State, 2> g2{};
  for (int row = 0; row < 2; ++row) {
    const State& pr = p2_[row];
    const State rotated = {pr[0], pr[1] * ch + pr[2] * sh, -pr[1] * sh + pr[2] * ch};
    for (int k = 0; k < kSourceStates; ++k)
      g2[row][k] = rotated[k] - (e2[row][0] * p2_[0][k] + e2[row][1] * p2_[1][k]);
  }

  // Back to ic = j + c·iL: E = T·E_y·T⁻¹, G = T·G_y.
  const double c = circulating_;
  out.E[kIc] = {eah, -c * eah, 0};
  for (int i = 0; i < 2; ++i) out.E[1 + i] = {0, e2[i][0], e2[i][1]};
  out.G[kIc] = g_j;
  out.G[kIL] = g2[0];
  out.G[kVC] = g2[1];
  for (int k = 0; k < kSourceStates; ++k) {
    out.E[kIc][k] += c * out.E[kIL][k];
    out.G[kIc][k] += c * out.G[kIL][k];
  }
  if (integrals) {
    // Ψ2 = A2⁻¹·(E2 − I) integrates the path's own response; χ its forcing's.
    std::array<double, 2> psi{};
    for (int j = 0; j < 2; ++j)
      psi[j] = a2_inverse_[0][0] * e2m1[0][j] + a2_inverse_[0][1] * e2m1[1][j];
    out.psi = {0, psi[0], psi[1]};
    const State& p0 = p2_[0];
    const State swept = {p0[0] * h, p0[1] * sh + p0[2] * one_minus_cos,
                         -p0[1] * one_minus_cos + p0[2] * sh};
    for (int k = 0; k < kSourceStates; ++k)
      out.chi[k] = swept[k] - (psi[0] * p2_[0][k] + psi[1] * p2_[1][k]);
  }
  return out;
}

PieceStep LinearPiece::StepBySeries(double h, bool integrals) const {
  // [state, basis, ∫ iL]: the last row integrates iL.
  constexpr int kN = 2 * kSourceStates + 1;
  std::array<std::array<double, kN>, kN> m{};
  for (int i = 0; i < kSourceStates; ++i)
    for (int j = 0; j < kSourceStates; ++j) {
      m[i][j] = a_z_[i][j];
      m[i][kSourceStates + j] = b_z_[i][j];
    }
  m[kCos][kSin] = -1;
  m[kSin][kCos] = 1;
  if (integrals) m[kN - 1][kIL] = 1;
  const auto x = Exponential<kN>(m, h);
  PieceStep out;
  out.cos_h = std::cos(h);
  out.sin_h = std::sin(h);
  for (int i = 0; i < kSourceStates; ++i)
    for (int j = 0; j < kSourceStates; ++j) {
      out.E[i][j] = x[i][j];
      out.G[i][j] = x[i][kSourceStates + j];
      if (integrals && i == 0) {
        out.psi[j] = x[kN - 1][j];
        out.chi[j] = x[kN - 1][kSourceStates + j];
      }
    }
  return out;
}

}  // namespace quembrel::design
