#include "calc/filter_calculation.h"

#include "calc/calc_namespace.h"
#include "calc/decimal_separator.h"
#include "calc/exceptions.h"
#include "calc/fp_environment.h"
#include "calc/internal/unscoped_conversions.h"
#include "calc/math_error.h"

QUEMBREL_CALC_NAMESPACE_BEGIN
namespace {

constexpr Extended g = kGuardTerm;
constexpr Single kMillion = 1000000.0f;
constexpr Single kOne = 1.0f;
constexpr Single kThousand = 1000.0f;

// Division with the x87's exceptions made explicit: a zero divisor raises
// EZeroDivide, or EInvalidOp for 0/0.
Extended Divide(Extended dividend, Extended divisor) {
  if (divisor == 0 && !IsNaN(dividend)) {
    if (dividend == 0) throw EInvalidOp();
    throw EZeroDivide();
  }
  return dividend / divisor;
}

[[gnu::noinline]] FilterQuantities ComputeUnscoped(const FilterInputTexts& texts, char separator) {
  FilterQuantities v{};
  Single* const inputs[] = {&v.m, &v.fc, &v.Em1, &v.Eo, &v.q, &v.In};
  for (std::size_t i = 0; i < 6; ++i)
    *inputs[i] = StoreSingle(StrToFloatUnscoped(texts[i], separator));

  const Extended m = v.m, fc = v.fc, Em1 = v.Em1, Eo = v.Eo, q = v.q, In = v.In;
  v.Rn = StoreSingle(Divide(Eo + g, In + g));

  const Extended A = Divide(Em1 + g, Eo + g);
  const Extended B = Divide(Extended{v.Rn} + g, (m * fc) + g);
  v.L1 = StoreSingle((A * B) * kMillion);

  const Extended N = (q + kOne) + g;
  const Extended D = ((((m * m) * fc) * fc) * v.L1) + g;
  v.C1 = StoreSingle(Divide(N, D) * kMillion);

  const auto r = static_cast<double>((Extended{v.L1} * v.C1) + g);
  const Extended s = quembrel::sqrt(r);
  v.Ff = StoreSingle(Divide(kOne, s) * kThousand);
  return v;
}

[[gnu::noinline]] FilterResultTexts FormatUnscoped(const FilterQuantities& v, char separator) {
  return {FloatToStrFUnscoped(v.Rn, 9, 2, separator), FloatToStrFUnscoped(v.L1, 9, 2, separator),
          FloatToStrFUnscoped(v.C1, 9, 2, separator), FloatToStrFUnscoped(v.Ff, 9, 2, separator)};
}

}  // namespace

Single StoreSingle(Extended value) {
  const auto stored = static_cast<Single>(value);
  if (IsInfiniteSingle(stored)) throw EOverflow();
  return stored;
}

FilterQuantities ComputeFilter(const FilterInputTexts& texts) {
  ExtendedPrecisionScope scope;
  return ComputeUnscoped(texts, DecimalSeparator());
}

FilterResultTexts FormatFilterResults(const FilterQuantities& quantities) {
  ExtendedPrecisionScope scope;
  return FormatUnscoped(quantities, DecimalSeparator());
}

FilterResultTexts Calculate(const FilterInputTexts& texts) {
  ExtendedPrecisionScope scope;
  const char separator = DecimalSeparator();
  return FormatUnscoped(ComputeUnscoped(texts, separator), separator);
}

QUEMBREL_CALC_NAMESPACE_END
