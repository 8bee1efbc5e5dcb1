// The Calculate command: six input texts in, four result texts out.
//
// Inputs, in this order: m (phases), fc (ripple frequency, Hz), Em1 (ripple
// amplitude, V), Eo (DC voltage, V), q (smoothing factor), In (load current, A).
// Results: Rn (ohm), L1 (µH), C1 (µF), Ff (kHz), each formatted with
// FloatToStrF(ffFixed, 9, 2):
//
//   2; 100; 8; 12; 20; 2   -> "6.00", "20000.00", "0.03", "43.64"
//   3; 150; 336; 375; 357; 21 -> "17.86", "35555.55", "0.05", "23.78"
//
// Numeric regime: every named quantity is stored as a Single (round to nearest,
// ties to even), every intermediate is an Extended, and the guard term g (the
// double nearest 1e-101) is added to every dividend, divisor and the radicand:
//   Rn = S((Eo + g) / (In + g))
//   A  = (Em1 + g) / (Eo + g);   B = (Rn + g) / ((m·fc) + g);   L1 = S((A·B)·1e6)
//   N  = (q + 1) + g;   D = ((((m·m)·fc)·fc)·L1) + g;          C1 = S((N / D)·1e6)
//   r  = double((L1·C1) + g);   s = sqrt(r);                    Ff = S((1 / s)·1000)
// The grouping is part of the result: carrying the intermediates as doubles
// turns "35555.55" above into "35555.56".
//
// Failures, each ending the command before anything is returned:
//   EConvertError  the first input text, in order, that StrToFloat rejects
//   EOverflow      a value that rounds beyond the largest Single when stored;
//                  an input is stored before the next one is converted, so
//                  "1e39; abc; …" fails with EOverflow, not EConvertError
//   EZeroDivide    D exactly zero
// A negative radicand (q < -1) is no failure: sqrt reports "sqrt: DOMAIN error"
// through the math-error box and Ff becomes the quiet NaN 7FC00100, "NAN".
//
// Results do not depend on the caller's floating-point state, and that state
// is handed back unchanged on every exit.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "calc/calc_namespace.h"
#include "calc/extended.h"

QUEMBREL_CALC_NAMESPACE_BEGIN

// The guard term: exactly 6304320991423117·2^-388, double bits 2AF665BF1D3E6A8D.
inline constexpr double kGuardTerm = 0x1.665BF1D3E6A8Dp-336;

using FilterInputTexts = std::array<std::string_view, 6>;
using FilterResultTexts = std::array<std::string, 4>;

// The units the window's captions give Rn, L1, C1 and Ff, in ASCII: its
// numbers are not scaled to them (see the formulas above).
inline constexpr std::array<std::string_view, 4> kResultUnits = {"Om", "uH", "uF", "kHz"};

// The ten stored Singles of one run.
struct FilterQuantities {
  Single m, fc, Em1, Eo, q, In;
  Single Rn, L1, C1, Ff;
};

// Converts the six texts with StrToFloat, storing each as a Single before the
// next is read, and computes Rn, L1, C1 and Ff by the formulas above; throws
// the failures above.
FilterQuantities ComputeFilter(const FilterInputTexts& texts);
// The four result texts of Rn, L1, C1 and Ff, FloatToStrF(ffFixed, 9, 2) each.
FilterResultTexts FormatFilterResults(const FilterQuantities& quantities);
// The whole command: ComputeFilter, then FormatFilterResults.
FilterResultTexts Calculate(const FilterInputTexts& texts);

// Rounds an Extended to Single, throwing EOverflow when the result would be
// infinite. NaN stays NaN.
Single StoreSingle(Extended value);

QUEMBREL_CALC_NAMESPACE_END
