// FloatToStrF (ffFixed, 9, 2) on any Single bit pattern against the MPFR
// model, and below 10^18 against the exact decimal value too.
#include <cstdint>
#include <cstring>

#include "calc/decimal_separator.h"
#include "calc/float_to_str.h"
#include "calc/fp_environment.h"
#include "calc/internal/unscoped_conversions.h"
#include "fuzz_support.h"
#include "mpfr_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The pattern takes four bytes; shorter inputs are skipped.
  if (size < 4) return 0;
  std::uint32_t bits;
  std::memcpy(&bits, data, 4);
  // The lowest bit of an optional fifth byte picks the separator: 0x01 gives ',', while 0x02 or a
  // four-byte input gives '.'.
  const char separator = size > 4 && (data[4] & 1) ? ',' : '.';
  // FloatToStrF takes no separator argument, so it is set here; the other formatters receive the
  // same one directly.
  const quembrel::DecimalSeparatorScope separator_scope(separator);
  const float value = quembrel::SingleFromBits(bits);
  const std::string got = quembrel::FloatToStrF(value, quembrel::TFloatFormat::ffFixed, 9, 2);
  const std::string expected = model::FloatToStrF92(bits, separator);
  if (got != expected) fuzz::Disagree(std::to_string(bits) + ": " + got + " vs model " + expected);
  {
    // The digit algorithm needs this scope, and the block keeps it away from the calls around it.
    quembrel::ExtendedPrecisionScope scope;
    const std::string by_digits = quembrel::FloatToStrFByDigitString(value, 9, 2, separator);
    if (by_digits != expected)
      fuzz::Disagree(std::to_string(bits) + ": digit string " + by_digits + " vs model " +
                     expected);
  }
  // The bounds are exclusive, and NaN and the infinities fail them, so those patterns are checked
  // against the model only.
  if (value > -1e18f && value < 1e18f && got != model::ExactFixed92(bits, separator))
    fuzz::Disagree(std::to_string(bits) + ": " + got + " vs exact value");
  return 0;
}
