// Plain decimal text to the nearest double in one correctly rounded step,
// whatever the process locale: the one conversion behind every design number.
//
//   ReadDecimal("2.2", -6)   -> 2.2e-6, the double nearest 2.2·10^-6 (not 2.2 rounded,
//                               then scaled)
//   ReadDecimal("16.000000000000001776370391927406533483235762105323374271392822265625", 0)
//                            -> 16.000000000000004: just above the halfway point
//                               16 + 2^-49, so it rounds up; read through the 80-bit
//                               format first it would round to that halfway point,
//                               then to even, 16
//   ReadDecimal("1", -400)   -> too small;  ReadDecimal("1", 400) -> too large
//   ReadDecimal("0", 99999)  -> 0
//   ReadDecimal("1", -320)   -> 9.99988671826831e-321, a subnormal, in range
//
// digits is "[-]D*[.D*]" with at least one digit and "." as the separator;
// exponent is the power of ten it is scaled by. A nonzero value that rounds
// to zero is too small; one beyond the largest double is too large.
#pragma once

#include <string_view>

namespace quembrel::design {

enum class DecimalRange { kInRange, kTooSmall, kTooLarge };

struct DecimalReading {
  double value = 0;  // when in range
  DecimalRange range = DecimalRange::kInRange;
};

DecimalReading ReadDecimal(std::string_view digits, long long exponent);

}  // namespace quembrel::design
