// The exception classes of Quembrel. Every error the user is shown is an
// Exception carrying its 8-bit message; nothing in the program returns error
// codes.
//
//   Exception
//   ├── EConvertError        text that is not a number
//   ├── EAbort               the silent exception, never shown
//   └── EExternal            made from an operating-system exception code
//       ├── EMathError
//       │   ├── EInvalidOp   "Invalid floating point operation"
//       │   ├── EZeroDivide  "Floating point division by zero"
//       │   ├── EOverflow    "Floating point overflow"
//       │   └── EUnderflow   "Floating point underflow"
//       └── EExternalException  "External exception C0000005" (any unmapped code)
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include "calc/calc_namespace.h"

QUEMBREL_CALC_NAMESPACE_BEGIN

class Exception : public std::exception {
 public:
  explicit Exception(std::string message, int help_context = 0)
      : message_(std::move(message)), help_context_(help_context) {}

  const std::string& Message() const noexcept { return message_; }
  int HelpContext() const noexcept { return help_context_; }
  // The message may hold NUL bytes; what() shows it only up to the first one.
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
  int help_context_;
};

class EConvertError : public Exception {
 public:
  using Exception::Exception;
  // "'<text>' is not a valid floating point value", the text whole and unchanged.
  static EConvertError InvalidFloat(std::string_view text);
};

class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
  using Exception::Exception;
};

// Operating-system exception codes that the floating-point map knows.
namespace external_code {
inline constexpr std::uint32_t kFloatDenormalOperand = 0xC000008D;
inline constexpr std::uint32_t kFloatDivideByZero = 0xC000008E;
inline constexpr std::uint32_t kFloatInexactResult = 0xC000008F;
inline constexpr std::uint32_t kFloatInvalidOperation = 0xC0000090;
inline constexpr std::uint32_t kFloatOverflow = 0xC0000091;
inline constexpr std::uint32_t kFloatStackCheck = 0xC0000092;
inline constexpr std::uint32_t kFloatUnderflow = 0xC0000093;
}  // namespace external_code

class EExternal : public Exception {
 public:
  EExternal(std::uint32_t code, std::string message) : Exception(std::move(message)), code_(code) {}
  // The operating system's code for the exception this object was made from.
  std::uint32_t ExceptionCode() const noexcept { return code_; }

 private:
  std::uint32_t code_;
};

class EMathError : public EExternal {
 public:
  using EExternal::EExternal;
};

class EInvalidOp : public EMathError {
 public:
  explicit EInvalidOp(std::uint32_t code = external_code::kFloatInvalidOperation);
};

class EZeroDivide : public EMathError {
 public:
  explicit EZeroDivide(std::uint32_t code = external_code::kFloatDivideByZero);
};

class EOverflow : public EMathError {
 public:
  explicit EOverflow(std::uint32_t code = external_code::kFloatOverflow);
};

class EUnderflow : public EMathError {
 public:
  explicit EUnderflow(std::uint32_t code = external_code::kFloatUnderflow);
};

class EExternalException : public EExternal {
 public:
  // Message "External exception %X", the code in upper-case hexadecimal.
  explicit EExternalException(std::uint32_t code);
};

// Throws the exception object that an operating-system exception code maps to:
// the floating-point codes to EInvalidOp, EZeroDivide, EOverflow or EUnderflow,
// anything else to EExternalException.
[[noreturn]] void RaiseExternalException(std::uint32_t code);

QUEMBREL_CALC_NAMESPACE_END
