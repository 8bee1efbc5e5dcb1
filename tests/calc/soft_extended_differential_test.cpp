// The x87 and the software Extended, bit for bit, on seeded random and
// boundary cases: every operation on Extended values of every kind, both
// conversions and the Calculate command. QUEMBREL_SOFT_EXTENDED_CASES sets the
// number of cases (default 1000000, shared out among the groups);
// QUEMBREL_DIFFERENTIAL_SEED changes the seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include "paths/arithmetic_path.h"
#include "random_cases.h"

namespace paths {
namespace {

using namespace random_cases;

// The tests split this number: two fifths for the single operations and one fifth for each of the
// other three, so 1000000 gives 400000 and three times 200000.
long TotalCases() { return EnvironmentNumber("QUEMBREL_SOFT_EXTENDED_CASES", 1000000); }

std::string Hex(Bits b) {
  std::ostringstream out;
  out << std::hex << b.sign_exponent << ':' << b.significand;
  return out.str();
}

// Canonical Extended encodings (integer bit set exactly when the exponent is
// not 0): everywhere in the range, piled up where the rounding is delicate.
Bits RandomExtended(Rng& rng) {
  const auto sign = static_cast<std::uint16_t>(Chance(rng, 50) ? 0x8000 : 0);
  std::uint64_t significand = rng();
  // One draw in ten each goes to the specials, subnormals, short significands and runs of ones;
  // the other six keep all the random bits.
  switch (Uniform(rng, 0, 9)) {
    case 0: {  // specials: zeros, infinities, NaNs, the smallest and largest values
      static const Bits kSpecial[] = {{0, 0},
                                      {0x7FFF, 0x8000000000000000},
                                      {0x7FFF, 0xC000000000000000},
                                      {0x7FFF, 0xC001000000000000},
                                      {0x7FFF, 0x8000000000000001},  // signalling
                                      {0, 1},
                                      {0, 0x7FFFFFFFFFFFFFFF},
                                      {1, 0x8000000000000000},
                                      {0x7FFE, 0xFFFFFFFFFFFFFFFF},
                                      {0x3FFF, 0x8000000000000000}};
      // The bounds must follow the table, which has ten entries.
      const Bits b = kSpecial[Uniform(rng, 0, 9)];
      return {static_cast<std::uint16_t>(b.sign_exponent | sign), b.significand};
    }
    case 1:  // subnormals
      // Shifting by at least one clears the integer bit, as the exponent 0 demands. A large shift
      // leaves few bits or even zero.
      return {sign, significand >> Uniform(rng, 1, 63)};
    case 2:  // short significands: exact sums, products and halfway cases
      // Clears a random number of low bits but keeps the integer bit. A draw of 60 leaves only the
      // top four bits; 63 leaves a power of two.
      significand =
          (significand | 0x8000000000000000) & ~((std::uint64_t{1} << Uniform(rng, 0, 63)) - 1);
      break;
    case 3:  // runs of ones, where rounding carries
      // A shift of 1 sets the low 63 bits, a shift of 20 the low 44, so one unit added by rounding
      // runs far up.
      significand |= ~std::uint64_t{0} >> Uniform(rng, 1, 20);
      break;
    default:
      break;
  }
  int exponent;
  switch (Uniform(rng, 0, 4)) {
    case 0:
      exponent = Uniform(rng, 1, 200);
      break;  // near the subnormals
    case 1:
      exponent = Uniform(rng, 0x7FFE - 200, 0x7FFE);
      break;  // near overflow
    case 2:
      exponent = Uniform(rng, 1, 0x7FFE);
      break;
    default:
      // Offsets up to 150 from the exponent of 1.0 reach past both ends of the Single range, where
      // overflow starts at 2^128 and the smallest value is 2^-149.
      exponent = Uniform(rng, 0x3FFF - 150, 0x3FFF + 150);
      break;  // the Single and Double ranges
  }
  // The exponent is never 0 here, so the integer bit has to be set for a canonical encoding.
  return {static_cast<std::uint16_t>(sign | exponent), significand | 0x8000000000000000};
}

// A second operand near the first, so that subtraction cancels and sums carry.
Bits Near(Rng& rng, Bits a) {
  // Infinities and NaNs have no useful neighbourhood, and half of the other cases also take an
  // independent operand.
  if ((a.sign_exponent & 0x7FFF) == 0x7FFF || Chance(rng, 50)) return RandomExtended(rng);
  // The offset may exceed the 64 bits of a significand, so the smaller operand sometimes affects
  // only the rounding. The clamp keeps the result normal, also when a is subnormal with exponent
  // 0.
  const int exponent = std::clamp((a.sign_exponent & 0x7FFF) + Uniform(rng, -70, 70), 1, 0x7FFE);
  // A negative draw wraps to a large unsigned number, and the addition wraps back, so -3 does
  // subtract 3.
  const std::uint64_t significand = a.significand + static_cast<std::uint64_t>(Uniform(rng, -3, 3));
  return {static_cast<std::uint16_t>((Chance(rng, 50) ? 0x8000 : 0) | exponent),
          significand | 0x8000000000000000};
}

const Path kNative = Native();
const Path kSoft = Soft();

TEST(SoftExtended, EveryOperationMatchesTheX87) {
  // Each test adds its own offset to the seed and so draws its own sequence; it gets the same
  // cases whether it runs alone or with the others.
  Rng rng(Seed() + 10);
  Mismatches mismatches("operation");
  const long cases = TotalCases() * 2 / 5;
  static const char* const kNames[] = {"+", "-", "*", "/"};
  for (long i = 0; i < cases; ++i) {
    const Bits a = RandomExtended(rng);
    const Bits b = Near(rng, a);
    // Values 0 to 3 select both the Operation and its sign in kNames, so the two orders must
    // agree. Half of the cases are arithmetic; the rest are shared by the root and the three
    // conversions.
    const int which = Uniform(rng, 0, 7);
    if (which < 4) {
      const auto operation = static_cast<Operation>(which);
      const Bits native = kNative.arithmetic(operation, a, b),
                 soft = kSoft.arithmetic(operation, a, b);
      // Compared as bits, so the two paths must agree on the sign of a zero and the payload of a
      // NaN as well.
      if (native != soft)
        mismatches.Add(Hex(a) + " " + kNames[which] + " " + Hex(b) + ": x87 " + Hex(native) +
                       ", soft " + Hex(soft));
    } else if (which == 4) {
      const Bits native = kNative.square_root(a), soft = kSoft.square_root(a);
      if (native != soft)
        mismatches.Add("sqrt " + Hex(a) + ": x87 " + Hex(native) + ", soft " + Hex(soft));
    } else if (which == 5) {
      const std::uint32_t native = kNative.to_single(a), soft = kSoft.to_single(a);
      if (native != soft)
        mismatches.Add("float " + Hex(a) + ": " + std::to_string(native) + " vs " +
                       std::to_string(soft));
    } else if (which == 6) {
      const std::uint64_t native = kNative.to_double(a), soft = kSoft.to_double(a);
      if (native != soft)
        mismatches.Add("double " + Hex(a) + ": " + std::to_string(native) + " vs " +
                       std::to_string(soft));
    } else {
      // Random bits seldom give a tiny double. Shifting by 12 clears the sign and the whole
      // exponent field, which leaves a subnormal or zero; smaller shifts leave small exponents.
      const std::uint64_t d = Chance(rng, 20) ? rng() >> Uniform(rng, 1, 12) : rng();
      const Bits native = kNative.from_double(d), soft = kSoft.from_double(d);
      if (native != soft)
        mismatches.Add("from double " + std::to_string(d) + ": " + Hex(native) + " vs " +
                       Hex(soft));
    }
  }
}

std::string Digits(Rng& rng, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>('0' + Uniform(rng, 0, 9));
  return text;
}

// Number texts: ordinary, long, at the ends of the range, and broken.
std::string RandomText(Rng& rng, char separator) {
  std::string text;
  if (Chance(rng, 10)) text += ' ';
  if (Chance(rng, 30)) text += Chance(rng, 50) ? '-' : '+';
  // May add no digits at all, so some texts have only a sign, a fraction or an exponent. The long
  // draws carry more digits than an Extended can hold.
  text += Digits(rng, Chance(rng, 20) ? Uniform(rng, 18, 60) : Uniform(rng, 0, 12));
  if (Chance(rng, 60)) text += separator + Digits(rng, Uniform(rng, 0, 25));
  if (Chance(rng, 60)) {
    text += Chance(rng, 50) ? 'e' : 'E';
    if (Chance(rng, 60)) text += Chance(rng, 50) ? '-' : '+';
    // Half of the exponents fall between 4900 and 4999, around the ends of the Extended range: the
    // largest value is about 1.19e4932, and subnormals end near 1e-4951.
    switch (Uniform(rng, 0, 3)) {
      case 0:
        text += std::to_string(Uniform(rng, 0, 40));
        break;
      case 1:
        text += std::to_string(Uniform(rng, 0, 5200));
        break;
      default:
        text += std::to_string(Uniform(rng, 4900, 4999));
        break;
    }
  }
  // The stray letter may land anywhere, including before the first and after the last character.
  if (Chance(rng, 3))
    text.insert(static_cast<std::size_t>(Uniform(rng, 0, static_cast<int>(text.size()))), "x");
  return text;
}

TEST(SoftExtended, StrToFloatMatchesTheX87) {
  Rng rng(Seed() + 11);
  Mismatches mismatches("StrToFloat");
  const long cases = TotalCases() / 5;
  for (long i = 0; i < cases; ++i) {
    const char separator = Chance(rng, 50) ? '.' : ',';
    const std::string text = RandomText(rng, separator);
    const Conversion native = kNative.str_to_float(text, separator),
                     soft = kSoft.str_to_float(text, separator);
    // Acceptance and value are compared together, so a text that only one path rejects is a
    // mismatch too.
    if (native != soft)
      mismatches.Add("\"" + text + "\": x87 " + (native.accepted ? Hex(native.value) : "rejected") +
                     ", soft " + (soft.accepted ? Hex(soft.value) : "rejected"));
  }
}

TEST(SoftExtended, FloatToStrFMatchesTheX87) {
  Rng rng(Seed() + 12);
  Mismatches mismatches("FloatToStrF");
  const long cases = TotalCases() / 5;
  for (long i = 0; i < cases; ++i) {
    const bool program_format = Chance(rng, 50);
    const int precision = program_format ? 9 : Uniform(rng, 1, 18);
    const int digits = program_format ? 2 : Uniform(rng, 0, 18);
    // A Single for the program's own format, any Extended otherwise.
    Bits value = RandomExtended(rng);
    // Narrowing to Double and widening again gives a value that a double holds exactly. The x87
    // path does it for both sides, so a conversion difference can't show up as a formatting one.
    if (program_format)
      value = kNative.from_double(static_cast<std::uint64_t>(kNative.to_double(value)));
    // Four in five of these are narrowed further to a Single; the others remain Doubles, which may
    // have more digits than the format shows.
    if (program_format && Chance(rng, 80)) {
      const float single = std::bit_cast<float>(kNative.to_single(value));
      value = kNative.from_double(std::bit_cast<std::uint64_t>(static_cast<double>(single)));
    }
    const std::string native = kNative.float_to_str(value, precision, digits, '.');
    const std::string soft = kSoft.float_to_str(value, precision, digits, '.');
    if (native != soft)
      mismatches.Add(Hex(value) + " (" + std::to_string(precision) + ", " + std::to_string(digits) +
                     "): x87 " + native + ", soft " + soft);
  }
}

// Mixes extremes, small whole numbers and ordinary decimals so that many runs compute to the end
// while others overflow, fail to convert or report a domain error. It writes dots only; the caller
// changes them when the comma is the separator.
std::string RandomInput(Rng& rng, int index) {
  if (Chance(rng, 8)) {
    static const char* const kExtremes[] = {
        "0",     "-0",   "1e-50", "3.4028235e38", "3.4028236e38", "1e39",  "-1",
        "1e-45", "1e30", "-1e30", "abc",          "1e-38",        "7e-46", "-3.4028235e38"};
    // Fourteen entries, so the draw ends at 13; both must change together.
    return kExtremes[Uniform(rng, 0, 13)];
  }
  // Index 4 is the fifth text, q. Exactly -1 makes q + 1 zero, and anything below puts a negative
  // number under the root.
  if (index == 4 && Chance(rng, 20)) {  // q around -1: Ff overflows or turns NaN
    static const char* const kNearMinusOne[] = {"-1",  "-0.99999994", "-1.0000001",
                                                "-21", "-5",          "-2"};
    return kNearMinusOne[Uniform(rng, 0, 5)];
  }
  // The range includes 0 and negative numbers, so zero divisors turn up regularly.
  if (Chance(rng, 25)) return std::to_string(Uniform(rng, -3, 12));
  std::string text = Digits(rng, Uniform(rng, 1, 4));
  if (Chance(rng, 70)) text += "." + Digits(rng, Uniform(rng, 1, 8));
  if (Chance(rng, 30)) text += "e" + std::to_string(Uniform(rng, -8, 8));
  return Chance(rng, 15) ? "-" + text : text;
}

TEST(SoftExtended, CalculateMatchesTheX87) {
  Rng rng(Seed() + 13);
  Mismatches mismatches("Calculate");
  const long cases = TotalCases() / 5;
  long failures = 0, domain_errors = 0;
  for (long i = 0; i < cases; ++i) {
    std::array<std::string, 6> texts;
    for (int k = 0; k < 6; ++k) texts[static_cast<std::size_t>(k)] = RandomInput(rng, k);
    const char separator = Chance(rng, 90) ? '.' : ',';
    // Converts the texts to the comma in one run out of ten; left with dots, they would be
    // rejected instead of computed.
    if (separator == ',')
      for (auto& t : texts)
        for (char& c : t)
          if (c == '.') c = ',';
    const Command native = kNative.calculate(texts, separator),
                  soft = kSoft.calculate(texts, separator);
    // Adds 1 for a run that failed. Both totals come from the x87 side and only describe the mix
    // of cases; they decide nothing.
    failures += !native.failure.empty();
    domain_errors += native.reports;
    // Covers the failure text, all ten Singles, the captions and the number of reports.
    if (native != soft) {
      std::string description;
      for (const auto& t : texts) description += t + "; ";
      // Shows only the Ff caption or the failure, so a difference in another quantity can print
      // the same text on both sides.
      mismatches.Add(description + "x87 " +
                     (native.failure.empty() ? native.texts[3] : native.failure) + ", soft " +
                     (soft.failure.empty() ? soft.texts[3] : soft.failure));
    }
  }
  // Shows how many runs ended early; if nearly all did, the comparison would say little about the
  // computed values.
  std::printf("Calculate: %ld runs, %ld failed, %ld domain errors\n", cases, failures,
              domain_errors);
}

}  // namespace
}  // namespace paths
