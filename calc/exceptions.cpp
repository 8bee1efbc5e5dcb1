/*
 * Builds the message texts of the exception classes and turns operating-system codes into thrown
 * objects. RaiseExternalException picks the class, whose constructor supplies the fixed text or,
 * for an unmapped code, one formatted from the code.
 */
#include "calc/exceptions.h"

#include <cstdio>
#include "calc/calc_namespace.h"

QUEMBREL_CALC_NAMESPACE_BEGIN

EConvertError EConvertError::InvalidFloat(std::string_view text) {
  std::string message;
  // The fixed parts take 38 characters, so 40 spares a second allocation.
  message.reserve(text.size() + 40);
  message += '\'';
  message += text;
  message += "' is not a valid floating point value";
  return EConvertError(std::move(message));
}

EInvalidOp::EInvalidOp(std::uint32_t code) : EMathError(code, "Invalid floating point operation") {}
EZeroDivide::EZeroDivide(std::uint32_t code)
    : EMathError(code, "Floating point division by zero") {}
EOverflow::EOverflow(std::uint32_t code) : EMathError(code, "Floating point overflow") {}
EUnderflow::EUnderflow(std::uint32_t code) : EMathError(code, "Floating point underflow") {}

namespace {
std::string ExternalMessage(std::uint32_t code) {
  // The longest text is 19 characters, 8 hexadecimal digits and the closing NUL, 28 in all.
  char text[40];
  std::snprintf(text, sizeof text, "External exception %X", static_cast<unsigned>(code));
  return text;
}
}  // namespace

EExternalException::EExternalException(std::uint32_t code)
    : EExternal(code, ExternalMessage(code)) {}

void RaiseExternalException(std::uint32_t code) {
  using namespace external_code;
  // Several codes share a class, but the object keeps the one passed in: C0000092 gives an
  // EInvalidOp whose ExceptionCode is still C0000092, not the default C0000090.
  switch (code) {
    case kFloatInexactResult:
    case kFloatInvalidOperation:
    case kFloatStackCheck:
      throw EInvalidOp(code);
    case kFloatDivideByZero:
      throw EZeroDivide(code);
    case kFloatOverflow:
      throw EOverflow(code);
    case kFloatDenormalOperand:
    case kFloatUnderflow:
      throw EUnderflow(code);
    default:
      throw EExternalException(code);
  }
}

QUEMBREL_CALC_NAMESPACE_END
