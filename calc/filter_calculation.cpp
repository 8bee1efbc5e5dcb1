#include "calc/filter_calculation.h"

#include "calc/calc_namespace.h"
#include "calc/decimal_separator.h"
#include "calc/exceptions.h"
#include "calc/float_to_str.h"
#include "calc/fp_environment.h"
#include "calc/internal/unscoped_conversions.h"
#include "calc/math_error.h"
#include "calc/soft_extended.h"

QUEMBREL_CALC_NAMESPACE_BEGIN
namespace {

constexpr Extended g = kGuardTerm;
constexpr Single kMillion = 1000000.0f;
constexpr Single kOne = 1.0f;
constexpr Single kThousand = 1000.0f;

[[noreturn, gnu::noinline, gnu::cold]] void ThrowDivisionByZero(bool zero_dividend) {
  if (zero_dividend) throw EInvalidOp();
  throw EZeroDivide();
}

// Division with the x87's exceptions made explicit: a zero divisor raises
// EZeroDivide, or EInvalidOp for 0/0. Inlined, so that its operands stay in
// registers rather than pass through memory in the 80-bit format.
[[gnu::always_inline]] inline Extended Divide(Extended dividend, Extended divisor) {
  if (divisor == 0 && !IsNaN(dividend)) [[unlikely]]
    ThrowDivisionByZero(dividend == 0);
  return dividend / divisor;
}

Single CheckedSingle(Single stored) {
  if (IsInfiniteSingle(stored)) throw EOverflow();
  return stored;
}

// An input text as the Single it is stored in. A short text is rounded to
// Extended and then to Single in integer arithmetic, the x87's own two
// roundings, so that the common case makes no trip through its registers.
Single ReadInput(std::string_view text, char separator) {
  ExtendedBits bits;
  if (StrToFloatShortText(text, separator, bits))
    return CheckedSingle(static_cast<Single>(SoftExtended::FromBits(bits)));
  return StoreSingle(StrToFloatUnscoped(text, separator));
}

[[gnu::noinline]] FilterQuantities ComputeUnscoped(const FilterInputTexts& texts, char separator) {
  FilterQuantities v{};
  Single* const inputs[] = {&v.m, &v.fc, &v.Em1, &v.Eo, &v.q, &v.In};
  for (std::size_t i = 0; i < 6; ++i) *inputs[i] = ReadInput(texts[i], separator);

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

std::string Fixed92(Single value, char separator) {
  char text[kFixed92Capacity];
  return {text, WriteFixed92(text, value, separator)};
}

[[gnu::noinline]] FilterResultTexts FormatUnscoped(const FilterQuantities& v, char separator) {
  return {Fixed92(v.Rn, separator), Fixed92(v.L1, separator), Fixed92(v.C1, separator),
          Fixed92(v.Ff, separator)};
}

}  // namespace

Single StoreSingle(Extended value) { return CheckedSingle(static_cast<Single>(value)); }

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
