/*
 * Checks that the calculation, conversion and formatting functions give the same digits in
 * whatever floating-point state their caller runs, and leave that state as they found it.
 * ForeignState puts the thread into one of the caller states listed at the end, and Unchanged
 * captures the x87 control word, the exception flags and MXCSR on both sides of a call and
 * compares them. The results themselves are checked after the second capture. A last test repeats
 * this on a new thread in the state the system gives it.
 */
#include "calc/fp_environment.h"

#include <fenv.h>
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#if __has_include(<fpu_control.h>)
#include <fpu_control.h>
#else
// mingw-w64 has no <fpu_control.h>: the same control word by the same instructions.
using fpu_control_t = unsigned short;
// fnstcw, unlike fstcw, does not first check for pending unmasked exceptions, so reading the word
// cannot itself trap.
#define _FPU_GETCW(cw) asm volatile("fnstcw %0" : "=m"(cw))
#define _FPU_SETCW(cw) asm volatile("fldcw %0" : : "m"(cw))
#define _FPU_EXTENDED 0x300
#define _FPU_DOUBLE 0x200
#define _FPU_SINGLE 0x0
#define _FPU_RC_UP 0x800
#define _FPU_RC_ZERO 0xC00
#endif

#include "calc/decimal_separator.h"
#include "calc/exceptions.h"
#include "calc/filter_calculation.h"
#include "calc/float_to_str.h"
#include "calc/math_error.h"
#include "calc/str_to_float.h"

namespace quembrel {
namespace {

// Everything a caller's floating-point state consists of.
struct FloatingPointState {
  fpu_control_t control;
  std::uint16_t status_flags;
  unsigned mxcsr;
  friend bool operator==(const FloatingPointState&, const FloatingPointState&) = default;
};

// The mask 0x3F keeps the six x87 exception flags and drops the condition codes and the stack top,
// which ordinary instructions change. MXCSR is kept whole, so its own sticky flags are compared
// too.
FloatingPointState Capture() {
  FloatingPointState s{};
  _FPU_GETCW(s.control);
  std::uint16_t status;
  asm volatile("fnstsw %0" : "=m"(status));
  s.status_flags = status & 0x3F;
  s.mxcsr = _mm_getcsr();
  return s;
}

// A hostile caller: 53-bit or 24-bit precision, another rounding direction,
// flags already raised, exceptions unmasked, flush-to-zero on.
struct CallerState {
  const char* name;
  fpu_control_t control;
  unsigned mxcsr;
  int raised;  // FE_* flags raised before the call
};

class ForeignState : public ::testing::TestWithParam<CallerState> {
 protected:
  // The flags are raised before the caller's control word is loaded, so raising them runs under
  // the masks the thread had before and not under unmasked exceptions.
  void SetUp() override {
    fegetenv(&saved_);
    feclearexcept(FE_ALL_EXCEPT);
    if (GetParam().raised != 0) feraiseexcept(GetParam().raised);
    fpu_control_t control = GetParam().control;
    _FPU_SETCW(control);
    // The low six bits of MXCSR are its sticky flags. Without carrying them over, this load would
    // wipe out flags that were just raised.
    _mm_setcsr(GetParam().mxcsr | (_mm_getcsr() & 0x3F));
  }
  void TearDown() override { fesetenv(&saved_); }

  // Runs a computation and checks that the state afterwards is the one before.
  template <typename F>
  auto Unchanged(F&& compute) {
    const FloatingPointState before = Capture();
    auto result = compute();
    // Captured before the comparison below, so that nothing the check does can show up as a change
    // of state.
    const FloatingPointState after = Capture();
    EXPECT_EQ(after, before) << "control " << std::hex << after.control << " vs " << before.control
                             << ", flags " << after.status_flags << " vs " << before.status_flags
                             << ", mxcsr " << after.mxcsr << " vs " << before.mxcsr;
    return result;
  }

 private:
  fenv_t saved_;
};

TEST_P(ForeignState, GivesTheSameResultsAndHandsTheStateBack) {
  DecimalSeparatorScope dot('.');
  const auto texts = Unchanged([] { return Calculate({"3", "150", "336", "375", "357", "21"}); });
  EXPECT_EQ(texts, (FilterResultTexts{"17.86", "35555.55", "0.05", "23.78"}));

  // 16777217 is 2^24 + 1, which a 24-bit significand cannot hold. At 64 bits the spacing there is
  // 2^-39, and the tail is less than half of that, so rounding to nearest gives the whole number
  // while rounding up would not.
  const Extended value = Unchanged([] { return StrToFloat("16777217.0000000000001"); });
  EXPECT_EQ(value, Extended{16777217});
  // 0.125 is exact in binary and lies halfway between 0.12 and 0.13; the half goes up, where ties
  // to even would give 0.12.
  const std::string text =
      Unchanged([] { return FloatToStrF(0.125f, TFloatFormat::ffFixed, 9, 2); });
  EXPECT_EQ(text, "0.13");
}

TEST_P(ForeignState, HandsTheStateBackWhenTheCommandFails) {
  DecimalSeparatorScope dot('.');
  // The exception is caught inside the lambda, so the second capture sees the state after
  // unwinding.
  const std::string message = Unchanged([]() -> std::string {
    try {
      Calculate({"0", "0", "0", "0", "0", "0"});
    } catch (const EOverflow& e) {
      return e.Message();
    }
    return "no overflow";
  });
  EXPECT_EQ(message, "Floating point overflow");
  const std::string convert = Unchanged([]() -> std::string {
    try {
      Calculate({"2", "100", "8", "12", "20", "1e5000"});
    } catch (const EConvertError& e) {
      return e.Message();
    }
    return "accepted";
  });
  EXPECT_EQ(convert, "'1e5000' is not a valid floating point value");
}

// A loop of commands under one scope: the inner scopes are free, and the
// caller still gets its state back once, failures inside included.
TEST_P(ForeignState, HandsTheStateBackAfterManyCommandsUnderOneScope) {
  DecimalSeparatorScope dot('.');
  const auto texts = Unchanged([] {
    const ExtendedPrecisionScope outer;
    std::vector<FilterResultTexts> results;
    for (int i = 0; i < 3; ++i) {
      results.push_back(Calculate({"3", "150", "336", "375", "357", "21"}));
      try {
        Calculate({"0", "0", "0", "0", "0", "0"});
      } catch (const EOverflow&) {
      }
      results.push_back({FloatToStrF(0.125f, TFloatFormat::ffFixed, 9, 2)});
    }
    return results;
  });
  ASSERT_EQ(texts.size(), 6u);
  // Each round added two entries, the calculation's texts and then the single formatted number, so
  // even indexes hold the former.
  for (std::size_t i = 0; i < texts.size(); i += 2) {
    EXPECT_EQ(texts[i], (FilterResultTexts{"17.86", "35555.55", "0.05", "23.78"}));
    EXPECT_EQ(texts[i + 1][0], "0.13");
  }
}

TEST_P(ForeignState, KeepsTheDomainErrorNaN) {
  DecimalSeparatorScope dot('.');
  MathErrorBoxScope silent([](const std::string&, const std::string&) {});
  const FilterQuantities q = Unchanged([] {
    return ComputeFilter({"2", "100", "8", "12", "-21", "2"});
  });
  // Compared as bits because a NaN is unequal even to itself. This also checks that its payload,
  // 0x100, survives.
  EXPECT_EQ(SingleBits(q.Ff), 0x7FC00100u);
}

// A new thread starts with the system's state: on Windows at 53-bit
// precision (0x027F), on Linux at 64-bit. Either way the digits are the same.
TEST(NewThread, GivesTheSameResultsAndKeepsItsState) {
  DecimalSeparatorScope dot('.');
  FilterResultTexts texts;
  FloatingPointState before{}, after{};
  // The thread only records; the checks run after join, when nothing else touches these variables.
  std::thread([&] {
    before = Capture();
    texts = Calculate({"3", "150", "336", "375", "357", "21"});
    after = Capture();
  }).join();
  EXPECT_EQ(texts, (FilterResultTexts{"17.86", "35555.55", "0.05", "23.78"}));
  EXPECT_EQ(after, before) << "control " << std::hex << after.control << " vs " << before.control;
}

constexpr fpu_control_t kAllMasked = 0x037F;
// _FPU_EXTENDED covers both precision bits, so clearing it empties the field first: 0x037F becomes
// 0x027F.
constexpr fpu_control_t kDoublePrecision = (kAllMasked & ~_FPU_EXTENDED) | _FPU_DOUBLE;
constexpr fpu_control_t kSinglePrecisionUp =
    (kAllMasked & ~_FPU_EXTENDED & ~0x0C00) | _FPU_SINGLE | _FPU_RC_UP;
// Gives 0x1F32, which leaves invalid, zero-divide and overflow unmasked. Inexact stays masked, so
// the FE_INEXACT flag raised for this caller does not trap.
constexpr fpu_control_t kUnmaskedTowardZero = 0x1332 | _FPU_RC_ZERO;

INSTANTIATE_TEST_SUITE_P(
    Callers, ForeignState,
    ::testing::Values(CallerState{"default", kAllMasked, 0x1F80, 0},
                      CallerState{"double_precision_inexact_raised", kDoublePrecision, 0x1F80,
                                  FE_INEXACT | FE_UNDERFLOW},
                      CallerState{"single_precision_round_up", kSinglePrecisionUp, 0x5F80, 0},
                      CallerState{"overflow_unmasked_toward_zero", kUnmaskedTowardZero,
                                  0x1F80 | 0x8040 | 0x6000, FE_INEXACT}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quembrel
