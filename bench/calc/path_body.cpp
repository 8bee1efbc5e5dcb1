/*
 * Runs the calculation and the number conversions over whole vectors, folding part of each result
 * into a sum, so the caller times one indirect call per pass.
 */
#include "path_body.h"

#include "calc/decimal_separator.h"
#include "calc/extended.h"
#include "calc/filter_calculation.h"
#include "calc/float_to_str.h"
#include "calc/fp_environment.h"
#include "calc/internal/unscoped_conversions.h"
#include "calc/str_to_float.h"

namespace bench_paths {
namespace {

std::uint64_t Calculate(const std::vector<Row>& rows) {
  std::uint64_t sum = 0;
  for (const Row& r : rows) {
    const quembrel::FilterResultTexts texts =
        quembrel::Calculate({r[0], r[1], r[2], r[3], r[4], r[5]});
    // back() needs a non-empty text; "43.64" adds 5 + 52, its length and the code of its last
    // digit.
    for (const std::string& t : texts) sum += t.size() + static_cast<unsigned char>(t.back());
  }
  return sum;
}

std::uint64_t StrToFloat(const std::vector<std::string>& texts) {
  std::uint64_t sum = 0;
  for (const std::string& t : texts) sum += quembrel::BitsOf(quembrel::StrToFloat(t)).significand;
  return sum;
}

std::uint64_t FloatToStr(const std::vector<float>& values) {
  std::uint64_t sum = 0;
  for (const float v : values)
    sum += quembrel::FloatToStrF(v, quembrel::TFloatFormat::ffFixed, 9, 2).size();
  return sum;
}

std::uint64_t FloatToStrDigits(const std::vector<float>& values) {
  // Held across the loop, so entering and leaving it is paid once per pass, not per value.
  const quembrel::ExtendedPrecisionScope scope;
  std::uint64_t sum = 0;
  for (const float v : values) sum += quembrel::FloatToStrFByDigitString(v, 9, 2, '.').size();
  return sum;
}

}  // namespace

// Order matters: the last two loops share a type, so swapping them would still compile.
Loops QUEMBREL_BENCH_PATH() { return {&Calculate, &StrToFloat, &FloatToStr, &FloatToStrDigits}; }

}  // namespace bench_paths
