// Compiled once per build of calc/; QUEMBREL_PATH_FUNCTION names the entry.
#include "arithmetic_path.h"

#include "calc/decimal_separator.h"
#include "calc/exceptions.h"
#include "calc/extended.h"
#include "calc/filter_calculation.h"
#include "calc/fp_environment.h"
#include "calc/internal/unscoped_conversions.h"
#include "calc/math_error.h"

namespace paths {
namespace {

using quembrel::Extended;

// In and Out turn the plain bit pairs into this build's Extended and back, so the type itself
// never crosses to the caller.
Extended In(Bits b) { return quembrel::ExtendedFromBits({b.sign_exponent, b.significand}); }
Bits Out(Extended x) {
  const quembrel::ExtendedBits b = quembrel::BitsOf(x);
  return {b.sign_exponent, b.significand};
}

// Kept out of line, so that every operation happens inside the scope.
[[gnu::noinline]] Bits Arithmetic(Operation operation, Bits a, Bits b) {
  const quembrel::ExtendedPrecisionScope scope;
  switch (operation) {
    case Operation::Add:
      return Out(In(a) + In(b));
    case Operation::Subtract:
      return Out(In(a) - In(b));
    case Operation::Multiply:
      return Out(In(a) * In(b));
    case Operation::Divide:
      return Out(In(a) / In(b));
  }
  // Reached only by a value outside the four operations; the answer is then all zero.
  return {};
}
[[gnu::noinline]] Bits SquareRoot(Bits a) {
  const quembrel::ExtendedPrecisionScope scope;
  return Out(quembrel::SquareRoot(In(a)));
}
// Rounds once, straight to Single; a detour through double could round twice and change the last
// bit.
[[gnu::noinline]] std::uint32_t ToSingle(Bits a) {
  const quembrel::ExtendedPrecisionScope scope;
  return quembrel::SingleBits(static_cast<float>(In(a)));
}
[[gnu::noinline]] std::uint64_t ToDouble(Bits a) {
  const quembrel::ExtendedPrecisionScope scope;
  return quembrel::DoubleBits(static_cast<double>(In(a)));
}
[[gnu::noinline]] Bits FromDouble(std::uint64_t bits) {
  const quembrel::ExtendedPrecisionScope scope;
  return Out(Extended{quembrel::DoubleFromBits(bits)});
}

// A rejected text gives false and zero bits, so two rejections compare equal. Only EConvertError
// counts as a rejection; other exceptions pass through.
Conversion StrToFloat(std::string_view text, char separator) {
  const quembrel::ExtendedPrecisionScope scope;
  try {
    return {true, Out(quembrel::StrToFloatUnscoped(text, separator))};
  } catch (const quembrel::EConvertError&) {
    return {false, {}};
  }
}

std::string FloatToStr(Bits value, int precision, int digits, char separator) {
  const quembrel::ExtendedPrecisionScope scope;
  // The program's own format goes through the general entry point, while other formats call the
  // digit-string version directly, so both routes get compared.
  if (precision == 9 && digits == 2)
    return quembrel::FloatToStrFUnscoped(In(value), 9, 2, separator);
  return quembrel::FloatToStrFByDigitString(In(value), precision, digits, separator);
}

// Returns text because it lands in Command, which holds only plain types. The first matching cast
// decides, so a class derived from another in the list would have to be tested before it.
std::string ClassName(const quembrel::Exception& e) {
  if (dynamic_cast<const quembrel::EConvertError*>(&e)) return "EConvertError";
  if (dynamic_cast<const quembrel::EOverflow*>(&e)) return "EOverflow";
  if (dynamic_cast<const quembrel::EZeroDivide*>(&e)) return "EZeroDivide";
  if (dynamic_cast<const quembrel::EInvalidOp*>(&e)) return "EInvalidOp";
  return "Exception";
}

Command Calculate(const std::array<std::string, 6>& texts, char separator) {
  // Value-initialised: after a failure the bits and captions stay zero and empty unless already
  // filled, and the report count starts at 0.
  Command c{};
  const quembrel::DecimalSeparatorScope scope(separator);
  const quembrel::MathErrorBoxScope box(
      [&c](const std::string&, const std::string&) { ++c.reports; });
  try {
    const quembrel::FilterQuantities q =
        quembrel::ComputeFilter({texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]});
    // The order must be that of the bits field in Command, with the six stored inputs first and
    // the four results after them.
    c.bits = {quembrel::SingleBits(q.m),  quembrel::SingleBits(q.fc), quembrel::SingleBits(q.Em1),
              quembrel::SingleBits(q.Eo), quembrel::SingleBits(q.q),  quembrel::SingleBits(q.In),
              quembrel::SingleBits(q.Rn), quembrel::SingleBits(q.L1), quembrel::SingleBits(q.C1),
              quembrel::SingleBits(q.Ff)};
    c.texts = quembrel::FormatFilterResults(q);
  } catch (const quembrel::Exception& e) {
    c.failure = ClassName(e) + ": " + e.Message();
  }
  return c;
}

}  // namespace

// The functions above have internal linkage, so several compiled copies can live in one program as
// long as each gets its own entry name. Callers reach them only through these pointers.
Path QUEMBREL_PATH_FUNCTION() {
  return {QUEMBREL_PATH_LABEL, &Arithmetic, &SquareRoot, &ToSingle, &ToDouble,
          &FromDouble,         &StrToFloat, &FloatToStr, &Calculate};
}

}  // namespace paths
