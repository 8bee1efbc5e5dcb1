// The number conversions with an explicit separator and without
// ExtendedPrecisionScope, for callers that already run under the scope: the
// Calculate command, which sets it once for all ten conversions, and the
// tests, fuzzers and benchmarks that look at one path alone. Internal to
// calc/ and its tests.
#pragma once

#include <string>
#include <string_view>

#include "calc/calc_namespace.h"
#include "calc/extended.h"

QUEMBREL_CALC_NAMESPACE_BEGIN

// StrToFloat's general path, with `separator` in place of DecimalSeparator().
Extended StrToFloatUnscoped(std::string_view text, char separator);

// StrToFloat's exact integer path for short texts, with `separator`: the
// bits of the value, or false for a text it leaves to the general path.
bool StrToFloatShortText(std::string_view text, char separator, ExtendedBits& bits);

// FloatToStrF (ffFixed) with `separator` in place of DecimalSeparator().
std::string FloatToStrFUnscoped(Extended value, int precision, int digits, char separator);

// WriteFixed92 with `separator` in place of DecimalSeparator().
char* WriteFixed92(char* out, Single value, char separator);

// The 18-digit algorithm alone, whatever the value, without the exact
// integer path that FloatToStrF takes for the program's own format.
std::string FloatToStrFByDigitString(Extended value, int precision, int digits, char separator);

QUEMBREL_CALC_NAMESPACE_END
