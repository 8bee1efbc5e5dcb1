// An independent software model of Quembrel's arithmetic on GNU MPFR: every
// operation is computed exactly and rounded once to the format it names, with
// that format's exponent range and subnormals. It shares no code with calc/.
#pragma once

#include <mpfr.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace model {

struct Format {
  mpfr_prec_t precision;
  mpfr_exp_t emin;  // MPFR exponents: value = 0.1b… × 2^e
  mpfr_exp_t emax;
};
inline constexpr Format kExtended{64, -16444, 16384};
inline constexpr Format kDouble{53, -1073, 1024};
inline constexpr Format kSingle{24, -148, 128};

// An MPFR number that cleans up after itself; always holds a value of its format.
class Number {
 public:
  Number() : Number(kExtended) {}
  explicit Number(Format format);
  Number(const Number& other);
  Number& operator=(const Number& other);
  ~Number();
  mpfr_ptr get() { return value_; }
  mpfr_srcptr get() const { return value_; }
  Format format() const { return format_; }

 private:
  Format format_;
  mpfr_t value_;
};

// r = op(a, b) rounded once to r's format.
Number Add(const Number& a, const Number& b, Format f = kExtended);
Number Mul(const Number& a, const Number& b, Format f = kExtended);
Number Div(const Number& a, const Number& b, Format f = kExtended);
Number Sqrt(const Number& a, Format f = kExtended);
Number Round(const Number& a, Format f);  // narrowing or widening
Number Integer(long value, Format f = kExtended);
Number FromLongDouble(long double value);  // exact
Number FromSingleBits(std::uint32_t bits);
std::uint32_t SingleBitsOf(const Number& single);     // needs a kSingle number
bool SameValue(const Number& a, long double native);  // bitwise sense: sign of zero, NaN
// An Extended given by its bits (biased exponent with sign, significand with
// the integer bit), whatever computed it; and SameValue for it.
Number FromExtendedBits(std::uint16_t sign_exponent, std::uint64_t significand);
bool SameValue(const Number& a, std::uint16_t sign_exponent, std::uint64_t significand);

// 10^k rounded to Extended.
Number PowerOfTen(int k);

// Text to number. nullopt: invalid or overflowing text.
std::optional<Number> StrToFloat(std::string_view text, char separator);

// Number to text, ffFixed with precision 9 and 2 digits, of a Single value.
std::string FloatToStrF92(std::uint32_t single_bits, char separator);
// The same text from the exact decimal value, rounded half away from zero;
// valid for magnitudes below 10^18.
std::string ExactFixed92(std::uint32_t single_bits, char separator);

// The Calculate command up to its four stored results: the six inputs
// converted and stored as Singles, then Rn, L1, C1 and Ff, or the failure that
// ends it. The result texts are FloatToStrF92 of the last four.
enum class Outcome { Ok, ConvertError, Overflow, ZeroDivide, InvalidOp };
struct Command {
  Outcome outcome = Outcome::Ok;
  int failed_input = -1;                 // for ConvertError: which text
  std::array<std::uint32_t, 10> bits{};  // m fc Em1 Eo q In Rn L1 C1 Ff
  bool domain_error = false;
};
Command Calculate(const std::array<std::string, 6>& texts, char separator);

}  // namespace model
