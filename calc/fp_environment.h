// The floating-point environment that every Extended computation runs under:
// 64-bit precision, round to nearest with ties to even, every exception masked.
//
// Exceptions stay masked because overflow and division by zero are tested
// explicitly by the code that must report them; nothing relies on SIGFPE or on
// flags left behind by other code.
#pragma once

#include <cstdint>

namespace quembrel {

// Sets the calculation environment on construction and hands the caller's own
// environment back on destruction, on every exit path, exceptions included:
// the x87 control word (precision, rounding, masks), the x87 exception flags
// and the SSE control and status register. Cheap when nesting or when the
// caller already runs under the same settings.
class ExtendedPrecisionScope {
 public:
  ExtendedPrecisionScope() noexcept;
  ~ExtendedPrecisionScope();
  ExtendedPrecisionScope(const ExtendedPrecisionScope&) = delete;
  ExtendedPrecisionScope& operator=(const ExtendedPrecisionScope&) = delete;

  // x87 control word: all six exceptions masked, 64-bit precision, round to nearest.
  static constexpr std::uint16_t kControlWord = 0x037F;
  // SSE: all exceptions masked, round to nearest, no flush-to-zero, no denormals-are-zero.
  static constexpr std::uint32_t kMxcsr = 0x1F80;

 private:
  std::uint16_t control_;
  std::uint16_t status_;
  std::uint32_t mxcsr_;
};

}  // namespace quembrel
