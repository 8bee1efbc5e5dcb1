// Extended to text in the fixed-point format.
//
// FloatToStrF(x, ffFixed, precision, digits) writes x with `digits` digits
// after DecimalSeparator() and never more than `precision` significant digits.
// The program always uses precision 9 and 2 digits:
//
//   0, -0, subnormals, 1.4e-45          -> "0.00"
//   0.004999999888 (Single near 0.005)   -> "0.00"
//   0.006000000052 / -0.006000000052     -> "0.01" / "-0.01"
//   -0.001000000047                      -> "0.00"   (no sign on a zero result)
//   0.125 / 0.375                        -> "0.13" / "0.38" (half away from zero)
//   2.674999952 (Single near 2.675)      -> "2.67"
//   99.99500275                          -> "100.00"
//   999999936                            -> "999999936.00"
//   1e9 / 1234567936 / -24999999488      -> "1E9" / "1.23456794E9" / "-2.49999995E10"
//   3.4028234663852886e38                -> "3.40282347E38"
//   +inf / -inf / any NaN                -> "INF" / "-INF" / "NAN"
//
// How: |x| = 1.f·2^e2 gives the decimal exponent E = floor(e2·19728/65536) + 1;
// |x|·10^(18-E), scaled with ScaleByPowerOfTen and rounded to an integer (ties
// to even; divided by 10 and rounded again if it reaches 10^18, E + 1) gives 18
// digits d1…d18 with |x| ≈ 0.d1…d18·10^E. K = min(E + digits, precision)
// digits are kept, rounded half away from zero on d(K+1); K < 0 is zero. The
// fixed form is used while E <= precision, else the scientific form
// d1[SEP d2…dK]E(E-1).
//
// Precision is clamped to 1…18, digits to 0…18. The digit algorithm runs under
// ExtendedPrecisionScope. For the program's own format (9, 2) and a Single
// value below 2^59, whose text by the algorithm above always equals its exact
// value rounded half away from zero at the last digit kept, the text is made
// in exact integer arithmetic instead, which is several times faster and
// touches no floating-point state; the tests compare both paths with an
// independent model on every Single.
#pragma once

#include <cstddef>
#include <string>

#include "calc/calc_namespace.h"
#include "calc/extended.h"

QUEMBREL_CALC_NAMESPACE_BEGIN

enum class TFloatFormat { ffFixed };

std::string FloatToStrF(Extended value, TFloatFormat format, int precision, int digits);

// FloatToStrF(value, ffFixed, 9, 2) of a Single, the program's own format,
// written at `out` rather than into a string, for callers that write many
// texts: `out` needs room for kFixed92Capacity characters. Returns the end of
// the text. The longest is 14 characters ("-3.40282347E38").
inline constexpr std::size_t kFixed92Capacity = 32;
char* WriteFixed92(char* out, Single value);

QUEMBREL_CALC_NAMESPACE_END
