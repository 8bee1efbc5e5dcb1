/*
 * Models floating-point arithmetic of chosen formats on MPFR numbers, and builds on it the reading
 * of decimal text, the writing of singles with two decimals and a calculation from six input texts
 * to ten singles. A Number carries its format, and the arithmetic goes through Rounded, which
 * rounds once and applies the format's exponent range. Calculate reads its texts with StrToFloat,
 * computes in steps and stores each result as a single before later steps use it. FloatToStrF92
 * and ExactFixed92 write the same layout, the first by way of rounded extended steps, the second
 * by exact integers.
 */
#include "mpfr_model.h"

#include <gmp.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <utility>

namespace model {

// mpfr_init2 leaves a NaN, so the value is set to +0; a Number that is declared and not yet
// assigned is therefore a usable zero.
Number::Number(Format format) : format_(format) {
  mpfr_init2(value_, format.precision);
  mpfr_set_zero(value_, 1);
}
// The copy has the source's precision, so mpfr_set rounds nothing.
Number::Number(const Number& other) : format_(other.format_) {
  mpfr_init2(value_, format_.precision);
  mpfr_set(value_, other.value_, MPFR_RNDN);
}
Number& Number::operator=(const Number& other) {
  // mpfr_set_prec discards the old value, so assigning a Number to itself would lose it without
  // this test. The target takes over the source's format as well, not just its value.
  if (this != &other) {
    format_ = other.format_;
    mpfr_set_prec(value_, format_.precision);
    mpfr_set(value_, other.value_, MPFR_RNDN);
  }
  return *this;
}
Number::~Number() { mpfr_clear(value_); }

namespace {

// Computes with MPFR's wide exponent range, then brings the result into the
// format's range, with subnormals, without rounding twice.
template <typename Operation>
Number Rounded(Format f, Operation operation) {
  // operation must return MPFR's ternary value, which tells on which side of the exact result the
  // rounded one lies. mpfr_subnormalize needs it: shortening an already rounded value to a
  // subnormal's fewer bits could otherwise turn a false tie the wrong way.
  Number r(f);
  int ternary = operation(r.get());
  // The exponent range is global state of MPFR, so it is saved here and put back below. Left
  // narrow, it would limit the next operation before that is rounded.
  const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  mpfr_set_emin(f.emin);
  mpfr_set_emax(f.emax);
  ternary = mpfr_check_range(r.get(), ternary, MPFR_RNDN);
  mpfr_subnormalize(r.get(), ternary, MPFR_RNDN);
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  return r;
}

}  // namespace

// The operands may have other formats than f; the exact sum is rounded straight to f. The same
// holds for the functions that follow.
Number Add(const Number& a, const Number& b, Format f) {
  return Rounded(f, [&](mpfr_ptr r) { return mpfr_add(r, a.get(), b.get(), MPFR_RNDN); });
}
Number Mul(const Number& a, const Number& b, Format f) {
  return Rounded(f, [&](mpfr_ptr r) { return mpfr_mul(r, a.get(), b.get(), MPFR_RNDN); });
}
Number Div(const Number& a, const Number& b, Format f) {
  return Rounded(f, [&](mpfr_ptr r) { return mpfr_div(r, a.get(), b.get(), MPFR_RNDN); });
}
Number Sqrt(const Number& a, Format f) {
  return Rounded(f, [&](mpfr_ptr r) { return mpfr_sqrt(r, a.get(), MPFR_RNDN); });
}
Number Round(const Number& a, Format f) {
  return Rounded(f, [&](mpfr_ptr r) { return mpfr_set(r, a.get(), MPFR_RNDN); });
}
Number Integer(long value, Format f) {
  return Rounded(f, [&](mpfr_ptr r) { return mpfr_set_si(r, value, MPFR_RNDN); });
}
// Nothing is rounded as long as the platform's long double has no more significant bits than
// kExtended.
Number FromLongDouble(long double value) {
  Number r(kExtended);
  mpfr_set_ld(r.get(), value, MPFR_RNDN);
  return r;
}
Number FromSingleBits(std::uint32_t bits) {
  Number r(kSingle);
  mpfr_set_flt(r.get(), std::bit_cast<float>(bits), MPFR_RNDN);
  return r;
}
// The argument must already be rounded to single; otherwise mpfr_get_flt would round here a second
// time.
std::uint32_t SingleBitsOf(const Number& single) {
  return std::bit_cast<std::uint32_t>(mpfr_get_flt(single.get(), MPFR_RNDN));
}
// Any NaN matches any NaN. Signs are compared apart, because mpfr_equal_p takes +0 and -0 for
// equal.
bool SameValue(const Number& a, long double native) {
  if (mpfr_nan_p(a.get())) return native != native;
  const Number n = FromLongDouble(native);
  return mpfr_equal_p(a.get(), n.get()) && mpfr_signbit(a.get()) == mpfr_signbit(n.get());
}

Number FromExtendedBits(std::uint16_t sign_exponent, std::uint64_t significand) {
  Number r(kExtended);
  const bool negative = (sign_exponent & 0x8000) != 0;
  const int biased = sign_exponent & 0x7FFF;
  if (biased == 0x7FFF) {
    // The shift drops the top bit, the explicit integer bit, so that the fraction alone tells a
    // NaN from an infinity.
    if ((significand << 1) != 0) {
      mpfr_set_nan(r.get());
    } else {
      mpfr_set_inf(r.get(), negative ? -1 : 1);
    }
    return r;
  }
  // significand·2^(e − 16383 − 63); a subnormal has e = 1. Exact at 64 bits.
  mpfr_set_ui_2exp(r.get(), 0, 0, MPFR_RNDN);
  mpz_t integer;
  mpz_init(integer);
  // Imports one 64-bit word in the machine's own byte order. mpz_set_ui would take an unsigned
  // long, which has 32 bits on some platforms.
  mpz_import(integer, 1, 1, sizeof significand, 0, 0, &significand);
  // For 1.0 the exponent field is 16383 and the significand 2^63, which gives 2^63 · 2^-63 = 1.
  mpfr_set_z_2exp(r.get(), integer, (biased == 0 ? 1 : biased) - 16383 - 63, MPFR_RNDN);
  mpz_clear(integer);
  // Negated last, so that a zero significand with the sign bit set becomes -0.
  if (negative) mpfr_neg(r.get(), r.get(), MPFR_RNDN);
  return r;
}
bool SameValue(const Number& a, std::uint16_t sign_exponent, std::uint64_t significand) {
  const Number n = FromExtendedBits(sign_exponent, significand);
  if (mpfr_nan_p(a.get()) || mpfr_nan_p(n.get())) return mpfr_nan_p(a.get()) && mpfr_nan_p(n.get());
  return mpfr_equal_p(a.get(), n.get()) && mpfr_signbit(a.get()) == mpfr_signbit(n.get());
}

// Gives 10^k rounded once to extended, computed on first use. k must not be negative, as it is
// cast to unsigned; Scale divides instead. Up to 10^27 the power is exact in 64 bits.
Number PowerOfTen(int k) {
  thread_local std::map<int, Number> cache;  // MPFR itself keeps its state per thread
  auto it = cache.find(k);
  if (it == cache.end()) {
    it = cache
             .emplace(k, Rounded(kExtended,
                                 [k](mpfr_ptr r) {
                                   return mpfr_ui_pow_ui(r, 10, static_cast<unsigned long>(k),
                                                         MPFR_RNDN);
                                 }))
             .first;
  }
  return it->second;
}

namespace {

// Multiplies or divides by up to three powers of ten, rounding after each. For n = -1000 the
// factors are 8, 480 and 512, and x is divided by 10^8, 10^480 and 10^512 in turn. Another split
// or order could change the last bit.
Number Scale(Number x, long n) {
  const long m = n < 0 ? -n : n;
  const int factors[] = {static_cast<int>(m % 32), static_cast<int>(32 * ((m / 32) % 16)),
                         static_cast<int>(512 * (m / 512))};
  for (int k : factors) {
    if (k == 0) continue;
    x = n > 0 ? Mul(x, PowerOfTen(k)) : Div(x, PowerOfTen(k));
  }
  return x;
}

// Splits off the longest prefix of digits.
std::string_view TakeDigits(std::string_view& text) {
  // text is advanced past the digits, and the returned view points into the same characters. It is
  // empty if no digit comes first.
  std::size_t n = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
  const std::string_view digits = text.substr(0, n);
  text.remove_prefix(n);
  return digits;
}

// Takes one character off the front if it is among choices. Otherwise text and *taken stay as they
// were, so callers preset *taken with their default sign.
bool TakeChar(std::string_view& text, std::string_view choices, char* taken = nullptr) {
  if (text.empty() || choices.find(text.front()) == std::string_view::npos) return false;
  if (taken != nullptr) *taken = text.front();
  text.remove_prefix(1);
  return true;
}

}  // namespace

std::optional<Number> StrToFloat(std::string_view text, char separator) {
  // Grammar: spaces* [+-] digits* [SEP digits*] [(e|E) [+-] digits*] spaces*,
  // with a digit or the separator in the mantissa.
  const std::size_t first = text.find_first_not_of(' ');
  // A text of spaces alone becomes empty here and is refused below, since it has neither digit nor
  // separator.
  text.remove_prefix(first == std::string_view::npos ? text.size() : first);
  const std::size_t last = text.find_last_not_of(' ');
  text = text.substr(0, last == std::string_view::npos ? 0 : last + 1);
  char sign = '+';
  TakeChar(text, "+-", &sign);
  const std::string integer(TakeDigits(text));
  const bool has_separator = TakeChar(text, std::string_view(&separator, 1));
  const std::string fraction(has_separator ? TakeDigits(text) : std::string_view());
  // A separator alone is enough: "." reads as 0.
  if (integer.empty() && !has_separator) return std::nullopt;
  char exponent_sign = '+';
  std::string_view exponent_digits;
  if (TakeChar(text, "eE")) {
    TakeChar(text, "+-", &exponent_sign);
    exponent_digits = TakeDigits(text);
  }
  // Whatever is left makes the text unreadable, such as the unit in "200 Hz". An "e" without
  // digits after it has been taken and counts as exponent 0.
  if (!text.empty()) return std::nullopt;

  long exponent = 0;
  std::size_t used = 0;
  // Stops taking digits once the exponent has reached 500, so it cannot overflow. "4999" is used
  // up, because 499 still lets one more digit in; "5000" stops at 500 with a digit left and is
  // refused.
  while (used < exponent_digits.size() && exponent < 500)
    exponent = exponent * 10 + (exponent_digits[used++] - '0');
  if (used != exponent_digits.size()) return std::nullopt;  // a digit left over
  if (exponent_sign == '-') exponent = -exponent;

  Number acc = Integer(0);
  const Number ten = Integer(10);
  // Integer and fraction digits run together as one whole number, with rounding at each step, and
  // the point is made good in n: "12.5" gives 125 and n = -1.
  for (char c : integer + fraction) acc = Add(Mul(acc, ten), Integer(c - '0'));
  if (mpfr_inf_p(acc.get())) return std::nullopt;
  const long n = exponent - static_cast<long>(fraction.size());
  // Below this bound the result is zero whatever the digits are. It also keeps Scale's largest
  // factor at 10^4608, which extended can still hold; 10^5120 would be infinite.
  if (n <= -5120) {
    acc = Integer(0);
  } else {
    acc = Scale(acc, n);
    if (mpfr_inf_p(acc.get())) return std::nullopt;
  }
  // The sign is applied last, so "-0" gives -0.
  if (sign == '-') mpfr_neg(acc.get(), acc.get(), MPFR_RNDN);
  return acc;
}

namespace {

// Writes ±0.digits × 10^exponent (digits without trailing zeros, may be empty).
std::string Layout(bool negative, std::string digits, long exponent, char separator) {
  // No digits left means the value rounded to zero, which is written without a sign.
  if (digits.empty()) return std::string("0") + separator + "00";
  std::string out = negative ? "-" : "";
  // From 10^9 on the text is scientific: digits "15" with exponent 12 stand for 0.15·10^12 and
  // give 1.5E11. A single digit gets no separator.
  if (exponent > 9) {
    out += digits[0];
    if (digits.size() > 1) out += separator + digits.substr(1);
    return out + "E" + std::to_string(exponent - 1);
  }
  // Digits "5" with exponent -1 become "0500", of which the first two are kept: 0.05.
  if (exponent <= 0) {
    const std::string fraction =
        std::string(static_cast<std::size_t>(-exponent), '0') + digits + "00";
    return out + "0" + separator + fraction.substr(0, 2);
  }
  // Digits "125" with exponent 2 are padded to "1250" and split after two: 12.50.
  digits.resize(static_cast<std::size_t>(exponent) + 2, '0');
  return out + digits.substr(0, static_cast<std::size_t>(exponent)) + separator +
         digits.substr(static_cast<std::size_t>(exponent), 2);
}

// An empty result means the bits are a finite number and the caller has to write it. A NaN is
// written without its sign.
std::string Special(std::uint32_t bits) {
  if ((bits & 0x7F800000u) != 0x7F800000u) return {};
  if (bits & 0x007FFFFFu) return "NAN";
  return bits & 0x80000000u ? "-INF" : "INF";
}

// A GMP integer that cleans up after itself.
struct Z {
  Z() { mpz_init(v); }
  ~Z() { mpz_clear(v); }
  // A copy would share the integer's memory and free it twice.
  Z(const Z&) = delete;
  Z& operator=(const Z&) = delete;
  mpz_t v;
};

std::string DecimalOf(const mpz_t z) {
  // mpz_sizeinbase leaves out the sign and the end mark, hence the 2. It may also count one digit
  // too many, so the text is cut to its real length below.
  std::string text(mpz_sizeinbase(z, 10) + 2, '\0');
  mpz_get_str(text.data(), 10, z);
  text.resize(std::char_traits<char>::length(text.c_str()));
  return text;
}

void PowerOfTenZ(mpz_t z, long k) { mpz_ui_pow_ui(z, 10, static_cast<unsigned long>(k)); }

// q has `keep` digits, or is 10^keep after a carry: its digits without
// trailing zeros, the exponent bumped on a carry.
std::string KeptDigits(const mpz_t q, long keep, long& exponent) {
  // q must not exceed 10^keep, or the padding below would get a wrapped length. A carry such as
  // 999.6 to 1000 with keep 3 leaves the digit "1" and raises exponent by one.
  if (mpz_sgn(q) == 0) return {};
  Z limit;
  PowerOfTenZ(limit.v, keep);
  std::string digits;
  if (mpz_cmp(q, limit.v) == 0) {
    digits = "1";
    ++exponent;
  } else {
    digits = DecimalOf(q);
    digits.insert(0, static_cast<std::size_t>(keep) - digits.size(), '0');
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  return digits;
}

// C++ division cuts toward zero; this rounds down, so -59184 / 65536 gives -1 and not 0.
long FloorDiv(long a, long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::string ZeroText(char separator) { return std::string("0") + separator + "00"; }

Number RoundToInteger(const Number& x) {
  return Rounded(kExtended, [&](mpfr_ptr r) { return mpfr_rint(r, x.get(), MPFR_RNDN); });
}

}  // namespace

std::string FloatToStrF92(std::uint32_t bits, char separator) {
  if (std::string special = Special(bits); !special.empty()) return special;
  if ((bits & 0x7FFFFFFFu) == 0) return ZeroText(separator);
  const Number magnitude = Round(FromSingleBits(bits & 0x7FFFFFFFu), kExtended);
  // Estimates the decimal exponent from the binary one, as 19728/65536 is close to log10 2. For
  // 100 it gives 6·19728/65536 rounded down, plus 1, which is 2, while 0.1·10^3 needs 3.
  long exponent = FloorDiv((mpfr_get_exp(magnitude.get()) - 1) * 19728, 65536) + 1;
  // Below 10^-4 no digit can be kept, even after the exponent grows by one.
  if (exponent + 3 < 0) return ZeroText(separator);
  // Brings the value to an 18-digit integer. Where the estimate was one too low it reaches 10^18,
  // as 100·10^16 does, and the step below divides by ten and corrects the exponent.
  Number scaled = RoundToInteger(Scale(magnitude, 18 - exponent));
  if (mpfr_cmp_d(scaled.get(), 1e18) >= 0) {
    scaled = RoundToInteger(Div(scaled, Integer(10)));
    ++exponent;
  }
  // The digits before the point and two after it, but at most nine: 123.456 keeps five, 0.05 keeps
  // one.
  const long keep = std::min(exponent + 2, 9L);
  if (keep < 0) return ZeroText(separator);
  Z digits18, q, divisor, next;
  mpfr_get_z(digits18.v, scaled.get(), MPFR_RNDN);
  PowerOfTenZ(divisor.v, 18 - keep);
  mpz_tdiv_q(q.v, digits18.v, divisor.v);
  if (keep < 18) {
    // Divides once more with one digit further, and that digit alone decides the rounding, five
    // and above going up. For 0.125 q is 12 and next is 125, so q becomes 13 and the text 0.13.
    PowerOfTenZ(divisor.v, 17 - keep);
    mpz_tdiv_q(next.v, digits18.v, divisor.v);
    if (mpz_fdiv_ui(next.v, 10) >= 5) mpz_add_ui(q.v, q.v, 1);
  }
  const std::string kept = KeptDigits(q.v, keep, exponent);
  return Layout(bits >> 31, kept, exponent, separator);
}

// Applies the same rule for the kept digits as FloatToStrF92, but on integers of any length, so
// that the one rounding is the last step.
std::string ExactFixed92(std::uint32_t bits, char separator) {
  if (std::string special = Special(bits); !special.empty()) return special;
  if ((bits & 0x7FFFFFFFu) == 0) return ZeroText(separator);
  const Number magnitude = FromSingleBits(bits & 0x7FFFFFFFu);
  Z mantissa, numerator, denominator, power, q;
  const long binary = mpfr_get_z_2exp(mantissa.v, magnitude.get());  // |x| = mantissa·2^binary

  // The decimal exponent E with 10^(E-1) <= |x| < 10^E, by exact comparison.
  auto compare_with_power = [&](long k) {  // sign of |x| - 10^k
    // Besides the sign this leaves |x| / 10^k in numerator and denominator. The rounding below
    // relies on that, so its call must be the last one before it.
    mpz_set(numerator.v, mantissa.v);
    mpz_set_ui(denominator.v, 1);
    if (binary >= 0)
      mpz_mul_2exp(numerator.v, numerator.v, static_cast<mp_bitcnt_t>(binary));
    else
      mpz_mul_2exp(denominator.v, denominator.v, static_cast<mp_bitcnt_t>(-binary));
    // For a negative k the power goes to the numerator, so that both stay integers.
    PowerOfTenZ(power.v, k < 0 ? -k : k);
    if (k >= 0)
      mpz_mul(denominator.v, denominator.v, power.v);
    else
      mpz_mul(numerator.v, numerator.v, power.v);
    return mpz_cmp(numerator.v, denominator.v);
  };
  // Start from an estimate good to one, then settle it by the exact comparison.
  long exponent =
      static_cast<long>(std::floor(std::log10(mpfr_get_d(magnitude.get(), MPFR_RNDN)))) + 1;
  while (compare_with_power(exponent - 1) < 0) --exponent;
  while (compare_with_power(exponent) >= 0) ++exponent;  // first E with |x| < 10^E

  const long keep = std::min(exponent + 2, 9L);
  if (keep < 0) return ZeroText(separator);
  // q = round half away from zero of |x|·10^(keep-E) = numerator/denominator.
  compare_with_power(exponent - keep);
  // Computes floor((2n + d) / 2d), which is n/d rounded with halves going up. For 0.125 with two
  // digits, 12.5 as 25/2 gives (50 + 2) / 4 = 13.
  mpz_mul_2exp(numerator.v, numerator.v, 1);
  mpz_add(numerator.v, numerator.v, denominator.v);
  mpz_mul_2exp(denominator.v, denominator.v, 1);
  mpz_fdiv_q(q.v, numerator.v, denominator.v);
  const std::string kept = KeptDigits(q.v, keep, exponent);
  return Layout(bits >> 31, kept, exponent, separator);
}

// Fills bits in the order of the names bound below, the six inputs first. It returns at the first
// failure, with the bits stored up to then. Results are computed in order because later ones read
// earlier ones.
Command Calculate(const std::array<std::string, 6>& texts, char separator) {
  Command c;
  std::array<Number, 10> v{};
  // Rounds to single, and later steps read that rounded value. An infinity becomes Overflow unless
  // divide has already recorded a failure, so the first cause stands. False tells the caller to
  // stop.
  auto store = [&](int index, const Number& value) {
    v[index] = Round(value, kSingle);
    c.bits[index] = SingleBitsOf(v[index]);
    if (c.outcome == Outcome::Ok && mpfr_inf_p(v[index].get())) c.outcome = Outcome::Overflow;
    return c.outcome == Outcome::Ok;
  };
  for (int i = 0; i < 6; ++i) {
    const std::optional<Number> value = StrToFloat(texts[i], separator);
    // Text that does not read ends up here; "1e39" does read, but is too large for a single and
    // comes out of store as Overflow.
    if (!value) {
      c.outcome = Outcome::ConvertError;
      c.failed_input = i;
      return c;
    }
    if (!store(i, *value)) return c;
  }
  // These names refer into v, so Rn, L1 and C1 show what store has written and may be read only
  // after their store call.
  auto& [m, fc, Em1, Eo, q, In, Rn, L1, C1, Ff] = v;
  // g is given by its bits, so no decimal conversion can alter it. Where it is added to a divisor,
  // an input of 0 leaves g there instead of 0.
  Number g(kDouble);
  mpfr_set_d(g.get(), std::bit_cast<double>(std::uint64_t{0x2AF665BF1D3E6A8D}), MPFR_RNDN);
  // A zero divisor ends the command like the x87's unmasked exceptions would.
  auto divide = [&](const Number& a, const Number& b) {
    // Zero by zero is an invalid operation, anything else by zero a zero divide. The outcome is
    // picked up by the next store, which then returns false.
    if (mpfr_zero_p(b.get()) && c.outcome == Outcome::Ok)
      c.outcome = mpfr_zero_p(a.get()) ? Outcome::InvalidOp : Outcome::ZeroDivide;
    return Div(a, b);
  };

  if (!store(6, divide(Add(Eo, g), Add(In, g)))) return c;
  const Number A = divide(Add(Em1, g), Add(Eo, g));
  const Number B = divide(Add(Rn, g), Add(Mul(m, fc), g));
  if (!store(7, Mul(Mul(A, B), Integer(1000000)))) return c;
  const Number N = Add(Add(q, Integer(1)), g);
  // The products are nested in a fixed order with a rounding after each, so regrouping them could
  // change the last bit.
  const Number D = Add(Mul(Mul(Mul(Mul(m, m), fc), fc), L1), g);
  if (!store(8, Mul(divide(N, D), Integer(1000000)))) return c;
  // Rounded to double before the sign test and the root, so both see the same value.
  const Number r = Round(Add(Mul(L1, C1), g), kDouble);
  // A negative radicand is reported through domain_error, while outcome stays Ok; a caller has to
  // look at both.
  if (mpfr_sgn(r.get()) < 0) {
    c.domain_error = true;
    c.bits[9] = 0x7FC00100;  // the quiet NaN that the square root's report hands on
    return c;
  }
  // The last result, so store's answer is not needed: a zero root or an overflow is already in
  // outcome.
  store(9, Mul(divide(Integer(1), Sqrt(r)), Integer(1000)));
  return c;
}

}  // namespace model
