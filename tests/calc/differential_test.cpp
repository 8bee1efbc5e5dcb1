// Compares calc's Extended arithmetic (the x87's or the software one, as the
// library linked computes it) with the MPFR model on seeded
// random and boundary cases. QUEMBREL_DIFFERENTIAL_CASES sets the number of
// cases (default 100000, shared out among the groups below);
// QUEMBREL_DIFFERENTIAL_SEED changes the seed.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "calc/decimal_separator.h"
#include "calc/exceptions.h"
#include "calc/filter_calculation.h"
#include "calc/float_to_str.h"
#include "calc/internal/power_of_ten.h"
#include "calc/internal/unscoped_conversions.h"
#include "calc/math_error.h"
#include "calc/str_to_float.h"
#include "mpfr_model.h"
#include "random_cases.h"

namespace quembrel {
namespace {

using namespace random_cases;

// By default 40000 cases go to StrToFloat, 40000 to FloatToStrF and 20000 to Calculate. The table
// tests and the fixed edge texts run in full whatever the number.
long TotalCases() { return EnvironmentNumber("QUEMBREL_DIFFERENTIAL_CASES", 100000); }

// A count of 0 gives an empty text, and leading zeros are possible.
std::string Digits(Rng& rng, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>('0' + Uniform(rng, 0, 9));
  return text;
}

// The longest text asked for here has 22 significant digits, a sign and a four-digit exponent,
// well inside the buffer. The decimal point comes out as '.', which WithSeparator() then replaces.
std::string Printed(const char* format, long double value) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

std::string WithSeparator(std::string text, char separator) {
  for (char& c : text)
    if (c == '.') c = separator;
  return text;
}

// Number texts of every shape the grammar has, near the Extended range's ends,
// long digit strings, printed random Extended values, and near-misses.
std::string RandomNumberText(Rng& rng, char separator) {
  // The separator not in force, which the near-misses below mix in.
  const char other = separator == '.' ? ',' : '.';
  switch (Uniform(rng, 0, 9)) {
    case 0:
    case 1:
    case 2:
    case 3: {
      // The product of two draws favours zero: about two texts in three get no leading blank. The
      // zeros before the exponent and the trailing blanks are drawn the same way.
      std::string text(static_cast<std::size_t>(Uniform(rng, 0, 1) * Uniform(rng, 0, 2)), ' ');
      if (Chance(rng, 30)) text += Chance(rng, 50) ? '-' : '+';
      // Both digit groups may be empty, so shapes such as a lone separator or a bare exponent turn
      // up as well.
      text += Digits(rng, Uniform(rng, 0, 25));
      if (Chance(rng, 60)) text += separator + Digits(rng, Uniform(rng, 0, 25));
      if (Chance(rng, 60)) {
        text += Chance(rng, 50) ? 'e' : 'E';
        if (Chance(rng, 60)) text += Chance(rng, 50) ? '-' : '+';
        int exponent = 0;
        // Small exponents keep the value in ordinary ranges, and 0 to 5200 runs past both ends.
        // The last two choices crowd around the ends, as the largest Extended is near 1.19e4932
        // and the smallest above zero near 3.6e-4951.
        switch (Uniform(rng, 0, 3)) {
          case 0:
            exponent = Uniform(rng, 0, 40);
            break;
          case 1:
            exponent = Uniform(rng, 0, 5200);
            break;
          case 2:
            exponent = Uniform(rng, 4900, 4999);
            break;
          default:
            exponent = Uniform(rng, 4920, 4960);
            break;
        }
        text += std::string(static_cast<std::size_t>(Uniform(rng, 0, 1) * Uniform(rng, 0, 3)), '0');
        // Now and then the number is left out, so that an 'e' can stand with no digits after it.
        // The sign was written above, so the exponent itself is never negative here.
        if (!Chance(rng, 5)) text += std::to_string(exponent);
      }
      text += std::string(static_cast<std::size_t>(Uniform(rng, 0, 1) * Uniform(rng, 0, 2)), ' ');
      return text;
    }
    case 4:
    case 5: {  // a random finite Extended, printed with 1 to 22 significant digits
      std::uniform_real_distribution<long double> fraction(1, 10);
      const long double value = fraction(rng) * std::pow(10.0L, Uniform(rng, -4950, 4932));
      const std::string format = "%." + std::to_string(Uniform(rng, 0, 21)) + "Le";
      return WithSeparator(Printed(format.c_str(), Chance(rng, 50) ? -value : value), separator);
    }
    case 6: {  // the ends of the Extended range
      static const char* const kEdges[] = {"1.18973149535723176502e4932",
                                           "1.1897314953572317650e4932",
                                           "1.18973149535723176508575932662800702e4932",
                                           "3.64519953188247460253e-4951",
                                           "1.82259976594123730126e-4951",
                                           "3.36210314311209350626e-4932",
                                           "1e-4950",
                                           "2e-4951",
                                           "9.99999999999999999999e4931"};
      std::string text = kEdges[Uniform(rng, 0, 8)];
      // The digits from the cut up to the 'e' give way to at most four random ones, which moves
      // the value slightly around the edge. With a cut at 5, "9.99999999999999999999e4931" keeps
      // "9.999" and gets new digits before "e4931". In "1e-4950" the 'e' stands at 1, before any
      // cut, so that text stays whole.
      const std::size_t cut = static_cast<std::size_t>(Uniform(rng, 3, 22));
      if (cut < text.find('e'))
        text.replace(cut, text.find('e') - cut, Digits(rng, Uniform(rng, 0, 4)));
      return WithSeparator(text, separator);
    }
    case 7: {  // many digits, so that the gathering rounds
      // A 64-bit significand holds any 19-digit integer but not every 20-digit one, so most of
      // these digit strings cannot be gathered exactly.
      return Digits(rng, Uniform(rng, 18, 60)) + separator + Digits(rng, Uniform(rng, 0, 30)) +
             (Chance(rng, 50) ? "e-" + std::to_string(Uniform(rng, 0, 4999)) : "");
    }
    default: {  // near-misses from a small alphabet
      // Built at the first call and kept. It still serves later calls with the other separator,
      // because it holds both '.' and ',' either way and just their order differs.
      static const std::string alphabet = std::string("0123456789+-eE  \tx") + separator + other;
      std::string text;
      for (int i = Uniform(rng, 0, 12); i > 0; --i)
        text += alphabet[static_cast<std::size_t>(
            Uniform(rng, 0, static_cast<int>(alphabet.size()) - 1))];
      return text;
    }
  }
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// 21 significant digits are enough to tell any two neighbouring Extended values apart, so a
// difference in the last bit shows in the message.
std::string Describe(const model::Number& n) {
  char buffer[128];
  mpfr_snprintf(buffer, sizeof buffer, "%.21Rg", n.get());
  return buffer;
}

// By its bits, so that either Extended is read the same way.
model::Number Modelled(Extended value) {
  const ExtendedBits bits = BitsOf(value);
  return model::FromExtendedBits(bits.sign_exponent, bits.significand);
}
std::string Describe(Extended value) { return Describe(Modelled(value)); }
// Sign, exponent and significand go to the model as they are, so no printing or conversion can
// round a difference away.
bool SameExtended(const model::Number& expected, Extended value) {
  const ExtendedBits bits = BitsOf(value);
  return model::SameValue(expected, bits.sign_exponent, bits.significand);
}

// The three tables step by 1, 32 and 512, so one entry of each makes up a large power: 4932 is 9 *
// 512 + 10 * 32 + 4. The larger tables are checked from index 1, as index 0 would be 10^0 again.
TEST(PowerOfTenTables, EveryEntryIsTheNearestExtended) {
  for (int k = 0; k < 32; ++k)
    EXPECT_TRUE(SameExtended(model::PowerOfTen(k), SmallPowerOfTen(k))) << k;
  for (int k = 1; k < 16; ++k)
    EXPECT_TRUE(SameExtended(model::PowerOfTen(32 * k), MiddlePowerOfTen(k))) << 32 * k;
  for (int k = 1; k < 10; ++k)
    EXPECT_TRUE(SameExtended(model::PowerOfTen(512 * k), LargePowerOfTen(k))) << 512 * k;
}

// The integer path of StrToFloat multiplies and divides by these instead of
// by the table's Extended entries: they must be the same numbers.
TEST(PowerOfTenTables, IntegerFormsAreTheSmallTablesEntries) {
  // The integer form stores its exponent without the Extended's bias of 16383. These powers are
  // positive, so the sign bit is 0 and the biased exponent equals the whole sign_exponent field:
  // for 10^0 it is 0 + 16383.
  for (int k = 0; k < 32; ++k) {
    const ExtendedBits bits = BitsOf(SmallPowerOfTen(k));
    const PowerOfTenBits integer = kSmallPowerOfTenBits[static_cast<std::size_t>(k)];
    EXPECT_EQ(integer.significand, bits.significand) << k;
    EXPECT_EQ(integer.exponent + 16383, bits.sign_exponent) << k;
  }
}

// Texts at the integer path's edges (at most 20 characters), against the
// model: exact ties of the product rounded both ways, 19 and 20 significant
// digits, scales of ±31 and ±32, the rounded entries 10^28 … 10^31, zeros
// with a scale, and leading zeros that are not significant.
TEST(Differential, StrToFloatAtTheEdgesOfItsIntegerPath) {
  const DecimalSeparatorScope dot('.');
  // The first two texts are the ties. Just above 2^67 neighbouring Extended values are 16 apart.
  // 147573952589676413e3 is 2^67 + 72, halfway between + 64 and + 80, and goes down to the even +
  // 64. 147573952589676415e3 is 2^67 + 2072, halfway between + 2064 and + 2080, and goes up to the
  // even + 2080.
  for (const char* text : {"147573952589676413e3",
                           "147573952589676415e3",
                           "-147573952589676413e3",
                           "9999999999999999e31",
                           "99999999999999e-31",
                           "9999999999999999e32",
                           "1e-32",
                           "1e31",
                           "1e-31",
                           "999999999999999999e2",
                           "9999999999999999999",
                           "99999999999999999999",
                           ".1234567890123456789",
                           "0e31",
                           "-0e-40",
                           "00000000000000001e-5",
                           "7e-28",
                           "3e-29",
                           "17e-30",
                           "123456789e-31",
                           " -4.94065645841e-3 ",
                           "1.5e-0"}) {
    const std::optional<model::Number> expected = model::StrToFloat(text, '.');
    // An assertion that ends the test, because the model's value is dereferenced below.
    ASSERT_TRUE(expected.has_value()) << text;
    const Extended got = StrToFloat(text);
    EXPECT_TRUE(SameExtended(*expected, got))
        << text << " gives " << Describe(got) << ", model " << Describe(*expected);
  }
}

TEST(Differential, StrToFloatAgreesWithTheModel) {
  // The groups start from the seed, the seed plus 1 and the seed plus 2. Each thus has its own
  // sequence, which does not shift when another group draws more or fewer numbers.
  Rng rng(Seed());
  Mismatches mismatches("StrToFloat");
  const long cases = TotalCases() * 2 / 5;
  long accepted = 0;
  for (long i = 0; i < cases; ++i) {
    const char separator = Chance(rng, 50) ? '.' : ',';
    // StrToFloat() takes the separator from the process-wide setting, while the model gets it as
    // an argument. The scope must therefore be set before the call and with the same character.
    const DecimalSeparatorScope scope(separator);
    const std::string text = RandomNumberText(rng, separator);
    const std::optional<model::Number> expected = model::StrToFloat(text, separator);
    accepted += expected.has_value();
    try {
      const Extended got = StrToFloat(text);
      if (!expected) {
        mismatches.Add(Quoted(text) + " accepted as " + Describe(got) + ", model rejects it");
      } else if (!SameExtended(*expected, got)) {
        mismatches.Add(Quoted(text) + " gives " + Describe(got) + ", model " + Describe(*expected));
      }
    } catch (const EConvertError& e) {
      // A rejection has to match the model too, and then the message must quote the text
      // unaltered, blanks and tabs included. An exception of another class is not caught here and
      // fails the test.
      if (expected)
        mismatches.Add(Quoted(text) + " rejected, model gives " + Describe(*expected));
      else if (e.Message() != "'" + text + "' is not a valid floating point value")
        mismatches.Add(Quoted(text) + " has the message " + Quoted(e.Message()));
    }
  }
  std::printf("StrToFloat: %ld texts, %ld valid, %ld invalid\n", cases, accepted, cases - accepted);
}

// Singles of every kind: any bit pattern, values next to a halfway point of
// the second decimal, and neighbours of the powers of ten.
std::uint32_t RandomSingleBits(Rng& rng) {
  switch (Uniform(rng, 0, 7)) {
    case 0:
    case 1:
    case 2:
      return static_cast<std::uint32_t>(rng());
    case 3:
    case 4: {
      // A draw of 12 gives 12.5 / 100 = 0.125, midway between 0.12 and 0.13. Scaled by 10 or 100
      // the same digits move left, which puts the value at or near other rounding points.
      const long double halfway = (static_cast<long double>(Uniform(rng, 0, 1000000000)) + 0.5L) /
                                  100 * std::pow(10.0L, Uniform(rng, 0, 2));
      const std::uint32_t bits = SingleBits(static_cast<float>(halfway));
      // Adding 1 to the bits of a positive Single gives the next larger one, and subtracting 1 the
      // next smaller, so the value lands on, just below or just above the halfway point. The -1
      // becomes a large unsigned number whose addition wraps round to a subtraction. The sign is
      // set last, so that the step is taken on the magnitude.
      return (bits + static_cast<std::uint32_t>(Uniform(rng, -1, 1))) |
             (Chance(rng, 30) ? 0x80000000u : 0u);
    }
    case 5: {
      const std::uint32_t bits =
          SingleBits(static_cast<float>(std::pow(10.0L, Uniform(rng, -45, 38))));
      // The step may wrap: 1e-45 becomes the smallest Single above zero, with the bits 1, and 2
      // less is FFFFFFFF, a NaN. That is a valid case for the formatter as well.
      return bits + static_cast<std::uint32_t>(Uniform(rng, -2, 2));
    }
    default:  // magnitudes from 1e-4 to 1e12, where both forms and all roundings meet
      // The bits of positive Singles rise with their value, so a uniform draw between two patterns
      // spreads the cases over all binary exponents in between instead of crowding them at the
      // large end.
      return static_cast<std::uint32_t>(Uniform(rng, 0x38D1B717, 0x5368D4A5)) |
             (Chance(rng, 30) ? 0x80000000u : 0u);
  }
}

TEST(Differential, FloatToStrFAgreesWithTheModelAndTheExactValue) {
  Rng rng(Seed() + 1);
  Mismatches mismatches("FloatToStrF");
  const long cases = TotalCases() * 2 / 5;
  for (long i = 0; i < cases; ++i) {
    const char separator = Chance(rng, 80) ? '.' : ',';
    const DecimalSeparatorScope scope(separator);
    const std::uint32_t bits = RandomSingleBits(rng);
    // Three results for one value: the formatter, which reads the separator set by the scope, its
    // digit-string variant and the model, which are both handed the separator. Each of the first
    // two is held against the model, so a message tells which one departs.
    const std::string got = FloatToStrF(SingleFromBits(bits), TFloatFormat::ffFixed, 9, 2);
    const std::string by_digits = FloatToStrFByDigitString(SingleFromBits(bits), 9, 2, separator);
    const std::string modelled = model::FloatToStrF92(bits, separator);
    std::ostringstream where;
    where << std::hex << bits;
    if (got != modelled) mismatches.Add(where.str() + " gives " + got + ", model " + modelled);
    if (by_digits != modelled)
      mismatches.Add(where.str() + " gives " + by_digits + " by the digit string, model " +
                     modelled);
    const float value = SingleFromBits(bits);
    // Within this range the text is also checked against one made from the exact value, which
    // catches an error that formatter and model share. A NaN fails both comparisons and is left
    // out, as are the infinities.
    if (value > -1e18f && value < 1e18f) {
      const std::string exact = model::ExactFixed92(bits, separator);
      if (got != exact) mismatches.Add(where.str() + " gives " + got + ", exact value " + exact);
    }
  }
}

// Six input texts: ordinary designs with the odd extreme or bad text.
std::string RandomInputText(Rng& rng, int index) {
  if (Chance(rng, 6)) {
    // Several of these straddle a limit of Single. 3.4028235e38 rounds to the largest finite
    // value, while 3.4028236e38 lies past the point where rounding still reaches it. 1e-45 rounds
    // up to the smallest value above zero, but 7e-46 is just under half of that and rounds to
    // zero. "abc" is there for the conversion error.
    static const char* const kExtremes[] = {
        "0",     "-0",   "1e-50", "3.4028235e38", "3.4028236e38", "1e39",  "-1",
        "1e-45", "1e30", "-1e30", "abc",          "1e-38",        "7e-46", "-3.4028235e38"};
    return kExtremes[Uniform(rng, 0, 13)];
  }
  if (index == 4 && Chance(rng, 20)) {  // q around -1, where Ff overflows or turns NaN
    static const char* const kNearMinusOne[] = {"-1", "-0.99999994", "-1.0000001", "-21",
                                                "-5", "-0.5",        "-2"};
    return kNearMinusOne[Uniform(rng, 0, 6)];
  }
  // Small whole numbers, with zero and negatives among them, make divisions by zero and domain
  // errors far more frequent than the random magnitudes below would.
  if (Chance(rng, 25)) return std::to_string(Uniform(rng, -3, 12));
  // The exponent is drawn evenly, not the value, so each decade from 1e-6 to 1e6 is equally
  // likely.
  std::uniform_real_distribution<double> exponent(-6, 6);
  long double value = std::pow(10.0L, exponent(rng));
  if (Chance(rng, 15)) value = -value;
  const std::string format = "%." + std::to_string(Uniform(rng, 1, 9)) + "Lg";
  return Printed(format.c_str(), value);
}

// Sorts a failure by its class alone; the message does not count.
model::Outcome NativeOutcome(const Exception& e) {
  if (dynamic_cast<const EConvertError*>(&e)) return model::Outcome::ConvertError;
  if (dynamic_cast<const EOverflow*>(&e)) return model::Outcome::Overflow;
  if (dynamic_cast<const EZeroDivide*>(&e)) return model::Outcome::ZeroDivide;
  if (dynamic_cast<const EInvalidOp*>(&e)) return model::Outcome::InvalidOp;
  return model::Outcome::Ok;
}

TEST(Differential, CalculateAgreesWithTheModelStepByStep) {
  Rng rng(Seed() + 2);
  Mismatches mismatches("Calculate");
  const DecimalSeparatorScope dot('.');
  int reports = 0;
  // Domain errors are reported through a box and do not end the calculation, so the handler counts
  // them instead of showing anything. It holds a reference to the counter, which is declared first
  // and so outlives it.
  const MathErrorBoxScope box([&reports](const std::string&, const std::string&) { ++reports; });
  const long cases = TotalCases() / 5;
  std::array<long, 5> outcomes{};
  long domain_errors = 0;
  for (long i = 0; i < cases; ++i) {
    std::array<std::string, 6> texts;
    for (int k = 0; k < 6; ++k) texts[k] = RandomInputText(rng, k);
    const FilterInputTexts views{texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]};
    std::string description;
    for (const auto& t : texts) description += t + "; ";

    const model::Command expected = model::Calculate(texts, '.');
    ++outcomes[static_cast<std::size_t>(expected.outcome)];
    domain_errors += expected.domain_error;
    // The counter is shared by all cases and must start at 0 before each calculation.
    reports = 0;
    try {
      const FilterQuantities q = ComputeFilter(views);
      // The order must be that of the model's bits, since the two are compared by index. The four
      // results shown to the user, Rn to Ff, come last at 6 to 9, which is why the captions below
      // are compared with bits[6 + k].
      const std::array<std::uint32_t, 10> got = {
          SingleBits(q.m),  SingleBits(q.fc), SingleBits(q.Em1), SingleBits(q.Eo),
          SingleBits(q.q),  SingleBits(q.In), SingleBits(q.Rn),  SingleBits(q.L1),
          SingleBits(q.C1), SingleBits(q.Ff)};
      // Where the model fails there are no quantities to compare, so the case ends after this one
      // mismatch.
      if (expected.outcome != model::Outcome::Ok) {
        mismatches.Add(description + "computed, model fails with outcome " +
                       std::to_string(static_cast<int>(expected.outcome)));
        continue;
      }
      for (int k = 0; k < 10; ++k) {
        // Compared as bits, so 0 and -0 count as different, and a NaN matches one with the same
        // bits, which a float comparison would deny.
        if (got[k] != expected.bits[k]) {
          std::ostringstream text;
          text << description << "quantity " << k << " is " << std::hex << got[k] << ", model "
               << expected.bits[k];
          mismatches.Add(text.str());
        }
      }
      // A domain error must be reported exactly once. The second condition is for two or more
      // reports where the model expects none: the first would then compare false with false and
      // let them pass.
      if ((reports == 1) != expected.domain_error || reports > 1)
        mismatches.Add(description + std::to_string(reports) + " domain-error reports");
      const FilterResultTexts captions = FormatFilterResults(q);
      for (int k = 0; k < 4; ++k) {
        const std::string modelled = model::FloatToStrF92(expected.bits[6 + k], '.');
        if (captions[k] != modelled) mismatches.Add(description + captions[k] + " vs " + modelled);
      }
    } catch (const Exception& e) {
      // A calculation that ends in an exception must not have reported a domain error before it.
      if (NativeOutcome(e) != expected.outcome || reports != 0)
        mismatches.Add(description + "fails with " + Quoted(e.Message()) + ", model outcome " +
                       std::to_string(static_cast<int>(expected.outcome)));
    }
  }
  std::printf(
      "Calculate: %ld runs: %ld computed (%ld with a domain error), %ld convert errors, "
      "%ld overflows, %ld divisions by zero\n",
      cases, outcomes[0], domain_errors, outcomes[1], outcomes[2], outcomes[3]);
}

}  // namespace
}  // namespace quembrel
