// The floating-point environment that every Extended computation runs under:
// 64-bit precision, round to nearest with ties to even, every exception masked.
// With the software Extended there is no such environment: it always rounds
// so and keeps no flags, and the scope does nothing.
//
// Exceptions stay masked because overflow and division by zero are tested
// explicitly by the code that must report them; nothing relies on SIGFPE or on
// flags left behind by other code.
#pragma once

#include <cstdint>

#include "calc/calc_namespace.h"

QUEMBREL_CALC_NAMESPACE_BEGIN

// Sets the calculation environment on construction and hands the caller's own
// environment back on destruction, on every exit path, exceptions included:
// the x87 control word (precision, rounding, masks) and the x87 exception
// flags. Cheap when the caller already runs under the same settings, which is
// Linux's default.
//
// A scope inside another on the same thread does nothing: the outer one has
// set the environment and hands the caller's back, flags raised in between
// included. A loop that runs many commands under one scope so pays for the
// environment once rather than per command. Code between the scopes must then
// leave the control word alone, as all of this program's does.
//
// The SSE unit is left alone: the calculation performs no SSE arithmetic (its
// doubles pass through the x87 and its classifications look at bits), so the
// SSE rounding mode, flush-to-zero and flags can neither change a result nor
// be changed by one.
#if QUEMBREL_EXTENDED_IS_SOFT
class ExtendedPrecisionScope {
 public:
  ExtendedPrecisionScope() noexcept {}
  ~ExtendedPrecisionScope() {}
  ExtendedPrecisionScope(const ExtendedPrecisionScope&) = delete;
  ExtendedPrecisionScope& operator=(const ExtendedPrecisionScope&) = delete;
};
#else
class ExtendedPrecisionScope {
 public:
  ExtendedPrecisionScope() noexcept;
  ~ExtendedPrecisionScope();
  ExtendedPrecisionScope(const ExtendedPrecisionScope&) = delete;
  ExtendedPrecisionScope& operator=(const ExtendedPrecisionScope&) = delete;

  // x87 control word: all six exceptions masked, 64-bit precision, round to nearest.
  static constexpr std::uint16_t kControlWord = 0x037F;

 private:
  static constinit thread_local int depth_;

  std::uint16_t control_ = 0;
  std::uint16_t status_ = 0;
  bool outermost_;
};
#endif

QUEMBREL_CALC_NAMESPACE_END
